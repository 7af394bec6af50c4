#include "grilla_ctacte.h"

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

using ModeloCtaCte = ModeloTabla<FilaCtaCte>;

// Widths in twips; "Detalle" takes what is left.
const std::vector<int> kAnchos = {600, 900, 450, 300, 600, 1000, 2400, 1400, 1400, 1400};
constexpr int kLargoAsiento = 8;

// Amounts of the checks: rounded to cents, as the grid shows them.
Importe Centavos(const Importe& v) {
    return v.Redondear(2, Redondeo::MitadLejosDeCero);
}

// An entry number typed into a row: another voucher, so what was read of the previous one no
// longer holds; its origin, year and amount stay.
void EscribirAsiento(FilaCtaCte& f, const QString& texto) {
    const long long numero = static_cast<long long>(Val(texto));
    if (numero == f.asiento) return;
    FilaCtaCte g = FilaCtaCteEnBlanco();
    g.item = f.item;
    g.asiento = numero > 0 ? numero : -1;
    g.saldPend = f.saldPend;
    g.ejercicio = f.saldPend == u"S" ? f.ejercicio : -1;
    g.importe = f.importe;
    f = g;
}

ModeloCtaCte* CrearModelo(const std::shared_ptr<BaseDatos>& db) {
    auto nueva = [](const FilaCtaCte& f) { return !f.Grabada(); };
    auto texto = [](QString FilaCtaCte::*campo) {
        return [campo](const FilaCtaCte& f) { return f.*campo; };
    };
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
    almacen.agregar = [db](FilaCtaCte& f) { f.item = AgregarFilaCtaCte(*db, f); };
    almacen.quitar = [db](const FilaCtaCte& f) { QuitarFilaCtaCte(*db, f.item); };
    return new ModeloCtaCte(std::move(columnas), std::move(almacen));
}

}  // namespace

GrillaCtaCte::GrillaCtaCte(std::shared_ptr<BaseDatos> db, QWidget* padre)
    : GrillaFilas(CrearModelo(db), kAsiento, kImporte, padre), db_(std::move(db)) {
    conF5 = true;
    setObjectName(QStringLiteral("grdGrilla1"));
    setAccessibleName(kTituloGrillaCtaCte);
    auto* marca = new DelegadoCelda(1);
    marca->alineacion = Qt::AlignCenter;
    marca->grisSiBloqueada = false;
    FijarDelegado(kBorra, marca);
    auto* asiento = new DelegadoCelda(kLargoAsiento);
    asiento->alineacion = Qt::AlignRight | Qt::AlignVCenter;
    FijarDelegado(kAsiento, asiento);
    for (int c : {kTC, kL, kSuc, kNumero, kDetalle}) FijarDelegado(c, new DelegadoCelda());
    for (int c : {kMonto, kPendiente, kImporte}) FijarDelegado(c, new DelegadoImporte({}));
    FijarAnchos(kAnchos);
    horizontalHeader()->setSectionResizeMode(kDetalle, QHeaderView::Stretch);
    pistaFoco = kPistaGrillasRecibo;
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.column() == kAsiento && i.row() == FilaActual() && !Fila(i.row()).Grabada())
            BuscarComprobante(i.row());
    });
}

// ---- Rows

void GrillaCtaCte::FilaCambiada() {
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
    f.item = Fila(fila).item;
    CambiarFila(fila, f);
}

// ---- Checks of a cell left

// A row whose voucher was typed or picked and not read yet.
static bool PorLeer(const FilaCtaCte& f) {
    return !f.SinComprobante() && !f.Grabada() && f.tComp.isEmpty() && f.nComp.isEmpty() &&
           f.detalle.isEmpty();
}

bool GrillaCtaCte::SalirCelda(int fila, int columna) {
    if (fila < 0 || fila >= CantidadFilas() || Fila(fila).Grabada()) return true;
    if (columna == kAsiento && PorLeer(Fila(fila))) return LeerComprobante(fila);
    if (columna == kImporte) return SalirImporte(fila);
    return true;
}

bool GrillaCtaCte::LeerComprobante(int fila) {
    const FilaCtaCte f = Fila(fila);
    if (!f.Transportada() && asientoRecibo && f.asiento == asientoRecibo()) {
        MsgExclamacion(kMsgAplicarASiMismoCtaCte);
        Blanquear(fila);
        IrA(fila, kAsiento);
        return false;
    }
    std::optional<FilaCtaCte> comprobante;
    {
        CursorEspera espera;
        if (!ConReintento([&] {
                comprobante = LeerComprobanteCtaCte(*db_, cuenta ? cuenta() : QString(), f.asiento,
                                                    f.Transportada(), f.ejercicio);
            }))
            return false;
    }
    if (!comprobante) {
        MsgExclamacion(kMsgMovimientoInexistenteCtaCte);
        Blanquear(fila);
        IrA(fila, kAsiento);
        return false;
    }
    FilaCtaCte g = *comprobante;
    g.item = f.item;
    g.importe = f.importe;
    return CambiarFila(fila, g);
}

bool GrillaCtaCte::ControlarImporte(int fila) {
    FilaCtaCte f = Fila(fila);
    if (f.Grabada()) return true;
    if (!LeerImporte(f.importe.trimmed())) f.importe = QStringLiteral("0");
    if (Centavos(f.Pendiente()) < Centavos(f.ImporteAplicado())) {
        MsgExclamacion(kMsgSuperaTotalPendiente);
        f.importe = QStringLiteral("0");
        CambiarFila(fila, f);
        IrA(fila, kImporte);
        return false;
    }
    if (!CambiarFila(fila, f)) return false;
    for (int i = 0; i < CantidadFilas(); ++i)
        if (i != fila && Fila(i).MismoComprobante(f)) {
            MsgExclamacion(MensajeImputacionHecha(f.asiento));
            Blanquear(fila);
            IrA(fila, kAsiento);
            return false;
        }
    return true;
}

// ---- Keys

void GrillaCtaCte::ControlSolo() {
    if (ColumnaActual() == kAsiento) TeclaF1();
}

void GrillaCtaCte::EnterCelda(int fila, int columna) {
    switch (columna) {
        case kAsiento: {
            const FilaCtaCte& f = Fila(fila);
            if (f.SinComprobante()) return;
            if (f.Grabada() || LeerComprobante(fila)) IrA(fila, kImporte);
            break;
        }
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
    if (!ConfirmarEdicion()) return;
    if (busqueda) busqueda(true);
    const int op = operacion ? operacion() : 0;
    const EleccionPendiente e = BuscarComprobantePendiente(
        window(), cuenta ? cuenta() : QString(), static_cast<OperacionPendiente>(op), false, db_);
    if (busqueda) busqueda(false);
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
    const long long numero = static_cast<long long>(Val(e.asiento));
    if (numero == 0) return;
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
    if (fila < 0 || fila >= CantidadFilas() || !ConfirmarEdicion()) return;
    if (Fila(fila).Grabada()) {
        MsgInformacion(kMsgBorrarGrabadaCtaCte);
        return;
    }
    if (!MsgPreguntaSi(kMsgBorrarImputacion, true)) return;
    setFocus(Qt::OtherFocusReason);
    if (CantidadFilas() < 2)
        Blanquear(fila);
    else if (!modelo_->QuitarFila(fila))
        return;
    IrA(std::min(fila, CantidadFilas() - 1), kAsiento);
    Totalizar();
}

void GrillaCtaCte::Marcar(int fila) {
    if (fila < 0 || fila >= CantidadFilas()) return;
    ConfirmarEdicion();
    if (Fila(fila).SinComprobante()) {
        MsgExclamacion(kMsgNoAgregadaAunCtaCte);
        return;
    }
    AlternarMarca(fila);
}
