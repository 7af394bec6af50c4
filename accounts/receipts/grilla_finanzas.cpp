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
const QString kPatronTotal = QStringLiteral("#############,##0.00");

}  // namespace

GrillaFinanzas::GrillaFinanzas(std::shared_ptr<BaseDatos> db, QWidget* padre)
    : GrillaRecibo(kColumnas, padre), db_(std::move(db)) {
    setObjectName(QStringLiteral("grdGrilla2"));
    setAccessibleName(kTituloGrillaFinanzas);
    setHorizontalHeaderLabels({QStringLiteral("Borra"), QStringLiteral("C.Res."),
                               QStringLiteral("Centro de Resultados"), QStringLiteral("C. Fin."),
                               QStringLiteral("Cuenta Financiera"), QStringLiteral("Importe")});
    for (int c = 0; c < kColumnas; ++c) setColumnWidth(c, Pixeles(kAnchos[c]));
    horizontalHeader()->setSectionResizeMode(kNombreCentro, QHeaderView::Stretch);
    pistaFoco = kPistaGrillasRecibo;
    connect(this, &QTableWidget::cellClicked, this, [this](int fila, int columna) {
        if (columna == kBorra) Marcar(fila);
    });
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

void GrillaFinanzas::MostrarFila(int fila) {
    if (fila < 0 || fila >= CantidadFilas()) return;
    const FilaFinanzas& f = Fila(fila);
    for (int c = 0; c < kColumnas; ++c) {
        QTableWidgetItem* it = item(fila, c);
        if (!it) {
            it = new QTableWidgetItem;
            setItem(fila, c, it);
        }
        it->setText(TextoCelda(f, c));
        if (c == kImporte)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (c == kBorra)
            it->setTextAlignment(Qt::AlignCenter);
        const bool escribible = Escribible(fila, c) || c == kBorra;
        it->setBackground(escribible ? palette().base() : palette().window());
    }
}

void GrillaFinanzas::Refrescar() {
    std::vector<FilaFinanzas> nuevas;
    ConReintento([&] { nuevas = LeerFilasFinanzas(*db_); });
    OlvidarEdicion();
    filas_ = std::move(nuevas);
    setRowCount(CantidadFilas());
    for (int i = 0; i < CantidadFilas(); ++i) MostrarFila(i);
    if (CantidadFilas() > 0) Mover(0, kCentro);
    Totalizar();
}

bool GrillaFinanzas::CambiarFila(int fila, const FilaFinanzas& f) {
    if (fila < 0 || fila >= CantidadFilas()) return false;
    if (!ConReintento([&] { GuardarFilaFinanzas(*db_, f); })) {
        MostrarFila(fila);
        return false;
    }
    filas_[static_cast<size_t>(fila)] = f;
    if (EnEdicion(fila, currentColumn())) OlvidarEdicion();
    MostrarFila(fila);
    return true;
}

bool GrillaFinanzas::AgregarFilaEnBlanco() {
    FilaFinanzas f = FilaFinanzasEnBlanco();
    if (!ConReintento([&] { f.item = AgregarFilaFinanzas(*db_, f); })) return false;
    filas_.push_back(f);
    setRowCount(CantidadFilas());
    MostrarFila(CantidadFilas() - 1);
    return true;
}

Importe GrillaFinanzas::Totalizar() {
    const Importe total = TotalFinanzas(filas_);
    if (lblTotal) lblTotal->setText(Formato(total, kPatronTotal));
    return total;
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

bool GrillaFinanzas::Tecla(int tecla) {
    switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            TeclaEnter();
            return true;
        case Qt::Key_F1:
            TeclaF1();
            return true;
        case Qt::Key_F9:
            TeclaF9();
            return true;
        case Qt::Key_Insert:
            TeclaInsert();
            return true;
        case Qt::Key_Space:
            if (currentColumn() != kBorra) return false;
            Marcar(currentRow());
            return true;
        default:
            return false;
    }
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
    if (fila < 0 || currentColumn() != kImporte || !ConfirmarEdicion()) return;
    const QString valor = ImporteDeCalculadora(window());
    setFocus(Qt::OtherFocusReason);
    if (valor.isEmpty()) return;
    FilaFinanzas f = Fila(fila);
    f.importe = valor;
    CambiarFila(fila, f);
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
    FilaFinanzas f = Fila(fila);
    f.borrar = f.Marcada() ? QString() : QStringLiteral("X");
    CambiarFila(fila, f);
    Totalizar();
}
