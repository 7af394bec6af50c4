#include "registro_plan.h"

#include "esquema_plan.h"
#include "frmActuCentrosDeResultados.h"
#include "frmActuCuentasFinancieras.h"
#include "frmActuPlanDeCuentas.h"
#include "frmActuPlanDeCuentasReflejo.h"
#include "frmBuscarPlanDeCuentas.h"
#include "frmBuscarPlanDeCuentasReflejo.h"
#include "ventanas.h"

namespace {

// Windows opened through the registry belong to nobody else: they go when they close.
template <class Ventana>
void Registrar(const char* nombre) {
    RegistrarVentana(QString::fromLatin1(nombre), [](QWidget* padre) -> QWidget* {
        auto* v = new Ventana(padre);
        v->setAttribute(Qt::WA_DeleteOnClose);
        return v;
    });
}

}  // namespace

void RegistrarPlanDeCuentas() {
    RegistrarEsquemaPlan();
    Registrar<frmActuPlanDeCuentas>("frmActuPlanDeCuentas");
    Registrar<frmActuPlanDeCuentasReflejo>("frmActuPlanDeCuentasReflejo");
    Registrar<frmActuCentrosDeResultados>("frmActuCentrosDeResultados");
    Registrar<frmActuCuentasFinancieras>("frmActuCuentasFinancieras");
    // The lookups read their filter from gParamIntercambio when created.
    Registrar<frmBuscarPlanDeCuentas>("frmBuscarPlanDeCuentas");
    Registrar<frmBuscarPlanDeCuentasReflejo>("frmBuscarPlanDeCuentasReflejo");
}
