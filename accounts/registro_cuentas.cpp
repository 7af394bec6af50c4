#include "registro_cuentas.h"

#include "esquema_cuentas.h"

// Each family of current-account tables and windows registers itself here.
void RegistrarCuentasCorrientes() {
    RegistrarEsquemaCuentas();
}
