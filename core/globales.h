#pragma once
// Run-wide values set at load and read by every window, and the hand-over slots
// through which dialogs and lookups receive their input and return their result.

#include <QDate>
#include <QString>
#include <array>
#include <memory>

class BaseDatos;

// Selection and paths
inline QString gNombreEmpresa;
inline QString gNombreEjercicio;
inline int gNumeroEjercicio = 0;
inline QString gCodigoEmpresa;  // check value of the company name, as text (Conta.txt CUENTAS)
inline QString gRutaServidor;
inline QString gCodigoCampo;  // workstation code stamped into AsiCabeza.CodCampo
inline long long gCodVer = 0;
inline long long gCodCla = 0;
inline QString gCarpetaEjercicio;
inline QString gArchivoEjercicio;
inline QString gRutaTemporal;
inline QString gCarpetaPrograma;  // program folder (App.Path)
inline QDate gFechaInicioEjercicio;
inline QDate gFechaFinEjercicio;
inline QString gRutaBaseRuta;  // gRutaServidor/Baseruta.db, set by the load

// Open databases. gDbEjercicio has the scratch database attached as schema "temporal".
inline std::shared_ptr<BaseDatos> gDbEjercicio;
// The open company database; throws ErrorOperacion when no year is open. On a long run's
// worker, the run's own connection to it (hilo_corrida.h).
BaseDatos& DbEjercicio();
inline std::shared_ptr<BaseDatos> gDbRutas;
inline std::shared_ptr<BaseDatos> gDbTemporal;

// Database password of the installation (never logged or shown).
inline QString gClaveBase;

// Workstation options (Part of the per-user settings)
inline bool gProximoAsientoSiguiente = true;
inline bool gProximoComprobanteUltimo = false;
inline bool gRetencionesGanancias = false;
inline bool gVistaPreviaComprobantes = false;
inline bool gOrdenarCuentasAsientos = false;
// gOpcionesFuente(1..8): colour, name, size, bold, italic, strikethrough, underline, affect fields
inline std::array<QString, 9> gOpcionesFuente;
// Fixed feature values 0..16, filled by InicializarOpciones; nothing changes them afterwards.
inline std::array<bool, 17> gOpcionesFijas{};
// Skin name of the general parameters (it has no effect).
inline QString gNombreSkin;

// Colours
inline long gColorFondoPrincipal = 0;
inline long gColorFondoFormularios = 0xC0C0C0;
inline long gColorFondoGrillas = 0xFFFFFF;

// Hand-over slots
inline QString gParamIntercambio;
inline QString gParamIntercambio2;
inline std::array<QString, 6> gParamIntercambioExtra;  // used 1 to 5

// Clears the hand-over slots.
void LimpiarIntercambio();

// Resets every run-wide value to its state before the first load (used by tests).
void ReiniciarGlobales();
