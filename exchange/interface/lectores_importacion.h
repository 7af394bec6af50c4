#pragma once
// The import list of the interface window and the readers behind its lines.
//
// Every line names its reader; a reader is registered under that name by the part of the
// subsystem that builds it (RegistrarLectoresImportacion at start). A line whose reader is
// not registered does nothing when "..." is pressed, as the VAT-table line always does.

#include <QString>
#include <array>
#include <functional>

class MarcoLectura;

// A reader: takes over the chosen file (full path) into the open year through the frame; the
// variant tells the DOS version where the line gives one ("MOLT6", "OPA21", "OPA6"). It
// reports to the user through the frame (MarcoLectura::Ejecutar).
using LectorImportacion =
    std::function<void(MarcoLectura& marco, const QString& ruta, const QString& variante)>;

void RegistrarLectorImportacion(const QString& nombre, LectorImportacion lector);
// The registered reader of that name; nullptr when none is.
const LectorImportacion* BuscarLectorImportacion(const QString& nombre);
// Removes a registration and gives it back (tests put it back afterwards).
LectorImportacion QuitarLectorImportacion(const QString& nombre);

struct LineaImportacion {
    const char* texto;     // the line as listed (DOS lines 54 characters, Windows lines 52)
    const char* lector;    // its reader's name; nullptr for the lines that import nothing
    const char* variante;  // handed to the reader; "" when the line has none
    bool numeradores;      // the counters are set again after the reader (ActualizarNumeradores)
};

inline constexpr int kLineasImportacion = 36;
// Positions the window acts on by number.
inline constexpr int kLineaTablaIva = 11;      // no reader and no dialog
inline constexpr int kLineaAplicaciones = 15;  // a warning before the question
inline constexpr int kLineaCotizacionesDos = 19;
inline constexpr int kLineaSeparador = 20;
inline constexpr int kUltimaLineaDos = 19;         // above it, Access files
inline constexpr int kUltimaLineaConArchivo = 18;  // up to it, the file-name label

const std::array<LineaImportacion, kLineasImportacion>& LineasImportacion();

// Registers the readers this subsystem builds (the DOS master data, entries and treasury data,
// the master tables and entries of "(Windows)" files).
void RegistrarLectoresImportacion();
