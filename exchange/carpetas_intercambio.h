#pragma once
// Where the backups and the entry packages of the loaded company and year go, and the folder
// steps that each backup, restore, export and import run begins with. The user chooses a
// folder; beneath it the paths are
//   <folder>/Tallyra Backup-<company>/<year>.zip
//   <folder>/Tallyra Exportación-<company>/<year>/Exportar.zip
// and the package database is worked on in
//   <program folder>/Temporal/Tallyra Exportación-<company>/<year>/Exportar.db
// Existing folders and files are found without regard to case.

#include <QString>

inline const QString kPrefijoCarpetaBackup = QStringLiteral("Tallyra Backup-");
inline const QString kPrefijoCarpetaExportacion = QStringLiteral("Tallyra Exportación-");
inline const QString kArchivoZipPaquete = QStringLiteral("Exportar.zip");
inline const QString kNombreBasePaquete = QStringLiteral("Exportar");

// The question before every run (OK and Cancel, exclamation icon).
inline const QString kTextoPulsarAceptar = QStringLiteral("Pulsar [Aceptar] para comenzar");
inline const QString kTextoDiscoLleno = QStringLiteral("Error: El disco puede estar lleno.");

// Closing words of the refusals: "No se ha podido realizar " and what.
inline const QString kTextoNoSePudoRealizar = QStringLiteral("No se ha podido realizar ");
inline const QString kOperacionBackup = QStringLiteral("el Backup.");
inline const QString kOperacionRestauracion = QStringLiteral("la Restauración.");
inline const QString kOperacionExportacion = QStringLiteral("la Exportación.");
inline const QString kOperacionImportacion = QStringLiteral("la Importación.");
// The export and the import name themselves without the full stop when a folder cannot be made.
inline const QString kOperacionCarpetaExportacion = QStringLiteral("la Exportación");
inline const QString kOperacionCarpetaImportacion = QStringLiteral("la Importación");

// The paths of the loaded company (gNombreEmpresa) and year (gNombreEjercicio) under `carpeta`.
QString CarpetaBackup(const QString& carpeta);
QString RutaBackup(const QString& carpeta);
QString CarpetaPaquete(const QString& carpeta);
QString RutaPaquete(const QString& carpeta);
// The work folder of the package and the package database in it (under gCarpetaPrograma).
QString CarpetaTrabajoPaquete();
QString RutaBasePaquete();

// The look-up of the chosen folder before anything is read or written there: empty when it is a
// folder that can be read, else why not.
QString ProblemaCarpeta(const QString& carpeta);
// The refusal of a failed look-up: the reason, a line break, "No se ha podido realizar " and the
// operation (exclamation).
void MostrarProblemaCarpeta(const QString& problema, const QString& operacion);

// Creates a folder and the folders above it that are missing. True when it exists afterwards;
// otherwise the refusal is shown: "Error: El disco puede estar lleno." for a full disk, else the
// error number, a blank, its description, ". ", a line break, "No se ha podido realizar " and
// the operation (exclamation).
bool CrearCarpetaIntercambio(const QString& carpeta, const QString& operacion);

// A system error number in words.
QString DescripcionErrorSistema(int numero);
