#include "claveinstalacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "archivos.h"
#include "globales.h"

namespace {
const QString kClave = QStringLiteral("Base de datos/Clave");
}

QString ArchivoInstalacion(const QString& carpetaPrograma) {
    return BuscarArchivo(carpetaPrograma, QStringLiteral("Instalacion.ini"));
}

bool LeerClaveInstalacion(const QString& carpetaPrograma) {
    const QString archivo = ArchivoInstalacion(carpetaPrograma);
    if (!QFileInfo::exists(archivo)) return false;
    QSettings s(archivo, QSettings::IniFormat);
    const QString clave = s.value(kClave).toString();
    if (clave.isEmpty()) return false;
    gClaveBase = clave;
    return true;
}

bool GrabarClaveInstalacion(const QString& carpetaPrograma, const QString& clave) {
    const QString archivo = ArchivoInstalacion(carpetaPrograma);
    {
        QFile f(archivo);
        if (!f.open(QIODevice::ReadWrite)) return false;
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QSettings s(archivo, QSettings::IniFormat);
    s.setValue(kClave, clave);
    s.sync();
    return s.status() == QSettings::NoError;
}
