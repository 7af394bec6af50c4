#pragma once
// The routes database (RUTAS: one row per fiscal year of any company), the scratch database
// of the workstation and the opening of the year's company database.

#include <QString>
#include <memory>

class BaseDatos;

// DDL of the routes table.
extern const char* const kDdlRutas;

// Opens the database at the path shared and read-write with the password and lets it go.
// On failure shows the error's description in a critical message and returns false.
bool ProbarAbrirBase(const QString& ruta, const QString& clave);

// Path of the year's folder (or file) from its RUTAS row; empty when there is no row or the
// row names a company or year that cannot be a folder name. A Null column counts as empty.
QString RutaEjercicio(int numero, bool conArchivo);

// Sets gCarpetaEjercicio, gArchivoEjercicio and gNombreEjercicio from the RUTAS row.
bool CargarRutaEjercicio(int numero);

// EJERCICIO of the row with that company and year name, compared without regard to case or
// trailing blanks; -1 when there is none or it is Null.
int BuscarNumeroEjercicio(const QString& empresa, const QString& ejercicio);

// Creates gRutaServidor/Baseruta.db with RUTAS when no file of that name exists (any case).
// Failures are shown as a critical message.
void CrearBaseRuta();
// Creates a routes database at a given path (used by CrearBaseRuta and the installation).
void CrearBaseRutaEn(const QString& ruta, const QString& clave);

// Adds a RUTAS row after checking that the company and year names are safe folder names.
// Throws ErrorOperacion on a bad name or a database error.
void AgregarRuta(BaseDatos& rutas, int numero, const QString& empresa, const QString& ejercicio);

// Steps of the opening at load:
// the scratch database: created anew unless it is still open from an earlier load (a year
// switch), in which case the existing file and its work tables are used again.
void PrepararBaseTemporal();
// the routes database into gDbRutas (throws ErrorOperacion).
void AbrirBaseRutas();
// a company database into gDbEjercicio with the scratch database attached as "temporal"
// (throws ErrorOperacion).
void AbrirBaseEjercicio(const QString& ruta);
// Opens a company database on its own connection with a scratch database attached.
std::shared_ptr<BaseDatos> AbrirBaseEmpresa(const QString& ruta, const QString& clave,
                                            const QString& rutaTemporal);

QString RutaBaseRutas();  // gRutaServidor/Baseruta.db (existing file of any case)
