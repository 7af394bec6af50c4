#include "registro_libros.h"

#include "frmInfListadosMaestros.h"
#include "frmInfMayor.h"
#include "frmInfPlanDeCuentasGlobal.h"
#include "ventanas.h"

void RegistrarLibros() {
    RegistrarVentanaDe<frmInfMayor>(QStringLiteral("frmInfMayor"));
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
