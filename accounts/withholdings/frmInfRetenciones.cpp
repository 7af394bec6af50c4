/*
 * Builds a report window that asks for an account range, a month and a year, and runs the listing
 * from those values. The constructor places the controls on the inherited frame, and the year
 * field gets its own treatment of Enter and of losing the focus. When a run starts, Generar turns
 * the fields into a PedidoRetenciones through Pedido, lets Armar fill the work table with
 * ArmarListadoRetenciones, and prints only if Armar succeeds.
 */
#include "frmInfRetenciones.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "cursorespera.h"
#include "formato.h"
#include "reintento.h"
#include "reporte_informe.h"
#include "rutinas.h"
#include "ventana_informe.h"

namespace {

const QString kPistaCuentas = QStringLiteral(
    "Ingresar el rango de impresión por fecha o cuenta. Dejar en blanco para todos");  // 3005
const QString kPistaAnio = QStringLiteral("Ingresar el Año");

QString AnioActual() {
    return QStringLiteral("%1").arg(QDate::currentDate().year(), 4, 10, QChar(u'0'));
}

}  // namespace

frmInfRetenciones::frmInfRetenciones(QWidget* padre)
    : VentanaInformeCtaCte("frmInfRetenciones", kTituloListadoRetenciones, {}, padre) {
    CursorEspera espera;
    // The two name panels must exist before the account fields, because CrearCampoCuenta receives
    // their pointers.
    lblCuentaD = CrearPanelNombre("lblCuentaD", QStringLiteral("Nombre de la cuenta desde"));
    lblCuentaH = CrearPanelNombre("lblCuentaH", QStringLiteral("Nombre de la cuenta hasta"));
    medCuentaD = CrearCampoCuenta("medCuentaD", lblCuentaD, kPistaCuentas, true);
    medCuentaH = CrearCampoCuenta("medCuentaH", lblCuentaH, kPistaCuentas);
    cboMes = new QComboBox(this);
    cboMes->setObjectName(QStringLiteral("cboMes"));
    // Items go in month order from index 0; Pedido depends on this when it adds 1 to the index.
    for (int m = 1; m <= 12; ++m) cboMes->addItem(NombreMes(m));
    medYear = new QLineEdit(this);
    medYear->setObjectName(QStringLiteral("medYear"));
    medYear->setMaxLength(4);
    medYear->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), medYear));
    medYear->setFixedWidth(medYear->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    FijarPista(medYear, kPistaAnio);
    CrearBotones(QStringLiteral("Cancelar impresión"));
    CrearEstado();

    auto* rango = new QGridLayout;
    rango->addWidget(CrearEtiqueta(QStringLiteral("&Desde Cuenta:"), medCuentaD), 0, 0);
    rango->addWidget(medCuentaD, 0, 1);
    rango->addWidget(lblCuentaD, 0, 2);
    rango->addWidget(CrearEtiqueta(QStringLiteral("&Hasta Cuenta:"), medCuentaH), 1, 0);
    rango->addWidget(medCuentaH, 1, 1);
    rango->addWidget(lblCuentaH, 1, 2);
    rango->addWidget(CrearEtiqueta(QStringLiteral("&Mes:"), cboMes), 2, 0);
    rango->addWidget(cboMes, 2, 1, 1, 2, Qt::AlignLeft);
    rango->addWidget(CrearEtiqueta(QStringLiteral("&Año:"), medYear), 3, 0);
    rango->addWidget(medYear, 3, 1);
    rango->setColumnStretch(2, 1);
    Disponer(rango, {medCuentaD, medCuentaH, cboMes, medYear, cmdBotones[0], cmdBotones[1]});

    Preparar();
    cboMes->setCurrentIndex(0);
    adjustSize();
    medCuentaD->setFocus();
}

// Pads without completing a century: "24" becomes "0024", while "0" or an empty field becomes the
// current year.
void frmInfRetenciones::FormatearAnio() {
    const auto anio = static_cast<long long>(Val(medYear->text()));
    medYear->setText(anio != 0 ? QStringLiteral("%1").arg(anio, 4, 10, QChar(u'0')) : AnioActual());
}

// Applies the current-year fallback itself, so the request has a year even if FormatearAnio has
// not run yet. The third month has index 2 and gives mes 3.
PedidoRetenciones frmInfRetenciones::Pedido() const {
    PedidoRetenciones p;
    p.cuentaD = medCuentaD->text().trimmed();
    p.cuentaH = medCuentaH->text().trimmed();
    p.mes = cboMes->currentIndex() + 1;
    const auto anio = static_cast<int>(Val(medYear->text()));
    p.anio = anio != 0 ? anio : QDate::currentDate().year();
    return p;
}

bool frmInfRetenciones::Tecla(QWidget* origen, QKeyEvent* k) {
    // The keypad's Enter carries KeypadModifier, so that flag is masked out before the test; Enter
    // with Shift, Ctrl or Alt is left to others.
    if (origen != medYear || !EsEnter(k->key()) ||
        (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (medYear->text().trimmed().isEmpty()) medYear->setText(AnioActual());
    cmdBotones[0]->setFocus(Qt::TabFocusReason);
    return true;
}

bool frmInfRetenciones::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == medYear && evento->type() == QEvent::FocusOut) FormatearAnio();
    // The event is still handed on after the year is formatted, so the frame's own focus handling
    // goes on working.
    return VentanaInformeCtaCte::eventFilter(objeto, evento);
}

bool frmInfRetenciones::Generar() {
    // The fields are read once, before Armar starts, so the listing works from this copy and never
    // touches the widgets. The lambda holds p by reference, which is valid because p lives until
    // Generar returns.
    const PedidoRetenciones p = Pedido();
    if (!Armar([&](const AvanceInforme& a) { return ArmarListadoRetenciones(*Db(), p, a); }, true))
        return false;
    return ImprimirInforme(
        kTituloListadoRetenciones, kPlantillaListadoRetenciones,
        {FormulaTexto(QStringLiteral("Titulo"), kTituloListadoRetenciones.toUpper())});
}
