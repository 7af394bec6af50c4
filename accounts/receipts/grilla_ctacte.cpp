#include "grilla_ctacte.h"

#include <QHeaderView>
#include <QLabel>

#include "Calculator.h"
#include "aplicaciones.h"
#include "basedatos.h"
#include "cursorespera.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "frmBuscarCompPendientes.h"
#include "grilla_asiento.h"
#include "mensajes.h"
#include "reintento.h"

namespace {

// Widths in twips; "Detalle" takes what is left.
constexpr int kAnchos[GrillaCtaCte::kColumnas] = {600,  900,  450,  300,  600,
                                                  1000, 2400, 1400, 1400, 1400};
constexpr int kLargoAsiento = 8;
constexpr int kLargoImporte = 16;

bool EsImporte(int columna) {
    return columna == GrillaCtaCte::kMonto || columna == GrillaCtaCte::kPendiente ||
           columna == GrillaCtaCte::kImporte;
}

// Amounts of the checks: rounded to cents, as the grid shows them.
Importe Centavos(const Importe& v) {
    return v.Redondear(2, Redondeo::MitadLejosDeCero);
}

}  // namespace

GrillaCtaCte::GrillaCtaCte(std::shared_ptr<BaseDatos> db, QWidget* padre)
    : GrillaFilas(kColumnas, kAsiento, padre), db_(std::move(db)) {
    setObjectName(QStringLiteral("grdGrilla1"));
    setAccessibleName(kTituloGrillaCtaCte);
    setHorizontalHeaderLabels({QStringLiteral("Borra"), QStringLiteral("Asiento"),
                               QStringLiteral("TC"), QStringLiteral("L"), QStringLiteral("Suc."),
                               QStringLiteral("Número"), QStringLiteral("Detalle"),
                               QStringLiteral("Saldo Factura"), QStringLiteral("Saldo Pendiente"),
                               QStringLiteral("Aplic/Aplicado")});
    FijarAnchos(kAnchos);
    horizontalHeader()->setSectionResizeMode(kDetalle, QHeaderView::Stretch);
    pistaFoco = kPistaGrillasRecibo;
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int fila, int columna) {
        if (columna == kAsiento && !Fila(fila).Grabada()) BuscarComprobante(fila);
    });
    connect(this, &QTableWidget::currentCellChanged, this, [this] { FilaCambiada(); });
}

// ---- Rows

QString GrillaCtaCte::TextoCelda(const FilaCtaCte& f, int columna) const {
    switch (columna) {
        case kBorra:
            return f.borrar;
        case kAsiento:
            return f.SinComprobante() ? QString() : QString::number(f.asiento);
        case kTC:
            return f.tComp;
        case kL:
            return f.lComp;
        case kSuc:
            return f.bComp;
        case kNumero:
            return f.nComp;
        case kDetalle:
            return f.detalle;
        default:
            break;
    }
    const QString& valor = columna == kMonto       ? f.monto
                           : columna == kPendiente ? f.pendiente
                                                   : f.importe;
    if (const auto v = LeerImporte(valor.trimmed())) return Formato(*v, QStringLiteral("Standard"));
    return valor;
}

bool GrillaCtaCte::AlineadaDerecha(int columna) const {
    return EsImporte(columna) || columna == kAsiento;
}

void GrillaCtaCte::FilaCambiada() {
    if (!lblTransportado) return;
    const int fila = currentRow();
    lblTransportado->setText(fila < 0 || fila >= CantidadFilas() ? QString()
                             : Fila(fila).Transportada()         ? QStringLiteral("Sí")
                                                                 : QStringLiteral("No"));
}

std::vector<FilaCtaCte> GrillaCtaCte::LeerTabla() {
    return LeerFilasCtaCte(*db_);
}

void GrillaCtaCte::GuardarEnTabla(const FilaCtaCte& f) {
    GuardarFilaCtaCte(*db_, f);
}

long long GrillaCtaCte::AgregarEnTabla(const FilaCtaCte& f) {
    return AgregarFilaCtaCte(*db_, f);
}

Importe GrillaCtaCte::Total(const std::vector<FilaCtaCte>& filas) const {
    return TotalAplicaciones(filas);
}

void GrillaCtaCte::Blanquear(int fila) {
    FilaCtaCte f = FilaCtaCteEnBlanco();
    f.item = Fila(fila).item;
    CambiarFila(fila, f);
}

// ---- Typing

bool GrillaCtaCte::Escribible(int fila, int columna) const {
    if (fila < 0 || fila >= CantidadFilas() || Fila(fila).Grabada()) return false;
    return columna == kAsiento || columna == kImporte;
}

std::optional<QString> GrillaCtaCte::Admitir(int, int columna, const QString& base,
                                             const QString& actual, QChar c) {
    if (columna == kAsiento) {
        if (base.size() < kLargoAsiento) return base + c;
        return std::nullopt;
    }
    if (c == u'-') {
        // A minus in front of the amount there is, once.
        const QString texto = base.isEmpty() ? actual : base;
        if (!texto.isEmpty() && !texto.contains(u'-')) return u'-' + texto;
        return std::nullopt;
    }
    if (base.size() >= kLargoImporte) return std::nullopt;
    if (c.isDigit()) return base + c;
    if ((c == u'.' || c == u',') && !base.isEmpty() && !base.contains(u',')) return base + u',';
    return std::nullopt;
}

bool GrillaCtaCte::GuardarCelda(int fila, int columna, const QString& texto) {
    FilaCtaCte f = Fila(fila);
    if (columna == kAsiento) {
        const long long numero = static_cast<long long>(Val(texto));
        if (numero == f.asiento) return true;
        // Another voucher: what was read of the previous one no longer holds.
        const QString saldPend = f.saldPend;
        const long long ejercicio = f.ejercicio;
        const QString importe = f.importe;
        f = FilaCtaCteEnBlanco();
        f.item = Fila(fila).item;
        f.asiento = numero > 0 ? numero : -1;
        f.saldPend = saldPend;
        f.ejercicio = saldPend == u"S" ? ejercicio : -1;
        f.importe = importe;
    } else if (columna == kImporte) {
        f.importe = texto;
    } else {
        return true;
    }
    return CambiarFila(fila, f);
}

// ---- Keys

bool GrillaCtaCte::TeclaPropia(int tecla) {
    if (tecla != Qt::Key_F5) return false;
    TeclaF5();
    return true;
}

void GrillaCtaCte::ControlSolo() {
    if (currentColumn() == kAsiento) TeclaF1();
}

void GrillaCtaCte::TeclaEnter() {
    const int fila = currentRow();
    const int columna = currentColumn();
    if (fila < 0 || columna < 0 || !ConfirmarEdicion()) return;
    switch (columna) {
        case kAsiento:
            EnterAsiento(fila);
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
            IrA(fila, kImporte);
            break;
        case kMonto:
            IrA(fila, kPendiente);
            break;
        case kImporte:
            EnterImporte(fila);
            break;
        default:
            break;
    }
}

void GrillaCtaCte::EnterAsiento(int fila) {
    FilaCtaCte f = Fila(fila);
    if (f.SinComprobante()) return;
    if (f.Grabada()) {
        IrA(fila, kImporte);
        return;
    }
    if (!f.Transportada() && asientoRecibo && f.asiento == asientoRecibo()) {
        MsgExclamacion(kMsgAplicarASiMismo);
        Blanquear(fila);
        IrA(fila, kAsiento);
        return;
    }
    std::optional<FilaCtaCte> comprobante;
    {
        CursorEspera espera;
        if (!ConReintento([&] {
                comprobante = LeerComprobanteCtaCte(*db_, cuenta ? cuenta() : QString(), f.asiento,
                                                    f.Transportada(), f.ejercicio);
            }))
            return;
    }
    if (!comprobante) {
        MsgExclamacion(kMsgMovimientoInexistente);
        Blanquear(fila);
        IrA(fila, kAsiento);
        return;
    }
    FilaCtaCte g = *comprobante;
    g.item = f.item;
    g.importe = f.importe;
    if (CambiarFila(fila, g)) IrA(fila, kImporte);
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
        Totalizar();
        return false;
    }
    if (!CambiarFila(fila, f)) return false;
    for (int i = 0; i < CantidadFilas(); ++i)
        if (i != fila && Fila(i).MismoComprobante(f)) {
            MsgExclamacion(MensajeImputacionHecha(f.asiento));
            Blanquear(fila);
            IrA(fila, kAsiento);
            Totalizar();
            return false;
        }
    return true;
}

void GrillaCtaCte::EnterImporte(int fila) {
    if (!ControlarImporte(fila)) return;
    Siguiente(fila);
    Totalizar();
}

bool GrillaCtaCte::ConfirmarParaGrabar() {
    const int fila = currentRow();
    const bool importe = EnEdicion(fila, kImporte);
    if (!ConfirmarEdicion()) return false;
    if (importe && !ControlarImporte(fila)) {
        setFocus(Qt::OtherFocusReason);
        return false;
    }
    Totalizar();
    return true;
}

void GrillaCtaCte::Siguiente(int fila) {
    if (fila + 1 >= CantidadFilas() && !AgregarFilaEnBlanco()) return;
    IrA(fila + 1, kAsiento);
}

void GrillaCtaCte::TeclaF1() {
    const int fila = currentRow();
    if (fila < 0 || fila >= CantidadFilas() || Fila(fila).Grabada()) return;
    if (currentColumn() == kAsiento)
        BuscarComprobante(fila);
    else if (currentColumn() == kImporte)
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
    const int fila = currentRow();
    if (fila < 0 || fila >= CantidadFilas() || !ConfirmarEdicion()) return;
    if (Fila(fila).Grabada()) {
        MsgInformacion(kMsgBorrarGrabada);
        return;
    }
    if (!MsgPreguntaSi(kMsgBorrarImputacion, true)) return;
    setFocus(Qt::OtherFocusReason);
    if (CantidadFilas() < 2) {
        Blanquear(fila);
    } else {
        const long long item = Fila(fila).item;
        if (!ConReintento([&] { QuitarFilaCtaCte(*db_, item); })) return;
        OlvidarEdicion();
        filas_.erase(filas_.begin() + fila);
        removeRow(fila);
    }
    IrA(std::min(fila, CantidadFilas() - 1), kAsiento);
    Totalizar();
}

void GrillaCtaCte::TeclaF9() {
    const int fila = currentRow();
    if (fila < 0 || currentColumn() != kImporte || !Escribible(fila, kImporte)) return;
    Calculadora(fila, &FilaCtaCte::importe);
}

void GrillaCtaCte::Marcar(int fila) {
    if (fila < 0 || fila >= CantidadFilas()) return;
    ConfirmarEdicion();
    if (Fila(fila).SinComprobante()) {
        MsgExclamacion(kMsgNoAgregadaAun);
        return;
    }
    AlternarMarca(fila);
}
