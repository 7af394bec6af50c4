#include "registro_maestros.h"

#include "esquema_maestros.h"
#include "registro_ejercicios.h"
#include "registro_plan.h"
#include "registro_referencia.h"

// Each family of master tables registers its DDL and windows here.
void RegistrarMaestros() {
    RegistrarEsquemaMaestros();
    RegistrarPlanDeCuentas();
    RegistrarEjercicios();
    RegistrarReferencia();
}
