#include "registro_libros.h"

#include "frmInfBalanceAjustado.h"
#include "frmInfBalanceConvertido.h"
#include "frmInfBalanceHistorico.h"
#include "frmInfBalanceHistoricoResumen.h"
#include "frmInfMayor.h"
#include "ventanas.h"

void RegistrarLibros() {
    RegistrarVentanaDe<frmInfMayor>(QStringLiteral("frmInfMayor"));
    RegistrarVentanaDe<frmInfBalanceHistorico>(QStringLiteral("frmInfBalanceHistorico"));
    RegistrarVentanaDe<frmInfBalanceHistoricoResumen>(
        QStringLiteral("frmInfBalanceHistoricoResumen"));
    RegistrarVentanaDe<frmInfBalanceAjustado>(QStringLiteral("frmInfBalanceAjustado"));
    RegistrarVentanaDe<frmInfBalanceConvertido>(QStringLiteral("frmInfBalanceConvertido"));
}
