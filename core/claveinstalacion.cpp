/*
 * Keeps two passwords in one INI file of the program folder: the database password as text, and
 * the maintenance password as a salt, an iteration count and a derived verifier. The writers first
 * prepare the file and its permissions, then store through QSettings and return its status. The
 * readers check that the file exists and treat empty values as no password set. A successful read
 * of the database password leaves it in gClaveBase.
 */
#include "claveinstalacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <optional>

#include "archivos.h"
#include "clave.h"
#include "globales.h"

namespace {
const QString kClave = QStringLiteral("Base de datos/Clave");
const QString kSalMantenimiento = QStringLiteral("Mantenimiento/Sal");
const QString kIteracionesMantenimiento = QStringLiteral("Mantenimiento/Iteraciones");
const QString kVerificadorMantenimiento = QStringLiteral("Mantenimiento/Verificador");

// The installation's file, made readable and writable by its owner only (created when missing).
bool PrepararArchivo(const QString& archivo) {
    QFile f(archivo);
    // ReadWrite creates a missing file and does not truncate an existing one, so settings already
    // stored survive. The permissions are set before the caller writes its value.
    if (!f.open(QIODevice::ReadWrite)) return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

std::optional<VerificadorClave> VerificadorMantenimiento(const QString& carpetaPrograma) {
    const QString archivo = ArchivoInstalacion(carpetaPrograma);
    if (!QFileInfo::exists(archivo)) return std::nullopt;
    QSettings s(archivo, QSettings::IniFormat);
    VerificadorClave v;
    v.sal = QByteArray::fromBase64(s.value(kSalMantenimiento).toByteArray());
    v.iteraciones = s.value(kIteracionesMantenimiento).toInt();
    v.verificador = QByteArray::fromBase64(s.value(kVerificadorMantenimiento).toByteArray());
    // An absent key decodes to an empty array, so lacking either value counts as no password set.
    if (v.sal.isEmpty() || v.verificador.isEmpty()) return std::nullopt;
    return v;
}
}  // namespace

QString ArchivoInstalacion(const QString& carpetaPrograma) {
    return BuscarArchivo(carpetaPrograma, QStringLiteral("Instalacion.ini"));
}

bool LeerClaveInstalacion(const QString& carpetaPrograma) {
    const QString archivo = ArchivoInstalacion(carpetaPrograma);
    if (!QFileInfo::exists(archivo)) return false;
    QSettings s(archivo, QSettings::IniFormat);
    const QString clave = s.value(kClave).toString();
    // An empty stored value counts as missing, and gClaveBase keeps what it held.
    if (clave.isEmpty()) return false;
    gClaveBase = clave;
    return true;
}

bool GrabarClaveInstalacion(const QString& carpetaPrograma, const QString& clave) {
    const QString archivo = ArchivoInstalacion(carpetaPrograma);
    if (!PrepararArchivo(archivo)) return false;
    QSettings s(archivo, QSettings::IniFormat);
    s.setValue(kClave, clave);
    // Forces the write now; left to the destructor, a failure would come too late for the returned
    // status.
    s.sync();
    return s.status() == QSettings::NoError;
}

bool ClaveMantenimientoValida(const QString& clave) {
    if (clave.size() != 7) return false;
    // Compared with the ASCII range because QChar::isDigit also accepts the digits of other
    // scripts.
    for (QChar c : clave)
        if (c < u'0' || c > u'9') return false;
    return true;
}

bool GrabarClaveMantenimiento(const QString& carpetaPrograma, const QString& clave) {
    if (!ClaveMantenimientoValida(clave)) return false;
    const QString archivo = ArchivoInstalacion(carpetaPrograma);
    if (!PrepararArchivo(archivo)) return false;
    const VerificadorClave v = CrearVerificador(clave);
    QSettings s(archivo, QSettings::IniFormat);
    s.setValue(kSalMantenimiento, QString::fromLatin1(v.sal.toBase64()));
    s.setValue(kIteracionesMantenimiento, v.iteraciones);
    s.setValue(kVerificadorMantenimiento, QString::fromLatin1(v.verificador.toBase64()));
    s.sync();
    return s.status() == QSettings::NoError;
}

bool HayClaveMantenimiento(const QString& carpetaPrograma) {
    return VerificadorMantenimiento(carpetaPrograma).has_value();
}

bool ComprobarClaveMantenimiento(const QString& carpetaPrograma, const QString& respuesta) {
    if (respuesta.isEmpty()) return false;
    const auto v = VerificadorMantenimiento(carpetaPrograma);
    // The && keeps *v from being read when there is no verifier.
    return v && ComprobarClave(respuesta, *v);
}
