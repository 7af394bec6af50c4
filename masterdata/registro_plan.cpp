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
    // The lookups read their filter from gParamIntercambio when created.
    RegistrarVentanaDe<frmBuscarPlanDeCuentas>(QStringLiteral("frmBuscarPlanDeCuentas"));
    RegistrarVentanaDe<frmBuscarPlanDeCuentasReflejo>(
        QStringLiteral("frmBuscarPlanDeCuentasReflejo"));
}
