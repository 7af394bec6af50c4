/*
 * Builds the window of the merged trial balance and carries a run from its fields to the printed
 * report. Generar checks the three dates, turns the fields into a PedidoConsolidado and gives it
 * to one SumasConsolidado, which takes in the marked years one after another. The merged rows are
 * then written to the work table Informe through the window's own database, and the report is
 * printed with two formulas that name the years and the range. The constructor creates the
 * controls first, then lays them out, and loads the years and the defaults last.
 */
#include "frmInfSumasConsolidado.h"

#include <QElapsedTimer>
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
#include "ejercicios_consolidar.h"
#include "formato.h"
#include "globales.h"
#include "mensajes.h"
#include "rango_fechas_cuentas.h"
#include "reintento.h"
#include "reporte_informe.h"
#include "rutinas.h"

namespace {

const QString kPistaRango =
    QStringLiteral("Ingresar el rango de impresión por fecha o cuenta. Dejar en blanco para todos");
const QString kPistaVencidos =
    QStringLiteral("Ingresar la fecha de corte de los vencimientos (no inclusive)");
const QString kPistaLista = QStringLiteral(
    "Marcar o desmarcar el ejercicio con la barra espaciadora; [Enter] para comenzar");

VentanaInforme::Variante VarianteConsolidado() {
    VentanaInforme::Variante v;
    v.fechas = VentanaInforme::SalidaFecha::Formato;
    v.cuentaVaciaADefecto = true;
    return v;
}

}  // namespace

frmInfSumasConsolidado::frmInfSumasConsolidado(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : VentanaEjerciciosConsolidar("frmInfSumasConsolidado", kTituloSumasConsolidado,
                                  VarianteConsolidado(), padre, std::move(db)) {
    // Held until the constructor returns, so it also spans the loading of the years and the
    // defaults.
    CursorEspera espera;
    Frame1_0 = new QGroupBox(QStringLiteral("Rango de Impresión"), this);
    Frame1_0->setObjectName(QStringLiteral("Frame1_0"));
    // The name panels come before the account fields because CrearCampoCuenta is handed the panel
    // that goes with each field.
    lblCuentaD = CrearPanelNombre("lblCuentaD", QStringLiteral("Nombre de la cuenta desde"));
    lblCuentaH = CrearPanelNombre("lblCuentaH", QStringLiteral("Nombre de la cuenta hasta"));
    medFechaD = CrearCampoFecha("medFechaD", kPistaRango, true);
    medFechaH = CrearCampoFecha("medFechaH", kPistaRango);
    medCuentaD = CrearCampoCuenta("medCuentaD", lblCuentaD, kPistaRango, true);
    medCuentaH = CrearCampoCuenta("medCuentaH", lblCuentaH, kPistaRango, true);
    medFechaVencidos = CrearCampoFecha("medFechaVencidos", kPistaVencidos);
    CrearListaEjercicios(kPistaLista);
    CrearBotones(QStringLiteral("Cancelar impresión"));
    CrearEstado();

    auto* rango = new QGridLayout(Frame1_0);
    DisponerRangoFechasCuentas(
        rango, {medFechaD, medFechaH, medCuentaD, lblCuentaD, medCuentaH, lblCuentaH},
        [this](const QString& texto, QWidget* campo) { return CrearEtiqueta(texto, campo); });
    // The shared range layout receives the two dates and the two accounts, so the cut-off is
    // placed by hand in row 4.
    rango->addWidget(
        CrearEtiqueta(QStringLiteral("&Vencimientos anteriores a la fecha:"), medFechaVencidos), 4,
        0);
    rango->addWidget(medFechaVencidos, 4, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(Agrega);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Frame1_0);
    raiz->addWidget(grdEjer, 1);
    raiz->addLayout(pie);
    raiz->addWidget(Estado);
    // Each call puts its second widget right after its first, so every pair starts where the
    // previous one ended; a control added in between needs the pairs on both sides changed.
    setTabOrder(medFechaD, medFechaH);
    setTabOrder(medFechaH, medCuentaD);
    setTabOrder(medCuentaD, medCuentaH);
    setTabOrder(medCuentaH, medFechaVencidos);
    setTabOrder(medFechaVencidos, grdEjer->grdGrilla);
    setTabOrder(grdEjer->grdGrilla, cmdBotones[0]);
    setTabOrder(cmdBotones[0], cmdBotones[1]);
    connect(grdEjer, &GrillaMarcas::Enter, this,
            [this] { cmdBotones[0]->setFocus(Qt::TabFocusReason); });

    // The loading works on the controls created above, so it has to stay after them.
    Preparar();
    CargarEjercicios();
    CargarDefectos(false, true, false);
    resize(sizeHint().expandedTo(QSize(Pixeles(9000), Pixeles(7000))));
    medFechaD->setFocus();
}

// Has to pass before Pedido is used for a run, because the dates read there bound both the SQL
// conditions and the date comparisons of the accumulation.
bool frmInfSumasConsolidado::ValidarFechasConsolidado() {
    return ComprobarCampos({medFechaD, medFechaH, medFechaVencidos}, TieneFecha,
                           [] { MsgInformacion(kMsgFechaValida); });
}

// The accounts are trimmed because a blank one means no bound on that side of the range.
PedidoConsolidado frmInfSumasConsolidado::Pedido() const {
    PedidoConsolidado p;
    p.desde = LeerFecha(medFechaD->displayText());
    p.hasta = LeerFecha(medFechaH->displayText());
    p.cuentaD = medCuentaD->text().trimmed();
    p.cuentaH = medCuentaH->text().trimmed();
    p.corte = LeerFecha(medFechaVencidos->displayText());
    return p;
}

// The separator follows each year, the last one too: "A" and "B" give "A / B / ", and an empty
// list gives an empty text.
QString frmInfSumasConsolidado::FormulaRangoEmpresas(const QStringList& ejercicios) {
    QString texto;
    for (const QString& e : ejercicios) texto += e + QStringLiteral(" / ");
    return FormulaTexto(QStringLiteral("RangoEmpresas"), texto);
}

QString frmInfSumasConsolidado::FormulaRango() const {
    return FormulaTexto(QStringLiteral("Rango"),
                        QStringLiteral("Desde el ") + medFechaD->displayText() +
                            QStringLiteral("  Hasta el ") + medFechaH->displayText() +
                            QStringLiteral("  /  Desde la Cuenta ") + medCuentaD->text() +
                            QStringLiteral("  Hasta la Cuenta ") + medCuentaH->text());
}

// An empty "Hasta Cuenta" skips the cut-off and goes straight to the list; null means that no
// special successor is set here for the field.
QWidget* frmInfSumasConsolidado::SiguienteDe(QLineEdit* campo) {
    if (campo == medCuentaH)
        return medCuentaH->text().trimmed().isEmpty() ? static_cast<QWidget*>(grdEjer->grdGrilla)
                                                      : medFechaVencidos;
    if (campo == medFechaVencidos) return grdEjer->grdGrilla;
    return nullptr;
}

bool frmInfSumasConsolidado::Generar() {
    if (!Db() || !ValidarFechasConsolidado()) return false;
    SumasConsolidado sumas(Pedido());
    QStringList agregados;
    QElapsedTimer reloj;
    reloj.start();
    // The first callable reads one marked year into the shared sums; the second writes the merged
    // rows to Db(), not to the year's database. A retry recreates Informe, so it does not add the
    // rows twice.
    if (!AgregarEjercicios(
            [&](BaseDatos& base) {
                return sumas.AcumularEjercicio(base, [&](const QString& cuenta) {
                    if (!Sondear()) return false;
                    // The poll runs for every account so that a cancellation is noticed soon,
                    // while the text is refreshed at most once every 100 ms to keep the display
                    // from slowing the run.
                    if (reloj.elapsed() >= 100) {
                        reloj.restart();
                        MostrarEstadoTexto(QStringLiteral("Procesando Cuenta ") + cuenta);
                    }
                    return true;
                });
            },
            [&] { return ConReintento([&] { sumas.EscribirInforme(*Db()); }); }, agregados))
        return false;
    return ImprimirInforme(kTituloInformeSumas, kPlantillaSumasConsolidado,
                           {FormulaRangoEmpresas(agregados), FormulaRango()});
}
