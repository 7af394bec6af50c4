/*
 * Defines six listing windows that differ only in the settings passed to VentanaListadoUnico. Each
 * names its window, title, report template, message for an empty listing and the function that
 * reads its table. The constructors do nothing else, so what a report contains is decided in the
 * reader.
 */
#include "frmInfListadosMaestros.h"

namespace {

const QString kNoHayCotizaciones = QStringLiteral("No hay cotizaciones cargadas");

}  // namespace

frmInfCentrosDeResultados::frmInfCentrosDeResultados(QWidget* padre)
    : VentanaListadoUnico(
          {"frmInfCentrosDeResultados", QStringLiteral("Centros de Resultados"),
           QStringLiteral("CenCos.Rpt"), kTextoNoHayCuentasInforme, LeerListadoCentrosDeResultados},
          padre) {}

frmInfCuentasFinancieras::frmInfCuentasFinancieras(QWidget* padre)
    : VentanaListadoUnico(
          {"frmInfCuentasFinancieras", QStringLiteral("Cuentas Financieras"),
           QStringLiteral("CueFin.Rpt"), kTextoNoHayCuentasInforme, LeerListadoCuentasFinancieras},
          padre) {}

// The only reader of the six that builds the indented tree, so its rows carry Linea and Col as
// well as the account number.
frmInfPlanDeCuentasReflejo::frmInfPlanDeCuentasReflejo(QWidget* padre)
    : VentanaListadoUnico(
          {"frmInfPlanDeCuentasReflejo", QStringLiteral("Plan de Cuentas Resumido"),
           QStringLiteral("PCuenRe.Rpt"), kTextoNoHayCuentasInforme, LeerPlanDeCuentasReflejo},
          padre) {}

frmInfPlanDeCuentasIntegrado::frmInfPlanDeCuentasIntegrado(QWidget* padre)
    : VentanaListadoUnico(
          {"frmInfPlanDeCuentasIntegrado", QStringLiteral("Plan de Cuentas Completo"),
           QStringLiteral("PCuenInt.Rpt"), kTextoNoHayCuentasInforme, LeerPlanDeCuentasIntegrado},
          padre) {}

// Besides the rows, this reader fills the formulas Moneda1 to Moneda5 with the currency names; the
// other five readers set no formulas.
frmInfCotizaciones::frmInfCotizaciones(QWidget* padre)
    : VentanaListadoUnico(
          {"frmInfCotizaciones", QStringLiteral("Cotizaciones"), QStringLiteral("Cotiz.Rpt"),
           kNoHayCotizaciones, LeerListadoCotizaciones},
          padre) {}

// An empty table gives an empty report; the listing cannot be cancelled.
frmInfTiposDeComprobantes::frmInfTiposDeComprobantes(QWidget* padre)
    : VentanaListadoUnico(
          {"frmInfTiposDeComprobantes", QStringLiteral("Tipos de Comprobante"),
           QStringLiteral("TipoComp.Rpt"), QString(), LeerListadoTiposDeComprobantes, false},
          padre) {}
