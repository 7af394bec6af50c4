#pragma once
// The routes database (RUTAS: one row per fiscal year of any company), the scratch database
// of the workstation and the opening of the year's company database.

#include <QString>
#include <memory>

#include "reintento.h"

class BaseDatos;

// DDL of the routes table.
extern const char* const kDdlRutas;

// Opens a database shared and read-write with the password. A file held by another
// workstation is waited for under the retry rule (quietly, then Retry/Cancel); any other
// failure shows its own message: a damaged or foreign file names itself and points to the
// repair window, the rest show the error's description (critical). nullptr when it did not
// open (also after a Cancel).
std::shared_ptr<BaseDatos> AbrirBaseMostrandoError(const QString& ruta, const QString& clave);
// The same, letting the database go again: true when it opened.
bool ProbarAbrirBase(const QString& ruta, const QString& clave);

// A database of the load, opened under the retry rule for busy files. Throws ErrorOperacion
// for any other failure and for a Cancel at the prompt (`cancelado` then true).
std::shared_ptr<BaseDatos> AbrirBaseEsperando(const QString& ruta, const QString& clave,
                                              bool* cancelado = nullptr);

// The test database takes the year's place: gCarpetaEjercicio, gArchivoEjercicio,
// gNombreEjercicio and gDbEjercicio (with the scratch database attached). The message, when
// given, shows first. False when the test database cannot be opened either (its error shown).
bool UsarEjercicioPrueba(const QString& mensaje);
inline const QString kNombreEjercicioPrueba = QStringLiteral("Este ejercicio es de PRUEBA");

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
// switch), in which case the existing file and its work tables are used again. Throws
// ErrorOperacion naming the scratch database when it cannot be made or opened.
void PrepararBaseTemporal();
// The message for a scratch database that cannot be used.
QString MensajeBaseTemporal(const ErrorOperacion& e);
// the routes database into gDbRutas (throws ErrorOperacion).
void AbrirBaseRutas();
// a company database into gDbEjercicio with the scratch database attached as "temporal"
// (throws ErrorOperacion).
void AbrirBaseEjercicio(const QString& ruta);
// An open company database becomes gDbEjercicio, with the scratch database attached.
void UsarBaseEjercicio(std::shared_ptr<BaseDatos> db);
// Opens a company database on its own connection with a scratch database attached.
std::shared_ptr<BaseDatos> AbrirBaseEmpresa(const QString& ruta, const QString& clave,
                                            const QString& rutaTemporal);

QString RutaBaseRutas();  // gRutaServidor/Baseruta.db (existing file of any case)
