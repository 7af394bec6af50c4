// Times the backup of a large generated year (about 150 MB: 200,000 entries, 1,000,000 lines),
// the export of all its entries into a password-protected package and the import of that
// package into an empty year of the same names. One phase per run, so that a timer outside the
// process sees the whole process and its peak memory (target: 200 MB each, the files streamed).
//
//   tallyra-bench-intercambio --carpeta DIR --fase preparar|backup|zip|exportar|importar
//                             [--generados N]
//
// preparar: generates the year once (the others do it too when it is missing).
// backup:   the snapshot through SQLite's backup API and its zip at level 9 (target: at most 1.5
//           times what `zip -9` of the same file takes, timed beside it in the same call).
// zip:      the year file zipped at level 9 by the zip library alone (the yardstick when no zip
//           program is installed).
// exportar: the package of every entry of the year (target 30 s).
// importar: the package into a new empty year with the same chart and definitions (target 30 s).
// Each phase also prints its own time, without the start-up of the process.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "archivos.h"
#include "basedatos.h"
#include "carpetas_intercambio.h"
#include "comun_bench.h"
#include "constantes.h"
#include "esquema.h"
#include "generador.h"
#include "globales.h"
#include "importacion_paquete.h"
#include "numeracion.h"
#include "paquete_exportacion.h"
#include "reintento.h"
#include "respaldo.h"
#include "rutas.h"
#include "zip_intercambio.h"

namespace {

using bench::S;

const QString kClaveZip = QStringLiteral("paquete2025");

// A new year of the same names with the large year's chart, voucher types, definitions and
// parameters, and no entry.
void CrearEjercicioVacio(const QString& ruta, const QString& grande) {
    BorrarArchivoBase(ruta);
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    auto db = CrearBaseEmpresa(ruta, kClaveBench);
    db->Adjuntar(grande, QStringLiteral("grande"));
    {
        Transaccion t(*db);
        for (const char* tabla : {"PlanCuentas", "TipoComp", "DefComp", "Parametros"}) {
            db->Ejecutar(QStringLiteral("DELETE FROM main.%1").arg(QString::fromLatin1(tabla)));
            db->Ejecutar(QStringLiteral("INSERT INTO main.%1 SELECT * FROM grande.%1")
                             .arg(QString::fromLatin1(tabla)));
        }
        t.Confirmar();
    }
    db->Separar(QStringLiteral("grande"));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    QCommandLineOption carpeta(QStringLiteral("carpeta"), QStringLiteral("Working folder."),
                               QStringLiteral("DIR"));
    QCommandLineOption fase(QStringLiteral("fase"),
                            QStringLiteral("preparar, backup, zip, exportar or importar."),
                            QStringLiteral("FASE"), QStringLiteral("preparar"));
    QCommandLineOption generados(QStringLiteral("generados"),
                                 QStringLiteral("Entries of the generated year (default 200000)."),
                                 QStringLiteral("N"), QStringLiteral("200000"));
    p.addOptions({carpeta, fase, generados});
    p.process(app);
    if (p.value(carpeta).isEmpty()) {
        Salida(QStringLiteral("Falta --carpeta: el ejercicio generado se guarda allí."));
        return 2;
    }

    EntornoBench entorno;
    const QString raiz = PrepararEntornoBench(p.value(carpeta), entorno);
    const QString grande = QDir(raiz).filePath(QStringLiteral("Grande") + kExtensionBase);
    const QString destino = QDir(raiz).filePath(QStringLiteral("Destino"));
    try {
        QDir().mkpath(QDir(gCarpetaPrograma).filePath(kCarpetaTemporal));
        QDir().mkpath(destino);
        CrearAnioUnaVez(grande, [&](BaseDatos& db) {
            OpcionesGenerador o;
            o.asientos = std::max(1000, p.value(generados).toInt());
            GenerarEjercicio(db, o);
        });
        FijarEjercicioBench();
        gArchivoEjercicio = QFileInfo(grande).fileName();
        gCarpetaEjercicio = raiz;
    } catch (...) {
        Salida(QStringLiteral("No se pudo preparar el ejercicio: ") + ErrorActual().descripcion);
        return 1;
    }
    const QString f = p.value(fase);
    if (f == QLatin1String("preparar")) {
        Salida(QStringLiteral("Ejercicio: %1 (%2 MB)")
                   .arg(grande)
                   .arg(QFileInfo(grande).size() / (1024.0 * 1024.0), 0, 'f', 1));
        return 0;
    }

    QElapsedTimer t;
    bool bien = true;
    try {
        PrepararBaseTemporal();
        if (f == QLatin1String("backup")) {
            AbrirBaseEjercicio(grande);
            const QString zip = RutaBackup(destino);
            QDir().mkpath(CarpetaBackup(destino));
            QFile::remove(zip);
            t.start();
            const ResultadoBackup r =
                HacerBackup(*gDbEjercicio, zip, gArchivoEjercicio,
                            QDir(gCarpetaPrograma).filePath(kCarpetaTemporal));
            bien = r.estado == ResultadoBackup::Estado::Hecho;
            Salida(QStringLiteral("Backup: %1, %2 MB")
                       .arg(S(bench::Segundos(t)))
                       .arg(QFileInfo(zip).size() / (1024.0 * 1024.0), 0, 'f', 1));
        } else if (f == QLatin1String("zip")) {
            const QString zip = QDir(raiz).filePath(QStringLiteral("referencia.zip"));
            QFile::remove(zip);
            t.start();
            bien = ComprimirArchivo(zip, grande, gArchivoEjercicio, QString()).Correcto();
            Salida(QStringLiteral("Zip de nivel 9 del archivo: %1").arg(S(bench::Segundos(t))));
        } else if (f == QLatin1String("exportar")) {
            AbrirBaseEjercicio(grande);
            const QString zip = RutaPaquete(destino);
            QDir().mkpath(CarpetaPaquete(destino));
            QDir().mkpath(CarpetaTrabajoPaquete());
            QFile::remove(zip);
            const QString base =
                QDir(CarpetaTrabajoPaquete()).filePath(kNombreBasePaquete + kExtensionBase);
            SeleccionExportacion s;
            s.fechaD = gFechaInicioEjercicio;
            s.fechaH = gFechaFinEjercicio;
            t.start();
            long long asientos = 0;
            bien = CrearBasePaquete(*gDbEjercicio, base, gClaveBase) &&
                   LlenarPaquete(*gDbEjercicio, base, s, {}, &asientos);
            const double copia = bench::Segundos(t);
            bien =
                bien && ComprimirArchivo(zip, base, kNombreBasePaquete + kExtensionBase, kClaveZip)
                            .Correcto();
            bien = bien && RegistrarExportacion(*gDbEjercicio, QDate::currentDate(), s, QString());
            Salida(QStringLiteral("Exportación de %1 asientos: %2 (copia %3), paquete %4 MB")
                       .arg(asientos)
                       .arg(S(bench::Segundos(t)), S(copia))
                       .arg(QFileInfo(zip).size() / (1024.0 * 1024.0), 0, 'f', 1));
        } else if (f == QLatin1String("importar")) {
            const QString zip = RutaPaquete(destino);
            if (!QFileInfo::exists(zip)) {
                Salida(QStringLiteral("Falta el paquete: correr antes --fase exportar."));
                return 1;
            }
            const QString vacio =
                QDir(raiz).filePath(QStringLiteral("Vacio/2025") + kExtensionBase);
            CrearEjercicioVacio(vacio, grande);
            AbrirBaseEjercicio(vacio);
            QDir().mkpath(CarpetaTrabajoPaquete());
            const QString base =
                QDir(CarpetaTrabajoPaquete()).filePath(kNombreBasePaquete + kExtensionBase);
            t.start();
            bien = ExtraerArchivo(zip, kNombreBasePaquete + kExtensionBase, base, kClaveZip)
                       .Correcto();
            const double extraccion = bench::Segundos(t);
            const QString problema = ProblemaPaquete(base, gClaveBase);
            const double verificacion = bench::Segundos(t);
            bien = bien && problema.isEmpty();
            ControlFechasPaquete fechas;
            if (bien)
                fechas = ControlarFechasPaquete(*gDbEjercicio, base, gFechaInicioEjercicio,
                                                gFechaFinEjercicio);
            const ResultadoImportacion r =
                bien ? ImportarPaquete(*gDbEjercicio, base) : ResultadoImportacion();
            bien = bien && fechas.rechazados == 0 &&
                   r.estado == ResultadoImportacion::Estado::Importado;
            RecalcularNumeros(*gDbEjercicio, kRecalculoContado, 0);
            RecalcularNumeros(*gDbEjercicio, kRecalculoCtaCte, 0);
            Salida(QStringLiteral("Importación de %1 asientos: %2 (lectura del zip %3, "
                                  "verificación %4)")
                       .arg(r.asientos)
                       .arg(S(bench::Segundos(t)), S(extraccion), S(verificacion - extraccion)));
        } else {
            Salida(QStringLiteral("Fase desconocida: ") + f);
            return 2;
        }
    } catch (...) {
        Salida(QStringLiteral("Error: ") + ErrorActual().descripcion);
        return 1;
    }
    if (!entorno.mensajes->textos.isEmpty())
        Salida(QStringLiteral("Mensajes: ") + entorno.mensajes->textos.join(QStringLiteral(" | ")));
    return bien ? 0 : 1;
}
