/*
 * Turns a date range, a purchases or sales choice and an account range into the due-date
 * projection report. The constructor builds the fields and loads their defaults, and Pedido later
 * reads them into one request. Generar takes that request once, builds the data from it and prints
 * with a subtitle for the same side. The overrides for the account lookup and for Esc adapt the
 * shared report window to these fields.
 */
#include "frmInfProyecciones.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "basedatos.h"
#include "cursorespera.h"
#include "formato.h"
#include "reintento.h"
#include "reporte_informe.h"
#include "ventana_informe.h"

namespace {

const QString kPistaFechaD = QStringLiteral(
    "Ingresar desde qué fecha procesar. Dejar en blanco para desde inicio del ejercicio");
const QString kPistaFechaH = QStringLiteral(
    "Ingresar hasta qué fecha procesar. Dejar en blanco para hasta el fin del ejercicio");
const QString kPistaTipo = QStringLiteral("Seleccionar el tipo de cuentas a listar");
const QString kPistaCuentaD = QStringLiteral("Ingresar la cuenta desde la cual comenzar a listar");
const QString kPistaCuentaH = QStringLiteral("Ingresar la cuenta hasta la cual comenzar a listar");

// The choice of DefectoYEjercicio gives the date fields both a default to fall back on and the
// check against the fiscal year.
VentanaInforme::Variante VarianteProyecciones() {
    VentanaInforme::Variante v;
    v.fechas = VentanaInforme::SalidaFecha::DefectoYEjercicio;
    return v;
}

}  // namespace

// The two name panels come first because CrearCampoCuenta receives the panel that belongs to its
// field. The buttons must also exist before Disponer takes them into the focus order.
frmInfProyecciones::frmInfProyecciones(QWidget* padre)
    : VentanaInformeCtaCte("frmInfProyecciones", kTituloProyecciones, VarianteProyecciones(),
                           padre) {
    CursorEspera espera;
    lblCuentaD = CrearPanelNombre("lblCuentaD", QStringLiteral("Nombre de la cuenta desde"));
    lblCuentaH = CrearPanelNombre("lblCuentaH", QStringLiteral("Nombre de la cuenta hasta"));
    medFechaD = CrearCampoFecha("medFechaD", kPistaFechaD, true);
    medFechaH = CrearCampoFecha("medFechaH", kPistaFechaH, true);
    cboTipo = new QComboBox(this);
    cboTipo->setObjectName(QStringLiteral("cboTipo"));
    // The order of these two texts matters: Pedido reads index 1 as sales, so adding or moving an
    // entry means changing that test too.
    cboTipo->addItems(
        {QStringLiteral("Vencimientos de Compras"), QStringLiteral("Vencimientos de Ventas")});
    FijarPista(cboTipo, kPistaTipo);
    medCuentaD = CrearCampoCuenta("medCuentaD", lblCuentaD, kPistaCuentaD, true);
    medCuentaH = CrearCampoCuenta("medCuentaH", lblCuentaH, kPistaCuentaH, true);
    CrearBotones();
    CrearEstado();

    auto* rango = new QGridLayout;
    rango->addWidget(CrearEtiqueta(QStringLiteral("Desde &Fecha:"), medFechaD), 0, 0);
    rango->addWidget(medFechaD, 0, 1);
    rango->addWidget(CrearEtiqueta(QStringLiteral("Hasta F&echa:"), medFechaH), 1, 0);
    rango->addWidget(medFechaH, 1, 1);
    rango->addWidget(CrearEtiqueta(QStringLiteral("Compras / Ventas"), cboTipo), 2, 0);
    rango->addWidget(cboTipo, 2, 1, 1, 2, Qt::AlignLeft);
    rango->addWidget(CrearEtiqueta(QStringLiteral("&Desde Cuenta:"), medCuentaD), 3, 0);
    rango->addWidget(medCuentaD, 3, 1);
    rango->addWidget(lblCuentaD, 3, 2);
    rango->addWidget(CrearEtiqueta(QStringLiteral("&Hasta Cuenta:"), medCuentaH), 4, 0);
    rango->addWidget(medCuentaH, 4, 1);
    rango->addWidget(lblCuentaH, 4, 2);
    rango->setColumnStretch(2, 1);
    // This list follows the rows of the grid from top to bottom and ends with the two buttons; a
    // new field has to be added both here and in the layout.
    Disponer(rango,
             {medFechaD, medFechaH, cboTipo, medCuentaD, medCuentaH, cmdBotones[0], cmdBotones[1]});

    Preparar();
    // Defaults are loaded after Preparar and before the window is sized and the focus set, so the
    // user starts on a date field that already has its value.
    CargarDefectos(true, false, false);
    cboTipo->setCurrentIndex(0);
    adjustSize();
    medFechaD->setFocus();
}

FiltroCuentas frmInfProyecciones::CuentasDeBusqueda() const {
    // Limits the account lookup to customers and suppliers, the accounts that can have due dates
    // on either side of the report.
    return FiltroCuentas::ClientesProveedores();
}

QLineEdit* frmInfProyecciones::CampoDeEscape() const {
    return medCuentaD;
}

PedidoProyecciones frmInfProyecciones::Pedido() const {
    PedidoProyecciones p;
    // FechaODefecto supplies the default when the field holds no date, so the request does not
    // depend on the user having left the field first.
    p.desde = FechaODefecto(medFechaD);
    p.hasta = FechaODefecto(medFechaH);
    // Index 0 is purchases and gives false; index 1 is sales and gives true.
    p.ventas = cboTipo->currentIndex() == 1;
    // Outer blanks are dropped, so a field with nothing but spaces counts as an open bound.
    p.cuentaD = medCuentaD->text().trimmed();
    p.cuentaH = medCuentaH->text().trimmed();
    return p;
}

bool frmInfProyecciones::Generar() {
    // The request is taken once, and both the data and the subtitle come from it. A field changed
    // afterwards cannot make the heading disagree with the figures.
    const PedidoProyecciones p = Pedido();
    // When the building does not succeed, the method ends here and nothing is printed.
    if (!Armar([&](const AvanceInforme& avance) { return ArmarProyecciones(*Db(), p, avance); },
               true))
        return false;
    const QString subtitulo = p.ventas ? QStringLiteral("Vencimientos de Ventas")
                                       : QStringLiteral("Vencimientos de Compras");
    // The subtitle reaches the template as the formula named Subtitulo, so the template has to
    // keep that name.
    return ImprimirInforme(kTituloProyecciones, kPlantillaProyecciones,
                           {FormulaTexto(QStringLiteral("Subtitulo"), subtitulo)});
}
