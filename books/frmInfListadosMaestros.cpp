/*
 * Defines six listing windows as constructors only: each hands VentanaListadoUnico its window
 * name, title, report template and a message text, and the base class does the rest.
 */
#include "frmInfListadosMaestros.h"

namespace {

// Separate text because this listing holds quotations; the four windows before it share
// kTextoNoHayCuentasInforme.
const QString kNoHayCotizaciones = QStringLiteral("No hay cotizaciones cargadas");

}  // namespace

// Uses the same message constant as the account listings below, so editing that constant changes
// this window too.
frmInfCentrosDeResultados::frmInfCentrosDeResultados(QWidget* padre)
    : VentanaListadoUnico({"frmInfCentrosDeResultados", QStringLiteral("Centros de Resultados"),
                           QStringLiteral("CenCos.Rpt"), kTextoNoHayCuentasInforme},
                          padre) {}

frmInfCuentasFinancieras::frmInfCuentasFinancieras(QWidget* padre)
    : VentanaListadoUnico({"frmInfCuentasFinancieras", QStringLiteral("Cuentas Financieras"),
                           QStringLiteral("CueFin.Rpt"), kTextoNoHayCuentasInforme},
                          padre) {}

// The class name says Reflejo but the title on screen says Resumido; both mean the summary chart,
// as opposed to the complete one in the next class.
frmInfPlanDeCuentasReflejo::frmInfPlanDeCuentasReflejo(QWidget* padre)
    : VentanaListadoUnico({"frmInfPlanDeCuentasReflejo", QStringLiteral("Plan de Cuentas Resumido"),
                           QStringLiteral("PCuenRe.Rpt"), kTextoNoHayCuentasInforme},
                          padre) {}

frmInfPlanDeCuentasIntegrado::frmInfPlanDeCuentasIntegrado(QWidget* padre)
    : VentanaListadoUnico(
          {"frmInfPlanDeCuentasIntegrado", QStringLiteral("Plan de Cuentas Completo"),
           QStringLiteral("PCuenInt.Rpt"), kTextoNoHayCuentasInforme},
          padre) {}

// The one window here that passes kNoHayCotizaciones.
frmInfCotizaciones::frmInfCotizaciones(QWidget* padre)
    : VentanaListadoUnico({"frmInfCotizaciones", QStringLiteral("Cotizaciones"),
                           QStringLiteral("Cotiz.Rpt"), kNoHayCotizaciones},
                          padre) {}

// An empty table gives an empty report; the listing cannot be cancelled.
frmInfTiposDeComprobantes::frmInfTiposDeComprobantes(QWidget* padre)
    : VentanaListadoUnico({"frmInfTiposDeComprobantes", QStringLiteral("Tipos de Comprobante"),
                           QStringLiteral("TipoComp.Rpt"), QString(), false},
                          padre) {}
