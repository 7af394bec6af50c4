/*
 * Registers the schema of the charts, then their windows under text names, and finally a second
 * entry for each of the two account lookups. That second entry is a factory that takes the filter
 * as a typed value.
 */
#include "registro_plan.h"

#include "esquema_plan.h"
#include "frmActuCentrosDeResultados.h"
#include "frmActuCuentasFinancieras.h"
#include "frmActuPlanDeCuentas.h"
#include "frmActuPlanDeCuentasReflejo.h"
#include "frmBuscarPlanDeCuentas.h"
#include "frmBuscarPlanDeCuentasReflejo.h"
#include "ventanas.h"

void RegistrarPlanDeCuentas() {
    RegistrarEsquemaPlan();
    RegistrarVentanaDe<frmActuPlanDeCuentas>(QStringLiteral("frmActuPlanDeCuentas"));
    RegistrarVentanaDe<frmActuPlanDeCuentasReflejo>(QStringLiteral("frmActuPlanDeCuentasReflejo"));
    RegistrarVentanaDe<frmActuCentrosDeResultados>(QStringLiteral("frmActuCentrosDeResultados"));
    RegistrarVentanaDe<frmActuCuentasFinancieras>(QStringLiteral("frmActuCuentasFinancieras"));
    // Opened by name the lookups read the text form of their filter from gParamIntercambio;
    // the program's own callers hand them the filter as a value.
    RegistrarVentanaDe<frmBuscarPlanDeCuentas>(QStringLiteral("frmBuscarPlanDeCuentas"));
    RegistrarVentanaDe<frmBuscarPlanDeCuentasReflejo>(
        QStringLiteral("frmBuscarPlanDeCuentasReflejo"));
    // The name repeats the one used in the window registration above, so a lookup that is renamed
    // needs both changed. The lambda captures nothing and builds a new window on each call,
    // passing on the filter and the parent it receives.
    RegistrarBusquedaCuentas(QStringLiteral("frmBuscarPlanDeCuentas"),
                             [](const FiltroCuentas& filtro, QWidget* padre) -> QWidget* {
                                 return new frmBuscarPlanDeCuentas(filtro, padre);
                             });
    RegistrarBusquedaCuentas(QStringLiteral("frmBuscarPlanDeCuentasReflejo"),
                             [](const FiltroCuentas& filtro, QWidget* padre) -> QWidget* {
                                 return new frmBuscarPlanDeCuentasReflejo(filtro, padre);
                             });
}
