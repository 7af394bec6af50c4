#pragma once
// File and folder names: matched without regard to case, and names that become folders or
// files checked so that they never leave their folder.

#include <QString>

// Joins a folder and a name, using the existing entry whose name matches without regard to
// case when there is one (else the name as given).
QString BuscarArchivo(const QString& carpeta, const QString& nombre);
bool ExisteArchivo(const QString& carpeta, const QString& nombre);

// True when `nombre` can be used as one folder or file name: not empty, not "." or "..",
// no path separators, no characters invalid in file names (: * ? " < > |), no control
// characters. `motivo` receives why not.
bool NombreSeguroCarpeta(const QString& nombre, QString* motivo = nullptr);

// Copies a file, replacing the target. False on failure.
bool CopiarArchivo(const QString& origen, const QString& destino);
