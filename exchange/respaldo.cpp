#include "respaldo.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "archivo_verificado.h"
#include "archivos.h"
#include "basedatos.h"
#include "compactacion.h"
#include "constantes.h"
#include "integridad.h"
#include "reintento.h"

namespace {

// A folder of its own for the temporary copy, removed with everything in it.
std::unique_ptr<QTemporaryDir> CarpetaTemporalPropia(const QString& carpetaTemporal,
                                                     const QString& prefijo) {
    QDir().mkpath(carpetaTemporal);
    auto dir = std::make_unique<QTemporaryDir>(
        QDir(carpetaTemporal).filePath(prefijo + QStringLiteral("-XXXXXX")));
    if (!dir->isValid()) return nullptr;
    return dir;
}

}  // namespace

ResultadoBackup HacerBackup(BaseDatos& db, const QString& rutaZip, const QString& miembro,
                            const QString& carpetaTemporal, const ProgresoZip& progreso) {
    ResultadoBackup r;
    auto dir = CarpetaTemporalPropia(carpetaTemporal, QStringLiteral("backup"));
    if (!dir) {
        r.estado = ResultadoBackup::Estado::ErrorCopia;
        r.error =
            QStringLiteral("No se pudo crear una carpeta temporal en %1").arg(carpetaTemporal);
        return r;
    }
    const QString copia = dir->filePath(miembro);

    // The snapshot: one read of the year, held only while its pages are copied.
    ReglaReintento regla;
    const bool hecha = regla.Ejecutar([&] {
        BorrarArchivoBase(copia);
        auto destino = BaseDatos::Crear(copia, QString());
        CopiarPaginas(db, *destino);
    });
    if (!hecha) {
        // The user saw the failure at the retry prompt and cancelled.
        r.estado = ResultadoBackup::Estado::Cancelado;
        r.error = regla.UltimoError().descripcion;
        return r;
    }
    r.zip = ComprimirArchivo(rutaZip, copia, miembro, QString(), progreso);
    if (!r.zip.Correcto()) r.estado = ResultadoBackup::Estado::ErrorZip;
    return r;
}

QString MensajeBackupInvalido(const QString& detalle) {
    return QStringLiteral(
               "Error: El archivo del backup no es un ejercicio válido de esta "
               "instalación: %1.\nNo se ha podido realizar la Restauración.")
        .arg(detalle);
}

ResultadoRestauracion RestaurarBackup(const QString& rutaZip, const QString& miembro,
                                      const QString& rutaEjercicio, const QString& clave,
                                      const QString& carpetaTemporal, const ProgresoZip& progreso) {
    using Estado = ResultadoRestauracion::Estado;
    ResultadoRestauracion r;
    auto dir = CarpetaTemporalPropia(carpetaTemporal, QStringLiteral("restauracion"));
    if (!dir) {
        r.estado = Estado::ErrorReemplazo;
        r.detalle =
            QStringLiteral("no se pudo crear una carpeta temporal en %1").arg(carpetaTemporal);
        return r;
    }
    // Only ever under the name chosen here: nothing of the archive's own paths is used.
    const QString extraido = dir->filePath(QStringLiteral("restauracion") + kExtensionBase);
    r.zip = ExtraerArchivo(rutaZip, miembro, extraido, QString(), progreso);
    if (!r.zip.Correcto()) {
        r.estado = Estado::ErrorZip;
        return r;
    }

    QStringList tablas;
    for (const char* t : kTablasEmpresa) tablas << QString::fromLatin1(t);
    ArchivoVerificado copia = AbrirArchivoVerificado(extraido, clave, tablas);
    if (!copia.Valido()) {
        r.estado = Estado::Invalido;
        r.detalle = copia.detalle;
        return r;
    }
    int version = 0;
    if (!ConReintento([&] { version = copia.db->VersionEsquema(); })) {
        r.estado = Estado::Invalido;
        r.detalle = QStringLiteral("no se pudo leer su versión");
        return r;
    }
    if (version > kVersionEsquema) {
        r.estado = Estado::Invalido;
        r.detalle = QStringLiteral(
                        "es de una versión posterior del programa (%1; este programa "
                        "admite hasta la %2)")
                        .arg(version)
                        .arg(kVersionEsquema);
        return r;
    }

    // The check of a large year running on its own connection would keep the lock away.
    CancelarComprobacionDiferida();
    ReglaReintento regla;
    std::shared_ptr<BaseDatos> bloqueo = BloquearBaseExclusiva(rutaEjercicio, clave, regla);
    if (!bloqueo) {
        r.estado = Estado::Bloqueado;
        r.detalle = regla.UltimoError().descripcion;
        return r;
    }
    Reemplazo reemplazo;
    try {
        ReemplazarEjercicioDesdeCopia(*bloqueo, *copia.db, clave, reemplazo);
    } catch (...) {
        r.estado = Estado::ErrorReemplazo;
        r.detalle = ErrorActual().descripcion;
    }
    r.originalIntacto = reemplazo.originalIntacto;
    r.copiaSeguridad = reemplazo.copiaSeguridad;
    return r;
}
