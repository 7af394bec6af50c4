/*
 * Ties two window classes to the text names under which they can be opened.
 */
#include "registro_ejercicios.h"

#include "frmActuEjercicios.h"
#include "frmActuParametros.h"
#include "ventanas.h"

void RegistrarEjercicios() {
    RegistrarVentanaDe<frmActuEjercicios>(QStringLiteral("frmActuEjercicios"));
    RegistrarVentanaDe<frmActuParametros>(QStringLiteral("frmActuParametros"));
}
