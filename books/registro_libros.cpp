#include "registro_libros.h"

#include "frmInfDiario.h"
#include "frmInfMayor.h"
#include "frmInfSumas.h"
#include "ventanas.h"

void RegistrarLibros() {
    RegistrarVentanaDe<frmInfMayor>(QStringLiteral("frmInfMayor"));
    RegistrarVentanaDe<frmInfSumas>(QStringLiteral("frmInfSumas"));
    RegistrarVentanaDe<frmInfDiario>(QStringLiteral("frmInfDiario"));
    RegistrarVentanaDe<frmInfDiarioResumen>(QStringLiteral("frmInfDiarioResumen"));
    RegistrarVentanaDe<frmInfDiarioCopiativo>(QStringLiteral("frmInfDiarioCopiativo"));
    RegistrarVentanaDe<frmInfDiarioResumenCopiativo>(
        QStringLiteral("frmInfDiarioResumenCopiativo"));
}
