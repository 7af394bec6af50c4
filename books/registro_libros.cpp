#include "registro_libros.h"

#include "frmInfEOAF.h"
#include "frmInfMayor.h"
#include "ventanas.h"

void RegistrarLibros() {
    RegistrarVentanaDe<frmInfMayor>(QStringLiteral("frmInfMayor"));
    RegistrarVentanaDe<frmInfEOAF>(QStringLiteral("frmInfEOAF"));
}
