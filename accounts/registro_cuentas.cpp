#include "registro_cuentas.h"

#include "esquema_cuentas.h"
#include "frmActuAplica.h"
#include "frmActuRecomSaldos.h"
#include "frmBuscarCompPendientes.h"
#include "ventanas.h"

// Each family of current-account tables and windows registers itself here.
void RegistrarCuentasCorrientes() {
    RegistrarEsquemaCuentas();
    RegistrarVentanaDe<frmActuRecomSaldos>(QStringLiteral("frmActuRecomSaldos"));
    RegistrarVentanaDe<frmBuscarCompPendientes>(QStringLiteral("frmBuscarCompPendientes"));
    RegistrarVentanaDe<frmActuAplica>(QStringLiteral("frmActuAplica"));
}
