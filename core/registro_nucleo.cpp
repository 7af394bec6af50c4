/*
 * Calls InstalarAccesibilidad first, then registers three window classes, each under a literal
 * equal to its class name, which a class rename does not update.
 */
#include "registro_nucleo.h"

#include "accesibilidad.h"
#include "frmActuImpresorasMatriciales.h"
#include "frmActuPropiedades.h"
#include "frmErrorBase.h"
#include "ventanas.h"

void RegistrarVentanasNucleo() {
    InstalarAccesibilidad();
    RegistrarVentanaDe<frmActuPropiedades>(QStringLiteral("frmActuPropiedades"));
    RegistrarVentanaDe<frmActuImpresorasMatriciales>(
        QStringLiteral("frmActuImpresorasMatriciales"));
    RegistrarVentanaDe<frmErrorBase>(QStringLiteral("frmErrorBase"));
}
