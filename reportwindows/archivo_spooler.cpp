#include "archivo_spooler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSysInfo>
#include <functional>

#include "CR10.h"
#include "archivos.h"
#include "cInifile.h"
#include "constantes.h"
#include "cryReport.h"
#include "frmMess.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "reporte_plantilla.h"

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
cInifile IniSeccion(const QString& seccion) {
    cInifile ini;
    ini.setPath(RutaConfigPrinter());
    ini.setSection(seccion);
    ini.setKey(kClaveCarpetaSpooler);
    ini.setDefault(QString());
    return ini;
}

// The arrow pointer before a message, whatever hourglasses the callers have set.
void FlechaParaMensaje() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// Wait window for the length of a scope.
struct EsperaArchivo {
    EsperaArchivo() {
        frmMess* m = frmMess::Ventana();
        m->Mensaje(kMensajeGenerandoArchivo);
        m->Mostrar();
    }
    ~EsperaArchivo() { Cerrar(); }
    void Cerrar() {
        if (frmMess::Existe()) frmMess::Ventana()->Cerrar();
    }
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
    nombre.replace(u'/', u'_').replace(u'\\', u'_');
    return nombre;
}

QString NombreArchivoSpooler(const QString& prefijo) {
    return prefijo + u' ' + NombreEquipo();
}

bool ComprobarCarpetaSpooler(const QString& carpeta) {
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

namespace {
// The road shared by both outputs: the folder, the template, the old file; `imprimir` writes
// the text at the path it is given and answers false when its retry prompt was cancelled.
ResultadoSpooler EscribirEnCarpeta(
    const QString& plantilla, const QString& carpeta, const QString& prefijo,
    const std::function<bool(const QString& plantilla, const QString& destino)>& imprimir) {
    if (!ComprobarCarpetaSpooler(carpeta)) return ResultadoSpooler::Rechazado;
    EsperaArchivo espera;
    const QString rutaPlantilla = gCarpetaPrograma + u'/' + kCarpetaReports + u'/' + plantilla;
    const QString encontrada = BuscarPlantilla(rutaPlantilla);
    if (encontrada.isEmpty()) {
        espera.Cerrar();
        FlechaParaMensaje();
        MsgExclamacion(MensajeNoExisteArchivo(rutaPlantilla));
        return ResultadoSpooler::Rechazado;
    }
    const QString nombre = NombreArchivoSpooler(prefijo);
    const QString destino = QDir(carpeta).filePath(nombre);
    // An earlier file of this workstation, whatever the case of its name.
    const QString anterior = BuscarArchivo(carpeta, nombre);
    if (QFileInfo::exists(anterior) || QFileInfo(anterior).isSymLink()) {
        if (!QFile::remove(anterior)) {
            espera.Cerrar();
            FlechaParaMensaje();
            MsgExclamacion(MensajeNoSePudoCrear(anterior));
            return ResultadoSpooler::Rechazado;
        }
    }
    if (!imprimir(encontrada, destino)) return ResultadoSpooler::Cancelado;
    return QFileInfo::exists(destino) ? ResultadoSpooler::Escrito : ResultadoSpooler::SinRegistros;
}
}  // namespace

ResultadoSpooler EscribirArchivoSpooler(cryReport& r, const QString& plantilla,
                                        const QString& carpeta, const QString& prefijo,
                                        ReglaReintento& regla) {
    return EscribirEnCarpeta(plantilla, carpeta, prefijo,
                             [&](const QString& encontrada, const QString& destino) {
                                 r.ReportFileName = encontrada;
                                 r.Destination = 2;
                                 r.PrintFileType = 2;
                                 r.PrintFileName = destino;
                                 return regla.Ejecutar([&] { r.PrintReport(); });
                             });
}

ResultadoSpooler EscribirArchivoSpooler(CR10& v, const QString& plantilla, const QString& carpeta,
                                        const QString& prefijo) {
    return EscribirEnCarpeta(plantilla, carpeta, prefijo,
                             [&](const QString& encontrada, const QString& destino) {
                                 v.ReportFileName = encontrada;
                                 v.Destination = QStringLiteral("2");
                                 v.PrintFileType = QStringLiteral("2");
                                 v.PrintFileName = destino;
                                 v.PrintReport();
                                 return true;
                             });
}
