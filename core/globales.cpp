#include "globales.h"

#include "basedatos.h"
#include "configuracion.h"
#include "hilo_corrida.h"
#include "reintento.h"

BaseDatos& DbEjercicio() {
    // A run's worker works on a connection of its own.
    if (!EnHiloVentanas())
        if (const std::shared_ptr<BaseDatos> propia = ConexionEjercicioCorrida()) return *propia;
    if (!gDbEjercicio) throw ErrorOperacion(0, QStringLiteral("No hay un ejercicio abierto"));
    return *gDbEjercicio;
}

void LimpiarIntercambio() {
    gParamIntercambio.clear();
    gParamIntercambio2.clear();
    for (auto& s : gParamIntercambioExtra) s.clear();
}

void ReiniciarGlobales() {
    // The long runs' kept connections belong to the year being forgotten.
    SoltarConexionesCorridas();
    // The settings store may have moved (tests and benchmarks point it elsewhere first).
    OlvidarOpcionesLeidas();
    gNombreEmpresa.clear();
    gNombreEjercicio.clear();
    gNumeroEjercicio = 0;
    gCodigoEmpresa.clear();
    gRutaServidor.clear();
    gCodigoCampo.clear();
    gCodVer = 0;
    gCodCla = 0;
    gCarpetaEjercicio.clear();
    gArchivoEjercicio.clear();
    gRutaTemporal.clear();
    gCarpetaPrograma.clear();
    gFechaInicioEjercicio = QDate();
    gFechaFinEjercicio = QDate();
    gRutaBaseRuta.clear();
    gOpcionesFijas.fill(false);
    gNombreSkin.clear();
    gDbEjercicio.reset();
    gDbRutas.reset();
    gDbTemporal.reset();
    gClaveBase.clear();
    gProximoAsientoSiguiente = true;
    gProximoComprobanteUltimo = false;
    gRetencionesGanancias = false;
    gVistaPreviaComprobantes = false;
    gOrdenarCuentasAsientos = false;
    for (auto& s : gOpcionesFuente) s.clear();
    gColorFondoPrincipal = 0;
    gColorFondoFormularios = 0xC0C0C0;
    gColorFondoGrillas = 0xFFFFFF;
    LimpiarIntercambio();
}
