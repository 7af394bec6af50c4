#include "registro_cuentas.h"

#include "esquema_cuentas.h"
#include "frmActuRecomSaldos.h"
#include "ventanas.h"

// Each family of current-account tables and windows registers itself here.
void RegistrarCuentasCorrientes() {
    RegistrarEsquemaCuentas();
    RegistrarVentanaDe<frmActuRecomSaldos>(QStringLiteral("frmActuRecomSaldos"));
}
