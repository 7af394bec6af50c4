#include "grilla_aplica.h"

#include <QHeaderView>
#include <QLabel>

#include "Calculator.h"
#include "basedatos.h"
#include "cursorespera.h"
#include "delegados_grilla.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "frmBuscarCompPendientes.h"
#include "grilla_asiento.h"
#include "mensajes.h"
#include "reintento.h"

namespace {

using ModeloAplica = ModeloTabla<FilaAplicacion>;

// Widths in twips of the columns; "Detalle" takes what is left.
const std::vector<int> kAnchos = {600, 1000, 450, 1900, 2400, 1500, 1500, 1500};
constexpr int kLargoAsiento = 8;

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
    almacen.leer = [db] { return LeerApliTmp(*db); };
    almacen.guardar = [db](const FilaAplicacion& f) { GuardarFilaApliTmp(*db, f); };
    almacen.agregar = [db](FilaAplicacion& f) {
        f = FilaEnBlanco();
        f.rowid = AgregarFilaApliTmp(*db, f);
    };
    almacen.quitar = [db](const FilaAplicacion& f) { QuitarFilaApliTmp(*db, f.rowid); };
    return new ModeloAplica(std::move(columnas), std::move(almacen));
}

// A new row whose typed voucher has not been read yet.
bool PorLeer(const FilaAplicacion& f) {
    return f.Nueva() && f.Numero() > 0 && f.tComp.isEmpty() && f.nComp.isEmpty() &&
           f.detalle.isEmpty();
}

}  // namespace

GrillaAplica::GrillaAplica(std::shared_ptr<BaseDatos> db, QWidget* padre)
    : GrillaFilas(CrearModelo(db), kAsiento, kImporte, padre, true), db_(std::move(db)) {
    conF5 = true;
    setObjectName(QStringLiteral("grdGrilla2"));
    setAccessibleName(QStringLiteral("Aplicaciones del comprobante"));
    auto* marca = new DelegadoCelda(1);
    marca->alineacion = Qt::AlignCenter;
    marca->grisSiBloqueada = false;
    FijarDelegado(kBorra, marca);
    auto* asiento = new DelegadoCelda(kLargoAsiento);
    asiento->alineacion = Qt::AlignRight | Qt::AlignVCenter;
    FijarDelegado(kAsiento, asiento);
    for (int c : {kTC, kNComp, kDetalle}) FijarDelegado(c, new DelegadoCelda());
    for (int c : {kMonto, kPendiente, kImporte}) FijarDelegado(c, new DelegadoImporte({}));
    FijarAnchos(kAnchos);
    horizontalHeader()->setSectionResizeMode(kDetalle, QHeaderView::Stretch);
    pistaFoco = kPistaGrillaAplica;
}

// ---- Totals

Importe GrillaAplica::Total(const std::vector<FilaAplicacion>& filas) const {
    return TotalNuevos(filas);
}

void GrillaAplica::SumarImportesNuevos() {
    Totalizar();
}

// ---- Checks of a cell left

bool GrillaAplica::SalirCelda(int fila, int columna) {
    if (fila < 0 || fila >= CantidadFilas() || !Fila(fila).Nueva()) return true;
    if (columna == kAsiento && PorLeer(Fila(fila))) {
        if (LeerAplicado(fila)) return true;
        IrA(fila, kAsiento);
        return false;
    }
    if (columna == kImporte) return SalirImporte(fila);
    return true;
}

bool GrillaAplica::LeerAplicado(int fila) {
    FilaAplicacion f = Fila(fila);
    const long long numero = f.Numero();
    // A carried voucher with the applicant's number is another voucher.
    if (!f.Transportada() && aplicante && numero == aplicante()) {
        MsgExclamacion(kMsgAplicarASiMismo);
        f.asiento.clear();
        CambiarFila(fila, f);
        return false;
    }
    std::optional<FilaAplicacion> comprobante;
    {
        CursorEspera espera;
        if (!ConReintento([&] {
                comprobante = LeerComprobanteAplicado(*db_, cuenta ? cuenta() : QString(), numero,
                                                      f.Transportada(), f.Ejercicio());
            }))
            return false;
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
        return false;
    }
    FilaAplicacion g = *comprobante;
    g.rowid = f.rowid;
    g.nuevo = kNuevaSi;
    g.borrar.clear();
    g.importe = f.importe;
    g.saldPend = f.saldPend;
    if (!f.Transportada()) g.ejercicio = f.ejercicio;
    return CambiarFila(fila, g);
}

bool GrillaAplica::ImporteExcede(const FilaAplicacion& f) const {
    // What the saving frees of the same voucher counts as pending again.
    return f.ImporteAplicado() > f.Pendiente() + Liberado(Filas(), &f);
}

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
    if (f.Numero() > 0 && !f.Marcada())
        for (int i = 0; i < CantidadFilas(); ++i) {
            const FilaAplicacion& otra = Fila(i);
            if (i == fila || !otra.Nueva() || otra.Marcada() || !MismoComprobante(otra, f))
                continue;
            MsgExclamacion(MensajeImputacionRepetida(f.Numero()));
            FilaAplicacion blanca = FilaEnBlanco();
            blanca.rowid = f.rowid;
            CambiarFila(fila, blanca);
            IrA(fila, kAsiento);
            return false;
        }
    return true;
}

// ---- Keys

void GrillaAplica::ControlSolo() {
    if (ColumnaActual() == kAsiento) TeclaF1();
}

void GrillaAplica::EnterCelda(int fila, int columna) {
    switch (columna) {
        case kAsiento: {
            const FilaAplicacion& f = Fila(fila);
            if (f.Numero() == 0) return;
            // A recorded row is never changed, whatever it names.
            if (!f.Nueva() || LeerAplicado(fila))
                IrA(fila, kImporte);
            else
                IrA(fila, kAsiento);
            break;
        }
        case kDetalle:
        case kMonto:
        case kPendiente:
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
    CancelarEdicion();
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
    f.asiento = QString::number(numero);
    f.saldPend = e.transportado ? QStringLiteral("S") : QStringLiteral("N");
    if (e.transportado) f.ejercicio = static_cast<long long>(Val(e.ejercicio));
    CambiarFila(fila, f);
}

// The smaller of the row's pending amount and what the applicant has left to apply.
void GrillaAplica::ProponerImporte(int fila) {
    if (!ConfirmarEdicion()) return;
    FilaAplicacion f = Fila(fila);
    if (!f.ImporteAplicado().EsCero()) return;
    const Importe deLaFila = f.Pendiente() + Liberado(Filas(), &f);
    const Importe resto = (pendienteAplicante ? pendienteAplicante() : Importe()) +
                          Liberado(Filas()) - TotalNuevos(Filas());
    f.importe = Formato(std::min(deLaFila, resto), QStringLiteral("##########0.00"));
    CambiarFila(fila, f);
}

void GrillaAplica::TeclaF5() {
    const int fila = FilaActual();
    if (fila < 0 || !ConfirmarEdicion()) return;
    if (!Fila(fila).Nueva()) {
        MsgInformacion(kMsgBorrarGrabada);
        return;
    }
    if (!MsgPreguntaSi(kMsgBorrarImputacion, true)) return;
    setFocus(Qt::OtherFocusReason);
    if (CantidadFilas() < 2) return;
    const int columna = std::max(ColumnaActual(), 0);
    if (!modelo_->QuitarFila(fila)) return;
    IrA(0, columna);
    SumarImportesNuevos();
}

void GrillaAplica::Marcar(int fila) {
    if (fila < 0 || fila >= CantidadFilas()) return;
    ConfirmarEdicion();
    if (Fila(fila).Nueva()) {
        MsgExclamacion(kMsgNoAgregadaAun);
        return;
    }
    AlternarMarca(fila);
}
