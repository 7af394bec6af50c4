/*
 * Turns the loaded company and year into backup and package paths, and checks or creates the
 * folders that a run needs. The path functions read gNombreEmpresa and gNombreEjercicio at each
 * call, so the same folder gives another path once another year is loaded. ProblemaCarpeta only
 * returns a reason, which the caller can pass on to MostrarProblemaCarpeta, while
 * CrearCarpetaIntercambio shows its own refusal.
 */
#include "carpetas_intercambio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "archivos.h"
#include "constantes.h"
#include "globales.h"
#include "mensajes.h"

QString CarpetaBackup(const QString& carpeta) {
    return BuscarRuta(carpeta, {kPrefijoCarpetaBackup + gNombreEmpresa});
}

// The year is the file's name here, but a folder in the package paths: "Sur" and "2024" under
// /media/usb give /media/usb/Tallyra Backup-Sur/2024.zip.
QString RutaBackup(const QString& carpeta) {
    return BuscarRuta(carpeta, {kPrefijoCarpetaBackup + gNombreEmpresa,
                                gNombreEjercicio + QStringLiteral(".zip")});
}

QString CarpetaPaquete(const QString& carpeta) {
    return BuscarRuta(carpeta, {kPrefijoCarpetaExportacion + gNombreEmpresa, gNombreEjercicio});
}

QString RutaPaquete(const QString& carpeta) {
    return BuscarRuta(carpeta, {kPrefijoCarpetaExportacion + gNombreEmpresa, gNombreEjercicio,
                                kArchivoZipPaquete});
}

QString CarpetaTrabajoPaquete() {
    return BuscarRuta(
        gCarpetaPrograma,
        {kCarpetaTemporal, kPrefijoCarpetaExportacion + gNombreEmpresa, gNombreEjercicio});
}

QString RutaBasePaquete() {
    return BuscarArchivo(CarpetaTrabajoPaquete(), kNombreBasePaquete + kExtensionBase);
}

// The first test that fails gives the reason, so existence comes before isDir: a missing folder is
// not reported as something that is no folder.
QString ProblemaCarpeta(const QString& carpeta) {
    if (carpeta.trimmed().isEmpty()) return QStringLiteral("No se ha elegido la carpeta.");
    const QFileInfo fi(carpeta);
    if (!fi.exists()) return QStringLiteral("No se encuentra la carpeta %1.").arg(carpeta);
    if (!fi.isDir()) return QStringLiteral("%1 no es una carpeta.").arg(carpeta);
    if (!fi.isReadable() || !QDir(carpeta).isReadable())
        return QStringLiteral("No se puede leer la carpeta %1.").arg(carpeta);
    return {};
}

void MostrarProblemaCarpeta(const QString& problema, const QString& operacion) {
    MsgExclamacion(problema + u'\n' + kTextoNoSePudoRealizar + operacion);
}

bool CrearCarpetaIntercambio(const QString& carpeta, const QString& operacion) {
    std::error_code ec;
    const std::filesystem::path ruta(QFile::encodeName(carpeta).toStdString());
    // The result is ignored because it is also false when the folder already existed; `ec` and the
    // check below decide.
    std::filesystem::create_directories(ruta, ec);
    if (!ec && std::filesystem::is_directory(ruta, ec)) return true;
    // Without a system error the path exists but is no folder, and EEXIST supplies the words for
    // that.
    const int numero = ec ? ec.value() : EEXIST;
    if (numero == ENOSPC || numero == EDQUOT) {
        MsgExclamacion(kTextoDiscoLleno);
        return false;
    }
    // EACCES, 13 on Linux, reads "13 Permiso denegado. ", then the refusal on a new line.
    MsgExclamacion(QString::number(numero) + u' ' + DescripcionErrorSistema(numero) +
                   QStringLiteral(". \n") + kTextoNoSePudoRealizar + operacion);
    return false;
}

QString DescripcionErrorSistema(int numero) {
    switch (numero) {
        case EACCES:
        case EPERM:
            return QStringLiteral("Permiso denegado");
        case EROFS:
            return QStringLiteral("El disco está protegido contra escritura");
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("No queda espacio en el disco");
        case ENOENT:
            return QStringLiteral("No se encuentra la ruta de acceso");
        case ENOTDIR:
            return QStringLiteral("Una parte de la ruta no es una carpeta");
        case EEXIST:
            return QStringLiteral("Ya existe un archivo con ese nombre");
        case ENAMETOOLONG:
            return QStringLiteral("El nombre es demasiado largo");
        case EIO:
            return QStringLiteral("Error de entrada o salida del dispositivo");
        case EBUSY:
            return QStringLiteral("El dispositivo está ocupado");
        default:
            // strerror answers in the encoding of the locale, and its buffer may be reused by a
            // later call, so the text is copied at once.
            return QString::fromLocal8Bit(std::strerror(numero));
    }
}
