#include "comun_bench.h"

#include <QDir>
#include <QSettings>
#include <cstdio>

#include "finprograma.h"
#include "globales.h"
#include "regional.h"
#include "registro.h"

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
