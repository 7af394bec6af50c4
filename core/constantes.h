#pragma once
// Fixed names of the program's files and folders.

#include <QString>

// Extension of every database file of the system (year files, routes, scratch, template).
inline const QString kExtensionBase = QStringLiteral(".db");

inline const QString kArchivoRutas = QStringLiteral("Baseruta") + kExtensionBase;
inline const QString kArchivoTemporal = QStringLiteral("Temporal") + kExtensionBase;
inline const QString kArchivoPrueba = QStringLiteral("Prueba") + kExtensionBase;
inline const QString kArchivoTemplate = QStringLiteral("Template") + kExtensionBase;
inline const QString kArchivoConta = QStringLiteral("Conta.txt");

inline const QString kCarpetaSociedad = QStringLiteral("Sociedad");
inline const QString kCarpetaBackup = QStringLiteral("Backup");
inline const QString kCarpetaTemporal = QStringLiteral("Temporal");
inline const QString kCarpetaImagenes = QStringLiteral("Imagenes");
inline const QString kCarpetaReports = QStringLiteral("Reports");

inline const QString kTituloPrograma = QStringLiteral("Tallyra");

// Schema version written into PRAGMA user_version of company databases.
inline constexpr int kVersionEsquema = 1;
