// tallyra-instalar: makes a new installation (program folder, server folder, databases, demo
// company), or sets the maintenance password of an existing one.
//   tallyra-instalar CARPETA_PROGRAMA CARPETA_SERVIDOR [--clave CLAVE]
//   tallyra-instalar --clave-mantenimiento CARPETA_PROGRAMA
// The maintenance password is read from standard input (asked twice without echo at a
// terminal), never from the command line, where the process list and the shell's history would
// show it.
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <cstdio>
#include <iostream>
#include <string>

#include "instalacion.h"
#include "registro.h"

namespace {

const char* const kUso =
    "Uso: tallyra-instalar CARPETA_PROGRAMA CARPETA_SERVIDOR [--clave CLAVE]\n"
    "     tallyra-instalar --clave-mantenimiento CARPETA_PROGRAMA  (la contraseña, por la "
    "entrada estándar)\n";

// One line of standard input without its line end; at a terminal the typing is not echoed.
std::string LeerLinea(const char* indicacion, bool terminal) {
    termios antes{};
    if (terminal) {
        std::fputs(indicacion, stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &antes);
        termios sinEco = antes;
        sinEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &sinEco);
    }
    std::string linea;
    std::getline(std::cin, linea);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &antes);
        std::fputs("\n", stderr);
    }
    while (!linea.empty() && (linea.back() == '\r' || linea.back() == '\n')) linea.pop_back();
    return linea;
}

int FijarMantenimiento(const QString& carpetaPrograma) {
    const bool terminal = isatty(STDIN_FILENO);
    const std::string clave = LeerLinea("Contraseña de mantenimiento (7 dígitos): ", terminal);
    if (terminal && LeerLinea("Repítala: ", terminal) != clave) {
        std::fprintf(stderr, "tallyra-instalar: las dos contraseñas no coinciden\n");
        return 1;
    }
    QString error;
    if (!FijarClaveMantenimiento(carpetaPrograma, QString::fromStdString(clave), &error)) {
        std::fprintf(stderr, "tallyra-instalar: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::printf(
        "Contraseña de mantenimiento establecida en %s\n",
        QDir::toNativeSeparators(QDir(carpetaPrograma).absolutePath()).toLocal8Bit().constData());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1] == QStringLiteral("--clave-mantenimiento")) {
        if (args.size() != 3) {
            std::fputs(kUso, stderr);
            return 2;
        }
        return FijarMantenimiento(args[2]);
    }
    OpcionesInstalacion o;
    QStringList posicionales;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--clave") && i + 1 < args.size())
            o.clave = args[++i];
        else
            posicionales << args[i];
    }
    if (posicionales.size() != 2) {
        std::fputs(kUso, stderr);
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
