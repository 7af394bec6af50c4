#include "registro_asientos.h"

#include "esquema_asientos.h"
#include "frmActuAsientos.h"
#include "frmActuOcasionales.h"
#include "frmBuscarAsientos.h"
#include "ventanas.h"

void RegistrarAsientos() {
    RegistrarEsquemaAsientos();
    RegistrarVentana(QStringLiteral("frmActuOcasionales"),
                     [](QWidget* padre) { return new frmActuOcasionales(padre); });
    RegistrarVentana(QStringLiteral("frmActuAsientos"), CrearFrmActuAsientos);
    RegistrarVentana(QStringLiteral("frmBuscarAsientos"),
                     [](QWidget* padre) { return new frmBuscarAsientos(padre); });
}
