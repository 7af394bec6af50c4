/*
 * Registers the windows of the books subsystem, one call for each window class. The template
 * argument picks the class, and the string, which equals the class name, is the name it is
 * registered under. The compiler does not compare the two, so a renamed class needs its string
 * changed by hand.
 */
#include "registro_libros.h"

#include "frmInfBalanceAjustado.h"
#include "frmInfBalanceConvertido.h"
#include "frmInfBalanceHistorico.h"
#include "frmInfBalanceHistoricoResumen.h"
#include "frmInfCompSaldos.h"
#include "frmInfDiario.h"
#include "frmInfEOAF.h"
#include "frmInfListadosMaestros.h"
#include "frmInfMayor.h"
#include "frmInfPlanDeCuentasGlobal.h"
#include "frmInfSaldosUnificados.h"
#include "frmInfSumas.h"
#include "frmInfSumasConsolidado.h"
#include "ventanas.h"

// A new window needs its class declared by one of the headers above and a call here.
void RegistrarLibros() {
    RegistrarVentanaDe<frmInfMayor>(QStringLiteral("frmInfMayor"));
    RegistrarVentanaDe<frmInfSumas>(QStringLiteral("frmInfSumas"));
    RegistrarVentanaDe<frmInfDiario>(QStringLiteral("frmInfDiario"));
    // This class and the two copiativo ones below have no header of their own name above, unlike
    // frmInfDiario.
    RegistrarVentanaDe<frmInfDiarioResumen>(QStringLiteral("frmInfDiarioResumen"));
    RegistrarVentanaDe<frmInfDiarioCopiativo>(QStringLiteral("frmInfDiarioCopiativo"));
    RegistrarVentanaDe<frmInfDiarioResumenCopiativo>(
        QStringLiteral("frmInfDiarioResumenCopiativo"));
    // Listings of master data.
    RegistrarVentanaDe<frmInfCentrosDeResultados>(QStringLiteral("frmInfCentrosDeResultados"));
    // Among the listings of master data, the global chart of accounts is the one with a header of
    // its own name in the list above.
    RegistrarVentanaDe<frmInfCuentasFinancieras>(QStringLiteral("frmInfCuentasFinancieras"));
    RegistrarVentanaDe<frmInfPlanDeCuentasReflejo>(QStringLiteral("frmInfPlanDeCuentasReflejo"));
    RegistrarVentanaDe<frmInfPlanDeCuentasIntegrado>(
        QStringLiteral("frmInfPlanDeCuentasIntegrado"));
    RegistrarVentanaDe<frmInfPlanDeCuentasGlobal>(QStringLiteral("frmInfPlanDeCuentasGlobal"));
    RegistrarVentanaDe<frmInfCotizaciones>(QStringLiteral("frmInfCotizaciones"));
    RegistrarVentanaDe<frmInfTiposDeComprobantes>(QStringLiteral("frmInfTiposDeComprobantes"));
    // Composition of balances; the consolidated trial balance and the unified balances, which
    // no menu item opens.
    RegistrarVentanaDe<frmInfCompSaldos>(QStringLiteral("frmInfCompSaldos"));
    RegistrarVentanaDe<frmInfSumasConsolidado>(QStringLiteral("frmInfSumasConsolidado"));
    RegistrarVentanaDe<frmInfSaldosUnificados>(QStringLiteral("frmInfSaldosUnificados"));
    RegistrarVentanaDe<frmInfEOAF>(QStringLiteral("frmInfEOAF"));
    // From here on each class has a header of its own name above, so a window can be added or
    // dropped as one include and one call.
    RegistrarVentanaDe<frmInfBalanceHistorico>(QStringLiteral("frmInfBalanceHistorico"));
    RegistrarVentanaDe<frmInfBalanceHistoricoResumen>(
        QStringLiteral("frmInfBalanceHistoricoResumen"));
    RegistrarVentanaDe<frmInfBalanceAjustado>(QStringLiteral("frmInfBalanceAjustado"));
    RegistrarVentanaDe<frmInfBalanceConvertido>(QStringLiteral("frmInfBalanceConvertido"));
}
