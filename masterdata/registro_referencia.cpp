/*
 * Registers the reference schema first and then eight windows, each under a text key equal to its
 * class name. The compiler cannot check a key against its class, so renaming a window means
 * changing both halves of its line, and a new window needs a line of its own here.
 */
#include "registro_referencia.h"

#include "esquema_referencia.h"
#include "frmActuCotizaciones.h"
#include "frmActuDefinirComprobantes.h"
#include "frmActuDefinirRangos.h"
#include "frmActuIndices.h"
#include "frmActuModelosDeAsientos.h"
#include "frmActuMonedas.h"
#include "frmActuNumeros.h"
#include "frmActuTiposDeComprobante.h"
#include "ventanas.h"

void RegistrarReferencia() {
    RegistrarEsquemaReferencia();
    RegistrarVentanaDe<frmActuMonedas>(QStringLiteral("frmActuMonedas"));
    RegistrarVentanaDe<frmActuCotizaciones>(QStringLiteral("frmActuCotizaciones"));
    RegistrarVentanaDe<frmActuIndices>(QStringLiteral("frmActuIndices"));
    RegistrarVentanaDe<frmActuTiposDeComprobante>(QStringLiteral("frmActuTiposDeComprobante"));
    RegistrarVentanaDe<frmActuDefinirComprobantes>(QStringLiteral("frmActuDefinirComprobantes"));
    RegistrarVentanaDe<frmActuModelosDeAsientos>(QStringLiteral("frmActuModelosDeAsientos"));
    RegistrarVentanaDe<frmActuNumeros>(QStringLiteral("frmActuNumeros"));
    RegistrarVentanaDe<frmActuDefinirRangos>(QStringLiteral("frmActuDefinirRangos"));
}
