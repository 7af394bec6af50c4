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
#include "globales.h"
#include "regional.h"
#include "registro.h"
#include "reintento.h"
#include "reporte_plantilla.h"

void Salida(const QString& s) {
    std::fputs(qPrintable(s + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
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

QCommandLineOption OpcionCarpetaBench() {
    return QCommandLineOption(QStringLiteral("carpeta"), QStringLiteral("Working folder."),
                              QStringLiteral("DIR"));
}

QCommandLineOption OpcionVueltasBench() {
    return QCommandLineOption(QStringLiteral("vueltas"),
                              QStringLiteral("Rounds alternating the two (default 1)."),
                              QStringLiteral("R"), QStringLiteral("1"));
}

QCommandLineOption OpcionModoBench() {
    return QCommandLineOption(
        QStringLiteral("modo"),
        QStringLiteral("ambos, nuestro (the program's side only) or plano (default ambos)."),
        QStringLiteral("MODO"), QStringLiteral("ambos"));
}

QString AnioVacioBench(const QString& raiz, const QString& nombre) {
    const QString ruta = QDir(raiz).filePath(nombre + kExtensionBase);
    BorrarArchivoBase(ruta);
    CrearBaseEmpresa(ruta, kClaveBench);
    return ruta;
}

namespace bench {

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
