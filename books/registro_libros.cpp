#include "registro_libros.h"

#include "frmInfMayor.h"
#include "ventanas.h"

void RegistrarLibros() {
    RegistrarVentanaDe<frmInfMayor>(QStringLiteral("frmInfMayor"));
}
