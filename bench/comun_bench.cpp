#include "comun_bench.h"

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <algorithm>
#include <cstdio>

#include "archivos.h"
#include "basedatos.h"
#include "constantes.h"
#include "esquema.h"
#include "finprograma.h"
#include "generador.h"
#include "globales.h"
#include "regional.h"
#include "registro.h"
#include "reintento.h"
#include "reporte_plantilla.h"

void Salida(const QString& s) {
    std::fputs(qPrintable(s + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

LineaGrabacionBench LeerLineaGrabacion(const QCoreApplication& app, const QString& cuantos,
                                       const QString& ayuda, int porDefecto) {
    QCommandLineParser p;
    p.addHelpOption();
    QCommandLineOption carpeta(QStringLiteral("carpeta"), QStringLiteral("Working folder."),
                               QStringLiteral("DIR"));
    QCommandLineOption cantidad(cuantos, ayuda, QStringLiteral("N"), QString::number(porDefecto));
    QCommandLineOption generados(QStringLiteral("generados"),
                                 QStringLiteral("Entries of the generated year (default 200000)."),
                                 QStringLiteral("N"), QStringLiteral("200000"));
    QCommandLineOption vueltas(QStringLiteral("vueltas"),
                               QStringLiteral("Rounds alternating the two loops (default 10)."),
                               QStringLiteral("N"), QStringLiteral("10"));
    p.addOptions({carpeta, cantidad, generados, vueltas});
    p.process(app);
    LineaGrabacionBench l;
    l.carpeta = p.value(carpeta);
    l.cantidad = std::max(1, p.value(cantidad).toInt());
    l.generados = std::max(1, p.value(generados).toInt());
    l.vueltas = std::max(1, p.value(vueltas).toInt());
    return l;
}

void GenerarAnioBench(const QString& ruta, const QString& clave, OpcionesGenerador& o,
                      const std::function<void(BaseDatos&, double segundos)>& terminar) {
    QFile::remove(ruta);
    CrearBaseEmpresa(ruta, clave);
    auto db = BaseDatos::Abrir(ruta, clave);
    QElapsedTimer t;
    t.start();
    GenerarEjercicio(*db, o);
    const double segundos = bench::Segundos(t);
    if (terminar) terminar(*db, segundos);
}

QString PrepararEntornoBench(const QString& carpetaPedida, EntornoBench& entorno) {
    QString raiz = carpetaPedida;
    if (raiz.isEmpty()) {
        entorno.temporal = std::make_unique<QTemporaryDir>();
        raiz = entorno.temporal->path();
    }
    QDir().mkpath(raiz);
    raiz = QDir(raiz).absolutePath();
    entorno.mensajes = std::make_shared<MensajesRegistrados>();
    InstalarPresentador(entorno.mensajes);
    InstalarFinPrograma([&entorno](int c) { entorno.finales.push_back(c); });
    RegistrarSubsistemas();
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QDir(raiz).filePath(QStringLiteral("config")));
    ReiniciarGlobales();
    gCarpetaPrograma = QDir(raiz).filePath(QStringLiteral("Programa"));
    gRutaServidor = QDir(raiz).filePath(QStringLiteral("Servidor"));
    gClaveBase = kClaveBench;
    EscribirConfiguracionRegional(ConfiguracionArgentina());
    RecargarConfiguracionRegional();
    return raiz;
}

void FijarEjercicioBench(const QDate& desde, const QDate& hasta) {
    gNombreEmpresa = QStringLiteral("Bench S.A.");
    gNombreEjercicio = QStringLiteral("2025");
    gFechaInicioEjercicio = desde;
    gFechaFinEjercicio = hasta;
}

void PrepararInformesBench(const QString& plantillas) {
    QDir().mkpath(QDir(gCarpetaPrograma).filePath(kCarpetaReports));
    QDir().mkpath(QDir(gCarpetaPrograma).filePath(kCarpetaTemporal));
    QString error;
    if (CopiarPlantillas(plantillas, QDir(gCarpetaPrograma).filePath(kCarpetaReports), &error) < 0)
        throw ErrorOperacion(0, error);
}

void CrearAnioUnaVez(const QString& ruta, const std::function<void(BaseDatos&)>& generar) {
    const QString marca = ruta + QStringLiteral(".ok");
    if (QFile::exists(marca)) return;
    QFile::remove(ruta);
    CrearBaseEmpresa(ruta, kClaveBench);
    auto db = BaseDatos::Abrir(ruta, kClaveBench);
    generar(*db);
    QFile(marca).open(QIODevice::WriteOnly);
}

void SinPantallaBench() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString AnioVacioBench(const QString& raiz, const QString& nombre) {
    const QString ruta = QDir(raiz).filePath(nombre + kExtensionBase);
    BorrarArchivoBase(ruta);
    CrearBaseEmpresa(ruta, kClaveBench);
    return ruta;
}

void VistaBench::Etapa(EtapaLectura e) {
    if (e == EtapaLectura::Grabando) lectura = bench::Segundos(reloj);
    VistaLecturaSilenciosa::Etapa(e);
}

double TiempoImportacion(BaseDatos& db, const QString& lectura,
                         const std::function<void(MarcoLectura&)>& importar) {
    QElapsedTimer t;
    VistaBench vista(t);
    MarcoLectura marco(vista, db);
    t.start();
    importar(marco);
    const double s = bench::Segundos(t);
    Salida(QStringLiteral("  %1 %2 s, grabación %3 s")
               .arg(lectura)
               .arg(vista.lectura, 0, 'f', 3)
               .arg(s - vista.lectura, 0, 'f', 3));
    return s;
}

OpcionesComparacion::OpcionesComparacion(QCommandLineParser& p)
    : p_(p),
      carpeta_(QStringLiteral("carpeta"), QStringLiteral("Working folder."), QStringLiteral("DIR")),
      vueltas_(QStringLiteral("vueltas"), QStringLiteral("Rounds alternating the two (default 1)."),
               QStringLiteral("R"), QStringLiteral("1")),
      modo_(QStringLiteral("modo"),
            QStringLiteral("ambos, nuestro (the program's side only) or plano (default ambos)."),
            QStringLiteral("MODO"), QStringLiteral("ambos")) {
    p_.addOptions({carpeta_, vueltas_, modo_});
}

QString OpcionesComparacion::Carpeta() const {
    return p_.value(carpeta_);
}

int OpcionesComparacion::Vueltas() const {
    return std::max(1, p_.value(vueltas_).toInt());
}

bool OpcionesComparacion::Nuestro() const {
    return p_.value(modo_) != QStringLiteral("plano");
}

bool OpcionesComparacion::Plano() const {
    return p_.value(modo_) != QStringLiteral("nuestro");
}

ProgramaComparacion::ProgramaComparacion(int& argc, char** argv,
                                         const QList<QCommandLineOption>& propias)
    : app_(argc, argv), opciones_(p_) {
    p_.addHelpOption();
    p_.addOptions(propias);
    p_.process(app_);
    raiz = PrepararEntornoBench(opciones_.Carpeta(), entorno);
}

bool ImportacionSinMensajeInesperado(const EntornoBench& entorno) {
    for (const QString& m : entorno.mensajes->textos)
        if (m != QStringLiteral("Importación finalizada")) {
            Salida(QStringLiteral("Mensaje inesperado: ") + m);
            return false;
        }
    return true;
}

namespace bench {

void InformarComparacion(const QString& que, const QString& queplano,
                         const std::vector<double>& nuestro, const std::vector<double>& plano,
                         double limiteS, double limiteRazon) {
    const double n = Mediana(nuestro);
    const double q = Mediana(plano);
    if (!nuestro.empty())
        Salida(QStringLiteral("%1: %2 s; %3 (%4 s)")
                   .arg(que)
                   .arg(n, 0, 'f', 3)
                   .arg(Limite(n <= limiteS))
                   .arg(limiteS, 0, 'f', 0));
    if (!plano.empty()) Salida(QStringLiteral("%1: %2 s").arg(queplano).arg(q, 0, 'f', 3));
    if (nuestro.empty() || plano.empty()) return;
    if (limiteRazon > 0)
        Salida(QStringLiteral("Razón: %1; %2 (%3)")
                   .arg(Razon(n, q), Limite(n <= limiteRazon * q))
                   .arg(limiteRazon, 0, 'f', 1));
    else
        Salida(QStringLiteral("Razón: %1").arg(Razon(n, q)));
}

double Segundos(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

QString S(double segundos) {
    return QStringLiteral("%1 s").arg(segundos, 0, 'f', 3);
}

QString Razon(double nuestro, double plano) {
    return plano > 0 ? QString::number(nuestro / plano, 'f', 2) : QStringLiteral("-");
}

QString Limite(bool dentro) {
    return dentro ? QStringLiteral("dentro del límite") : QStringLiteral("FUERA DEL LÍMITE");
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double MemoriaPicoMb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024.0;
}

}  // namespace bench
