/*
 * Edits the lines of an accounting entry from the keyboard, keeping them both in filas_ and in the
 * work table temporal.AsieTmp, matched by rowid. Typed characters live only in the cell, marked by
 * filaEdicion_ and columnaEdicion_, until ConfirmarEdicion or Enter stores them through
 * CambiarRenglon. The remark follows its own path: it changes filas_ at once and is written later
 * by GuardarObservacion. TeclaGrilla sends each key to its handler, and IrA moves the cursor after
 * settling what was pending. While cambiando_ is above zero, cell changes made by the code itself
 * are ignored by CeldaCambiada.
 */
#include "grilla_asiento.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>

#include "Calculator.h"
#include "basedatos.h"
#include "cabecera_asiento.h"
#include "campocuenta.h"
#include "cursorespera.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "mensajes.h"
#include "plancuentas.h"
#include "reintento.h"

namespace {

// Widths of the columns before the amounts, in twips; the two amount columns share the rest.
constexpr int kAnchos[GrillaAsiento::kDebe] = {1200, 1100, 1100, 300, 500, 400};
// Most characters a cell takes (the work table's text widths).
constexpr int kLargos[GrillaAsiento::kColumnas] = {8, 18, 18, 1, 1, 1, 18, 18};

// Refrescar reads these columns by position, so their order must match the fields of
// RenglonAsiento. Sorting by rowid keeps the lines in the order they were added.
const QString kSqlLeer = QStringLiteral(
    "SELECT rowid, Cuenta, Nombre, TipoCuenta, CuenDesc, Unidad, PreUni, Camp, IVA, IB, DH, "
    "Debe, Haber FROM temporal.AsieTmp ORDER BY rowid");

// An amount cell that reads as a number: its value.
std::optional<Importe> Numero(const QString& texto) {
    return LeerImporte(texto);
}

QString PistaColumna(int columna) {
    switch (columna) {
        case GrillaAsiento::kUnidad:
            return kPistaUnidades;
        case GrillaAsiento::kPreUni:
            return kPistaPrecio;
        case GrillaAsiento::kCamp:
            return kPistaCampania;
        case GrillaAsiento::kIva:
            return kPistaIva;
        case GrillaAsiento::kIb:
            return kPistaIB;
        // The account and both amount columns share this hint.
        default:
            return kPistaGrillaCuenta;
    }
}

}  // namespace

GrillaAsiento::GrillaAsiento(std::shared_ptr<BaseDatos> db, QWidget* padre)
    : GrillaTeclado(kColumnas, true, padre), db_(std::move(db)) {
    setObjectName(QStringLiteral("grdGrilla"));
    setAccessibleName(QStringLiteral("Renglones del asiento"));
    setHorizontalHeaderLabels({QStringLiteral("Nº Cuenta"), QString(), QStringLiteral("P.U."),
                               QStringLiteral("C"), QStringLiteral("IVA"), QStringLiteral("IB"),
                               QStringLiteral("DEBE"), QStringLiteral("HABER")});
    // Only the columns before the amounts are sized here; AnchoImportes sizes the last two on each
    // resize.
    for (int c = 0; c < kDebe; ++c) setColumnWidth(c, Pixeles(kAnchos[c]));
    setColumnHidden(kCamp, true);
    connect(this, &QTableWidget::currentCellChanged, this, &GrillaAsiento::CeldaCambiada);
}

// ---- Rows

QString& GrillaAsiento::Campo(RenglonAsiento& r, int columna) {
    switch (columna) {
        case kUnidad:
            return r.unidad;
        case kPreUni:
            return r.preUni;
        case kCamp:
            return r.camp;
        case kIva:
            return r.iva;
        case kIb:
            return r.ib;
        case kDebe:
            return r.debe;
        case kHaber:
            return r.haber;
        // Covers kCuenta and also any index not listed above.
        default:
            return r.cuenta;
    }
}

// The cast only reuses the switch above; the reference goes back as const, so the line is not
// modified through it.
const QString& GrillaAsiento::Campo(const RenglonAsiento& r, int columna) {
    return Campo(const_cast<RenglonAsiento&>(r), columna);
}

// Price and amounts show in the standard number format when they read as numbers.
QString GrillaAsiento::TextoCelda(int columna, const QString& valor) const {
    // Formatting affects the display only. The stored text stays as it is, and text that does not
    // read as a number is shown unchanged.
    if (columna == kPreUni) {
        if (const auto v = LeerNumero(valor)) return Formato(*v, QStringLiteral("Standard"));
    } else if (columna == kDebe || columna == kHaber) {
        if (const auto v = Numero(valor)) return Formato(*v, QStringLiteral("Standard"));
    }
    return valor;
}

// Redraws a line from filas_, creating missing cells on the way. It overwrites the cell text, so
// it also serves to discard something typed but not stored.
void GrillaAsiento::MostrarFila(int fila) {
    if (fila < 0 || fila >= CantidadRenglones()) return;
    for (int c = 0; c < kColumnas; ++c) {
        QTableWidgetItem* it = item(fila, c);
        if (!it) {
            it = new QTableWidgetItem;
            setItem(fila, c, it);
        }
        it->setText(TextoCelda(c, Campo(filas_[fila].r, c)));
        if (c == kPreUni || c == kDebe || c == kHaber)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        it->setBackground(bloqueada_[c] ? palette().window() : palette().base());
    }
}

void GrillaAsiento::Refrescar() {
    std::vector<Fila> nuevas;
    ConReintento([&] {
        // Emptied at the start of each attempt, so a retry after a partial read does not duplicate
        // lines.
        nuevas.clear();
        Consulta q = db_->Preparar(kSqlLeer);
        while (q.Siguiente()) {
            Fila f;
            f.rowid = q.Entero(0);
            f.r = {q.Texto(1), q.Texto(2), q.Texto(3), q.Texto(4),  q.Texto(5),  q.Texto(6),
                   q.Texto(7), q.Texto(8), q.Texto(9), q.Texto(10), q.Texto(11), q.Texto(12)};
            nuevas.push_back(f);
        }
    });
    // The position is taken before the row count changes, since shrinking the table can move the
    // current cell.
    const int fila = currentRow();
    const int columna = currentColumn() >= 0 ? currentColumn() : kCuenta;
    ++cambiando_;
    // What was pending belonged to rows that were rewritten.
    filaEdicion_ = columnaEdicion_ = -1;
    observacionPendiente_ = -1;
    filas_ = std::move(nuevas);
    setRowCount(CantidadRenglones());
    for (int i = 0; i < CantidadRenglones(); ++i) MostrarFila(i);
    --cambiando_;
    ActualizarColumnaCampania();
    // The cursor returns to its old place within the new limits: row 5 with three lines left
    // becomes row 2, and no row at all (-1) becomes row 0.
    if (CantidadRenglones() > 0)
        IrA(std::clamp(fila, 0, CantidadRenglones() - 1), columna);
    else
        emit RenglonActual(QString(), QString());
}

// Writes the whole line as it stands in filas_, so callers change memory first. It returns false
// for a row out of range or a write that was given up, and does not touch the screen.
bool GrillaAsiento::Guardar(int fila) {
    if (fila < 0 || fila >= CantidadRenglones()) return false;
    const Fila& f = filas_[fila];
    const RenglonAsiento& r = f.r;
    return ConReintento([&] {
        db_->Ejecutar(QStringLiteral("UPDATE temporal.AsieTmp SET Cuenta = ?, Nombre = ?, "
                                     "TipoCuenta = ?, CuenDesc = ?, Unidad = ?, PreUni = ?, Camp "
                                     "= ?, IVA = ?, IB = ?, DH = ?, Debe = ?, Haber = ? WHERE "
                                     "rowid = ?"),
                      {r.cuenta, r.nombre, r.tipoCuenta, r.cuenDesc, r.unidad, r.preUni, r.camp,
                       r.iva, r.ib, r.dh, r.debe, r.haber, f.rowid});
    });
}

// The common route for changing a stored line. Memory is changed first because Guardar reads from
// it, and the previous line is put back if the write fails, so the two copies do not drift apart.
bool GrillaAsiento::CambiarRenglon(int fila, const RenglonAsiento& r) {
    if (fila < 0 || fila >= CantidadRenglones()) return false;
    const RenglonAsiento antes = filas_[fila].r;
    filas_[fila].r = r;
    if (!Guardar(fila)) {
        filas_[fila].r = antes;
        return false;
    }
    // The redraw below replaces whatever was being typed in this line, so its edit mark must go
    // too.
    if (filaEdicion_ == fila) filaEdicion_ = columnaEdicion_ = -1;
    MostrarFila(fila);
    ActualizarColumnaCampania();
    if (fila == currentRow()) emit RenglonActual(r.nombre, r.cuenDesc);
    return true;
}

bool GrillaAsiento::Escribir(int fila, int columna, const QString& valor) {
    RenglonAsiento r = filas_.at(fila).r;
    // Works on a copy: if the write fails, the line in filas_ keeps its earlier value.
    Campo(r, columna) = valor;
    return CambiarRenglon(fila, r);
}

bool GrillaAsiento::AgregarRenglonVacio() {
    RenglonAsiento r;
    // Quantities and amounts start as the text "0", not empty.
    r.unidad = r.preUni = r.debe = r.haber = QStringLiteral("0");
    long long rowid = 0;
    const bool hecho = ConReintento([&] {
        AgregarRenglonAsieTmp(*db_, r);
        // The id is read right after the insert, within the same attempt, because later updates
        // and deletes find the line by it.
        rowid = db_->UltimoId();
    });
    if (!hecho) return false;
    // Adding the row must not look like a cursor move by the user. The cursor stays where it was;
    // the caller moves it if needed.
    ++cambiando_;
    filas_.push_back({rowid, r});
    setRowCount(CantidadRenglones());
    MostrarFila(CantidadRenglones() - 1);
    --cambiando_;
    return true;
}

bool GrillaAsiento::TieneRenglonesEscritos() const {
    for (const Fila& f : filas_) {
        const RenglonAsiento& r = f.r;
        // An account or a remark is enough to count as written, and so is a non-zero amount. A
        // freshly added line, with only zeros, does not count, and units or price alone do not
        // either.
        if (!r.cuenta.trimmed().isEmpty() || !r.cuenDesc.trimmed().isEmpty()) return true;
        for (const QString* importe : {&r.debe, &r.haber})
            if (const auto v = Numero(*importe); v && !v->EsCero()) return true;
    }
    return false;
}

void GrillaAsiento::IrA(int fila, int columna) {
    if (fila < 0 || fila >= CantidadRenglones()) return;
    // A remark still waiting is saved before the current line can change.
    GuardarObservacion();
    // Leaving a cell with typed text confirms it first. If that is refused, the move is dropped
    // and the cursor stays where the check left it.
    if (filaEdicion_ >= 0 && (filaEdicion_ != fila || columnaEdicion_ != columna) &&
        !ConfirmarEdicion())
        return;
    // The campaign column may be hidden, so it is shown before it becomes current.
    if (columna == kCamp) setColumnHidden(kCamp, false);
    const int columnaAntes = currentColumn();
    // A counter instead of a flag, so nested changes stay silent until the outermost one ends. The
    // signals that CeldaCambiada would have sent are sent below.
    ++cambiando_;
    setCurrentCell(fila, columna);
    --cambiando_;
    const RenglonAsiento& r = filas_[fila].r;
    emit RenglonActual(r.nombre, r.cuenDesc);
    if (columna != columnaAntes && (!panelHabilitado || panelHabilitado()))
        emit Pista(PistaColumna(columna));
}

// ---- Typing

bool GrillaAsiento::Tipear(QKeyEvent* k) {
    const int fila = currentRow();
    const int columna = currentColumn();
    if (fila < 0 || columna < 0) return false;
    QTableWidgetItem* it = item(fila, columna);
    if (!it) return false;
    // Tells whether this very cell is already being typed in, which decides between replacing its
    // value and adding to it.
    const bool enEdicion = filaEdicion_ == fila && columnaEdicion_ == columna;
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) {
        // In a locked column the key is consumed without effect.
        if (bloqueada_[columna]) return true;
        // Deleting starts from the stored text, not from the formatted one on screen: a stored
        // "125" becomes "12" with Backspace and empty with Delete.
        QString t = enEdicion ? it->text() : Campo(filas_[fila].r, columna);
        if (k->key() == Qt::Key_Backspace)
            t.chop(1);
        else
            t.clear();
        filaEdicion_ = fila;
        columnaEdicion_ = columna;
        it->setText(t);
        return true;
    }
    const QString escrito = k->text();
    // Keys without a single printable character, such as arrows, are left unhandled.
    if (escrito.size() != 1 || !escrito[0].isPrint()) return false;
    if (bloqueada_[columna]) return true;
    QChar c = escrito[0];
    // The point of the keypad serves as decimal comma: "1.5" is taken as "1,5". Account numbers
    // keep their points.
    if (columna != kCuenta && c == u'.') c = u',';
    // The first character replaces the old value and the next ones are appended: over "125",
    // typing 7 and 5 gives "75".
    const QString base = enEdicion ? it->text() : QString();
    // Once the column's limit is reached, further characters are consumed and dropped; an account
    // takes eight.
    if (base.size() >= kLargos[columna]) return true;
    filaEdicion_ = fila;
    columnaEdicion_ = columna;
    it->setText(base + c);
    return true;
}

// Stores what was typed and returns false when it was refused or could not be saved. With nothing
// pending it returns true, so callers can use it as a gate before any action.
bool GrillaAsiento::ConfirmarEdicion() {
    GuardarObservacion();
    if (filaEdicion_ < 0) return true;
    const int fila = filaEdicion_;
    const int columna = columnaEdicion_;
    // The mark is removed before the check, because a refused account calls IrA, which would
    // otherwise confirm the same cell again.
    filaEdicion_ = columnaEdicion_ = -1;
    // The row may have gone since the typing began; then there is nothing to store.
    if (fila >= CantidadRenglones() || !item(fila, columna)) return true;
    const QString texto = item(fila, columna)->text();
    if (columna == kCuenta) return ValidarCuenta(fila, texto.trimmed());
    return Escribir(fila, columna, texto);
}

// Returns true only for a usable account, with its details in datos. On a refusal it has already
// restored or emptied the cell, so callers simply stop.
bool GrillaAsiento::AceptarCuenta(int fila, const QString& cuenta, CuentaEditor& datos) {
    switch (ChequearCuentaEditor(*db_, cuenta, datos)) {
        case CuentaChequeada::Valida:
            return true;
        case CuentaChequeada::Cancelada:
            // A cancelled check changes nothing stored; the cell is redrawn from filas_ and the
            // cursor is not moved.
            MostrarFila(fila);
            return false;
        case CuentaChequeada::Inexistente:
        case CuentaChequeada::Resumen:
            break;
    }
    RenglonAsiento r = filas_.at(fila).r;
    r.cuenta.clear();
    CambiarRenglon(fila, r);
    // Goes back to the account cell after the emptied account has been stored, so the user can
    // type another.
    IrA(fila, kCuenta);
    return false;
}

// The check of an account cell: a missing or summary account is refused with its message,
// the cell emptied and made current. An accepted account is stored with its name and kind.
bool GrillaAsiento::ValidarCuenta(int fila, const QString& cuenta) {
    RenglonAsiento r = filas_.at(fila).r;
    // An empty account is not an error in this check: the line loses its name and kind along with
    // the number.
    if (cuenta.isEmpty()) {
        r.cuenta.clear();
        r.nombre.clear();
        r.tipoCuenta.clear();
        CambiarRenglon(fila, r);
        return true;
    }
    CuentaEditor datos;
    if (!AceptarCuenta(fila, cuenta, datos)) return false;
    r.cuenta = cuenta;
    r.nombre = datos.nombre;
    r.tipoCuenta = datos.TipoGrilla();
    return CambiarRenglon(fila, r);
}

// ---- Totals

TotalesAsiento GrillaAsiento::Totales() const {
    std::vector<RenglonAsiento> renglones;
    renglones.reserve(filas_.size());
    for (const Fila& f : filas_) renglones.push_back(f.r);
    // The leading :: picks the free function; without it the name would resolve to the method
    // below, which takes no arguments.
    return ::CalcularTotales(renglones);
}

void GrillaAsiento::CalcularTotales() {
    MostrarTotales(kPatronTotales);
}

void GrillaAsiento::MostrarTotales(const QString& patron) {
    const TotalesAsiento t = Totales();
    // The labels are optional, and the ones not assigned are skipped.
    if (lblTotalDebe) lblTotalDebe->setText(Formato(t.debe, patron));
    if (lblTotalHaber) lblTotalHaber->setText(Formato(t.haber, patron));
    if (lblDiferencia) lblDiferencia->setText(Formato(t.Diferencia(), patron));
}

// ---- Columns

void GrillaAsiento::BloquearIB(bool bloquear) {
    bloqueada_[kIb] = bloquear;
    AplicarBloqueos();
}

// Returns titles, unit locks and the remembered account kind to their state before an account is
// entered. The lock on kIb is left as it is, since BloquearIB governs it.
void GrillaAsiento::ReiniciarColumnas() {
    horizontalHeaderItem(kUnidad)->setText(QString());
    horizontalHeaderItem(kPreUni)->setText(QStringLiteral("P.U."));
    bloqueada_[kUnidad] = bloqueada_[kPreUni] = false;
    tipoUltimaCuenta_.clear();
    elegida_ = kIva;
    AplicarBloqueos();
}

bool GrillaAsiento::ColumnaBloqueada(int columna) const {
    return columna >= 0 && columna < kColumnas && bloqueada_[columna];
}

void GrillaAsiento::AplicarBloqueos() {
    for (int i = 0; i < CantidadRenglones(); ++i) MostrarFila(i);
}

// The campaign has to be typed on the lines of agricultural-result accounts, so its column
// shows while such a line, or a line with a campaign, is in the grid.
void GrillaAsiento::ActualizarColumnaCampania() {
    bool mostrar = false;
    for (const Fila& f : filas_)
        if (f.r.tipoCuenta.trimmed() == u"5" || !f.r.camp.trimmed().isEmpty()) mostrar = true;
    // The column is not hidden while the cursor is in it, even if no line calls for it any more.
    if (currentColumn() == kCamp) mostrar = true;
    setColumnHidden(kCamp, !mostrar);
}

// Splits what is left of the width between the two amounts. The fixed columns add up to 4600
// twips, counting the campaign even when hidden, so a width of 12000 gives (12000 - 600 - 4600) /
// 2 = 3400 each. A width of 6000 would give 400, and the minimum of 600 applies.
void GrillaAsiento::AnchoImportes() {
    int otras = 0;
    for (int a : kAnchos) otras += a;
    const int ancho = std::max((Twips(width()) - 600 - otras) / 2, 600);
    setColumnWidth(kDebe, Pixeles(ancho));
    setColumnWidth(kHaber, Pixeles(ancho));
}

void GrillaAsiento::resizeEvent(QResizeEvent* evento) {
    QTableWidget::resizeEvent(evento);
    AnchoImportes();
}

// ---- Remark

void GrillaAsiento::FijarObservacion(const QString& texto) {
    const int fila = currentRow();
    if (fila < 0 || fila >= CantidadRenglones()) return;
    if (filas_[fila].r.cuenDesc == texto) return;
    // Only one pending row is remembered, so a remark waiting on another row is written before
    // this one takes its place.
    if (observacionPendiente_ >= 0 && observacionPendiente_ != fila) GuardarObservacion();
    // Memory is updated at once, cut to 25 characters. The database write waits for
    // GuardarObservacion, which avoids one write per keystroke.
    filas_[fila].r.cuenDesc = texto.left(25);
    observacionPendiente_ = fila;
}

bool GrillaAsiento::GuardarObservacion() {
    const int fila = observacionPendiente_;
    // Cleared before saving, so the same remark is not written again by the next cursor move.
    observacionPendiente_ = -1;
    if (fila < 0 || fila >= CantidadRenglones()) return true;
    return Guardar(fila);
}

// ---- Cursor and focus

void GrillaAsiento::CeldaCambiada(int fila, int columna, int filaAnterior, int columnaAnterior) {
    // Handles moves made by the user with mouse or arrows; the code's own moves go through IrA,
    // which does the same work itself.
    if (cambiando_) return;
    GuardarObservacion();
    if (filaEdicion_ >= 0 && (filaEdicion_ != fila || columnaEdicion_ != columna)) {
        // After a refusal the cursor has been dealt with by the check, so no signals are sent for
        // the cell the user was aiming at.
        if (!ConfirmarEdicion()) return;
    }
    if (fila != filaAnterior && fila >= 0 && fila < CantidadRenglones())
        emit RenglonActual(filas_[fila].r.nombre, filas_[fila].r.cuenDesc);
    if (columna != columnaAnterior && columna >= 0 && (!panelHabilitado || panelHabilitado()))
        emit Pista(PistaColumna(columna));
}

void GrillaAsiento::focusInEvent(QFocusEvent* evento) {
    QTableWidget::focusInEvent(evento);
    setFrameShadow(QFrame::Raised);
    if (!panelHabilitado || panelHabilitado()) emit Pista(kPistaGrillaCuenta);
}

void GrillaAsiento::focusOutEvent(QFocusEvent* evento) {
    QTableWidget::focusOutEvent(evento);
    setFrameShadow(QFrame::Plain);
    // Switching windows or opening a popup or menu is a passing loss of focus, so the text being
    // typed stays pending instead of being checked.
    const auto razon = evento->reason();
    if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason ||
        razon == Qt::MenuBarFocusReason || !isVisible())
        return;
    controlSolo_ = false;
    if (!ConfirmarEdicion()) {
        // A refused value brings the focus back, so the user cannot leave the grid with it
        // unresolved.
        setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!panelHabilitado || panelHabilitado()) emit Pista(kTextoTeclas);
}

// ---- Key handler

bool GrillaAsiento::TeclaGrilla(QKeyEvent* k) {
    // The keypad flag is ignored so that the numeric pad's digits and Enter count as plain keys.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if (m == Qt::NoModifier) {
        switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                TeclaEnter();
                return true;
            case Qt::Key_F1:
                TeclaF1();
                return true;
            case Qt::Key_F5:
                TeclaF5();
                return true;
            case Qt::Key_F9:
                TeclaF9();
                return true;
            case Qt::Key_Insert:
                TeclaInsert();
                return true;
            default:
                break;
        }
    }
    // Shift is accepted for typing only, not for the function keys. Combinations with Ctrl or Alt
    // are not typed, and false leaves them unhandled.
    return (m == Qt::NoModifier || m == Qt::ShiftModifier) && Tipear(k);
}

void GrillaAsiento::ControlSolo() {
    TeclaF1();
}

void GrillaAsiento::TeclaEnter() {
    const int fila = currentRow();
    const int columna = currentColumn();
    if (fila < 0 || columna < 0) return;
    if (columna == kCuenta) {
        // The typed account goes to the Enter check, not to the cell check.
        if (filaEdicion_ == fila && columnaEdicion_ == kCuenta) {
            // The typed account goes into memory without being saved. EnterCuenta then checks it
            // once and stores the complete line.
            filas_[fila].r.cuenta = item(fila, kCuenta)->text();
            filaEdicion_ = columnaEdicion_ = -1;
        }
        EnterCuenta(fila);
        return;
    }
    if (!ConfirmarEdicion()) return;
    // Copied after the confirmation, so it includes what has just been typed.
    RenglonAsiento r = filas_[fila].r;
    switch (columna) {
        case kUnidad:
        case kPreUni:
            EnterUnidades(fila, columna);
            break;
        case kCamp:
            IrA(fila, kIva);
            break;
        case kIva: {
            QString v = r.iva.toUpper();
            // Accepts one of these letters in either case: "g" is stored as "G", while "A" leaves
            // the cell empty. An empty cell is also valid.
            if (!v.isEmpty() && !QStringLiteral("GNEXYZ").contains(v)) v.clear();
            Escribir(fila, kIva, v);
            IrA(fila, kIb);
            break;
        }
        case kIb: {
            QString v = r.ib;
            if (!v.isEmpty() && !QStringLiteral("+- ").contains(v)) v.clear();
            Escribir(fila, kIb, v);
            CalcularTotales();
            // The line's DH mark chooses the amount to visit: "H" leads to the credit column,
            // anything else to the debit.
            IrA(fila, r.dh == u"H" ? kHaber : kDebe);
            break;
        }
        case kDebe:
            EnterImporte(fila, kDebe);
            break;
        case kHaber:
            EnterHaber(fila);
            break;
        default:
            break;
    }
}

// Checks the account and prepares the line for it: unit titles, locked columns and the cell where
// typing continues. Unlike ValidarCuenta, it also moves the cursor and passes an empty account to
// the check.
void GrillaAsiento::EnterCuenta(int fila) {
    RenglonAsiento r = filas_[fila].r;
    const QString cuenta = r.cuenta.trimmed();
    CuentaEditor datos;
    if (!AceptarCuenta(fila, cuenta, datos)) return;
    horizontalHeaderItem(kUnidad)->setText(datos.unidad);
    horizontalHeaderItem(kPreUni)->setText(datos.unidad2);
    r.cuenta = cuenta;
    r.nombre = datos.nombre;
    r.tipoCuenta = datos.TipoGrilla();
    // Both columns are opened first, so locks left by the previous account do not carry over.
    bloqueada_[kUnidad] = bloqueada_[kPreUni] = false;
    int elegida = kUnidad;
    // A unit the account does not define locks its column and empties its value. With no first
    // unit but a second one, "kg" for instance, kUnidad is locked and typing goes to kPreUni; with
    // neither, both are locked and it goes to kIva.
    if (datos.unidad.trimmed().isEmpty()) {
        bloqueada_[kUnidad] = true;
        r.unidad.clear();
        if (datos.unidad2.trimmed().isEmpty()) {
            bloqueada_[kPreUni] = true;
            r.preUni.clear();
            elegida = kIva;
        } else {
            elegida = kPreUni;
        }
    }
    const QString tipo = datos.tipo;
    // Kind "5" needs a campaign, so with both unit columns locked it goes there. Kinds "6", "7"
    // and "8" keep the cell chosen above, and other kinds go straight to kIva even if they have
    // units.
    if (tipo == u"5") {
        if (bloqueada_[kUnidad] && bloqueada_[kPreUni]) elegida = kCamp;
    } else if (tipo != u"6" && tipo != u"7" && tipo != u"8") {
        elegida = kIva;
    }
    // EnterUnidades uses this later to decide whether the campaign comes after the price.
    tipoUltimaCuenta_ = tipo;
    elegida_ = elegida;
    if (!CambiarRenglon(fila, r)) return;
    AplicarBloqueos();
    IrA(fila, elegida);
    // Sent last, once the grid's cursor is already waiting at the chosen cell.
    emit IrAObservaciones();
}

void GrillaAsiento::EnterUnidades(int fila, int columna) {
    const RenglonAsiento& r = filas_[fila].r;
    const Importe unidades = ImporteDeTexto(r.unidad);
    const Importe precio = ImporteDeTexto(r.preUni);
    // Rounded to two decimals, with halves away from zero: 3 units at 12,50 give 37,50. The
    // sub-journal decides the side: "V" writes it as credit, "C" as debit, and any other leaves
    // the amounts untouched.
    const Importe producto = unidades.Multiplicar(precio.ADouble(), Redondeo::MitadLejosDeCero)
                                 .Redondear(2, Redondeo::MitadLejosDeCero);
    // A zero product leaves the amounts alone: passing through the units of a line that
    // carries no units does not wipe its amount.
    if (!producto.EsCero()) {
        const QString texto = Formato(producto, kPatronTotales);
        if (subdiario_ == u"V")
            Escribir(fila, kHaber, texto);
        else if (subdiario_ == u"C")
            Escribir(fila, kDebe, texto);
    }
    if (columna == kUnidad)
        IrA(fila, kPreUni);
    else
        IrA(fila, tipoUltimaCuenta_ == u"5" ? kCamp : kIva);
}

// Leaves a line with an amount on one side only. The opposite column decides: if it is zero it is
// emptied, and if it holds an amount the column just entered is emptied. With 100 in debit and 0
// in credit, the credit is cleared; with 50 in credit, the debit is. A text that is not a number
// leaves both as they are.
void GrillaAsiento::EnterImporte(int fila, int columna) {
    const int otra = columna == kDebe ? kHaber : kDebe;
    // From the debit the cursor moves on to the credit before the two are compared.
    if (columna == kDebe) IrA(fila, kHaber);
    const auto v = Numero(Campo(filas_[fila].r, otra));
    if (!v) return;
    if (v->EsCero())
        Escribir(fila, otra, QString());
    else
        Escribir(fila, columna, QString());
}

void GrillaAsiento::EnterHaber(int fila) {
    EnterImporte(fila, kHaber);
    // A credit next to a debit: the credit goes; next to a zero debit, the zero goes.
    const QString cuenta = filas_[fila].r.cuenta.trimmed();
    std::optional<CuentaEditor> datos;
    // The cursor only advances from a line whose account can be read; with an empty or unknown one
    // it stays here.
    if (!cuenta.isEmpty() && !ConReintento([&] { datos = LeerCuentaEditor(*db_, cuenta); })) return;
    if (datos) {
        // Goes to the next line, or adds an empty one when this was the last, so entry can
        // continue without another key.
        if (fila + 1 < CantidadRenglones()) {
            IrA(fila + 1, kCuenta);
        } else if (AgregarRenglonVacio()) {
            IrA(CantidadRenglones() - 1, kCuenta);
        }
    }
    CalcularTotales();
}

// F1 in an amount column: the amount that balances the entry, worked out from the other lines
// (the line's own amounts are replaced, so they do not count).
void GrillaAsiento::Balancear(int fila, int columna) {
    Importe debe;
    Importe haber;
    for (int i = 0; i < CantidadRenglones(); ++i) {
        if (i == fila) continue;
        debe += ImporteDeTexto(filas_[i].r.debe);
        haber += ImporteDeTexto(filas_[i].r.haber);
    }
    // Positive when the other lines have more debit. With 150 in debit and 100 in credit it is 50:
    // asked from the credit column, the line gets 50 there. From the debit column the sign is
    // reversed and it gets -50. The opposite side becomes "0".
    const Importe diferencia = debe - haber;
    RenglonAsiento r = filas_[fila].r;
    if (columna == kDebe) {
        r.debe = Formato(-diferencia, kPatronTotales);
        r.haber = QStringLiteral("0");
    } else {
        r.haber = Formato(diferencia, kPatronTotales);
        r.debe = QStringLiteral("0");
    }
    CambiarRenglon(fila, r);
    CalcularTotales();
}

void GrillaAsiento::TeclaF1() {
    const int fila = currentRow();
    const int columna = currentColumn();
    if (fila < 0) return;
    if (columna == kCuenta) {
        // The half-typed account is dropped before the search opens, so the loss of focus does not
        // trigger its check.
        filaEdicion_ = columnaEdicion_ = -1;
        const QString elegida = BuscarCuenta(Ventana(), FiltroCuentas::Todas());
        setFocus(Qt::OtherFocusReason);
        if (elegida.isEmpty()) {
            // Nothing was chosen, so the stored account replaces the dropped text on screen.
            MostrarFila(fila);
            return;
        }
        // Uses the cell check, so the account is stored but the cursor does not advance and the
        // unit columns are not set up; Enter does that.
        ValidarCuenta(fila, elegida.trimmed());
        return;
    }
    if (columna != kDebe && columna != kHaber) return;
    if (!ConfirmarEdicion()) return;
    Balancear(fila, columna);
}

void GrillaAsiento::TeclaF5() {
    // Settles the typed text before asking. A refused value stops here, without the question.
    if (!ConfirmarEdicion()) return;
    Mensaje m;
    m.texto = kMsgBorrarImputacion;
    m.icono = Icono::Pregunta;
    m.botones = Botones::AceptarCancelar;
    m.titulo = kTituloBorrarImputacion;
    if (MsgBox(m) == Respuesta::Aceptar) BorrarRenglon();
    setFocus(Qt::OtherFocusReason);
}

void GrillaAsiento::BorrarRenglon() {
    GuardarObservacion();
    const int fila = currentRow();
    // The last remaining line is not deleted, so an entry being edited keeps at least one.
    if (CantidadRenglones() >= 2 && fila >= 0) {
        const long long rowid = filas_[fila].rowid;
        // The table goes first; if the delete is given up, filas_ and the grid still show the
        // line.
        if (ConReintento([&] {
                db_->Ejecutar(QStringLiteral("DELETE FROM temporal.AsieTmp WHERE rowid = ?"),
                              {rowid});
            })) {
            const int columna = std::max(currentColumn(), 0);
            ++cambiando_;
            // The pending edit is discarded, because the row numbers shift after the removal.
            filaEdicion_ = columnaEdicion_ = -1;
            filas_.erase(filas_.begin() + fila);
            removeRow(fila);
            --cambiando_;
            // The following line takes the freed place; removing the last of four, index 3, leaves
            // the cursor on index 2.
            IrA(std::min(fila, CantidadRenglones() - 1), columna);
            ActualizarColumnaCampania();
        }
    }
    CalcularTotales();
}

void GrillaAsiento::TeclaF9() {
    const int fila = currentRow();
    const int columna = currentColumn();
    if (fila < 0 ||
        (columna != kUnidad && columna != kPreUni && columna != kDebe && columna != kHaber))
        return;
    // Typed text is stored before the calculator takes the focus; its result then replaces that
    // value. An empty result keeps what was there.
    if (bloqueada_[columna] || !ConfirmarEdicion()) return;
    const QString valor = ImporteDeCalculadora(Ventana());
    if (!valor.isEmpty()) Escribir(fila, columna, valor);
    setFocus(Qt::OtherFocusReason);
}

void GrillaAsiento::TeclaInsert() {
    const int columna = currentColumn();
    if (columna == kCuenta) {
        filaEdicion_ = columnaEdicion_ = -1;
        // Restores the stored account on screen, since the text being typed has just been given
        // up.
        MostrarFila(currentRow());
        AbrirPlanDeCuentas(Ventana());
        setFocus(Qt::OtherFocusReason);
        return;
    }
    if (CantidadRenglones() == 0 || !ConfirmarEdicion()) return;
    const int ultima = CantidadRenglones() - 1;
    // Outside the account column the key acts like Enter on the last line's credit. It settles
    // that line's two amounts and adds a new line if its account is known.
    IrA(ultima, kHaber);
    EnterHaber(ultima);
}
