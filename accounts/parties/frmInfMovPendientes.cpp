/*
 * Builds the window of the pending allocation report and turns its controls into a request. The
 * constructor creates the controls, lays them out, sets the defaults and creates the table of
 * marked accounts before the list loads. Generar takes one request from the screen, lets Armar
 * build the data from it and prints only when that succeeds.
 */
#include "frmInfMovPendientes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "cuentas_marcadas.h"
#include "cursorespera.h"
#include "formato.h"
#include "grilla_marcas.h"
#include "reintento.h"
#include "rutinas.h"
#include "ventana_informe.h"

namespace {

const QString kPistaFechas = QStringLiteral(
    "Ingresar el rango de impresión por fecha o cuenta. Dejar en blanco para todos");  // 3005

// A free function, because the base constructor needs the value before this object's own members
// exist.
VentanaInforme::Variante VariantePendientes() {
    VentanaInforme::Variante v;
    v.fechas = VentanaInforme::SalidaFecha::DefectoYEjercicio;
    return v;
}

}  // namespace

frmInfMovPendientes::frmInfMovPendientes(QWidget* padre)
    : VentanaInformeCtaCte("frmInfMovPendientes", kTituloPendApli, VariantePendientes(), padre) {
    CursorEspera espera;
    auto* rango = new QGroupBox(QStringLiteral("Rango de Impresión"), this);
    rango->setObjectName(QStringLiteral("fraRango"));
    cboOperacion = new QComboBox(rango);
    cboOperacion->setObjectName(QStringLiteral("cboOperacion"));
    // The position is the value: Pedido sends currentIndex, so 0 is both operations, 1 is "Cobros"
    // and 2 is "Pagos". Reordering the texts would change what the report is asked for.
    cboOperacion->addItems(
        {QStringLiteral("Cobros y Pagos"), QStringLiteral("Cobros"), QStringLiteral("Pagos")});
    medFechaD = CrearCampoFecha("medFechaD", kPistaFechas, true);
    medFechaH = CrearCampoFecha("medFechaH", kPistaFechas);
    chkSinAplicar =
        new QCheckBox(QStringLiteral("Mostrar solo los que no estén aplicados totalmente"), rango);
    chkSinAplicar->setObjectName(QStringLiteral("chkSinAplicar"));

    // Disponer below uses cmdBotones, grdCuentas and fraBusquedas, so the buttons and the account
    // list have to be created before it.
    CrearBotones(QStringLiteral("Cancelar impresión"));
    CrearEstado();
    CrearListaCuentas(kTablaCuentasPendApli, QStringLiteral("Cuenta"), QStringLiteral("Nombre"),
                      QStringLiteral("Buscar por Número"), QStringLiteral("Buscar por Nombre"));

    auto* g = new QGridLayout(rango);
    g->addWidget(CrearEtiqueta(QStringLiteral("Tipo de &Operación:"), cboOperacion), 0, 0);
    g->addWidget(cboOperacion, 0, 1, Qt::AlignLeft);
    g->addWidget(CrearEtiqueta(QStringLiteral("&Desde Fecha:"), medFechaD), 1, 0);
    g->addWidget(medFechaD, 1, 1, Qt::AlignLeft);
    g->addWidget(CrearEtiqueta(QStringLiteral("&Hasta Fecha:"), medFechaH), 2, 0);
    g->addWidget(medFechaH, 2, 1, Qt::AlignLeft);
    g->addWidget(chkSinAplicar, 3, 0, 1, 3);
    g->setColumnStretch(2, 1);
    auto* arriba = new QVBoxLayout;
    arriba->addWidget(rango);
    Disponer(arriba,
             {cboOperacion, medFechaD, medFechaH, chkSinAplicar, grdCuentas->grdGrilla,
              fraBusquedas->optBuscar[0], fraBusquedas->optBuscar[1], fraBusquedas->txtBuscar,
              fraBusquedas->cmdBuscar, cmdBotones[0], cmdBotones[1]});

    Preparar();
    IconoBotonBuscar(this);
    CargarDefectos(true, false, false);
    // Without a database this step is skipped. Otherwise the table is created before Cargar fills
    // the list.
    if (Db())
        ConReintento(
            [&] { CrearCuentasMarcadas(*Db(), kTablaCuentasPendApli, {QStringLiteral("1")}); });
    grdCuentas->Cargar();
    adjustSize();
    cboOperacion->setFocus();
}

frmInfMovPendientes::~frmInfMovPendientes() = default;

PedidoPendientes frmInfMovPendientes::Pedido() const {
    PedidoPendientes p;
    p.operacion = cboOperacion->currentIndex();
    p.desde = FechaODefecto(medFechaD);
    p.hasta = FechaODefecto(medFechaH);
    p.soloSinAplicar = chkSinAplicar->isChecked();
    return p;
}

bool frmInfMovPendientes::Tecla(QWidget* origen, QKeyEvent* k) {
    // Enter moves on to the next control. The keypad modifier is masked out so that the keypad's
    // Enter counts too, while Enter with Shift or Ctrl is left unhandled.
    if (origen == chkSinAplicar && EsEnter(k->key()) &&
        (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        MoverFoco(origen, true);
        return true;
    }
    return false;
}

bool frmInfMovPendientes::Generar() {
    // Read once, before the build starts, so a control changed while the run polls for cancelling
    // does not alter the request.
    const PedidoPendientes p = Pedido();
    if (!Armar(
            [&](const AvanceInforme& a) {
                return ArmarPendientesAplicacionFinanciera(*Db(), p, a);
            },
            false))
        return false;
    return ImprimirInforme(kTituloPendApli, kPlantillaPendApli);
}
