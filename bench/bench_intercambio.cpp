// Times the backup of a large generated year (about 150 MB: 200,000 entries, 1,000,000 lines),
// the export of all its entries into a password-protected package and the import of that
// package into an empty year of the same names. One phase per run, so that a timer outside the
// process sees the whole process and its peak memory (target: 200 MB each, the files streamed).
//
//   tallyra-bench-intercambio --carpeta DIR --fase preparar|backup|zip|exportar|importar
//                             [--generados N] [--vueltas R]
//
// preparar: generates the year once (the others do it too when it is missing).
// backup:   the snapshot through SQLite's backup API and its zip at level 9, on a worker thread
//           as the window runs them (target: at most 1.5 times what the zip library alone takes
//           for the same file at level 9, timed beside it in the same call).
// zip:      the year file zipped at level 9 by the zip library alone (the yardstick when no zip
//           program is installed).
// exportar: the package of every entry of the year (target 30 s), as a whole (the copy of the
//           rows, the zip at level 9 encrypted, the log), in R alternating rounds (5) beside
//           its floor: plain SQLite's copy of the same rows into a new file, then `zip -9 -P`
//           of the package's database the program wrote (medians).
// importar: the package into a new empty year with the same chart and definitions (target 30 s).
// Each phase also prints its own time, without the start-up of the process.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "archivos.h"
#include "basedatos.h"
#include "carpetas_intercambio.h"
#include "comun_bench.h"
#include "constantes.h"
#include "esquema.h"
#include "generador.h"
#include "globales.h"
#include "hilo_corrida.h"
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

// The entries' rows copied by plain SQLite from `origen` into the tables of the company file
// `destino` (the floor of the export's copy and of the import's write): INSERT ... SELECT in one
// transaction. Its seconds.
double CopiaPlana(const QString& origen, const QString& destino) {
    auto db = bench::ConexionPlana(destino, true);
    return bench::Medir([&] {
        SQLite::Statement adjuntar(*db, "ATTACH DATABASE ? AS origen");
        adjuntar.bind(1, QFile::encodeName(origen).toStdString());
        adjuntar.exec();
        bench::EnTransaccion(*db, [&] {
            for (const char* tabla : {"AsiCabeza", "AsiReng", "Ocasionales"})
                db->exec(std::string("INSERT INTO main.") + tabla + " SELECT * FROM origen." +
                         tabla);
        });
        db->exec("DETACH DATABASE origen");
    });
}

// Seconds `zip -9 -P` takes to put `archivo` alone into a new `zip` with a password; a negative
// figure when the zip program is not there or fails.
double ZipExterno(const QString& zip, const QString& archivo) {
    QFile::remove(zip);
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("zip"),
            {QStringLiteral("-9"), QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-P"),
             kClaveZip, zip, archivo});
    const bool bien =
        p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    const double s = bench::Segundos(t);
    QFile::remove(zip);
    return bien ? s : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption fase(QStringLiteral("fase"),
                                  QStringLiteral("preparar, backup, zip, exportar or importar."),
                                  QStringLiteral("FASE"), QStringLiteral("preparar"));
    const QCommandLineOption generados = OpcionGenerados();
    const QCommandLineOption vueltas =
        OpcionVueltas(5, QStringLiteral("Rounds of the export beside its floor"));
    ProgramaBench programa(argc, argv, {fase, generados, vueltas});
    if (!programa.ConCarpeta()) {
        Salida(QStringLiteral("Falta --carpeta: el ejercicio generado se guarda allí."));
        return 2;
    }
    const QString& raiz = programa.raiz;
    OpcionesGenerador o;
    o.asientos = programa.Numero(generados, 1000);
    const QString grande = RutaAnioBench(raiz, QStringLiteral("Grande"), o.asientos);
    const QString destino = QDir(raiz).filePath(QStringLiteral("Destino"));
    if (!PrepararBench([&] {
            QDir().mkpath(QDir(gCarpetaPrograma).filePath(kCarpetaTemporal));
            QDir().mkpath(destino);
            GenerarAnioBench(grande, o, {}, GeneracionBench::UnaVez);
            FijarEjercicioBench();
            gArchivoEjercicio = QFileInfo(grande).fileName();
            gCarpetaEjercicio = raiz;
        }))
        return 1;
    const QString f = programa.Valor(fase);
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
            const QString temporal = QDir(gCarpetaPrograma).filePath(kCarpetaTemporal);
            // As the window runs it: on a worker thread, from the run's own connection.
            DetencionCorrida detencion;
            t.start();
            const ResultadoBackup r = CorrerEnHilo<ResultadoBackup>(detencion, [&] {
                return HacerBackup(DbEjercicio(), zip, gArchivoEjercicio, temporal);
            });
            const double s = bench::Segundos(t);
            bien = r.estado == ResultadoBackup::Estado::Hecho;
            // The floor: the year file zipped at level 9 by the zip library alone.
            const QString referencia = QDir(raiz).filePath(QStringLiteral("referencia.zip"));
            QFile::remove(referencia);
            const double piso = bench::Medir(
                [&] { ComprimirArchivo(referencia, grande, gArchivoEjercicio, QString()); });
            QFile::remove(referencia);
            bench::Cifra(QStringLiteral("Backup (%1 MB)")
                             .arg(QFileInfo(zip).size() / (1024.0 * 1024.0), 0, 'f', 1),
                         s, QStringLiteral("zip de nivel 9 del archivo solo"), piso, {0, 1.5});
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
            const QString plano = QDir(raiz).filePath(QStringLiteral("PlanoExportado.db"));
            const QString referencia = QDir(raiz).filePath(QStringLiteral("referencia.zip"));
            bench::Pareja exportacion, copias;
            long long asientos = 0;
            for (int v = 0; bien && v < programa.Numero(vueltas); ++v) {
                QFile::remove(zip);
                t.start();
                bien = CrearBasePaquete(*gDbEjercicio, base, gClaveBase) &&
                       LlenarPaquete(*gDbEjercicio, base, s, {}, &asientos);
                const double copia = bench::Segundos(t);
                bien = bien &&
                       ComprimirArchivo(zip, base, kNombreBasePaquete + kExtensionBase, kClaveZip)
                           .Correcto();
                bien =
                    bien && RegistrarExportacion(*gDbEjercicio, QDate::currentDate(), s, QString());
                const double total = bench::Segundos(t);
                // The floor on the same files: the rows copied by plain SQLite, the program's
                // package database zipped by the zip program.
                NuevoAnioBench(plano);
                const double copiaPlana = CopiaPlana(grande, plano);
                BorrarArchivoBase(plano);
                const double zipPlano = ZipExterno(referencia, base);
                if (zipPlano < 0) {
                    Salida(QStringLiteral("No se pudo correr zip -9 -P."));
                    bien = false;
                }
                exportacion.Agregar(total, copiaPlana + zipPlano);
                copias.Agregar(copia, copiaPlana);
            }
            const QString medianas =
                QStringLiteral(" (medianas de %1 vueltas)").arg(exportacion.nuestro.size());
            bench::Cifra(QStringLiteral("Exportación de %1 asientos, paquete %2 MB, en total")
                                 .arg(asientos)
                                 .arg(QFileInfo(zip).size() / (1024.0 * 1024.0), 0, 'f', 1) +
                             medianas,
                         exportacion.MedianaNuestra(),
                         QStringLiteral("SQLite plano, las mismas filas a un archivo nuevo, y zip "
                                        "-9 -P del mismo archivo"),
                         exportacion.MedianaPlana(), {30, 3});
            copias.CifraMediana(QStringLiteral("  de ellos, la copia de las filas"),
                                QStringLiteral("SQLite plano, las mismas filas"));
            bench::InformarMemoria();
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
            const double total = bench::Segundos(t);
            const QString plano = QDir(raiz).filePath(QStringLiteral("PlanoImportado.db"));
            NuevoAnioBench(plano);
            bench::Cifra(QStringLiteral("Importación de %1 asientos (en total %2: lectura del zip "
                                        "%3, verificación %4); escritura")
                             .arg(r.asientos)
                             .arg(S(total), S(extraccion), S(verificacion - extraccion)),
                         total - verificacion,
                         QStringLiteral("SQLite plano, las mismas filas del paquete"),
                         CopiaPlana(base, plano));
            BorrarArchivoBase(plano);
        } else {
            Salida(QStringLiteral("Fase desconocida: ") + f);
            return 2;
        }
    } catch (...) {
        Salida(QStringLiteral("Error: ") + ErrorActual().descripcion);
        return 1;
    }
    bench::InformarMensajes(programa.entorno);
    CerrarAnioBench();
    return bien ? 0 : 1;
}
