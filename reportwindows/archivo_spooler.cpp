/*
 * Writes a report as plain text into a folder kept per report in an ini file, and tells the user
 * when that cannot be done. EscribirArchivoSpooler does the main work: it checks the folder and
 * the template, removes this workstation's earlier file, then opens the report and writes it, with
 * or without a retry rule. It may run on a worker thread, so the wait window and the pointer are
 * handled through EnVentana. Before a message shown while the wait window is up, that window is
 * closed and the pointer restored, in that order.
 */
#include "archivo_spooler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSysInfo>
#include <functional>
#include <utility>

#include "CR10.h"
#include "archivos.h"
#include "cInifile.h"
#include "constantes.h"
#include "frmMess.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "mensajes.h"
#include "reintento.h"
#include "reporte_error.h"
#include "reporte_informe.h"
#include "reporte_plantilla.h"
#include "reporte_salida.h"
#include "reporte_texto.h"

QString MensajeNoExisteCarpeta(const QString& carpeta) {
    return QStringLiteral("No existe la carpeta ") + carpeta;
}

QString MensajeNoExisteArchivo(const QString& ruta) {
    return QStringLiteral("No existe el archivo ") + ruta;
}

QString MensajeNoSePudoCrear(const QString& ruta) {
    return QStringLiteral("No se pudo crear el archivo ") + ruta +
           QStringLiteral(". Verifique que el mismo no esta en uso y pruebe nuevamente");
}

QString RutaConfigPrinter() {
    return BuscarArchivo(gCarpetaPrograma, kArchivoConfigPrinter);
}

namespace {
// Reading and writing both start from here, so they always address the same file, section and key.
// The empty default is what a reader gets when nothing is stored.
cInifile IniSeccion(const QString& seccion) {
    cInifile ini;
    ini.setPath(RutaConfigPrinter());
    ini.setSection(seccion);
    ini.setKey(kClaveCarpetaSpooler);
    ini.setDefault(QString());
    return ini;
}

// The arrow pointer before a message, whatever hourglasses the callers have set (on the
// window's thread, from any thread).
void FlechaParaMensaje() {
    EnVentana([] {
        // Without a GUI application there is no pointer to restore; the cast also gives null when
        // no application object exists.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    });
}

// Wait window for the length of a scope; a window, so it lives on the window's thread.
struct EsperaArchivo {
    EsperaArchivo() {
        EnVentana([] {
            frmMess* m = frmMess::Ventana();
            m->Mensaje(kMensajeGenerandoArchivo);
            m->Mostrar();
        });
        abierta_ = true;
    }
    ~EsperaArchivo() {
        // Destructors are noexcept by default, so an exception leaving this one would terminate
        // the program.
        try {
            Cerrar();
        } catch (...) {
            // The program ends and no longer waits for this run.
        }
    }
    void Cerrar() {
        // The flag is cleared before the window is touched, so an explicit Cerrar ahead of a
        // message makes the destructor's later call do nothing.
        if (!std::exchange(abierta_, false)) return;
        EnVentana([] {
            if (frmMess::Existe()) frmMess::Ventana()->Cerrar();
        });
    }

  private:
    bool abierta_ = false;
};
}  // namespace

QString LeerCarpetaSpooler(const QString& seccion) {
    return IniSeccion(seccion).Value();
}

bool GrabarCarpetaSpooler(const QString& seccion, const QString& carpeta) {
    cInifile ini = IniSeccion(seccion);
    ini.setValue(carpeta);
    return ini.Success();
}

QString MensajeNoSeGuardoCarpeta() {
    return QStringLiteral("No se pudo guardar la carpeta de impresión en ") + RutaConfigPrinter() +
           QStringLiteral(". Verifique que el archivo se pueda modificar.");
}

bool GuardarCarpetaSpooler(const QString& seccion, const QString& carpeta) {
    if (GrabarCarpetaSpooler(seccion, carpeta)) return true;
    FlechaParaMensaje();
    MsgExclamacion(MensajeNoSeGuardoCarpeta());
    return false;
}

QString NombreEquipo() {
    QString nombre = QSysInfo::machineHostName().trimmed();
    if (nombre.isEmpty()) nombre = gCodigoCampo.trimmed();
    if (nombre.isEmpty()) nombre = QStringLiteral("PUESTO");
    // A separator left in the name would make the file name a path into another folder: "PC/1"
    // becomes "PC_1".
    nombre.replace(u'/', u'_').replace(u'\\', u'_');
    return nombre;
}

QString NombreArchivoSpooler(const QString& prefijo) {
    return prefijo + u' ' + NombreEquipo();
}

bool ComprobarCarpetaSpooler(const QString& carpeta) {
    // Blank is tested first so that it gets its own message instead of "No existe la carpeta" with
    // no name after it. Trimming serves the test only; the folder is used as typed.
    if (carpeta.trimmed().isEmpty()) {
        FlechaParaMensaje();
        MsgExclamacion(kMensajeFaltaCarpetaSpooler);
        return false;
    }
    if (!QFileInfo(carpeta).isDir()) {
        FlechaParaMensaje();
        MsgExclamacion(MensajeNoExisteCarpeta(carpeta));
        return false;
    }
    return true;
}

ResultadoSpooler EscribirArchivoSpooler(const InformeTexto& informe, const QString& plantilla,
                                        const QString& carpeta, const QString& prefijo,
                                        ReglaReintento* regla) {
    if (!ComprobarCarpetaSpooler(carpeta)) return ResultadoSpooler::Rechazado;
    // From here each return, and any exception, closes the wait window through the destructor.
    // Paths that show a message close it themselves first.
    EsperaArchivo espera;
    const QString rutaPlantilla = gCarpetaPrograma + u'/' + kCarpetaReports + u'/' + plantilla;
    const QString encontrada = BuscarPlantilla(rutaPlantilla);
    if (encontrada.isEmpty()) {
        espera.Cerrar();
        FlechaParaMensaje();
        MsgExclamacion(MensajeNoExisteArchivo(rutaPlantilla));
        return ResultadoSpooler::Rechazado;
    }
    // A run stopped by now writes nothing and leaves the earlier file.
    if (DetencionPedida()) return ResultadoSpooler::Cancelado;
    const QString nombre = NombreArchivoSpooler(prefijo);
    const QString destino = QDir(carpeta).filePath(nombre);
    // An earlier file of this workstation, whatever the case of its name.
    const QString anterior = BuscarArchivo(carpeta, nombre);
    // exists() follows links and is false for a link whose target is gone, so links are tested
    // apart. Removing one deletes the link, not its target.
    if (QFileInfo::exists(anterior) || QFileInfo(anterior).isSymLink()) {
        // Once this succeeds the earlier text is gone, even if the new report turns out empty,
        // fails or is cancelled.
        if (!QFile::remove(anterior)) {
            espera.Cerrar();
            FlechaParaMensaje();
            MsgExclamacion(MensajeNoSePudoCrear(anterior));
            return ResultadoSpooler::Rechazado;
        }
    }
    // The engine's text output: no window is involved.
    bool sinRegistros = false;
    // Opens the report anew on each call, so a retry under `regla` repeats the whole job, formulas
    // and selection included, and sets `sinRegistros` again.
    auto escribir = [&] {
        auto inf = Informe::Abrir(encontrada, informe.datos, informe.tabla);
        for (const QString& f : informe.formulas) inf->AplicarFormula(f);
        if (informe.todasLasFilas) inf->FijarSeleccion(QString());
        sinRegistros = inf->SinContenido();
        if (!sinRegistros) EscribirTextoPlano(inf, destino);
    };
    if (regla) {
        // False means the rule gave up on the job, and no further message is shown here.
        if (!regla->Ejecutar(escribir)) return ResultadoSpooler::Cancelado;
    } else {
        try {
            escribir();
        } catch (const CorridaDetenida&) {
            // A stop is not a failure, so it ends quietly, unlike the error below.
            return ResultadoSpooler::Cancelado;
        } catch (const ErrorOperacion& e) {
            espera.Cerrar();
            FlechaParaMensaje();
            MsgCritico(MensajeInformeNoGenerado(e.descripcion));
            // The same result as for an empty report, so a caller cannot tell the two apart by it.
            return ResultadoSpooler::SinRegistros;
        }
    }
    // A run stopped once the text was written leaves no file.
    if (DetencionPedida()) {
        // Harmless when the report was empty and no file was written: remove() then just returns
        // false.
        QFile::remove(destino);
        return ResultadoSpooler::Cancelado;
    }
    if (sinRegistros) {
        espera.Cerrar();
        FlechaParaMensaje();
        MsgInformacion(kMensajeInformeSinRegistros);
        return ResultadoSpooler::SinRegistros;
    }
    // Success is judged by the file being on disk, not merely by the writer having returned.
    return QFileInfo::exists(destino) ? ResultadoSpooler::Escrito : ResultadoSpooler::SinRegistros;
}
