/*
 * Registers the journal's schema and then its windows, each window class under a text key, in a
 * single call.
 */
#include "registro_asientos.h"

#include "esquema_asientos.h"
#include "frmActuAsiAper.h"
#include "frmActuAsientoCierre.h"
#include "frmActuAsientos.h"
#include "frmActuOcasionales.h"
#include "frmBuscarAsientos.h"
#include "frmInfCompTransportados.h"
#include "frmRenumerarAsientos.h"
#include "frmRenumerarComprobantes.h"
#include "frmTraerSaldos.h"
#include "ventanas.h"
#include "ventanas_control.h"

void RegistrarAsientos() {
    RegistrarEsquemaAsientos();
    // Each key repeats the class name, and nothing here checks that the two agree: renaming a
    // class means changing both the template argument and the string.
    RegistrarVentanaDe<frmActuOcasionales>(QStringLiteral("frmActuOcasionales"));
    RegistrarVentanaDe<frmActuAsientos>(QStringLiteral("frmActuAsientos"));
    RegistrarVentanaDe<frmBuscarAsientos>(QStringLiteral("frmBuscarAsientos"));
    RegistrarVentanaDe<frmActuAsientoCierre>(QStringLiteral("frmActuAsientoCierre"));
    RegistrarVentanaDe<frmActuAsiAper>(QStringLiteral("frmActuAsiAper"));
    RegistrarVentanaDe<frmRenumerarAsientos>(QStringLiteral("frmRenumerarAsientos"));
    RegistrarVentanaDe<frmRenumerarComprobantes>(QStringLiteral("frmRenumerarComprobantes"));
    RegistrarVentanaDe<frmTraerSaldos>(QStringLiteral("frmTraerSaldos"));
    RegistrarVentanaDe<frmInfCompTransportados>(QStringLiteral("frmInfCompTransportados"));
    // Control reports.
    RegistrarVentanaDe<frmInfControlAsientosIVA>(QStringLiteral("frmInfControlAsientosIVA"));
    // The control reports have no headers named after them among the includes above, unlike the
    // windows registered before them. A report left out of this list is not registered by this
    // call, even though its class still compiles.
    RegistrarVentanaDe<frmInfControlAsientosIB>(QStringLiteral("frmInfControlAsientosIB"));
    RegistrarVentanaDe<frmInfControlBalanceo>(QStringLiteral("frmInfControlBalanceo"));
    RegistrarVentanaDe<frmInfControlAsientosCuenta>(QStringLiteral("frmInfControlAsientosCuenta"));
    RegistrarVentanaDe<frmInfControlComp>(QStringLiteral("frmInfControlComp"));
    RegistrarVentanaDe<frmInfControlAsientos>(QStringLiteral("frmInfControlAsientos"));
    RegistrarVentanaDe<frmInfMovRegis>(QStringLiteral("frmInfMovRegis"));
}
