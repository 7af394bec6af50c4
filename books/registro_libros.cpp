#include "registro_libros.h"

#include "frmInfDiario.h"
#include "frmInfMayor.h"
#include "frmInfSumas.h"
#include "frmInfListadosMaestros.h"
#include "frmInfPlanDeCuentasGlobal.h"
#include "ventanas.h"

void RegistrarLibros() {
    RegistrarVentanaDe<frmInfMayor>(QStringLiteral("frmInfMayor"));
    RegistrarVentanaDe<frmInfSumas>(QStringLiteral("frmInfSumas"));
    RegistrarVentanaDe<frmInfDiario>(QStringLiteral("frmInfDiario"));
    RegistrarVentanaDe<frmInfDiarioResumen>(QStringLiteral("frmInfDiarioResumen"));
    RegistrarVentanaDe<frmInfDiarioCopiativo>(QStringLiteral("frmInfDiarioCopiativo"));
    RegistrarVentanaDe<frmInfDiarioResumenCopiativo>(
        QStringLiteral("frmInfDiarioResumenCopiativo"));
    // Listings of master data.
    RegistrarVentanaDe<frmInfCentrosDeResultados>(QStringLiteral("frmInfCentrosDeResultados"));
    RegistrarVentanaDe<frmInfCuentasFinancieras>(QStringLiteral("frmInfCuentasFinancieras"));
    RegistrarVentanaDe<frmInfPlanDeCuentasReflejo>(QStringLiteral("frmInfPlanDeCuentasReflejo"));
    RegistrarVentanaDe<frmInfPlanDeCuentasIntegrado>(
        QStringLiteral("frmInfPlanDeCuentasIntegrado"));
    RegistrarVentanaDe<frmInfPlanDeCuentasGlobal>(QStringLiteral("frmInfPlanDeCuentasGlobal"));
    RegistrarVentanaDe<frmInfCotizaciones>(QStringLiteral("frmInfCotizaciones"));
    RegistrarVentanaDe<frmInfTiposDeComprobantes>(QStringLiteral("frmInfTiposDeComprobantes"));
}
