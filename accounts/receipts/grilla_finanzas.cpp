#include "grilla_finanzas.h"

#include <QHeaderView>
#include <QLabel>

#include "Calculator.h"
#include "aplicaciones_recibo.h"
#include "basedatos.h"
#include "campocuenta.h"
#include "campodecimal.h"
#include "centros.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "mensajes.h"
#include "plancuentas.h"
#include "reintento.h"
#include "ventanas.h"

namespace {

// Widths in twips; the centre's name takes what is left.
constexpr int kAnchos[GrillaFinanzas::kColumnas] = {600, 900, 3000, 700, 2800, 1500};
constexpr int kLargos[GrillaFinanzas::kColumnas] = {0, 6, 0, 3, 0, 16};

}  // namespace

GrillaFinanzas::GrillaFinanzas(std::shared_ptr<BaseDatos> db, QWidget* padre, TablaFinanzas tabla)
    : GrillaFilas(kColumnas, kCentro, padre), db_(std::move(db)), tabla_(std::move(tabla)) {
    setObjectName(QStringLiteral("grdGrilla2"));
    setAccessibleName(kTituloGrillaFinanzas);
    setHorizontalHeaderLabels({QStringLiteral("Borra"), QStringLiteral("C.Res."),
                               QStringLiteral("Centro de Resultados"), QStringLiteral("C. Fin."),
                               QStringLiteral("Cuenta Financiera"), QStringLiteral("Importe")});
    FijarAnchos(kAnchos);
    horizontalHeader()->setSectionResizeMode(kNombreCentro, QHeaderView::Stretch);
    pistaFoco = kPistaGrillasRecibo;
}

QString GrillaFinanzas::PistaColumna(int columna) const {
    if (columna == kCentro) return kPistaCentro;
    if (columna == kCuentaFin) return kPistaCuentaFin;
    return QString();
}

// ---- Rows

QString GrillaFinanzas::TextoCelda(const FilaFinanzas& f, int columna) const {
    switch (columna) {
        case kBorra:
            return f.borrar;
        case kCentro:
            return f.cenCos;
        case kNombreCentro:
            return f.descrip1;
        case kCuentaFin:
            return f.cuentaFin;
        case kNombreCuentaFin:
            return f.descrip2;
        default:
            if (const auto v = LeerImporte(f.importe.trimmed()))
                return Formato(*v, QStringLiteral("Standard"));
            return f.importe;
    }
}

bool GrillaFinanzas::AlineadaDerecha(int columna) const {
    return columna == kImporte;
}

std::vector<FilaFinanzas> GrillaFinanzas::LeerTabla() {
    return LeerFilasFinanzas(*db_, tabla_);
}

void GrillaFinanzas::GuardarEnTabla(const FilaFinanzas& f) {
    GuardarFilaFinanzas(*db_, f, tabla_);
}

long long GrillaFinanzas::AgregarEnTabla(const FilaFinanzas& f) {
    return AgregarFilaFinanzas(*db_, f, tabla_);
}

Importe GrillaFinanzas::Total(const std::vector<FilaFinanzas>& filas) const {
    return TotalFinanzas(filas);
}

// ---- Typing

bool GrillaFinanzas::Escribible(int fila, int columna) const {
    return fila >= 0 && fila < CantidadFilas() &&
           (columna == kCentro || columna == kCuentaFin || columna == kImporte);
}

std::optional<QString> GrillaFinanzas::Admitir(int, int columna, const QString& base,
                                               const QString&, QChar c) {
    if (base.size() >= kLargos[columna]) return std::nullopt;
    if (columna != kImporte) return base + c;
    const auto admitido = CaracterDecimal(base, c, false);
    if (!admitido) return std::nullopt;
    return base + *admitido;
}

bool GrillaFinanzas::GuardarCelda(int fila, int columna, const QString& texto) {
    FilaFinanzas f = Fila(fila);
    if (columna == kCentro)
        f.cenCos = texto;
    else if (columna == kCuentaFin)
        f.cuentaFin = texto;
    else if (columna == kImporte)
        f.importe = texto;
    else
        return true;
    return CambiarFila(fila, f);
}

// ---- Keys

bool GrillaFinanzas::TeclaPropia(int tecla) {
    if (tecla != Qt::Key_Insert) return false;
    TeclaInsert();
    return true;
}

void GrillaFinanzas::TeclaEnter() {
    const int fila = currentRow();
    const int columna = currentColumn();
    if (fila < 0 || columna < 0 || !ConfirmarEdicion()) return;
    switch (columna) {
        case kCentro:
            EnterCentro(fila);
            break;
        case kNombreCentro:
            IrA(fila, kCuentaFin);
            break;
        case kCuentaFin:
            EnterCuentaFin(fila);
            break;
        case kNombreCuentaFin:
            IrA(fila, kImporte);
            break;
        case kImporte:
            EnterImporte(fila);
            break;
        default:
            break;
    }
}

void GrillaFinanzas::EnterCentro(int fila) {
    FilaFinanzas f = Fila(fila);
    const QString codigo = f.cenCos.trimmed();
    if (codigo.isEmpty()) return;
    std::optional<CentroFinanzas> centro;
    if (!ConReintento([&] { centro = LeerCentroFinanzas(*db_, codigo); })) return;
    if (!centro || !centro->imputable) {
        MsgExclamacion(centro ? kMsgCentroNoImputable : kMsgCentroInexistente);
        f.cenCos.clear();
        CambiarFila(fila, f);
        IrA(fila, kCentro);
        return;
    }
    f.cenCos = centro->numero.toUpper();
    f.descrip1 = centro->nombre;
    if (CambiarFila(fila, f)) IrA(fila, kCuentaFin);
}

void GrillaFinanzas::EnterCuentaFin(int fila) {
    FilaFinanzas f = Fila(fila);
    const QString codigo = f.cuentaFin.trimmed();
    if (codigo.isEmpty()) return;
    std::optional<std::pair<QString, QString>> cuenta;
    if (!ConReintento([&] { cuenta = LeerCuentaFinanzas(*db_, codigo); })) return;
    if (!cuenta) {
        MsgExclamacion(kMsgCuentaFinInexistente);
        f.cuentaFin.clear();
        CambiarFila(fila, f);
        IrA(fila, kCuentaFin);
        return;
    }
    f.cuentaFin = cuenta->first.toUpper();
    f.descrip2 = cuenta->second;
    if (CambiarFila(fila, f)) IrA(fila, kImporte);
}

void GrillaFinanzas::EnterImporte(int fila) {
    FilaFinanzas f = Fila(fila);
    if (!LeerImporte(f.importe.trimmed())) f.importe = QStringLiteral("0");
    if (!CambiarFila(fila, f)) return;
    if (fila + 1 >= CantidadFilas() && !AgregarFilaEnBlanco()) return;
    IrA(fila + 1, kCentro);
    Totalizar();
}

void GrillaFinanzas::TeclaF1() {
    const int fila = currentRow();
    const int columna = currentColumn();
    if (fila >= 0 && columna == kImporte && totalLinea) {
        if (!ConfirmarEdicion() || !Fila(fila).ImporteAsignado().EsCero()) return;
        FilaFinanzas f = Fila(fila);
        f.importe = Formato(totalLinea() - TotalFinanzas(Filas()), QStringLiteral("0.00"));
        CambiarFila(fila, f);
        Totalizar();
        return;
    }
    if (fila < 0 || (columna != kCentro && columna != kCuentaFin) || !ConfirmarEdicion()) return;
    const QString elegido =
        BuscarGenerico(window(), columna == kCentro ? kSqlBuscarCentros : kSqlBuscarCuentasFin,
                       QStringLiteral("NUMERO"))
            .trimmed();
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
    if (elegido.isEmpty()) return;
    FilaFinanzas f = Fila(fila);
    (columna == kCentro ? f.cenCos : f.cuentaFin) = elegido;
    CambiarFila(fila, f);
}

void GrillaFinanzas::TeclaF9() {
    const int fila = currentRow();
    if (fila < 0 || currentColumn() != kImporte) return;
    Calculadora(fila, &FilaFinanzas::importe);
}

void GrillaFinanzas::TeclaInsert() {
    const int columna = currentColumn();
    if (columna != kCentro && columna != kCuentaFin) return;
    const QString nombre = columna == kCentro ? QStringLiteral("frmActuCentrosDeResultados")
                                              : QStringLiteral("frmActuCuentasFinancieras");
    if (!VentanaRegistrada(nombre)) return;
    ConfirmarEdicion();
    MostrarVentanaModal(CrearVentana(nombre, window()));
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void GrillaFinanzas::Marcar(int fila) {
    if (fila < 0 || fila >= CantidadFilas()) return;
    ConfirmarEdicion();
    if (tabla_.linea && Fila(fila).asiento == -1) {
        MsgExclamacion(kMsgImputacionNoAgregadaFinanzas);
        return;
    }
    AlternarMarca(fila);
}
