#pragma once
// The database password is a setting of the installation, kept in the program folder's
// "Instalacion.ini", readable and writable by its owner only. It is never logged or shown.

#include <QString>

QString ArchivoInstalacion(const QString& carpetaPrograma);
// Reads the password into gClaveBase; false when the file or the value is missing.
bool LeerClaveInstalacion(const QString& carpetaPrograma);
bool GrabarClaveInstalacion(const QString& carpetaPrograma, const QString& clave);
