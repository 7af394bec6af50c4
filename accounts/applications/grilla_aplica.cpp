/*
 * Edits the applications of a voucher, held as rows of ApliTmp, and keeps their total up to date.
 * CrearModelo ties the columns and the storage functions to FilaAplicacion, and the shared voucher
 * grid drives the editing through the overrides here. A typed or looked-up number is completed
 * from a read voucher, with Conservar merging the two, or undone by Rechazar. Amount checks and
 * proposals use the same rule: what a voucher has pending plus what the marked removals would
 * free.
 */
#include "grilla_aplica.h"

#include <algorithm>

#include "formato.h"
#include "frmAAAPrincipal.h"

namespace {

using ModeloAplica = ModeloTabla<FilaAplicacion>;

// Widths in twips of the columns; "Detalle" takes what is left.
const std::vector<int> kAnchos = {600, 1000, 450, 1900, 2400, 1500, 1500, 1500};

// Builds the columns from pointers to members, so one pair of small functions serves each text
// field. The inner functions copy campo because they outlive the call that made them. Asiento and
// Importe carry a writer together with the Nueva test; the other six columns have none.
ModeloAplica* CrearModelo(const std::shared_ptr<BaseDatos>& db) {
    auto nueva = [](const FilaAplicacion& f) { return f.Nueva(); };
    auto texto = [](QString FilaAplicacion::*campo) {
        return [campo](const FilaAplicacion& f) { return f.*campo; };
    };
    auto escribir = [](QString FilaAplicacion::*campo) {
        return [campo](FilaAplicacion& f, const QString& t) { f.*campo = t; };
    };
    std::vector<ModeloAplica::Columna> columnas = {
        {QStringLiteral("Borra"), texto(&FilaAplicacion::borrar), {}, {}},
        {QStringLiteral("Asiento"), texto(&FilaAplicacion::asiento),
         escribir(&FilaAplicacion::asiento), nueva},
        {QStringLiteral("TC"), texto(&FilaAplicacion::tComp), {}, {}},
        {QStringLiteral("Nº de Comp."), texto(&FilaAplicacion::nComp), {}, {}},
        {QStringLiteral("Detalle"), texto(&FilaAplicacion::detalle), {}, {}},
        {QStringLiteral("Total Factura"), texto(&FilaAplicacion::monto), {}, {}},
        {QStringLiteral("Pendiente"), texto(&FilaAplicacion::pendiente), {}, {}},
        {QStringLiteral("Importe"), texto(&FilaAplicacion::importe),
         escribir(&FilaAplicacion::importe), nueva},
    };
    ModeloAplica::Almacen almacen;
    // The storage functions hold their own copy of the shared pointer, so the database lives at
    // least as long as the model that calls them.
    almacen.leer = [db] { return LeerApliTmp(*db); };
    almacen.guardar = [db](const FilaAplicacion& f) { GuardarFilaApliTmp(*db, f); };
    almacen.agregar = [db](FilaAplicacion& f) {
        // The blank row is set first and the new rowid afterwards; in the other order the blank
        // would wipe out the identity that saving and removing depend on.
        f = FilaEnBlanco();
        f.rowid = AgregarFilaApliTmp(*db, f);
    };
    almacen.quitar = [db](const FilaAplicacion& f) { QuitarFilaApliTmp(*db, f.rowid); };
    return new ModeloAplica(std::move(columnas), std::move(almacen));
}

}  // namespace

GrillaAplica::GrillaAplica(std::shared_ptr<BaseDatos> db, QWidget* padre)
    : GrillaComprobantes(CrearModelo(db), kAnchos, LeerComprobanteAplicado, db, padre, true) {
    setObjectName(QStringLiteral("grdGrilla2"));
    setAccessibleName(QStringLiteral("Aplicaciones del comprobante"));
    pistaFoco = kPistaGrillaAplica;
}

// ---- Totals

Importe GrillaAplica::Total(const std::vector<FilaAplicacion>& filas) const {
    return TotalNuevos(filas);
}

void GrillaAplica::SumarImportesNuevos() {
    Totalizar();
}

// ---- Reading a typed voucher

void GrillaAplica::Blanquear(int fila) {
    FilaAplicacion blanca = FilaEnBlanco();
    // The rowid is carried over so that the blank contents replace the same stored row.
    blanca.rowid = Fila(fila).rowid;
    CambiarFila(fila, blanca);
}

// Two degrees of refusal: normally just the number is cleared, while for a voucher that does not
// exist its details go too and both amounts return to 0.
void GrillaAplica::Rechazar(int fila, bool inexistente) {
    FilaAplicacion f = Fila(fila);
    f.asiento.clear();
    if (inexistente) {
        f.tComp.clear();
        f.nComp.clear();
        f.detalle.clear();
        f.monto.clear();
        f.pendiente = QStringLiteral("0");
        f.importe = QStringLiteral("0");
    }
    CambiarFila(fila, f);
}

// Merges a voucher just read into the row being typed. Identity, amount and saldPend come from the
// typed row; the year does too unless the voucher is carried, in which case the year that was read
// stands.
void GrillaAplica::Conservar(const FilaAplicacion& escrita, FilaAplicacion& leida) const {
    leida.rowid = escrita.rowid;
    leida.nuevo = kNuevaSi;
    leida.borrar.clear();
    leida.importe = escrita.importe;
    leida.saldPend = escrita.saldPend;
    if (!escrita.Transportada()) leida.ejercicio = escrita.ejercicio;
}

// ---- Checks of an amount

bool GrillaAplica::ImporteExcede(const FilaAplicacion& f) const {
    // What the saving frees of the same voucher counts as pending again.
    return f.ImporteAplicado() > f.Pendiente() + Liberado(Filas(), &f);
}

// Recorded rows pass unchecked. For a new one, with 100 pending and 20 freed by a removal, 120 is
// accepted and 120.01 is refused, with the cursor sent back to the amount. The amount is checked
// before the removal mark is looked at, so a marked new row must also fit.
bool GrillaAplica::ControlarImporte(int fila) {
    const FilaAplicacion& f = Fila(fila);
    if (!f.Nueva()) return true;
    if (ImporteExcede(f)) {
        MsgExclamacion(kMsgSuperaPendiente);
        IrA(fila, kImporte);
        return false;
    }
    // Two new rows for one voucher: the second is refused (a recorded application of the
    // voucher may still be marked for removal, so that one is left to the checks of the save).
    if (f.Marcada()) return true;
    return RechazarRepetida(
        fila, MensajeImputacionRepetida(f.Numero()),
        [](const FilaAplicacion& otra) { return otra.Nueva() && !otra.Marcada(); });
}

// ---- Keys

void GrillaAplica::EnterCelda(int fila, int columna) {
    switch (columna) {
        case kAsiento:
            // A blank or zero number does nothing, so Enter on an empty row does not start a read.
            if (Fila(fila).Numero() != 0) EnterAsiento(fila);
            break;
        case kDetalle:
        case kMonto:
        case kPendiente:
            // Steps through the read-only cells one at a time until Importe, the next one that can
            // be typed in.
            IrA(fila, columna + 1);
            break;
        default:
            break;
    }
}

void GrillaAplica::TeclaF1() {
    const int fila = FilaActual();
    if (fila < 0 || CantidadFilas() == 0) return;
    if (ColumnaActual() == kAsiento && Fila(fila).Nueva())
        BuscarAplicado(fila);
    else if (ColumnaActual() == kImporte && Fila(fila).Nueva())
        ProponerImporte(fila);
}

void GrillaAplica::BuscarAplicado(int fila) {
    // The half-typed text is dropped because the chosen voucher will replace it.
    CancelarEdicion();
    const EleccionPendiente e = ElegirPendiente(OperacionPendiente::Cualquiera, true);
    if (e.asiento.isEmpty()) return;
    const long long numero = static_cast<long long>(Val(e.asiento));
    // Numbers can repeat between years, so a carried voucher with the applicant's number is not
    // the applicant itself. With no aplicante function set, the comparison is skipped.
    if (!e.transportado && aplicante && numero == aplicante()) {
        MsgExclamacion(kMsgAplicarASiMismo);
        return;
    }
    FilaAplicacion f = Fila(fila);
    f.asiento = QString::number(numero);
    f.saldPend = e.transportado ? QStringLiteral("S") : QStringLiteral("N");
    if (e.transportado) f.ejercicio = static_cast<long long>(Val(e.ejercicio));
    CambiarFila(fila, f);
}

// The smaller of the row's pending amount and what the applicant has left to apply.
void GrillaAplica::ProponerImporte(int fila) {
    // A pending edit is settled first, since the amount is read from the row and not from the open
    // editor.
    if (!ConfirmarEdicion()) return;
    FilaAplicacion f = Fila(fila);
    // An amount already entered is left as it is.
    if (!f.ImporteAplicado().EsCero()) return;
    const Importe deLaFila = f.Pendiente() + Liberado(Filas(), &f);
    // With 800 pending, 100 freed and 600 in new rows, the applicant has 300 left; if the row's
    // voucher has 500 available, 300.00 is proposed.
    const Importe resto = (pendienteAplicante ? pendienteAplicante() : Importe()) +
                          Liberado(Filas()) - TotalNuevos(Filas());
    f.importe = Formato(std::min(deLaFila, resto), QStringLiteral("##########0.00"));
    CambiarFila(fila, f);
}

void GrillaAplica::TeclaF5() {
    const int fila = FilaActual();
    // The last remaining row is never removed, so the grid keeps a row to type in.
    if (!ConfirmarQuitar(fila) || CantidadFilas() < 2) return;
    // The column is read before the removal changes the current cell; when there is none, the
    // first column is used.
    const int columna = std::max(ColumnaActual(), 0);
    if (!modelo_->QuitarFila(fila)) return;
    IrA(0, columna);
    // Totals are summed after the row is gone, and not at all when the removal failed.
    SumarImportesNuevos();
}
