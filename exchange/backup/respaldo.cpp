#include "respaldo.h"

#include <QDir>
#include <QFileInfo>

#include "archivo_verificado.h"
#include "archivos.h"
#include "basedatos.h"
#include "compactacion.h"
#include "constantes.h"
#include "copia_base.h"
#include "hilo_corrida.h"
#include "inicio_escritura.h"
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
                            const QString& carpetaTemporal, const Seguimiento& seguimiento) {
    ResultadoBackup r;
    const auto detenido = [&] {
        return (seguimiento.cancelado && seguimiento.cancelado()) || DetencionPedida();
    };
    CarpetaTemporal dir = CarpetaTemporalPropia(carpetaTemporal, kTemporalBackup);
    if (!dir.Valida()) {
        r.estado = ResultadoBackup::Estado::ErrorCopia;
        r.error = dir.Error();
        return r;
    }
    const QString copia = dir.Archivo(miembro);

    // The snapshot: short reads of the year, nothing held between them.
    ReglaReintento regla;
    bool completa = true;
    const bool hecha = regla.Ejecutar([&] {
        completa = CopiarBaseEnPasos(db.Sql().getHandle(), copia, [&](int porcentaje) {
            if (seguimiento.progreso) seguimiento.progreso(porcentaje);
            return !detenido();
        });
    });
    // A stopped run's retry rule gives up without asking.
    if (!completa || detenido()) {
        r.estado = ResultadoBackup::Estado::Detenido;
        return r;
    }
    if (!hecha) {
        // The user saw the failure at the retry prompt and cancelled.
        r.estado = ResultadoBackup::Estado::Cancelado;
        r.error = regla.UltimoError().descripcion;
        return r;
    }
    r.zip = ComprimirArchivo(rutaZip, copia, miembro, QString(), seguimiento.progreso,
                             seguimiento.cancelado);
    if (r.zip.resultado == ResultadoZip::Cancelado)
        r.estado = ResultadoBackup::Estado::Detenido;
    else if (!r.zip.Correcto())
        r.estado = ResultadoBackup::Estado::ErrorZip;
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
                                      const QString& carpetaTemporal,
                                      const Seguimiento& seguimiento) {
    using Estado = ResultadoRestauracion::Estado;
    ResultadoRestauracion r;
    const auto detenido = [&] {
        if (!(seguimiento.cancelado && seguimiento.cancelado()) && !DetencionPedida()) return false;
        r.estado = Estado::Detenido;
        return true;
    };
    CarpetaTemporal dir = CarpetaTemporalPropia(carpetaTemporal, kTemporalRestauracion);
    if (!dir.Valida()) {
        r.estado = Estado::ErrorReemplazo;
        r.detalle = dir.Error();
        if (!r.detalle.isEmpty()) r.detalle[0] = r.detalle[0].toLower();
        return r;
    }
    // Only ever under the name chosen here: nothing of the archive's own paths is used.
    const QString extraido = dir.Archivo(kTemporalRestauracion + kExtensionBase);
    r.zip = ExtraerArchivo(rutaZip, miembro, extraido, QString(), seguimiento.progreso,
                           seguimiento.cancelado);
    if (r.zip.resultado == ResultadoZip::Cancelado) {
        r.estado = Estado::Detenido;
        return r;
    }
    if (detenido()) return r;
    if (!r.zip.Correcto()) {
        r.estado = Estado::ErrorZip;
        return r;
    }

    // The full check of the copy is one long statement: a stop interrupts it.
    ArchivoVerificado copia = AbrirArchivoVerificado(extraido, clave, TablasEmpresa());
    if (detenido()) return r;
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
        if (detenido()) return r;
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

    // From here on the run does not stop: the year is held and replaced in one write. A stop
    // asked until the window says so is still honoured.
    if (detenido() || !EmpezarEscritura([&] {
            if (seguimiento.escritura) seguimiento.escritura(true);
        })) {
        r.estado = Estado::Detenido;
        return r;
    }
    // The write ends with the step, however it ends: a stop that waited for it acts, and the
    // window no longer says that it cannot be interrupted.
    struct FinEscritura {
        const Seguimiento& s;
        ~FinEscritura() {
            FinSinRetorno();
            try {
                if (s.escritura) s.escritura(false);
            } catch (const CorridaDetenida&) {
                // The window no longer waits for the run (the program ends).
            }
        }
    } finEscritura{seguimiento};
    // The check of a large year running on its own connection would keep the lock away.
    EnVentana([] { CancelarComprobacionDiferida(); });
    ReglaReintento regla;
    std::shared_ptr<BaseDatos> bloqueo = BloquearBaseExclusiva(rutaEjercicio, clave, regla);
    if (!bloqueo) {
        // A stop that waited for this step was told by the rule that nothing was written.
        const DetencionCorrida* d = DetencionActual();
        r.estado = d && d->Diferida() ? Estado::Detenido : Estado::Bloqueado;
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
