#include "registro.h"

#include "esquema_asientos.h"
#include "registro_maestros.h"

void RegistrarSubsistemas() {
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    RegistrarMaestros();
    RegistrarEsquemaAsientos();
}
