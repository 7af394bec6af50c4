#include "registro_ejercicios.h"

#include "frmActuEjercicios.h"
#include "frmActuParametros.h"
#include "ventanas.h"

void RegistrarEjercicios() {
    RegistrarVentana(QStringLiteral("frmActuEjercicios"),
                     [](QWidget* padre) { return new frmActuEjercicios(padre); });
    RegistrarVentana(QStringLiteral("frmActuParametros"),
                     [](QWidget* padre) { return new frmActuParametros(padre); });
}
