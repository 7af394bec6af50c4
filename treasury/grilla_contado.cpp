/*
 * Edits the lines of a cash voucher in a grid, keeping the rows in memory and the work table in
 * step. A typed character passes through Admitir, the cell's text is stored by GuardarCelda, and
 * Enter then normalises or checks the value, stores the row and moves to the next column. Amounts
 * recompute the line's total on the way, and Enter on the withholding amount completes the line
 * and opens a new one after the last. Database work done here runs under the retry rule, and a
 * step whose read or write fails stops without moving the cursor. Reconciled lines can be walked
 * through but refuse typing.
 */
#include "grilla_contado.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "basedatos.h"
#include "campocuenta.h"
#include "campodecimal.h"
#include "cursorespera.h"
#include "finanzas_recibo.h"
#include "formato.h"
#include "grilla_asiento.h"  // kMsgBorrarImputacion
#include "mensajes.h"
#include "reintento.h"

namespace {

constexpr int kAnchos[GrillaContado::kColumnas] = {300, 450,  450,  1000, 300,  600,  1000, 300,
                                                   1300, 300, 1300, 1300, 300, 1300, 1500};
// Longest text per column, indexed by the column constants like the widths and hints, so a new
// column needs an entry at the same position in all three. The 0 of the mark and the total fits
// Escribible, which refuses typing there.
constexpr int kLargos[GrillaContado::kColumnas] = {0, 2, 2, 8, 1, 4, 8, 1, 16, 1, 16, 16, 1, 16, 0};

const QString kPistas[GrillaContado::kColumnas] = {
    QStringLiteral("Seleccionar una X para indicar que esta imputación será eliminada al grabar"),
    QStringLiteral("Indicar el día y el mes al que pertenece este comprobante"),
    QStringLiteral("Indicar el día y el mes al que pertenece este comprobante"),
    QStringLiteral("Ingresar la Cuenta de Gasto - [F1] Buscar - [Insert] Agregar"),
    QStringLiteral("Ingresar la Letra del Comprobante"),
    QStringLiteral("Ingresar el Nro. de Sucursal del Comprobante"),
    QStringLiteral("Ingresar el Nro. de Comprobante"),
    QStringLiteral("Ingresar el Nro. de Campaña"),
    QStringLiteral("Ingresar el Importe Gravado"),
    QStringLiteral("[N] para No Gravado  [E] para Exento  [ ] para ninguno"),
    QStringLiteral("Ingresar el Importe No Gravado o Exento"),
    QStringLiteral("Ingresar el Importe de I.V.A."),
    QStringLiteral("[R] para Retención  [P] para Percepción  [ ] para ninguno"),
    QStringLiteral("Ingresar el Importe de Retención o Percepción"),
    QStringLiteral("[F2] Grabar - [F4] Imprimir"),
};

// Decides which columns are right-aligned, shown with two decimals and typed through the decimal
// filter.
bool EsImporte(int columna) {
    return columna == GrillaContado::kGravado || columna == GrillaContado::kNoGravado ||
           columna == GrillaContado::kIva || columna == GrillaContado::kRetPer ||
           columna == GrillaContado::kTotal;
}

// The one mapping from column to member. The pointer leads into the caller's row, so callers
// change a copy and store it with CambiarFila; an unknown column gives null.
QString* Campo(FilaContado& f, int columna) {
    switch (columna) {
        case GrillaContado::kDia: return &f.dia;
        case GrillaContado::kMes: return &f.mes;
        case GrillaContado::kCuentaGto: return &f.cuentaGto;
        case GrillaContado::kLetra: return &f.lComp;
        case GrillaContado::kSucursal: return &f.bComp;
        case GrillaContado::kNumero: return &f.nComp;
        case GrillaContado::kCampania: return &f.camp;
        case GrillaContado::kGravado: return &f.grav;
        case GrillaContado::kNE: return &f.ne;
        case GrillaContado::kNoGravado: return &f.noGravEx;
        case GrillaContado::kIva: return &f.iva;
        case GrillaContado::kRP: return &f.rp;
        case GrillaContado::kRetPer: return &f.retPer;
        case GrillaContado::kTotal: return &f.total;
        case GrillaContado::kBorra: return &f.borrar;
        default: return nullptr;
    }
}

// A text that is not a number becomes "0".
void NumeroOCero(QString& texto) {
    if (!LeerImporte(texto.trimmed())) texto = QStringLiteral("0");
}

// Pads with zeros on the left: "12" with a width of 4 becomes "0012". A longer number is not cut.
QString Digitos(const QString& texto, int ancho) {
    return QStringLiteral("%1").arg(static_cast<long long>(Val(texto)), ancho, 10, QLatin1Char('0'));
}

}  // namespace

GrillaContado::GrillaContado(std::shared_ptr<BaseDatos> db, QWidget* padre)
    : GrillaFilas(kColumnas, kDia, padre), db_(std::move(db)) {
    setObjectName(QStringLiteral("grdGrilla1"));
    setAccessibleName(QStringLiteral("Imputaciones del comprobante"));
    setHorizontalHeaderLabels({QStringLiteral("X"), QStringLiteral("Día"), QStringLiteral("Mes"),
                               QStringLiteral("Cta. Gto."), QStringLiteral("L"),
                               QStringLiteral("Suc."), QStringLiteral("Nro. Comp."),
                               QStringLiteral("C"), QStringLiteral("Gravado"), QString(),
                               QStringLiteral("No Gra./Ex."), QStringLiteral("IVA"), QString(),
                               QStringLiteral("Ret./Per."), QStringLiteral("Total")});
    FijarAnchos(kAnchos);
    horizontalHeader()->setSectionResizeMode(kTotal, QHeaderView::Stretch);
    pistaFoco = QStringLiteral("[F2] Grabar - [F4] Imprimir");
}

QString GrillaContado::PistaColumna(int columna) const {
    return columna >= 0 && columna < kColumnas ? kPistas[columna] : QString();
}

// Gives an invalid date when no callback is set; the callers then fall back to today's date.
QDate GrillaContado::Fecha() const {
    return fechaComprobante ? fechaComprobante() : QDate();
}

// The range check comes first, so the -1 of a grid without a current row gives false.
bool GrillaContado::Conciliada(int fila) const {
    return fila >= 0 && fila < CantidadFilas() && Fila(fila).conciliado == 1;
}

// A rate text of "21" gives the title "21% IVA"; without a callback only "% IVA" is left.
void GrillaContado::RefrescarTituloIva() {
    const QString t = tasa ? tasa().trimmed() : QString();
    if (auto* h = horizontalHeaderItem(kIva)) h->setText(t + QStringLiteral("% IVA"));
}

void GrillaContado::FilaCambiada() {
    emit LineaActual(currentRow());
}

// ---- Rows

QString GrillaContado::TextoCelda(const FilaContado& f, int columna) const {
    // Campo needs a row it may change, so the text is looked up in a copy. An amount that cannot
    // be read is shown as it was written.
    FilaContado copia = f;
    const QString* t = Campo(copia, columna);
    if (!t) return QString();
    if (EsImporte(columna))
        if (const auto v = LeerImporte(t->trimmed())) return Formato(*v, QStringLiteral("Standard"));
    return *t;
}

bool GrillaContado::AlineadaDerecha(int columna) const {
    return EsImporte(columna);
}

std::vector<FilaContado> GrillaContado::LeerTabla() {
    return LeerLineasContado(*db_);
}

// There is no retry in these table calls, so a failure reaches whoever called them.
void GrillaContado::GuardarEnTabla(const FilaContado& f) {
    GuardarLineaContado(*db_, f);
}

long long GrillaContado::AgregarEnTabla(const FilaContado& f) {
    return AgregarLineaContado(*db_, f);
}

Importe GrillaContado::Total(const std::vector<FilaContado>& filas) const {
    return TotalLineasContado(filas);
}

// ---- Typing

bool GrillaContado::Escribible(int fila, int columna) const {
    // The mark and the total are excluded: the first is toggled by Marcar, the second is computed
    // from the other amounts.
    return fila >= 0 && fila < CantidadFilas() && columna > kBorra && columna < kTotal;
}

// Returns the cell's new text, or nothing to refuse the character. The checks run in order: repair
// of the row's amounts, campaign account, length, and last the decimal rules.
std::optional<QString> GrillaContado::Admitir(int fila, int columna, const QString& base,
                                              const QString&, QChar c) {
    static const QString kNumericos = QStringLiteral("0123456789.,");
    if (!kNumericos.contains(c)) {
        // Amounts that do not hold a number become 0 before a letter is typed.
        FilaContado f = Fila(fila);
        // The row is written only if an amount had to be repaired; if that write fails the
        // character is refused.
        bool cambio = false;
        for (QString* m : {&f.grav, &f.noGravEx, &f.iva, &f.retPer, &f.total})
            if (!LeerImporte(m->trimmed())) {
                *m = QStringLiteral("0");
                cambio = true;
            }
        if (cambio && !CambiarFila(fila, f)) return std::nullopt;
    }
    // A campaign is admitted only on an account of type "5". The account is read again for each
    // character, so a change of account made in between counts; a refusal also clears the campaign
    // already stored.
    if (columna == kCampania) {
        std::optional<CuentaContado> cuenta;
        if (!ConReintento([&] { cuenta = LeerCuentaContado(*db_, Fila(fila).cuentaGto); }))
            return std::nullopt;
        if (!cuenta || cuenta->tipoCuenta != u"5") {
            MsgExclamacion(kMsgCampaniaContado);
            FilaContado f = Fila(fila);
            f.camp.clear();
            CambiarFila(fila, f);
            return std::nullopt;
        }
    }
    // base is the text before this character, so at 16 characters an amount refuses the
    // seventeenth.
    if (base.size() >= kLargos[columna]) return std::nullopt;
    if (!EsImporte(columna)) return base + c;
    // A minus sign is taken only as the first character of an amount.
    if (c == u'-') return base.isEmpty() ? std::optional<QString>(QStringLiteral("-")) : std::nullopt;
    // What is appended is the character CaracterDecimal returns, which may differ from the one
    // typed.
    const auto admitido = CaracterDecimal(base, c, false);
    if (!admitido) return std::nullopt;
    return base + *admitido;
}

// Stores the text as typed; padding, upper case and date checks wait for Enter. The account goes
// through ValidarCuenta instead, because its name must change with it. The mark and the total
// report success without storing anything.
bool GrillaContado::GuardarCelda(int fila, int columna, const QString& texto) {
    FilaContado f = Fila(fila);
    QString* campo = Campo(f, columna);
    if (!campo || columna == kBorra || columna == kTotal) return true;
    if (columna == kCuentaGto) return ValidarCuenta(fila, texto);
    *campo = texto;
    return CambiarFila(fila, f);
}

// ---- Keys

bool GrillaContado::TeclaGrilla(QKeyEvent* k) {
    // On a reconciled line the keys listed as navigation go on to the base class. Printable
    // characters, Backspace, Enter, F1 and F5 show the message and are consumed here, before the
    // base class could start an edit; other keys pass.
    const int fila = currentRow();
    if (Conciliada(fila)) {
        const int tecla = k->key();
        const bool navegacion = tecla == Qt::Key_Up || tecla == Qt::Key_Down ||
                                tecla == Qt::Key_Left || tecla == Qt::Key_Right ||
                                tecla == Qt::Key_Home || tecla == Qt::Key_End ||
                                tecla == Qt::Key_PageUp || tecla == Qt::Key_PageDown ||
                                tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab ||
                                tecla == Qt::Key_F8 || tecla == Qt::Key_F9;
        const bool caracter = !k->text().isEmpty() && (k->text()[0].isPrint() ||
                                                       tecla == Qt::Key_Backspace);
        if (!navegacion && (caracter || tecla == Qt::Key_Return || tecla == Qt::Key_Enter ||
                            tecla == Qt::Key_F5 || tecla == Qt::Key_F1)) {
            MsgExclamacion(kMsgConciliadoContado);
            return true;
        }
    }
    return GrillaRecibo::TeclaGrilla(k);
}

void GrillaContado::ControlSolo() {
    // Acts as F1 in the account column. A reconciled line is ignored without a message.
    if (currentColumn() == kCuentaGto && !Conciliada(currentRow())) TeclaF1();
}

bool GrillaContado::TeclaPropia(int tecla) {
    switch (tecla) {
        case Qt::Key_F5:
            TeclaF5();
            return true;
        case Qt::Key_F8:
            TeclaF8();
            return true;
        case Qt::Key_Insert:
            TeclaInsert();
            // Insert counts as handled only in the account column, the only one where TeclaInsert
            // does anything.
            return currentColumn() == kCuentaGto;
        default:
            return false;
    }
}

void GrillaContado::TeclaEnter() {
    const int fila = currentRow();
    const int columna = currentColumn();
    // The open edit must be confirmed before the row is read; otherwise the copy below would hold
    // the old text and write it back over what was typed.
    if (fila < 0 || columna < 0 || !ConfirmarEdicion()) return;
    FilaContado f = Fila(fila);
    switch (columna) {
        case kDia:
            // Going through a number drops leading zeros and stray text: "05" is stored as "5".
            f.dia = QString::number(static_cast<long long>(Val(f.dia)));
            if (CambiarFila(fila, f)) IrA(fila, kMes);
            return;
        case kMes: {
            f.mes = QString::number(static_cast<long long>(Val(f.mes)));
            // The day is checked here, once the month is known: 31 passes in its own column and
            // fails with month 4. The year comes from the voucher's date, so 29/2 depends on it.
            const int anio = Fecha().isValid() ? Fecha().year() : QDate::currentDate().year();
            const QDate d(anio, static_cast<int>(Val(f.mes)), static_cast<int>(Val(f.dia)));
            if (!d.isValid()) {
                MsgExclamacion(kMsgDiaInvalido);
                f.mes.clear();
                CambiarFila(fila, f);
                IrA(fila, kMes);
                return;
            }
            if (CambiarFila(fila, f)) IrA(fila, kCuentaGto);
            return;
        }
        case kCuentaGto:
            // An empty account keeps the cursor here, although ValidarCuenta alone would accept
            // it. ValidarCuenta also stores the row, so the local copy is not written.
            if (f.cuentaGto.trimmed().isEmpty() || !ValidarCuenta(fila, f.cuentaGto)) return;
            IrA(fila, kLetra);
            return;
        case kLetra:
        case kNE:
            *Campo(f, columna) = Campo(f, columna)->toUpper();
            if (CambiarFila(fila, f)) IrA(fila, columna + 1);
            return;
        case kSucursal:
            f.bComp = Digitos(f.bComp, 4);
            if (CambiarFila(fila, f)) IrA(fila, kNumero);
            return;
        case kNumero:
            f.nComp = Digitos(f.nComp, 8);
            if (CambiarFila(fila, f)) IrA(fila, kCampania);
            return;
        case kCampania:
            // Nothing to check: Admitir already refused the campaign on accounts that do not take
            // one.
            IrA(fila, kGravado);
            return;
        case kGravado:
        case kNoGravado:
        case kIva:
            EnterImporte(fila, columna);
            return;
        case kRP: {
            f.rp = f.rp.trimmed().toUpper();
            // Anything but R or P is cleared, and CompletarLinea then sets the amount of a blank
            // mark to zero.
            if (f.rp != u"R" && f.rp != u"P") f.rp.clear();
            if (CambiarFila(fila, f)) {
                Totalizar();
                IrA(fila, kRetPer);
            }
            return;
        }
        case kRetPer:
            CompletarLinea(fila);
            return;
        default:
            return;
    }
}

// The account check of column 3: it exists, is postable and is not financial; the line takes
// it with its name. A refused account leaves the line's value as it was.
bool GrillaContado::ValidarCuenta(int fila, const QString& texto) {
    FilaContado f = Fila(fila);
    const QString numero = texto.trimmed();
    // Empty text is a valid value: it clears the account together with its name.
    if (numero.isEmpty()) {
        f.cuentaGto.clear();
        f.nombre.clear();
        return CambiarFila(fila, f);
    }
    std::optional<CuentaContado> cuenta;
    {
        // The inner block ends the wait cursor before a message can be shown.
        CursorEspera espera;
        if (!ConReintento([&] { cuenta = LeerCuentaContado(*db_, numero); })) return false;
    }
    // The missing account must be tested first, since the later tests read through cuenta. The
    // first reason that applies is the one shown.
    const QString* rechazo = !cuenta                      ? &kMsgCuentaInexistenteContado
                             : cuenta->imputable == 1     ? &kMsgCuentaImputableContado
                             : cuenta->tipoCuenta == u"1" ? &kMsgGastoFinanciera
                                                          : nullptr;
    if (rechazo) {
        MsgExclamacion(*rechazo);
        // Redraws the row from the stored values, so the refused text disappears from the cell.
        MostrarFila(fila);
        return false;
    }
    // The number is taken as the table has it, not as it was typed.
    f.cuentaGto = cuenta->numero;
    f.nombre = cuenta->nombre;
    return CambiarFila(fila, f);
}

// Used for taxed, untaxed and VAT amounts. The VAT must be set before the total is computed,
// because the total is calculated from the same copy of the row.
void GrillaContado::EnterImporte(int fila, int columna) {
    FilaContado f = Fila(fila);
    NumeroOCero(*Campo(f, columna));
    if (columna == kGravado) {
        // Enter on the taxed amount recomputes the VAT and overwrites one typed by hand: 1000 at a
        // rate of 21 gives 210. A rate that is missing, unreadable or zero gives "0". A VAT
        // corrected later in its own column stands until the taxed amount is confirmed again.
        const auto t = LeerNumero(tasa ? tasa().trimmed() : QString());
        f.iva = t && *t != 0
                    ? Formato(f.Monto(f.grav).Multiplicar(*t / 100.0, Redondeo::MitadLejosDeCero),
                              QStringLiteral("0.0000"))
                    : QStringLiteral("0");
    }
    f.total = TextoImporteLinea(f.TotalCalculado());
    if (!CambiarFila(fila, f)) return;
    Totalizar();
    IrA(fila, columna + 1);
}

// Closes the line: computes the total, stores the row, opens the financial allocation if it is to
// be edited, and moves to the next line, adding one when this was the last.
void GrillaContado::CompletarLinea(int fila) {
    const FilaContado antes = Fila(fila);
    FilaContado f = antes;
    NumeroOCero(f.retPer);
    // Without an R or P mark the amount must not enter the total, so it is zeroed before the total
    // is computed.
    if (f.rp.trimmed().isEmpty()) f.retPer = QStringLiteral("0");
    f.total = TextoImporteLinea(f.TotalCalculado());
    // A zero total stops before anything is stored; the row is redrawn from its stored values.
    if (f.TotalCalculado().EsCero()) {
        MsgExclamacion(kMsgDebeIngresarImporte);
        MostrarFila(fila);
        IrA(fila, kRetPer);
        return;
    }
    if (!CambiarFila(fila, f)) return;
    // The row has to be stored first, because abrirFinanzas receives just its index. Both
    // callbacks are optional.
    if (editarFinanzas && editarFinanzas() && abrirFinanzas) abrirFinanzas(fila);
    if (fila + 1 >= CantidadFilas()) {
        FilaContado nueva;
        const QDate d = Fecha().isValid() ? Fecha() : QDate::currentDate();
        nueva.dia = QString::number(d.day());
        nueva.mes = QString::number(d.month());
        // The new line repeats the counterparty account and the cheque of the line just completed,
        // and takes its day and month from the voucher's date.
        nueva.cuentaCon = f.cuentaCon;
        nueva.cheque = f.cheque;
        nueva.alicuota = alicuota ? alicuota() : -1;
        // The insert supplies the item, and the row joins filas_ only after it succeeds, so the
        // grid never shows a line the table lacks.
        if (!ConReintento([&] { nueva.item = AgregarLineaContado(*db_, nueva); })) return;
        filas_.push_back(nueva);
        setRowCount(CantidadFilas());
        MostrarFila(CantidadFilas() - 1);
    }
    IrA(fila + 1, kDia);
    Totalizar();
    FilaCambiada();
    emit LineaCompletada();
}

void GrillaContado::TeclaF1() {
    const int fila = currentRow();
    // The edit is confirmed last, once it is certain that the search will open.
    if (fila < 0 || currentColumn() != kCuentaGto || Conciliada(fila) || !ConfirmarEdicion()) return;
    const QString elegido = BuscarCuenta(window()).trimmed();
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
    // An empty answer from the search leaves the account as it was; a chosen one passes the same
    // check as a typed one.
    if (!elegido.isEmpty()) ValidarCuenta(fila, elegido);
}

void GrillaContado::TeclaF9() {
    const int fila = currentRow();
    const int columna = currentColumn();
    // The total is left out because it is computed; the other four amounts are passed to the
    // calculator as a pointer to member.
    if (fila < 0 || (columna != kGravado && columna != kNoGravado && columna != kIva &&
                     columna != kRetPer))
        return;
    QString FilaContado::*campo = columna == kGravado     ? &FilaContado::grav
                                  : columna == kNoGravado ? &FilaContado::noGravEx
                                  : columna == kIva       ? &FilaContado::iva
                                                          : &FilaContado::retPer;
    Calculadora(fila, campo);
}

void GrillaContado::TeclaF5() {
    const int fila = currentRow();
    if (fila < 0 || !ConfirmarEdicion()) return;
    // Only lines that are still new are removed at once; the others are marked for deletion
    // instead.
    if (!Fila(fila).Nueva()) {
        MsgInformacion(kMsgF5SoloNuevas);
        return;
    }
    if (!MsgPreguntaSi(kMsgBorrarImputacion)) return;
    // The last remaining line is kept even after a yes, so the grid does not become empty.
    if (CantidadFilas() < 2) return;
    const long long item = Fila(fila).item;
    if (!ConReintento([&] { QuitarLineaContado(*db_, item); })) return;
    Refrescar();
    setFocus(Qt::OtherFocusReason);
}

void GrillaContado::TeclaF8() {
    const int fila = currentRow();
    if (fila < 0 || !ConfirmarEdicion() || !abrirFinanzas) return;
    abrirFinanzas(fila);
}

void GrillaContado::TeclaInsert() {
    if (currentColumn() != kCuentaGto) return;
    ConfirmarEdicion();
    AbrirPlanDeCuentas(window());
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void GrillaContado::Marcar(int fila) {
    if (fila < 0 || fila >= CantidadFilas()) return;
    ConfirmarEdicion();
    // A reconciled line and one without an entry (asiento -1) each stop with a message of their
    // own; only the rest reach the toggle.
    if (Conciliada(fila)) {
        MsgExclamacion(kMsgConciliadoContado);
        return;
    }
    if (Fila(fila).asiento == -1) {
        MsgExclamacion(kMsgImputacionNoAgregadaFinanzas);
        return;
    }
    AlternarMarca(fila);
}
