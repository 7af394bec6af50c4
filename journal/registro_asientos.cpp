#include "registro_asientos.h"

#include "esquema_asientos.h"
#include "frmActuOcasionales.h"
#include "ventanas.h"

void RegistrarAsientos() {
    RegistrarEsquemaAsientos();
    RegistrarVentana(QStringLiteral("frmActuOcasionales"),
                     [](QWidget* padre) { return new frmActuOcasionales(padre); });
}
