/*
 * Runs the registration routine of each subsystem, schemas and windows alike, in one fixed
 * sequence, and does so at most once per process.
 */
#include "registro.h"

#include "actualizacion.h"
#include "controles.h"
#include "esquema_aplicaciones.h"
#include "esquema_asientos.h"
#include "esquema_impresoras.h"
#include "registro_asientos.h"
#include "registro_cuentas.h"
#include "registro_impuestos.h"
#include "registro_intercambio.h"
#include "registro_libros.h"
#include "registro_maestros.h"
#include "registro_nucleo.h"
#include "registro_tesoreria.h"

void RegistrarSubsistemas() {
    // Set before the calls, so a second or nested call returns at once and nothing is registered
    // twice.
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    RegistrarEsquemaImpresoras();
    RegistrarEsquemaActualizacion();
    RegistrarVentanasNucleo();
    RegistrarMaestros();
    RegistrarAsientos();
    RegistrarEsquemaAplicaciones();
    RegistrarEsquemaControles();
    RegistrarLibros();
    RegistrarImpuestos();
    RegistrarCuentasCorrientes();
    RegistrarTesoreria();
    RegistrarIntercambio();
}
