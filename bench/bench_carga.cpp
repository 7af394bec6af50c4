// Times the load of a fiscal year (CargarEjercicio) and the start-up check of its entries
// (ControlesPreliminares) on an empty year, on a generated year just under the size checked in
// full while it loads, and on a large generated one (checked after the load), and prints them
// with the time of the full integrity check of each file.
//
//   tallyra-bench-carga [--carpeta DIR] [--solo-generar] [--vueltas N] [--anio vacio|mediano|grande]
//
// Without --carpeta the installation lives in a temporary folder made and removed by the run.
// With --carpeta the installation (program and server folders, routes, Conta.txt, the two
// years) is made there the first time and used again afterwards, so that a timing tool that
// starts the program several times does not count the generation; --solo-generar stops after
// making it. With --anio only that year is loaded (N times) and the separate checks are left
// out, so that a timing tool's figure for the whole process is one year's start-up.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <vector>

#include "basedatos.h"
#include "carga.h"
#include "claveinstalacion.h"
#include "comun_bench.h"
#include "constantes.h"
#include "controles.h"
#include "esquema.h"
#include "finprograma.h"
#include "generador.h"
#include "globales.h"
#include "integridad.h"
#include "mensajes.h"
#include "regional.h"
#include "registro.h"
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
    QDir().mkpath(QFileInfo(RutaAnio(raiz, anio)).absolutePath());
    QFile::remove(RutaAnio(raiz, anio));
    CrearBaseEmpresa(RutaAnio(raiz, anio), kClave);
    QElapsedTimer t;
    t.start();
    auto db = BaseDatos::Abrir(RutaAnio(raiz, anio), kClave);
    OpcionesGenerador o;
    o.asientos = asientos;
    GenerarEjercicio(*db, o);
    Salida(QStringLiteral("Generado %1: %2 asientos, %3 renglones, %4 cuentas en %5 s (%6 MB)")
               .arg(anio)
               .arg(o.asientos)
               .arg(static_cast<long long>(o.asientos) * o.renglonesPorAsiento)
               .arg(o.cuentas)
               .arg(t.elapsed() / 1000.0, 0, 'f', 1)
               .arg(QFileInfo(RutaAnio(raiz, anio)).size() / 1048576.0, 0, 'f', 1));
}

// Program and server folders, routes, test database and the years.
void CrearInstalacion(const QString& raiz) {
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
    CrearAnioGenerado(raiz, kEjercicioGrande, kGrande, OpcionesGenerador{}.asientos);
    CrearAnioGenerado(raiz, kEjercicioMediano, kMediano, kAsientosMediano);
    QFile marca(QDir(raiz).filePath(QStringLiteral("bench.ok")));
    marca.open(QIODevice::WriteOnly);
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
    QElapsedTimer t;
    t.start();
    r.cargado = CargarEjercicio();
    r.carga = t.nsecsElapsed() / 1e9;
    t.restart();
    ControlesPreliminares();
    r.controles = t.nsecsElapsed() / 1e9;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    QCommandLineOption carpeta(QStringLiteral("carpeta"),
                               QStringLiteral("Installation folder kept between runs."),
                               QStringLiteral("DIR"));
    QCommandLineOption soloGenerar(QStringLiteral("solo-generar"),
                                   QStringLiteral("Make the installation and stop."));
    QCommandLineOption vueltas(QStringLiteral("vueltas"),
                               QStringLiteral("Loads of each year (default 2)."),
                               QStringLiteral("N"), QStringLiteral("2"));
    QCommandLineOption anio(QStringLiteral("anio"),
                            QStringLiteral("Load only this year: vacio, mediano or grande."),
                            QStringLiteral("NOMBRE"));
    p.addOptions({carpeta, soloGenerar, vueltas, anio});
    p.process(app);

    EntornoBench entorno;
    const QString raiz = PrepararEntornoBench(p.value(carpeta), entorno);
    auto& mensajes = entorno.mensajes;
    auto& finales = entorno.finales;

    try {
        if (!QFile::exists(QDir(raiz).filePath(QStringLiteral("bench.ok")))) CrearInstalacion(raiz);
        // A folder made before the middle year existed gets it now.
        if (!QFile::exists(RutaAnio(raiz, kMediano)))
            CrearAnioGenerado(raiz, kEjercicioMediano, kMediano, kAsientosMediano);
    } catch (...) {
        Salida(QStringLiteral("No se pudo crear la instalación: ") + ErrorActual().descripcion);
        return 1;
    }
    if (p.isSet(soloGenerar)) return 0;

    const int n = std::max(1, p.value(vueltas).toInt());
    std::vector<int> anios = {kEjercicioVacio, kEjercicioMediano, kEjercicioGrande};
    if (p.isSet(anio)) {
        std::erase_if(anios, [&](int e) {
            return NombreAnio(e).compare(p.value(anio), Qt::CaseInsensitive) != 0;
        });
        if (anios.empty()) {
            Salida(QStringLiteral("No hay un ejercicio llamado ") + p.value(anio));
            return 1;
        }
    }
    Salida(QStringLiteral("%1 %2 %3 %4")
               .arg(QStringLiteral("ejercicio"), -10)
               .arg(QStringLiteral("vuelta"), -7)
               .arg(QStringLiteral("CargarEjercicio"), 16)
               .arg(QStringLiteral("ControlesPreliminares"), 22));
    bool ok = true;
    for (int v = 1; v <= n; ++v)
        for (int e : anios) {
            const Tiempos t = Medir(raiz, e);
            ok = ok && t.cargado;
            Salida(QStringLiteral("%1 %2 %3 %4")
                       .arg(NombreAnio(e).toLower(), -10)
                       .arg(v, -7)
                       .arg(QStringLiteral("%1 s").arg(t.carga, 0, 'f', 3), 16)
                       .arg(QStringLiteral("%1 s").arg(t.controles, 0, 'f', 3), 22));
        }
    // The full check of each file: at load up to the size limit, after the load above it.
    try {
        if (p.isSet(anio)) anios.clear();
        for (int e : anios) {
            const QString ruta = RutaAnio(raiz, NombreAnio(e));
            const double mb = QFileInfo(ruta).size() / 1048576.0;
            const double s = MedirIntegridad(ruta);
            Salida(QStringLiteral("comprobación %1 %2 MB: %3 s (%4 MB/s; %5)")
                       .arg(NombreAnio(e).toLower(), -8)
                       .arg(mb, 0, 'f', 1)
                       .arg(s, 0, 'f', 3)
                       .arg(s > 0 ? mb / s : 0.0, 0, 'f', 0)
                       .arg(QFileInfo(ruta).size() > kLimiteComprobacionInmediata
                                ? QStringLiteral("después de la carga, copia incluida")
                                : QStringLiteral("durante la carga")));
        }
    } catch (...) {
        Salida(QStringLiteral("La comprobación de integridad falló: ") + ErrorActual().descripcion);
        ok = false;
    }
    if (!mensajes->textos.isEmpty())
        Salida(QStringLiteral("Mensajes: ") +
               mensajes->textos.join(QStringLiteral(" | ")).replace(u'\n', u' '));
    if (!ok || !finales.empty()) {
        Salida(QStringLiteral("La carga no terminó bien."));
        return 1;
    }
    // Leave without the main window's exit question.
    gDbEjercicio.reset();
    gDbRutas.reset();
    gDbTemporal.reset();
    return 0;
}
