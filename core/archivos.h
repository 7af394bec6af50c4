#pragma once
// File and folder names: matched without regard to case, and names that become folders or
// files checked so that they never leave their folder.

#include <QString>
#include <QStringList>
#include <functional>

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

// Free bytes of the file system of `carpeta`; -1 when the system cannot tell.
long long EspacioLibre(const QString& carpeta);
// For tests: answers the free bytes of a folder in place of the system (empty: the system).
void InstalarEspacioLibre(std::function<long long(const QString& carpeta)> consulta);
// The room a file of `bytes` needs before it is written: its size, a twentieth more and
// kMargenEspacio.
inline constexpr long long kMargenEspacio = 16LL * 1024 * 1024;
long long EspacioNecesario(long long bytes);
// Whole megabytes of a size as the messages show it ("1.024"), rounded up or down.
QString Megabytes(long long bytes, bool haciaArriba);
