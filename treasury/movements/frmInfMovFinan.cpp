/*
 * Builds the window that takes a date range, an account range and two lists of marks, and runs the
 * financial movements report from them. The constructor creates and lays out the fields and lists,
 * and then loads the defaults and makes the work tables behind the lists. On a run, Generar turns
 * the fields into a request through Pedido, has Armar build the report tables and then calls the
 * printing. The marks do not travel in the request: the report reads them from those same work
 * tables.
 */
#include "frmInfMovFinan.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basedatos.h"
#include "cursorespera.h"
#include "grilla_marcas.h"
#include "rango_fechas_cuentas.h"
#include "reintento.h"

namespace {

const QString kPistaFechas = QStringLiteral("Ingresar el período de fechas");     // 3021
const QString kPistaCuentas = QStringLiteral("Ingresar el número de la cuenta");  // 3022
const QString kPistaListas =
    QStringLiteral("Seleccionar con la barra - Moverse con las teclas cursoras");  // 3002

// The settings are an argument of the base constructor, evaluated before any member of the window
// exists, so a free function builds them.
VentanaInforme::Variante VarianteMovFinan() {
    VentanaInforme::Variante v;
    v.fechas = VentanaInforme::SalidaFecha::DefectoYEjercicio;
    v.cuentaVaciaADefecto = true;
    return v;
}

}  // namespace

frmInfMovFinan::frmInfMovFinan(QWidget* padre)
    : VentanaInformeCtaCte("frmInfMovFinan", kTituloMovFinan, VarianteMovFinan(), padre) {
    CursorEspera espera;
    auto* rango = new QGroupBox(QStringLiteral("Rango de Impresión"), this);
    rango->setObjectName(QStringLiteral("Frame1_0"));
    medFechaD = CrearCampoFecha("medFechaD", kPistaFechas, true);
    medFechaH = CrearCampoFecha("medFechaH", kPistaFechas);
    lblCuentaD = CrearPanelNombre("lblCuentaD", QStringLiteral("Nombre de la cuenta desde"));
    lblCuentaH = CrearPanelNombre("lblCuentaH", QStringLiteral("Nombre de la cuenta hasta"));
    medCuentaD = CrearCampoCuenta("medCuentaD", lblCuentaD, kPistaCuentas);
    medCuentaH = CrearCampoCuenta("medCuentaH", lblCuentaH, kPistaCuentas);
    CrearBotones(QStringLiteral("Cancelar impresión"));
    Agrega->setObjectName(QStringLiteral("Frame1_1"));
    CrearEstado();

    // Both lists come from this one builder and so share their columns and hints. The counter's
    // accessible name is made from the list's: "Centros de resultado" gives "Cantidad seleccionada
    // de centros de resultado".
    auto lista = [this](const QString& tabla, const char* grilla, const char* contador,
                        const QString& accesible) {
        auto* g = new GrillaMarcas(DbCompartida(), tabla,
                                   {{QStringLiteral("Numero"), QStringLiteral("Número"), 1000},
                                    {QStringLiteral("Nombre"), QStringLiteral("Nombre"), 3200}},
                                   this);
        g->cmdAnularSel->hide();
        g->grdGrilla->setObjectName(QString::fromLatin1(grilla));
        g->grdGrilla->setAccessibleName(accesible);
        g->lblContador->setObjectName(QString::fromLatin1(contador));
        g->lblContador->setAccessibleName(QStringLiteral("Cantidad seleccionada de ") +
                                          accesible.toLower());
        FijarPista(g->grdGrilla, kPistaListas);
        return g;
    };
    grdCuentasFin = lista(kTablaFinMovFinan, "grdGrilla1", "lblContador_0",
                          QStringLiteral("Cuentas financieras"));
    grdCentros = lista(kTablaCenMovFinan, "grdGrilla2", "lblContador_1",
                       QStringLiteral("Centros de resultado"));
    connect(grdCuentasFin, &GrillaMarcas::Enter, this,
            [this] { grdCentros->grdGrilla->setFocus(Qt::TabFocusReason); });
    connect(grdCentros, &GrillaMarcas::Enter, this,
            [this] { cmdBotones[0]->setFocus(Qt::TabFocusReason); });

    auto* g = new QGridLayout(rango);
    // The braces are filled by position: the two dates, then each account field followed by the
    // label that shows its name.
    DisponerRangoFechasCuentas(
        g, {medFechaD, medFechaH, medCuentaD, lblCuentaD, medCuentaH, lblCuentaH},
        [this](const QString& texto, QWidget* campo) { return CrearEtiqueta(texto, campo); },
        Qt::AlignLeft);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(rango);
    auto* listas = new QHBoxLayout;
    listas->addWidget(grdCuentasFin, 1);
    listas->addWidget(grdCentros, 1);
    raiz->addLayout(listas, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(Agrega);
    raiz->addLayout(pie);
    raiz->addWidget(Estado);
    // The chain names the inner grids, not the GrillaMarcas around them, because the grid is what
    // receives the focus. Eight widgets give seven linked pairs, and the i + 1 bound keeps the
    // last step inside the array.
    QWidget* const orden[] = {medFechaD,
                              medFechaH,
                              medCuentaD,
                              medCuentaH,
                              grdCuentasFin->grdGrilla,
                              grdCentros->grdGrilla,
                              cmdBotones[0],
                              cmdBotones[1]};
    for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);

    Preparar();
    CargarDefectos(true, true, false);
    // The tables have to exist before Cargar reads them below. They are made anew with empty
    // marks, so no mark from an earlier window is carried over. Without a connection this step is
    // skipped.
    if (Db()) ConReintento([&] { CrearListasMovFinan(*Db()); });
    for (GrillaMarcas* l : {grdCuentasFin, grdCentros}) {
        l->Cargar();
        // The counters stay blank until a mark changes.
        l->lblContador->clear();
    }
    adjustSize();
    medFechaD->setFocus();
}

frmInfMovFinan::~frmInfMovFinan() = default;

// The last account field is followed by a list and not by another field, so it needs a target of
// its own; nullptr says there is no special one.
QWidget* frmInfMovFinan::SiguienteDe(QLineEdit* campo) {
    if (campo == medCuentaH) return grdCuentasFin->grdGrilla;
    return nullptr;
}

bool frmInfMovFinan::Pedido(PedidoMovFinan& p) {
    // On false the accounts have not been copied, so the caller must not use the request.
    if (!LeerRangoFechas(medFechaD, medFechaH, p.desde, p.hasta)) return false;
    p.cuentaD = medCuentaD->text().trimmed();
    p.cuentaH = medCuentaH->text().trimmed();
    return true;
}

// The request is read first, so a wrong date stops the run before any report table is touched.
// Printing has its own ConReintento, apart from Armar, so repeating it does not build the tables
// again.
bool frmInfMovFinan::Generar() {
    PedidoMovFinan p;
    if (!Pedido(p)) return false;
    if (!Armar([&](const AvanceInforme& a) { return ArmarInformeMovFinan(*Db(), p, a); }, false))
        return false;
    return ConReintento([] { ImprimirMovFinan(); });
}
