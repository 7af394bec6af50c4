#include "registro_libros.h"

#include "frmInfCompSaldos.h"
#include "frmInfMayor.h"
#include "frmInfSaldosUnificados.h"
#include "frmInfSumasConsolidado.h"
#include "ventanas.h"

void RegistrarLibros() {
    RegistrarVentanaDe<frmInfMayor>(QStringLiteral("frmInfMayor"));
    // Composition of balances; the consolidated trial balance and the unified balances, which
    // no menu item opens.
    RegistrarVentanaDe<frmInfCompSaldos>(QStringLiteral("frmInfCompSaldos"));
    RegistrarVentanaDe<frmInfSumasConsolidado>(QStringLiteral("frmInfSumasConsolidado"));
    RegistrarVentanaDe<frmInfSaldosUnificados>(QStringLiteral("frmInfSaldosUnificados"));
}
