/*
 * Runs the keyboard grid in which the applications of a voucher are typed, looked up, marked for
 * deletion and removed. filas_ mirrors the ApliTmp rows, index by index with the grid; a change
 * goes to the table first and reaches memory and screen only if that succeeds. Typed text lives in
 * the cell alone, with filaEdicion_ and columnaEdicion_ naming that cell, until ConfirmarEdicion
 * moves it into the row. cambiando_ is raised while the code itself moves or resizes the grid, so
 * that the cell-change handler does not confirm an edit midway.
 */
#include "grilla_aplica.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>

#include "Calculator.h"
#include "basedatos.h"
#include "cursorespera.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "frmBuscarCompPendientes.h"
#include "grilla_asiento.h"
#include "mensajes.h"
#include "reintento.h"

namespace {

// Widths in twips of the columns; "Detalle" takes what is left.
constexpr int kAnchos[GrillaAplica::kColumnas] = {600, 1000, 450, 1900, 2400, 1500, 1500, 1500};
// The two limits count typed characters, the decimal comma included. A minus put in front of an
// amount is not held to them.
constexpr int kLargoAsiento = 8;
constexpr int kLargoImporte = 16;

bool EsImporte(int columna) {
    return columna == GrillaAplica::kMonto || columna == GrillaAplica::kPendiente ||
           columna == GrillaAplica::kImporte;
}

}  // namespace

GrillaAplica::GrillaAplica(std::shared_ptr<BaseDatos> db, QWidget* padre)
    : GrillaTeclado(kColumnas, true, padre), db_(std::move(db)) {
    setObjectName(QStringLiteral("grdGrilla2"));
    setAccessibleName(QStringLiteral("Aplicaciones del comprobante"));
    setHorizontalHeaderLabels({QStringLiteral("Borra"), QStringLiteral("Asiento"),
                               QStringLiteral("TC"), QStringLiteral("Nº de Comp."),
                               QStringLiteral("Detalle"), QStringLiteral("Total Factura"),
                               QStringLiteral("Pendiente"), QStringLiteral("Importe")});
    for (int c = 0; c < kColumnas; ++c) setColumnWidth(c, Pixeles(kAnchos[c]));
    horizontalHeader()->setSectionResizeMode(kDetalle, QHeaderView::Stretch);
    connect(this, &QTableWidget::cellClicked, this, [this](int fila, int columna) {
        if (columna == kBorra) Marcar(fila);
    });
    // Leaving the cell being typed in confirms it, whether by mouse or by arrow keys. Moves made
    // by the code are skipped here, which is why IrA confirms for itself.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int fila, int columna, int, int) {
        if (cambiando_ || filaEdicion_ < 0) return;
        if (filaEdicion_ != fila || columnaEdicion_ != columna) ConfirmarEdicion();
    });
}

// ---- Rows

QString& GrillaAplica::Campo(FilaAplicacion& f, int columna) {
    // The one mapping from column to field, used for showing, typing and confirming alike. The
    // default case serves kAsiento.
    switch (columna) {
        case kBorra:
            return f.borrar;
        case kTC:
            return f.tComp;
        case kNComp:
            return f.nComp;
        case kDetalle:
            return f.detalle;
        case kMonto:
            return f.monto;
        case kPendiente:
            return f.pendiente;
        case kImporte:
            return f.importe;
        default:
            return f.asiento;
    }
}

// Amounts show in the standard number format when they read as numbers.
QString GrillaAplica::TextoCelda(const FilaAplicacion& f, int columna) const {
    // The cast only lets a constant row share the mapping of Campo; nothing is written through it.
    // An amount that does not read as a number is shown as it is stored.
    const QString& valor = Campo(const_cast<FilaAplicacion&>(f), columna);
    if (EsImporte(columna))
        if (const auto v = LeerImporte(valor)) return Formato(*v, QStringLiteral("Standard"));
    return valor;
}

// Redraws from filas_, so text typed but not confirmed in the row is replaced by the stored
// values. CambiarFila and BuscarAplicado use this to discard an entry.
void GrillaAplica::MostrarFila(int fila) {
    if (fila < 0 || fila >= CantidadFilas()) return;
    const FilaAplicacion& f = Fila(fila);
    for (int c = 0; c < kColumnas; ++c) {
        QTableWidgetItem* it = item(fila, c);
        if (!it) {
            it = new QTableWidgetItem;
            setItem(fila, c, it);
        }
        it->setText(TextoCelda(f, c));
        if (EsImporte(c) || c == kAsiento)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (c == kBorra)
            it->setTextAlignment(Qt::AlignCenter);
        // What cannot be typed shows in the window colour.
        const bool escribible = f.Nueva() && (c == kAsiento || c == kImporte);
        // The same rule decides in Tipear which cells take text: only the entry number and the
        // amount of a new row. The two must change together.
        it->setBackground(escribible || c == kBorra ? palette().base() : palette().window());
    }
}

void GrillaAplica::Refrescar() {
    std::vector<FilaAplicacion> nuevas;
    ConReintento([&] { nuevas = LeerApliTmp(*db_); });
    // From here to the decrement the grid and filas_ may disagree in size, so the handler has to
    // stay quiet. An edit in course is dropped, not confirmed, because its row may no longer
    // exist.
    ++cambiando_;
    filaEdicion_ = columnaEdicion_ = -1;
    filas_ = std::move(nuevas);
    setRowCount(CantidadFilas());
    for (int i = 0; i < CantidadFilas(); ++i) MostrarFila(i);
    if (CantidadFilas() > 0) setCurrentCell(0, kAsiento);
    --cambiando_;
    SumarImportesNuevos();
}

// Stores the row and then updates memory and screen. If the storing fails, the old values are
// shown again and false tells the caller not to move on.
bool GrillaAplica::CambiarFila(int fila, const FilaAplicacion& f) {
    if (fila < 0 || fila >= CantidadFilas()) return false;
    if (!ConReintento([&] { GuardarFilaApliTmp(*db_, f); })) {
        MostrarFila(fila);
        return false;
    }
    filas_[static_cast<size_t>(fila)] = f;
    if (filaEdicion_ == fila) filaEdicion_ = columnaEdicion_ = -1;
    MostrarFila(fila);
    return true;
}

bool GrillaAplica::AgregarFilaEnBlanco() {
    FilaAplicacion f = FilaEnBlanco();
    // The rowid given by the insert is kept in the row, as later changes and removals find the
    // stored row by it.
    if (!ConReintento([&] { f.rowid = AgregarFilaApliTmp(*db_, f); })) return false;
    ++cambiando_;
    filas_.push_back(f);
    setRowCount(CantidadFilas());
    MostrarFila(CantidadFilas() - 1);
    --cambiando_;
    return true;
}

// The caller must pass an existing row. The entry in filas_ and the grid row go together under the
// guard, since a mismatch would pair each later row with its neighbour's data. The cursor ends on
// the first row, in the column it was in.
void GrillaAplica::QuitarFila(int fila) {
    const long long rowid = Fila(fila).rowid;
    if (!ConReintento([&] { QuitarFilaApliTmp(*db_, rowid); })) return;
    const int columna = std::max(currentColumn(), 0);
    ++cambiando_;
    filaEdicion_ = columnaEdicion_ = -1;
    filas_.erase(filas_.begin() + fila);
    removeRow(fila);
    --cambiando_;
    IrA(0, columna);
}

void GrillaAplica::IrA(int fila, int columna) {
    if (fila < 0 || fila >= CantidadFilas()) return;
    // The guard below silences the handler that would confirm the edit, so it is done here before
    // the cell changes.
    if (filaEdicion_ >= 0 && (filaEdicion_ != fila || columnaEdicion_ != columna))
        ConfirmarEdicion();
    ++cambiando_;
    setCurrentCell(fila, columna);
    --cambiando_;
}

// Returns true when nothing is being typed or the text was stored, and false only when storing it
// failed.
bool GrillaAplica::ConfirmarEdicion() {
    if (filaEdicion_ < 0) return true;
    const int fila = filaEdicion_;
    const int columna = columnaEdicion_;
    // Cleared before the row is stored, so that a call arriving meanwhile, such as one from a loss
    // of focus, finds nothing to confirm.
    filaEdicion_ = columnaEdicion_ = -1;
    if (fila >= CantidadFilas() || !item(fila, columna)) return true;
    FilaAplicacion f = Fila(fila);
    Campo(f, columna) = item(fila, columna)->text();
    return CambiarFila(fila, f);
}

bool GrillaAplica::ConfirmarParaGrabar() {
    // Noted first because ConfirmarEdicion clears the edit position. Only an amount still being
    // typed is checked here; one left with Enter has been through EnterImporte.
    const bool importe = filaEdicion_ >= 0 && columnaEdicion_ == kImporte;
    const int fila = filaEdicion_;
    if (!ConfirmarEdicion()) return false;
    if (importe && Fila(fila).Nueva() && ImporteExcede(Fila(fila))) {
        MsgExclamacion(kMsgSuperaPendiente);
        IrA(fila, kImporte);
        setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// ---- Totals

void GrillaAplica::SumarImportesNuevos() {
    if (lblTotal) lblTotal->setText(FormatoImporte(TotalNuevos(filas_)));
}

// ---- Typing

bool GrillaAplica::Tipear(QKeyEvent* k) {
    // Returns true when the key is used up, even if it changes nothing: a printable key on a
    // read-only cell is swallowed, while a key with no single printable character is left to the
    // caller.
    const int fila = currentRow();
    const int columna = currentColumn();
    if (fila < 0 || columna < 0) return false;
    QTableWidgetItem* it = item(fila, columna);
    if (!it) return false;
    const bool escribible = Fila(fila).Nueva() && (columna == kAsiento || columna == kImporte);
    const bool enEdicion = filaEdicion_ == fila && columnaEdicion_ == columna;
    // Outside an edit this is the stored text and not the formatted one on screen, so Backspace
    // and the minus work on the plain amount.
    const QString actual = enEdicion ? it->text() : Campo(filas_[fila], columna);
    // Changes only the cell and marks it as being typed in; filas_ and the table stay as they were
    // until the edit is confirmed.
    auto escribir = [&](const QString& t) {
        filaEdicion_ = fila;
        columnaEdicion_ = columna;
        it->setText(t);
    };
    if (k->key() == Qt::Key_Backspace) {
        if (escribible) escribir(actual.chopped(std::min<qsizetype>(1, actual.size())));
        return true;
    }
    const QString escrito = k->text();
    if (escrito.size() != 1 || !escrito[0].isPrint()) return false;
    if (!escribible) return true;
    const QChar c = escrito[0];
    // The first character replaces the cell.
    const QString base = enEdicion ? it->text() : QString();
    if (columna == kAsiento) {
        if (base.size() < kLargoAsiento) escribir(base + c);
        return true;
    }
    if (c == u'-') {
        // A minus in front of the amount there is, once.
        if (!actual.isEmpty() && !actual.contains(u'-')) escribir(u'-' + actual);
    } else if (c == u'.' || c == u',') {
        // Point and comma both enter a comma, at most one and never as the first character: "12"
        // and a point give "12,".
        if (!base.isEmpty() && !base.contains(u',') && base.size() < kLargoImporte)
            escribir(base + u',');
    } else if (c.isDigit() && base.size() < kLargoImporte) {
        escribir(base + c);
    }
    return true;
}

// ---- Keys

bool GrillaAplica::TeclaGrilla(QKeyEvent* k) {
    // The keypad flag is dropped so that its Enter and digits act like those of the main keys.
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
            case Qt::Key_Space:
                if (currentColumn() == kBorra) {
                    Marcar(currentRow());
                    return true;
                }
                break;
            default:
                break;
        }
    }
    // Space outside the Borra column also arrives here. Combinations with Ctrl or Alt are not
    // taken as text.
    return (m == Qt::NoModifier || m == Qt::ShiftModifier) && Tipear(k);
}

void GrillaAplica::ControlSolo() {
    if (currentColumn() == kAsiento) TeclaF1();
}

void GrillaAplica::focusInEvent(QFocusEvent* evento) {
    QTableWidget::focusInEvent(evento);
    setFrameShadow(QFrame::Raised);
    emit Pista(kPistaGrillaAplica);
}

void GrillaAplica::focusOutEvent(QFocusEvent* evento) {
    QTableWidget::focusOutEvent(evento);
    setFrameShadow(QFrame::Plain);
    controlSolo_ = false;
    // Switching windows or opening a popup or menu is not leaving the cell, so the edit stays open
    // in those cases. Any other loss of focus confirms it.
    const auto razon = evento->reason();
    if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason ||
        razon == Qt::MenuBarFocusReason)
        return;
    ConfirmarEdicion();
}

void GrillaAplica::TeclaEnter() {
    const int fila = currentRow();
    const int columna = currentColumn();
    if (fila < 0 || columna < 0) return;
    // Confirmed before the column is acted on, because the steps below read the row from filas_
    // and not from the cell.
    if (!ConfirmarEdicion()) return;
    switch (columna) {
        case kAsiento:
            EnterAsiento(fila);
            break;
        case kDetalle:
        case kMonto:
        case kPendiente:
            // Walks Detalle, Total Factura, Pendiente and Importe one column at a time.
            IrA(fila, columna + 1);
            break;
        case kImporte:
            EnterImporte(fila);
            break;
        default:
            break;
    }
}

// Looks up the number typed in the row and fills the row with that voucher. An empty or zero
// number does nothing; a refused one is cleared and the cursor stays in the cell to type another.
void GrillaAplica::EnterAsiento(int fila) {
    FilaAplicacion f = Fila(fila);
    const long long numero = f.Numero();
    if (numero == 0) return;
    // A recorded row is never changed, whatever it names.
    if (!f.Nueva()) {
        IrA(fila, kImporte);
        return;
    }
    // A carried voucher with the applicant's number is another voucher.
    if (!f.Transportada() && aplicante && numero == aplicante()) {
        MsgExclamacion(kMsgAplicarASiMismo);
        f.asiento.clear();
        CambiarFila(fila, f);
        IrA(fila, kAsiento);
        return;
    }
    std::optional<FilaAplicacion> comprobante;
    {
        // Scoped to the read, so the wait cursor is gone before a message is shown.
        CursorEspera espera;
        if (!ConReintento([&] {
                comprobante = LeerComprobanteAplicado(*db_, cuenta ? cuenta() : QString(), numero,
                                                      f.Transportada(), f.Ejercicio());
            }))
            return;
    }
    if (!comprobante) {
        MsgExclamacion(kMsgMovimientoInexistente);
        f.asiento.clear();
        f.tComp.clear();
        f.nComp.clear();
        f.detalle.clear();
        f.monto.clear();
        f.pendiente = QStringLiteral("0");
        f.importe = QStringLiteral("0");
        CambiarFila(fila, f);
        IrA(fila, kAsiento);
        return;
    }
    // The voucher's data replace the row, but the rowid keeps it tied to the same stored row, and
    // the amount already typed and the carried mark survive. The year comes from the voucher only
    // when it is a carried one.
    FilaAplicacion g = *comprobante;
    g.rowid = f.rowid;
    g.nuevo = kNuevaSi;
    g.borrar.clear();
    g.importe = f.importe;
    g.saldPend = f.saldPend;
    if (!f.Transportada()) g.ejercicio = f.ejercicio;
    if (CambiarFila(fila, g)) IrA(fila, kImporte);
}

bool GrillaAplica::ImporteExcede(const FilaAplicacion& f) const {
    // What the saving frees of the same voucher counts as pending again.
    return f.ImporteAplicado() > f.Pendiente() + Liberado(filas_, &f);
}

void GrillaAplica::EnterImporte(int fila) {
    // Recorded rows pass without the check, since their amount cannot be edited here.
    if (Fila(fila).Nueva() && ImporteExcede(Fila(fila))) {
        MsgExclamacion(kMsgSuperaPendiente);
        IrA(fila, kImporte);
        return;
    }
    Siguiente(fila);
    SumarImportesNuevos();
}

void GrillaAplica::Siguiente(int fila) {
    // On the last row a blank one is added first; if that fails the cursor stays where it is.
    if (fila + 1 >= CantidadFilas() && !AgregarFilaEnBlanco()) return;
    IrA(fila + 1, kAsiento);
}

void GrillaAplica::TeclaF1() {
    const int fila = currentRow();
    if (fila < 0 || CantidadFilas() == 0) return;
    if (currentColumn() == kAsiento && Fila(fila).Nueva())
        BuscarAplicado(fila);
    else if (currentColumn() == kImporte && Fila(fila).Nueva())
        ProponerImporte(fila);
}

void GrillaAplica::BuscarAplicado(int fila) {
    // Whatever was typed in the cell is dropped, as the search is going to supply the number.
    filaEdicion_ = columnaEdicion_ = -1;
    MostrarFila(fila);
    // The owner is told when the search opens and closes; the two calls must stay paired around
    // it.
    if (busqueda) busqueda(true);
    const EleccionPendiente e = BuscarComprobantePendiente(
        window(), cuenta ? cuenta() : QString(), OperacionPendiente::Cualquiera, true, db_);
    if (busqueda) busqueda(false);
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
    if (e.asiento.isEmpty()) return;
    const long long numero = static_cast<long long>(Val(e.asiento));
    if (!e.transportado && aplicante && numero == aplicante()) {
        MsgExclamacion(kMsgAplicarASiMismo);
        return;
    }
    FilaAplicacion f = Fila(fila);
    // Only the number and where the voucher comes from are set here. The type, detail and amounts
    // are filled when Enter is pressed on the cell and EnterAsiento reads the voucher.
    f.asiento = QString::number(numero);
    f.saldPend = e.transportado ? QStringLiteral("S") : QStringLiteral("N");
    if (e.transportado) f.ejercicio = static_cast<long long>(Val(e.ejercicio));
    CambiarFila(fila, f);
}

// The smaller of the row's pending amount and what the applicant has left to apply.
void GrillaAplica::ProponerImporte(int fila) {
    if (!ConfirmarEdicion()) return;
    FilaAplicacion f = Fila(fila);
    // An amount already entered is never overwritten. This row therefore adds nothing to
    // TotalNuevos below.
    if (!f.ImporteAplicado().EsCero()) return;
    const Importe deLaFila = f.Pendiente() + Liberado(filas_, &f);
    // With 1000 pending for the applicant, 100 freed and 500 in new rows, 600 is left; a row with
    // 800 pending is then offered 600, and one with 250 is offered 250.
    const Importe resto = (pendienteAplicante ? pendienteAplicante() : Importe()) +
                          Liberado(filas_) - TotalNuevos(filas_);
    f.importe = Formato(std::min(deLaFila, resto), QStringLiteral("##########0.00"));
    CambiarFila(fila, f);
}

void GrillaAplica::TeclaF5() {
    const int fila = currentRow();
    if (fila < 0 || !ConfirmarEdicion()) return;
    // A recorded row is not removed with this key; it is marked in the Borra column through
    // Marcar.
    if (!Fila(fila).Nueva()) {
        MsgInformacion(kMsgBorrarGrabada);
        return;
    }
    if (!MsgPreguntaSi(kMsgBorrarImputacion, true)) return;
    setFocus(Qt::OtherFocusReason);
    // The last remaining row stays, so the grid keeps a row to type in.
    if (CantidadFilas() < 2) return;
    QuitarFila(fila);
    SumarImportesNuevos();
}

void GrillaAplica::TeclaF9() {
    const int fila = currentRow();
    if (fila < 0 || currentColumn() != kImporte || !Fila(fila).Nueva()) return;
    // Stores any text being typed first, so the copy taken below starts from the current row.
    if (!ConfirmarEdicion()) return;
    const QString valor = ImporteDeCalculadora(window());
    setFocus(Qt::OtherFocusReason);
    if (valor.isEmpty()) return;
    FilaAplicacion f = Fila(fila);
    f.importe = valor;
    CambiarFila(fila, f);
}

void GrillaAplica::Marcar(int fila) {
    if (fila < 0 || fila >= CantidadFilas()) return;
    // Must come before the row is copied, or storing the mark would write back the values from
    // before the edit.
    ConfirmarEdicion();
    FilaAplicacion f = Fila(fila);
    if (f.Nueva()) {
        MsgExclamacion(kMsgNoAgregadaAun);
        return;
    }
    // A second click or Space on the same row takes the mark off again.
    f.borrar = f.Marcada() ? QString() : kMarcaBorrar;
    CambiarFila(fila, f);
}
