#pragma once
// File and folder names: matched without regard to case, and names that become folders or
// files checked so that they never leave their folder.

#include <QString>
#include <QStringList>

// Joins a folder and a name, using the existing entry whose name matches without regard to
// case when there is one (else the name as given).
QString BuscarArchivo(const QString& carpeta, const QString& nombre);
bool ExisteArchivo(const QString& carpeta, const QString& nombre);
// Joins a folder and several names, each matched without regard to case or blanks at its
// ends against the entries of the folder reached so far (an empty name leaves an empty
// segment, as it is written).
QString BuscarRuta(const QString& carpeta, const QStringList& nombres);

// True when `nombre` can be used as one folder or file name: not empty, not "." or "..",
// no path separators, no characters invalid in file names (: * ? " < > |), no control
// characters. `motivo` receives why not.
bool NombreSeguroCarpeta(const QString& nombre, QString* motivo = nullptr);

// Writes a whole file through a temporary one and a rename: a failed write leaves the old file
// whole. The reason in `error` when it fails.
bool GuardarArchivo(const QString& ruta, const QByteArray& datos, QString* error = nullptr);
// Copies a file, replacing the target. False on failure. Never for a database file that a
// connection of this process may hold (copia_base.h says why and what to use instead).
bool CopiarArchivo(const QString& origen, const QString& destino);
// Renames a file in one step, replacing `a` when it exists (the system's rename); the reason
// in `error` when it fails.
bool RenombrarArchivo(const QString& de, const QString& a, QString* error = nullptr);
// Removes a database file and its rollback journal.
void BorrarArchivoBase(const QString& ruta);
