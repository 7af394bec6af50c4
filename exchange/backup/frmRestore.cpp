#include "frmRestore.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>

#include <optional>

#include "archivos.h"
#include "carga.h"
#include "carpetas_intercambio.h"
#include "constantes.h"
#include "corrida_larga.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "mensajes.h"
#include "respaldo.h"
#include "selector_carpeta.h"

frmRestore::frmRestore(QWidget* padre)
    : VentanaRespaldo(
          {"frmRestore", QStringLiteral("Recuperar Backup"), QStringLiteral("RECUPERAR BACKUP"),
           QStringLiteral("&Origen de la Copia:"), QStringLiteral("C&omenzar"), QString(),
           QStringLiteral("&Salir"), QStyle::SP_DialogOpenButton},
          padre) {
    Terminar();
}

void frmRestore::Comenzar() {
    if (Corriendo() || gArchivoEjercicio.isEmpty()) return;
    const QString carpeta = Carpeta->Carpeta();
    if (const QString problema = ProblemaCarpeta(carpeta); !problema.isEmpty()) {
        MostrarProblemaCarpeta(problema, kOperacionRestauracion);
        return;
    }
    const QString ruta = RutaBackup(carpeta);
    if (!QFileInfo(ruta).isFile()) {
        MsgExclamacion(QStringLiteral("No ") + kTextoExisteBackup.toLower() + u'\n' +
                       QDir::toNativeSeparators(ruta) + u'\n');
        return;
    }
    if (MsgBox(kTextoReemplazaraEjercicio, Icono::Informacion, Botones::AceptarCancelar) !=
        Respuesta::Aceptar)
        return;
    MsgExclamacion(kTextoAsegureseNadie + QStringLiteral("la recuperación del backup."));
    if (MsgBox(kTextoPulsarAceptar, Icono::Exclamacion, Botones::AceptarCancelar) !=
        Respuesta::Aceptar)
        return;
    // No working window may go on with the year that is about to be replaced; one with unsaved
    // edits may refuse, and nothing happens.
    if (frmAAAPrincipal* principal = VentanaPrincipalSiExiste())
        if (!principal->CerrarVentanasTrabajo(this)) return;
    Carpeta->Recordar();

    const QString miembro = gArchivoEjercicio;
    const QString ejercicio = BuscarArchivo(gCarpetaEjercicio, gArchivoEjercicio);
    const QString clave = gClaveBase;
    const QString temporal = QDir(gCarpetaPrograma).filePath(kCarpetaTemporal);
    ResultadoRestauracion r;
    // From here until the restored year is loaded no other window opens and nothing but the
    // run's stop is handled: a window opened meanwhile would keep the year's former connection.
    std::optional<RetencionEntrada> retencion(std::in_place);
    // The year is held with a connection of the run's own; the window's stays open and idle.
    const FinCorridaRespaldo fin = Correr(kTextoAguarde, [&](const Seguimiento& s) {
        r = RestaurarBackup(ruta, miembro, ejercicio, clave, temporal, s);
    });
    pb->setValue(0);
    // What the run let through was shown.
    if (fin == FinCorridaRespaldo::Fallida) return;
    if (fin == FinCorridaRespaldo::Detenida) r.estado = ResultadoRestauracion::Estado::Detenido;
    using Estado = ResultadoRestauracion::Estado;
    if (r.estado != Estado::Restaurado) retencion.reset();
    switch (r.estado) {
        case Estado::Restaurado:
            MsgInformacion(kTextoRecuperacionFinalizada);
            retencion.reset();
            // The year is opened again as the load does; a load that fails says why and ends
            // the program.
            if (!CargarEjercicio()) close();
            return;
        case Estado::ErrorZip:
            MostrarErrorZip(r.zip);
            return;
        case Estado::Detenido:
            MostrarCancelado();
            return;
        case Estado::Invalido:
            MsgExclamacion(MensajeBackupInvalido(r.detalle));
            return;
        case Estado::Bloqueado:
            MsgExclamacion(kTextoEjercicioAbiertoPorOtro);
            return;
        case Estado::ErrorReemplazo:
            MsgCritico(QStringLiteral("Error: No se ha podido recuperar el backup: ") + r.detalle +
                       u'\n' +
                       (r.originalIntacto
                            ? QStringLiteral("La base de datos del ejercicio no fue modificada.")
                            : QStringLiteral("La base de datos del ejercicio puede haber quedado "
                                             "dañada; su contenido anterior está en ") +
                                  r.copiaSeguridad));
            return;
    }
}
