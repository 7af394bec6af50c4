/*
 * Builds the ten-column grid of vouchers that a receipt settles and handles its keys, checks and
 * totals. The model reads and writes its rows through callbacks on the shared database, and each
 * handler takes a copy of a row, alters it and hands it back through CambiarFila. A voucher enters
 * by typing its number or through the pending search, and an amount by typing or by F1's proposal.
 * Rows that are already Grabada are passed over by the search, the proposal and the amount check.
 * The operation and the receipt's total come from outside through optional callbacks.
 */
#include "grilla_ctacte.h"

#include <QLabel>
#include <algorithm>

#include "formato.h"
#include "frmAAAPrincipal.h"

namespace {

using ModeloCtaCte = ModeloTabla<FilaCtaCte>;

// Widths in twips; "Detalle" takes what is left.
const std::vector<int> kAnchos = {600, 900, 450, 300, 600, 1000, 2400, 1400, 1400, 1400};

// Amounts of the checks: rounded to cents, as the grid shows them.
Importe Centavos(const Importe& v) {
    // Halves move away from zero on both signs: 2.345 gives 2.35 and -2.345 gives -2.35.
    return v.Redondear(2, Redondeo::MitadLejosDeCero);
}

// An entry number typed into a row: another voucher, so what was read of the previous one no
// longer holds; its origin, year and amount stay.
void EscribirAsiento(FilaCtaCte& f, const QString& texto) {
    const long long numero = static_cast<long long>(Val(texto));
    // Retyping the same number keeps the voucher data already read into the row.
    if (numero == f.asiento) return;
    FilaCtaCte g = FilaCtaCteEnBlanco();
    g.item = f.item;
    // Zero, negative or non-numeric text is held as -1, the value for no entry number.
    g.asiento = numero > 0 ? numero : -1;
    g.saldPend = f.saldPend;
    // The year matters only for a voucher carried over ("S"); otherwise it is -1.
    g.ejercicio = f.saldPend == u"S" ? f.ejercicio : -1;
    g.importe = f.importe;
    f = g;
}

ModeloCtaCte* CrearModelo(const std::shared_ptr<BaseDatos>& db) {
    auto nueva = [](const FilaCtaCte& f) { return !f.Grabada(); };
    auto texto = [](QString FilaCtaCte::*campo) {
        return [campo](const FilaCtaCte& f) { return f.*campo; };
    };
    // Column order must match kAnchos and the column constants used by the key handlers. Only the
    // entry number and the applied amount have a setter, tied to rows not yet Grabada.
    std::vector<ModeloCtaCte::Columna> columnas = {
        {QStringLiteral("Borra"), texto(&FilaCtaCte::borrar), {}, {}},
        {QStringLiteral("Asiento"),
         [](const FilaCtaCte& f) {
             return f.SinComprobante() ? QString() : QString::number(f.asiento);
         },
         EscribirAsiento, nueva},
        {QStringLiteral("TC"), texto(&FilaCtaCte::tComp), {}, {}},
        {QStringLiteral("L"), texto(&FilaCtaCte::lComp), {}, {}},
        {QStringLiteral("Suc."), texto(&FilaCtaCte::bComp), {}, {}},
        {QStringLiteral("Número"), texto(&FilaCtaCte::nComp), {}, {}},
        {QStringLiteral("Detalle"), texto(&FilaCtaCte::detalle), {}, {}},
        {QStringLiteral("Saldo Factura"), texto(&FilaCtaCte::monto), {}, {}},
        {QStringLiteral("Saldo Pendiente"), texto(&FilaCtaCte::pendiente), {}, {}},
        {QStringLiteral("Aplic/Aplicado"), texto(&FilaCtaCte::importe),
         [](FilaCtaCte& f, const QString& t) { f.importe = t; }, nueva},
    };
    ModeloCtaCte::Almacen almacen;
    almacen.leer = [db] { return LeerFilasCtaCte(*db); };
    almacen.guardar = [db](const FilaCtaCte& f) { GuardarFilaCtaCte(*db, f); };
    // The item obtained on insertion is the key by which the row is later removed, so code that
    // replaces a row's contents must carry it over.
    almacen.agregar = [db](FilaCtaCte& f) { f.item = AgregarFilaCtaCte(*db, f); };
    almacen.quitar = [db](const FilaCtaCte& f) { QuitarFilaCtaCte(*db, f.item); };
    return new ModeloCtaCte(std::move(columnas), std::move(almacen));
}

}  // namespace

GrillaCtaCte::GrillaCtaCte(std::shared_ptr<BaseDatos> db, QWidget* padre)
    : GrillaComprobantes(CrearModelo(db), kAnchos, LeerComprobanteCtaCte, db, padre) {
    setObjectName(QStringLiteral("grdGrilla1"));
    setAccessibleName(kTituloGrillaCtaCte);
    pistaFoco = kPistaGrillasRecibo;
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.column() == kAsiento && i.row() == FilaActual() && !Fila(i.row()).Grabada())
            BuscarComprobante(i.row());
    });
}

// ---- Rows

void GrillaCtaCte::FilaCambiada() {
    // The label is optional; with no valid current row its text is cleared.
    if (!lblTransportado) return;
    const int fila = FilaActual();
    lblTransportado->setText(fila < 0 || fila >= CantidadFilas() ? QString()
                             : Fila(fila).Transportada()         ? QStringLiteral("Sí")
                                                                 : QStringLiteral("No"));
}

Importe GrillaCtaCte::Total(const std::vector<FilaCtaCte>& filas) const {
    return TotalAplicaciones(filas);
}

void GrillaCtaCte::Blanquear(int fila) {
    FilaCtaCte f = FilaCtaCteEnBlanco();
    // Keeping the item makes the blank contents overwrite this same stored row.
    f.item = Fila(fila).item;
    CambiarFila(fila, f);
}

void GrillaCtaCte::Conservar(const FilaCtaCte& escrita, FilaCtaCte& leida) const {
    // What was read from the voucher replaces the row except for its identity and the amount the
    // user typed.
    leida.item = escrita.item;
    leida.importe = escrita.importe;
}

// ---- Checks of an amount

bool GrillaCtaCte::ControlarImporte(int fila) {
    FilaCtaCte f = Fila(fila);
    if (f.Grabada()) return true;
    if (!LeerImporte(f.importe.trimmed())) f.importe = QStringLiteral("0");
    // Both sides are rounded first, so a pending 99.996 accepts an applied 100.00, while 100.01 is
    // refused, reset to 0 and the cursor sent back to the amount.
    if (Centavos(f.Pendiente()) < Centavos(f.ImporteAplicado())) {
        MsgExclamacion(kMsgSuperaTotalPendiente);
        f.importe = QStringLiteral("0");
        CambiarFila(fila, f);
        IrA(fila, kImporte);
        return false;
    }
    if (!CambiarFila(fila, f)) return false;
    // Repetition is checked last, once the row has been stored, and decides the result.
    return RechazarRepetida(fila, MensajeImputacionHecha(f.asiento));
}

// ---- Keys

void GrillaCtaCte::EnterCelda(int fila, int columna) {
    switch (columna) {
        case kAsiento:
            // Without a voucher Enter does nothing here, so the cursor stays until a number is
            // given.
            if (!Fila(fila).SinComprobante()) EnterAsiento(fila);
            break;
        case kTC:
        case kL:
        case kSuc:
            IrA(fila, columna + 1);
            break;
        case kNumero:
            IrA(fila, kDetalle);
            break;
        case kDetalle:
        case kPendiente:
            // From the detail the cursor skips both balances, which cannot be typed, and lands on
            // the amount.
            IrA(fila, kImporte);
            break;
        case kMonto:
            IrA(fila, kPendiente);
            break;
        default:
            break;
    }
}

void GrillaCtaCte::TeclaF1() {
    const int fila = FilaActual();
    if (fila < 0 || fila >= CantidadFilas() || Fila(fila).Grabada()) return;
    if (ColumnaActual() == kAsiento)
        BuscarComprobante(fila);
    else if (ColumnaActual() == kImporte)
        ProponerImporte(fila);
}

void GrillaCtaCte::BuscarComprobante(int fila) {
    // An open cell edit must be settled first, or the row read below could lack what was typed.
    if (!ConfirmarEdicion()) return;
    const int op = operacion ? operacion() : 0;
    const EleccionPendiente e = ElegirPendiente(static_cast<OperacionPendiente>(op), false);
    const long long numero = static_cast<long long>(Val(e.asiento));
    // A search that yields no entry number leaves the row as it was.
    if (numero == 0) return;
    // Starting from a blank row also drops the previous amount, unlike typing a number, which
    // keeps it.
    FilaCtaCte f = FilaCtaCteEnBlanco();
    f.item = Fila(fila).item;
    f.asiento = numero;
    f.saldPend = e.transportado ? QStringLiteral("S") : QStringLiteral("N");
    f.ejercicio = e.transportado ? static_cast<long long>(Val(e.ejercicio)) : -1;
    if (CambiarFila(fila, f)) IrA(fila, kAsiento);
    Totalizar();
}

// The smaller of the row's pending amount and what the receipt has left to apply.
void GrillaCtaCte::ProponerImporte(int fila) {
    if (!ConfirmarEdicion()) return;
    FilaCtaCte f = Fila(fila);
    Importe otras;
    // The row itself is left out because its amount is being replaced, and marked rows do not
    // count. With a receipt of 1000 and 700 applied elsewhere, 300 remain: a pending 450 proposes
    // 300.00, a pending 250 proposes 250.00.
    for (int i = 0; i < CantidadFilas(); ++i)
        if (i != fila && !Fila(i).Marcada()) otras += Fila(i).ImporteAplicado();
    const Importe resto = (totalRecibo ? totalRecibo() : Importe()) - otras;
    const Importe pendiente = Centavos(f.Pendiente());
    f.importe = Formato(pendiente < resto ? pendiente : resto, QStringLiteral("##########0.00"));
    CambiarFila(fila, f);
    Totalizar();
}

void GrillaCtaCte::TeclaF5() {
    const int fila = FilaActual();
    if (!ConfirmarQuitar(fila)) return;
    // The last remaining row is blanked instead of removed, so the grid keeps a row to type in.
    if (CantidadFilas() < 2)
        Blanquear(fila);
    else if (!modelo_->QuitarFila(fila))
        return;
    // The row that moves up takes the cursor; after removing row 4 of five (counting from 0), the
    // cursor goes to row 3.
    IrA(std::min(fila, CantidadFilas() - 1), kAsiento);
    Totalizar();
}
