// tallyra-instalar: makes a new installation (program folder, server folder, databases,
// demo company). Usage: tallyra-instalar CARPETA_PROGRAMA CARPETA_SERVIDOR [--clave CLAVE]
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <cstdio>

#include "instalacion.h"
#include "registro.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    const QStringList args = app.arguments();
    OpcionesInstalacion o;
    QStringList posicionales;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--clave") && i + 1 < args.size())
            o.clave = args[++i];
        else
            posicionales << args[i];
    }
    if (posicionales.size() != 2) {
        std::fprintf(stderr, "Uso: tallyra-instalar CARPETA_PROGRAMA CARPETA_SERVIDOR [--clave CLAVE]\n");
        return 2;
    }
    o.carpetaPrograma = posicionales[0];
    o.carpetaServidor = posicionales[1];
    if (o.clave.isEmpty()) o.clave = GenerarClave();
    RegistrarSubsistemas();
    QString error;
    if (!CrearInstalacion(o, &error)) {
        std::fprintf(stderr, "tallyra-instalar: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::printf("Instalación creada: programa en %s, servidor en %s\n",
                QDir(o.carpetaPrograma).absolutePath().toLocal8Bit().constData(),
                QDir(o.carpetaServidor).absolutePath().toLocal8Bit().constData());
    return 0;
}
