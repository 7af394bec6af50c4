#pragma once
// The database password is a setting of the installation, kept in the program folder's
// "Instalacion.ini", readable and writable by its owner only. It is never logged or shown.
//
// The maintenance password (7 digits) guards the write-back to the DOS files and the
// maintenance console. The same file keeps only a salted verifier of it (never the value);
// it is set with "tallyra-instalar --clave-mantenimiento CARPETA_PROGRAMA". While none is set,
// no answer opens the guarded operations.

#include <QString>

QString ArchivoInstalacion(const QString& carpetaPrograma);
// Reads the password into gClaveBase; false when the file or the value is missing.
bool LeerClaveInstalacion(const QString& carpetaPrograma);
bool GrabarClaveInstalacion(const QString& carpetaPrograma, const QString& clave);

// True for a maintenance password as the installation accepts it: exactly 7 digits.
bool ClaveMantenimientoValida(const QString& clave);
// Stores the verifier of `clave` (which must be valid) in the installation's file; false when
// the file cannot be written.
bool GrabarClaveMantenimiento(const QString& carpetaPrograma, const QString& clave);
// True when the installation has a maintenance password set.
bool HayClaveMantenimiento(const QString& carpetaPrograma);
// True when `respuesta` is the maintenance password; false when none is set or the answer is
// empty.
bool ComprobarClaveMantenimiento(const QString& carpetaPrograma, const QString& respuesta);
