#include "registro_asientos.h"

#include "esquema_asientos.h"
#include "frmActuAsientos.h"
#include "frmActuOcasionales.h"
#include "frmBuscarAsientos.h"
#include "ventanas.h"

void RegistrarAsientos() {
    RegistrarEsquemaAsientos();
    RegistrarVentanaDe<frmActuOcasionales>(QStringLiteral("frmActuOcasionales"));
    RegistrarVentanaDe<frmActuAsientos>(QStringLiteral("frmActuAsientos"));
    RegistrarVentanaDe<frmBuscarAsientos>(QStringLiteral("frmBuscarAsientos"));
}
