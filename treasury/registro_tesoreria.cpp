/*
 * Registers the treasury table schema first, then three window classes, each under a text key
 * equal to its class name.
 */
#include "registro_tesoreria.h"

#include "esquema_tesoreria.h"
#include "frmActuConciliacion.h"
#include "frmActuConciliacionOp.h"
#include "frmInfMovFinan.h"
#include "ventanas.h"

void RegistrarTesoreria() {
    RegistrarEsquemaTesoreria();
    RegistrarVentanaDe<frmInfMovFinan>(QStringLiteral("frmInfMovFinan"));
    RegistrarVentanaDe<frmActuConciliacion>(QStringLiteral("frmActuConciliacion"));
    RegistrarVentanaDe<frmActuConciliacionOp>(QStringLiteral("frmActuConciliacionOp"));
}
