// Times, in alternating rounds beside their floors (medians reported), the load of a fiscal year
// (CargarEjercicio) and the start-up check of its entries (ControlesPreliminares) on an empty year,
// after one first load of each year timed apart (it derives the password keys and builds the
// main window once per run),
// on a generated year just under the size checked in full while it loads, and on a large generated
// one (checked after the load), and prints them with the time of the full integrity check of each
// file.
//
//   tallyra-bench-carga [--carpeta DIR] [--solo-generar] [--vueltas N] [--anio
//   vacio|mediano|grande]
//                       [--generados N]
//
// Without --carpeta the installation lives in a temporary folder made and removed by the run.
// With --carpeta the installation (program and server folders, routes, Conta.txt, the two
// years) is made there the first time and used again afterwards, so that a timing tool that
// starts the program several times does not count the generation; --solo-generar stops after
// making it. With --anio only that year is loaded (N times) and the separate checks are left
// out, so that a timing tool's figure for the whole process is one year's start-up.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include "basedatos.h"
#include "carga.h"
#include "clave.h"
#include "claveinstalacion.h"
#include "comun_bench.h"
#include "constantes.h"
#include "controles.h"
#include "esquema.h"
#include "generador.h"
#include "globales.h"
#include "integridad.h"
#include "reintento.h"
#include "rutas.h"
#include "validacion.h"
#include "verificador.h"

namespace {

const QString& kClave = kClaveBench;
const QString kEmpresa = QStringLiteral("Bench");
constexpr int kEjercicioVacio = 1;
constexpr int kEjercicioGrande = 2;
constexpr int kEjercicioMediano = 3;
const QString kVacio = QStringLiteral("Vacio");
const QString kGrande = QStringLiteral("Grande");
const QString kMediano = QStringLiteral("Mediano");
// Entries of the middle year: its file stays just under the size checked while loading.
constexpr int kAsientosMediano = 14000;

QString CarpetaPrograma(const QString& raiz) {
    return QDir(raiz).filePath(QStringLiteral("Programa"));
}
QString CarpetaServidor(const QString& raiz) {
    return QDir(raiz).filePath(QStringLiteral("Servidor"));
}

void EscribirConta(const QString& raiz, int ejercicio) {
    QFile f(QDir(CarpetaPrograma(raiz)).filePath(kArchivoConta));
    if (!f.open(QIODevice::WriteOnly))
        throw ErrorOperacion(0, QStringLiteral("No se pudo escribir Conta.txt"));
    auto linea = [&](const char* clave, const QString& valor) {
        f.write((QString::fromLatin1(clave).leftJustified(10) + valor + QStringLiteral("\r\n"))
                    .toLatin1());
    };
    const QString codigo = QStringLiteral("PUESTO01  ");
    linea("CLIENTE", kEmpresa);
    linea("EJERCICIO", QString::number(ejercicio));
    linea("CUENTAS", CodigoVerificador(kEmpresa));
    linea("SERVIDOR", CarpetaServidor(raiz));
    linea("CODIGO", codigo);
    linea("CODVER", CodigoVerificador(codigo));
    linea("CODCLA", QStringLiteral("0"));
}

QString RutaAnio(const QString& raiz, const QString& anio) {
    return CarpetaServidor(raiz) + QStringLiteral("/Sociedad/") + kEmpresa + u'/' + anio + u'/' +
           anio + kExtensionBase;
}

// A generated year of `asientos` entries under `numero`.
void CrearAnioGenerado(const QString& raiz, int numero, const QString& anio, int asientos) {
    {
        auto rutas = BaseDatos::Abrir(QDir(CarpetaServidor(raiz)).filePath(kArchivoRutas), kClave);
        if (!rutas->Valor(QStringLiteral("SELECT 1 FROM RUTAS WHERE EJERCICIO = ?"), {numero})
                 .isValid())
            AgregarRuta(*rutas, numero, kEmpresa, anio);
    }
    OpcionesGenerador o;
    o.asientos = asientos;
    GenerarAnioBench(RutaAnio(raiz, anio), o, [&](BaseDatos&, double segundos) {
        InformarGenerado(anio + QStringLiteral(": ") + DetalleGenerado(o), segundos,
                         RutaAnio(raiz, anio));
    });
}

// Program and server folders, routes, test database and the years.
void CrearInstalacion(const QString& raiz, int asientosGrande, const QString& marca) {
    QDir(CarpetaPrograma(raiz)).removeRecursively();
    QDir(CarpetaServidor(raiz)).removeRecursively();
    for (const QString& c : {kCarpetaReports, kCarpetaTemporal, kCarpetaImagenes})
        QDir().mkpath(QDir(CarpetaPrograma(raiz)).filePath(c));
    for (const QString& c : {kCarpetaSociedad, kCarpetaBackup})
        QDir().mkpath(QDir(CarpetaServidor(raiz)).filePath(c));
    GrabarClaveInstalacion(CarpetaPrograma(raiz), kClave);
    CrearBaseRutaEn(QDir(CarpetaServidor(raiz)).filePath(kArchivoRutas), kClave);
    CrearBaseEmpresa(QDir(CarpetaPrograma(raiz)).filePath(kArchivoPrueba), kClave);
    {
        auto rutas = BaseDatos::Abrir(QDir(CarpetaServidor(raiz)).filePath(kArchivoRutas), kClave);
        AgregarRuta(*rutas, kEjercicioVacio, kEmpresa, kVacio);
    }
    QDir().mkpath(QFileInfo(RutaAnio(raiz, kVacio)).absolutePath());
    CrearBaseEmpresa(RutaAnio(raiz, kVacio), kClave);
    {
        auto db = BaseDatos::Abrir(RutaAnio(raiz, kVacio), kClave);
        db->Ejecutar(
            QStringLiteral("INSERT INTO Parametros (EjerFecha1, EjerFecha2, ASIAPER) VALUES "
                           "('2025-01-01', '2025-12-31', 1)"));
    }
    CrearAnioGenerado(raiz, kEjercicioGrande, kGrande, asientosGrande);
    CrearAnioGenerado(raiz, kEjercicioMediano, kMediano, kAsientosMediano);
    QFile(marca).open(QIODevice::WriteOnly);
}

struct Tiempos {
    double carga = 0;
    double controles = 0;
    bool cargado = false;
};

QString NombreAnio(int ejercicio) {
    switch (ejercicio) {
        case kEjercicioVacio:
            return kVacio;
        case kEjercicioMediano:
            return kMediano;
        default:
            return kGrande;
    }
}

// The full integrity check of a year file as the program runs it: during the load on the
// load's connection, or for a larger file on the deferred check's thread (its copy included).
double MedirIntegridad(const QString& ruta) {
    auto db =
        BaseDatos::Abrir(ruta, kClave, QFileInfo(ruta).size() <= kLimiteComprobacionInmediata);
    QElapsedTimer t;
    t.start();
    if (QFileInfo(ruta).size() <= kLimiteComprobacionInmediata) {
        const QString problemas = db->ComprobarIntegridad();
        if (!problemas.isEmpty()) throw ErrorOperacion(0, ruta + QStringLiteral(": ") + problemas);
    } else {
        IniciarComprobacionDiferida(db, kClave);
        EsperarComprobacionDiferida();
        if (db->Danada())
            throw ErrorOperacion(0, ruta + QStringLiteral(": ") + db->DetalleDanada());
    }
    return t.nsecsElapsed() / 1e9;
}

Tiempos Medir(const QString& raiz, int ejercicio) {
    EscribirConta(raiz, ejercicio);
    Tiempos r;
    r.carga = bench::Medir([&] { r.cargado = CargarEjercicio(); });
    r.controles = bench::Medir([] { ControlesPreliminares(); });
    return r;
}

// The floors by plain SQLite on the same files. The load's: Conta.txt read; the routes file
// opened, its schema read and its password verifier checked (the same key derivation), the
// year's route read; the year file opened the same way (schema, verifier, the company tables
// there) and checked in full when it is small enough; its parameters read. The start-up
// check reads the same rows as ControlesPreliminares (entries of vouchers without their
// voucher, headers without lines or unbalanced); the full check is SQLite's own.
void AbrirComprobado(SQLite::Database& db, const QStringList& tablas) {
    db.exec("BEGIN");
    bench::LeerFilas(db, "SELECT count(*) FROM sqlite_master");
    const LecturaVerificador l = LeerVerificador(db.getHandle());
    if (l.estado != LecturaVerificador::Estado::Leido || !ComprobarClave(kClave, l.verificador))
        throw ErrorOperacion(0, QStringLiteral("verificador no válido"));
    db.exec("COMMIT");
    for (const QString& t : tablas)
        if (!db.tableExists(t.toStdString()))
            throw ErrorOperacion(0, QStringLiteral("falta la tabla ") + t);
}

double PisoCarga(const QString& raiz, int ejercicio, const QString& ruta) {
    return bench::Medir([&] {
        QFile conta(QDir(CarpetaPrograma(raiz)).filePath(kArchivoConta));
        if (!conta.open(QIODevice::ReadOnly) || conta.readAll().isEmpty())
            throw ErrorOperacion(0, QStringLiteral("No se pudo leer Conta.txt"));
        {
            auto rutas =
                bench::ConexionPlana(QDir(CarpetaServidor(raiz)).filePath(kArchivoRutas), true);
            AbrirComprobado(*rutas, {});
            bench::LeerFilas(*rutas, "SELECT SOCIEDAD, NOMBRE FROM RUTAS WHERE EJERCICIO = ?", true,
                             {std::to_string(ejercicio)});
        }
        auto db = bench::ConexionPlana(ruta, true);
        AbrirComprobado(*db, TablasEmpresa());
        if (QFileInfo(ruta).size() <= kLimiteComprobacionInmediata)
            bench::LeerFilas(*db, "PRAGMA main.integrity_check(20)", true);
        bench::LeerFilas(*db, "SELECT * FROM Parametros", true);
    });
}

double PisoControles(const QString& ruta) {
    auto db = bench::ConexionPlana(ruta);
    return bench::Medir([&] {
        bench::LeerFilas(*db,
                         "SELECT Asiento FROM AsiCabeza WHERE Origen = 2 AND Asiento NOT IN "
                         "(SELECT Asiento FROM FonCabeza WHERE Asiento IS NOT NULL UNION ALL "
                         "SELECT Asiento FROM FonMovCon WHERE Asiento IS NOT NULL) ORDER BY "
                         "Asiento LIMIT 1");
        bench::LeerFilas(*db,
                         "SELECT Asiento, Tipo FROM (SELECT c.Asiento, 1 AS Tipo FROM "
                         "AsiCabeza c WHERE NOT EXISTS (SELECT 1 FROM AsiReng r WHERE "
                         "r.Asiento = c.Asiento) UNION ALL SELECT r.Asiento, 3 FROM AsiReng "
                         "r GROUP BY r.Asiento HAVING ABS(SUM(r.Haber) - SUM(r.Debe)) >= 50 "
                         "AND EXISTS (SELECT 1 FROM AsiCabeza c WHERE c.Asiento = "
                         "r.Asiento)) ORDER BY Asiento LIMIT 1");
    });
}

double PisoIntegridad(const QString& ruta) {
    auto db = bench::ConexionPlana(ruta);
    return bench::Medir([&] { bench::LeerFilas(*db, "PRAGMA integrity_check"); });
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption soloGenerar(QStringLiteral("solo-generar"),
                                         QStringLiteral("Make the installation and stop."));
    const QCommandLineOption vueltas =
        OpcionVueltas(5, QStringLiteral("Loads of each year, alternating with the floor"));
    const QCommandLineOption anio(QStringLiteral("anio"),
                                  QStringLiteral("Load only this year: vacio, mediano or grande."),
                                  QStringLiteral("NOMBRE"));
    const QCommandLineOption generados = OpcionGenerados();
    ProgramaBench programa(argc, argv, {soloGenerar, vueltas, anio, generados});
    const QString& raiz = programa.raiz;
    const int asientosGrande = programa.Numero(generados);

    try {
        // The installation is made once per size of the large year.
        const QString marca =
            QDir(raiz).filePath(QStringLiteral("bench-%1.ok").arg(asientosGrande));
        if (!QFile::exists(marca)) CrearInstalacion(raiz, asientosGrande, marca);
    } catch (...) {
        Salida(QStringLiteral("No se pudo crear la instalación: ") + ErrorActual().descripcion);
        return 1;
    }
    if (programa.Marcada(soloGenerar)) return 0;

    const int n = programa.Numero(vueltas);
    std::vector<int> anios = {kEjercicioVacio, kEjercicioMediano, kEjercicioGrande};
    if (programa.Marcada(anio)) {
        std::erase_if(anios, [&](int e) {
            return NombreAnio(e).compare(programa.Valor(anio), Qt::CaseInsensitive) != 0;
        });
        if (anios.empty()) {
            Salida(QStringLiteral("No hay un ejercicio llamado ") + programa.Valor(anio));
            return 1;
        }
    }
    bool ok = true;
    // Per year, the load and its floor, then the start-up check and its floor, in alternating
    // rounds so that both sides see the same state of the machine; the medians are reported.
    struct Rondas {
        bench::Pareja carga, controles;
    };
    std::vector<Rondas> rondas(anios.size());
    // The first load of a run derives the keys of the routes and the year file from their
    // password (a process-wide cache keeps them for the floors and the later loads alike) and
    // builds the main window: it is timed apart, before the rounds, so that the rounds compare
    // the same steady state on both sides.
    for (const int e : anios) {
        const Tiempos t = Medir(raiz, e);
        ok = ok && t.cargado;
        Salida(QStringLiteral("%1, primera carga del proceso (claves derivadas y ventana principal "
                              "armada): %2")
                   .arg(NombreAnio(e).toLower(), bench::Tiempo(t.carga)));
    }
    for (int v = 1; v <= n; ++v)
        for (size_t i = 0; i < anios.size(); ++i) {
            const int e = anios[i];
            const QString ruta = RutaAnio(raiz, NombreAnio(e));
            const Tiempos t = Medir(raiz, e);
            ok = ok && t.cargado;
            rondas[i].carga.Agregar(t.carga, PisoCarga(raiz, e, ruta));
            rondas[i].controles.Agregar(t.controles, PisoControles(ruta));
        }
    for (size_t i = 0; i < anios.size(); ++i) {
        const QString ruta = RutaAnio(raiz, NombreAnio(anios[i]));
        const QString que = QStringLiteral("%1, mediana de %2 vueltas: ")
                                .arg(NombreAnio(anios[i]).toLower())
                                .arg(n);
        rondas[i].carga.CifraMediana(
            que + QStringLiteral("CargarEjercicio"),
            QStringLiteral(
                "SQLite plano (Conta.txt, rutas y ejercicio abiertos con su contraseña y "
                "sus tablas%1, Parametros)")
                .arg(QFileInfo(ruta).size() <= kLimiteComprobacionInmediata
                         ? QStringLiteral(", integrity_check")
                         : QString()));
        rondas[i].controles.CifraMediana(que + QStringLiteral("ControlesPreliminares"),
                                         QStringLiteral("SQLite plano (las mismas lecturas)"));
    }
    // The full check of each file: at load up to the size limit, after the load above it.
    try {
        if (programa.Marcada(anio)) anios.clear();
        for (int e : anios) {
            const QString ruta = RutaAnio(raiz, NombreAnio(e));
            const double mb = QFileInfo(ruta).size() / 1048576.0;
            const double s = MedirIntegridad(ruta);
            bench::Cifra(QStringLiteral("comprobación %1 %2 MB (%3 MB/s; %4)")
                             .arg(NombreAnio(e).toLower())
                             .arg(mb, 0, 'f', 1)
                             .arg(s > 0 ? mb / s : 0.0, 0, 'f', 0)
                             .arg(QFileInfo(ruta).size() > kLimiteComprobacionInmediata
                                      ? QStringLiteral("después de la carga, copia incluida")
                                      : QStringLiteral("durante la carga")),
                         s, QStringLiteral("PRAGMA integrity_check con SQLite plano"),
                         PisoIntegridad(ruta));
        }
    } catch (...) {
        Salida(QStringLiteral("La comprobación de integridad falló: ") + ErrorActual().descripcion);
        ok = false;
    }
    if (!bench::InformarMensajes(programa.entorno) || !ok) {
        Salida(QStringLiteral("La carga no terminó bien."));
        return 1;
    }
    // Leave without the main window's exit question.
    CerrarAnioBench();
    gDbRutas.reset();
    return 0;
}
