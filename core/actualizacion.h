#pragma once
// Schema upgrade of a company database: brings a file made by an older version of the program
// to the current schema. Every step reads the database's own catalogue first (names compared
// without regard to case) and changes only what is missing or superfluous, so a current file
// passes unchanged apart from the unit of the financial accounts and the names of the first
// two currencies, which are set every time. The file's schema version is recorded in
// PRAGMA user_version; a file of a later version than the program's is refused.
//
// The parameter queries of older versions (qrySaldoCuenta, qryTotalDebeHaberByAsiento,
// qryAsiRengByCuenta) are functions of consultas.h: there is nothing to create in the file.

#include <QString>

class BaseDatos;

// Upgrades carpeta/archivo (an empty argument stands for gCarpetaEjercicio or
// gArchivoEjercicio). First creates the server's Sociedad and Backup folders and the program's
// Imagenes folder when missing. The year in use is upgraded on its open connection, another
// file on a connection of its own (a busy file is waited for under the retry rule). When the
// file or the routes database does not exist, or the file belongs to a later version of the
// program, a critical message says so and the year in use becomes the test database. A file
// that cannot be opened for another reason, or that lacks the company tables (damaged), is
// named with the reason and left as it is; the year in use does not change. All steps run
// under one retry rule; a Cancel at its prompt abandons the remaining steps and leaves the
// version unrecorded.
void ActualizarEstructuraBase(const QString& carpeta = {}, const QString& archivo = {});

// The upgrade steps on an open database, under one retry rule. True when every step ran and
// the version was recorded; false when the user cancelled at the retry prompt. The caller
// checks the version first (a later version must not be given).
bool ActualizarEsquema(BaseDatos& db);

// Texts of the two refusals (lines separated by "\n").
QString MensajeEjercicioNoEncontrado(const QString& ruta);
QString MensajeEjercicioPosterior(const QString& ruta, int version);

// The table of the exchange log, which the upgrade adds to older files; registered into the
// template so a new year already has it.
inline const char* const kDdlExportaciones =
    "CREATE TABLE IF NOT EXISTS EXPORTACIONES (PROCESO TEXT, ASIENTOD INTEGER, ASIENTOH "
    "INTEGER, FECHAD TEXT, FECHAH TEXT, OBS TEXT)";
void RegistrarEsquemaActualizacion();
