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
// Imagenes folder when missing. The file is opened on a connection of its own with gClaveBase,
// together with the routes database; when either cannot be opened, or the file belongs to a
// later version of the program, a critical message says so and the year in use becomes the
// test database (gCarpetaEjercicio, gArchivoEjercicio, gNombreEjercicio and gDbEjercicio, with
// the scratch database attached). All steps run under one retry rule; a Cancel at its prompt
// abandons the remaining steps and leaves the version unrecorded.
void ActualizarEstructuraBase(const QString& carpeta = {}, const QString& archivo = {});

// The upgrade steps on an open database, under one retry rule. True when every step ran and
// the version was recorded; false when the user cancelled at the retry prompt. The caller
// checks the version first (a later version must not be given).
bool ActualizarEsquema(BaseDatos& db);

// Texts of the two refusals (lines separated by "\n").
QString MensajeEjercicioNoEncontrado(const QString& ruta);
QString MensajeEjercicioPosterior(const QString& ruta, int version);

inline const QString kNombreEjercicioPrueba = QStringLiteral("Este ejercicio es de PRUEBA");
