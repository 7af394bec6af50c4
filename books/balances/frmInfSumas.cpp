/*
 * Runs the trial balance window. The constructor lays out the date and account ranges; Generar has
 * Pedido turn the fields into a PedidoSumas, lets ArmarSumas fill the work table Informe on the
 * worker, and opens the viewer on that table. The request is complete before the worker starts, so
 * the build does not read the fields.
 */
#include "frmInfSumas.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CR10.h"
#include "balance.h"
#include "basedatos.h"
#include "cursorespera.h"
#include "globales.h"
#include "mensajes.h"
#include "rango_fechas_cuentas.h"
#include "reintento.h"

namespace {

// A function because the variant is needed as an argument of the base constructor, before this
// constructor's body can set anything.
VentanaInforme::Variante VarianteSumas() {
    VentanaInforme::Variante v;
    v.fechas = VentanaInforme::SalidaFecha::Ejercicio;
    return v;
}

}  // namespace

frmInfSumas::frmInfSumas(QWidget* padre)
    : VentanaInforme("frmInfSumas", kTituloSumas, VarianteSumas(), padre) {
    CursorEspera espera;
    // The name panels come first because the account fields are created with a pointer to them.
    lblCuentaD = CrearPanelNombre("lblCuentaD", QStringLiteral("Nombre de la cuenta desde"));
    lblCuentaH = CrearPanelNombre("lblCuentaH", QStringLiteral("Nombre de la cuenta hasta"));
    medFechaD = CrearCampoFecha("medFechaD", {}, true);
    medFechaH = CrearCampoFecha("medFechaH");
    medCuentaD = CrearCampoCuenta("medCuentaD", lblCuentaD);
    medCuentaH = CrearCampoCuenta("medCuentaH", lblCuentaH);
    CrearBotones();

    Frame1_1 = new QGroupBox(QStringLiteral("Filtro del Informe"), this);
    Frame1_1->setObjectName(QStringLiteral("Frame1_1"));
    auto* rango = new QGridLayout(Frame1_1);
    DisponerRangoFechasCuentas(
        rango, {medFechaD, medFechaH, medCuentaD, lblCuentaD, medCuentaH, lblCuentaH},
        [this](const QString& texto, QWidget* campo) { return CrearEtiqueta(texto, campo); });

    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdCancelPrn);
    pie->addStretch();
    pie->addWidget(Agrega);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Frame1_1);
    raiz->addLayout(pie);

    // Each call places its second control right after the first, so the calls must follow the
    // chain from start to end.
    setTabOrder(medFechaD, medFechaH);
    setTabOrder(medFechaH, medCuentaD);
    setTabOrder(medCuentaD, medCuentaH);
    setTabOrder(medCuentaH, cmdBotones[0]);
    setTabOrder(cmdBotones[0], cmdBotones[1]);
    Preparar();
    // Every range field starts empty; the account defaults only serve the look-up.
    CargarDefectos(false, false, false);
    adjustSize();
    medFechaD->setFocus();
}

frmInfSumas::~frmInfSumas() = default;

QWidget* frmInfSumas::SiguienteDe(QLineEdit* campo) {
    if (campo == medCuentaH) return cmdBotones[0];
    return nullptr;
}

// Equal dates pass and give a one-day period. On false p may already hold the dates, so the caller
// must not use it.
bool frmInfSumas::Pedido(PedidoSumas& p) {
    if (!LeerRangoFechas(medFechaD, medFechaH, p.desde, p.hasta)) return false;
    // A "from" date after the "to" date is a typing slip: no period would be left, and the
    // opening balance would run past the "to" date.
    if (p.desde.isValid() && p.hasta.isValid() && p.desde > p.hasta) {
        PunteroNormal();
        MsgExclamacion(kTextoFechasIncorrectas);
        medFechaD->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A field with only blanks becomes empty here, which ArmarSumas takes as an open bound.
    p.cuentaD = medCuentaD->text().trimmed();
    p.cuentaH = medCuentaH->text().trimmed();
    return true;
}

bool frmInfSumas::Generar() {
    PedidoSumas p;
    if (!Pedido(p)) return false;
    if (!Db()) return false;
    long long filas = 0;
    // The work table is built on the run's worker while the window answers; a stop seen at
    // its end still gives no report.
    if (!EnHilo<bool>([&] {
            // The chain stops at the first false: a stop before the build, a retry given up, or a
            // stop after it.
            return Sondear() && ConReintento([&] { filas = ArmarSumas(*Db(), p); }) && Sondear();
        }))
        return false;
    PunteroNormal();
    // filas counts accounts, not movements: the query keeps accounts without lines at zero, so 0
    // means that the range matches no account of the chart.
    if (filas == 0) {
        MsgInformacion(kTextoNoHayCuentasInforme);
        return false;
    }
    CR10 visor(this);
    // The table name must match the one ArmarSumas creates.
    PrepararVisorInforme(visor, kTituloSumas, kPlantillaSumas, QStringLiteral("Informe"));
    visor.PrintReport();
    return true;
}
