#include "respaldo.h"

#include <QDir>
#include <QFileInfo>

#include "archivo_verificado.h"
#include "archivos.h"
#include "basedatos.h"
#include "compactacion.h"
#include "constantes.h"
#include "copia_base.h"
#include "integridad.h"
#include "reintento.h"
#include "temporales.h"
#include "validacion.h"

namespace {

// A folder of its own for the temporary copy, removed with everything in it; the folders that
// killed runs of the same operation left there are removed first.
CarpetaTemporal CarpetaTemporalPropia(const QString& carpetaTemporal, const QString& prefijo) {
    BarrerTemporales(carpetaTemporal, prefijo);
    return CarpetaTemporal(carpetaTemporal, prefijo);
}

}  // namespace

ResultadoBackup HacerBackup(BaseDatos& db, const QString& rutaZip, const QString& miembro,
                            const QString& carpetaTemporal, const ProgresoZip& progreso) {
    ResultadoBackup r;
    CarpetaTemporal dir = CarpetaTemporalPropia(carpetaTemporal, kTemporalBackup);
    if (!dir.Valida()) {
        r.estado = ResultadoBackup::Estado::ErrorCopia;
        r.error = dir.Error();
        return r;
    }
    const QString copia = dir.Archivo(miembro);

    // The snapshot: one read of the year, held only while its bytes are copied.
    ReglaReintento regla;
    const bool hecha = regla.Ejecutar([&] { CopiarArchivoBase(db, copia, false); });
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
    CarpetaTemporal dir = CarpetaTemporalPropia(carpetaTemporal, kTemporalRestauracion);
    if (!dir.Valida()) {
        r.estado = Estado::ErrorReemplazo;
        r.detalle = dir.Error();
        if (!r.detalle.isEmpty()) r.detalle[0] = r.detalle[0].toLower();
        return r;
    }
    // Only ever under the name chosen here: nothing of the archive's own paths is used.
    const QString extraido = dir.Archivo(kTemporalRestauracion + kExtensionBase);
    r.zip = ExtraerArchivo(rutaZip, miembro, extraido, QString(), progreso);
    if (!r.zip.Correcto()) {
        r.estado = Estado::ErrorZip;
        return r;
    }

    ArchivoVerificado copia = AbrirArchivoVerificado(extraido, clave, TablasEmpresa());
    if (copia.falla == FallaArchivo::Ocupado) {
        // The user gave up waiting for the extracted copy: nothing was done to the year.
        r.estado = Estado::ErrorReemplazo;
        r.detalle = copia.detalle;
        return r;
    }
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
