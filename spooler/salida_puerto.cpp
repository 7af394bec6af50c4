/*
 * Sends a page file to the output that a port number has on this workstation. EnviarAImpresora
 * looks the port up, refuses one with no output or with two, and passes the file behind a short
 * prefix to AlDispositivo or AlPrograma. Both write the prefix first and then let CopiarPaginas
 * pump the file through a write function of their own, so the copying loop knows nothing of the
 * target. Failures come back as a ResultadoEnvio built by Fallo.
 */
#include "salida_puerto.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

namespace {

// 1 << 20 is 1048576 bytes per read, which bounds the memory used whatever the length of the page
// file.
constexpr qint64 kBloque = 1 << 20;

const QString kClaveDispositivo = QStringLiteral("Dispositivo");
const QString kClavePrograma = QStringLiteral("Programa");
const QString kClaveArgumentos = QStringLiteral("Argumentos");

const QString kTextoQuedaArchivo =
    QStringLiteral(" El archivo WRITE.TXT quedo en la carpeta de Spoolex para otro intento.");

// QSettings cannot be copied or moved; returning it by value works because the object is built
// directly in the caller's variable.
QSettings Configuracion(QSettings::Scope alcance = QSettings::UserScope) {
    return QSettings(QSettings::IniFormat, alcance, kOrganizacionSpoolex, kAplicacionPuertos);
}

// The port as one settings file sets it, or nothing when that file sets neither key.
std::optional<SalidaPuerto> LeerSalida(QSettings::Scope alcance, int puerto) {
    QSettings conf = Configuracion(alcance);
    // Without this, the user's settings would also answer with system-wide keys, and a device from
    // one file could be paired with a program from the other.
    conf.setFallbacksEnabled(false);
    conf.beginGroup(QStringLiteral("Puerto") + QString::number(puerto));
    SalidaPuerto s;
    s.dispositivo = conf.value(kClaveDispositivo).toString().trimmed();
    s.programa = conf.value(kClavePrograma).toString().trimmed();
    const QVariant argumentos = conf.value(kClaveArgumentos);
    // QSettings reads an INI value with commas as a list and one without as a single string: "-d,
    // MATRICIAL" gives two arguments, "-r" gives one. An empty value gives no argument rather than
    // one empty argument.
    if (argumentos.typeId() == QMetaType::QStringList)
        s.argumentos = argumentos.toStringList();
    else if (!argumentos.toString().isEmpty())
        s.argumentos = {argumentos.toString()};
    // Arguments alone do not make an output, so LeerSalidaPuerto goes on to the system-wide file.
    if (s.dispositivo.isEmpty() && s.programa.isEmpty()) return std::nullopt;
    return s;
}

ResultadoEnvio Fallo(const QString& texto) {
    return {false, texto + kTextoQuedaArchivo};
}

// Reads the page file in blocks and hands each to `escribir`; false when either side failed.
template <typename Escribir>
bool CopiarPaginas(QFile& paginas, Escribir escribir) {
    QByteArray bloque;
    for (;;) {
        bloque = paginas.read(kBloque);
        // An empty block means either the end of the file or a failed read; only the file's error
        // state tells them apart.
        if (bloque.isEmpty()) return paginas.error() == QFileDevice::NoError;
        if (!escribir(bloque)) return false;
    }
}

ResultadoEnvio AlDispositivo(QFile& paginas, const QByteArray& inicio, const QString& dispositivo,
                             int puerto) {
    QFile salida(dispositivo);
    auto fallo = [&](const QString& motivo) {
        return Fallo(QStringLiteral("No se pudo enviar la impresion al dispositivo %1 del "
                                    "puerto %2: %3.")
                         .arg(dispositivo)
                         .arg(puerto)
                         .arg(motivo));
    };
    // ExistingOnly keeps a mistyped path from creating an ordinary file and passing for a
    // printout; Unbuffered lets each write report its own failure.
    if (!salida.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return fallo(salida.errorString());
    // A short write counts as a failure, just like the -1 of an error.
    auto escribir = [&](const QByteArray& b) { return salida.write(b) == b.size(); };
    const bool ok = escribir(inicio) && CopiarPaginas(paginas, escribir);
    if (!ok)
        return fallo(paginas.error() != QFileDevice::NoError ? paginas.errorString()
                                                             : salida.errorString());
    salida.close();
    // Checked again because closing can itself report an error.
    if (salida.error() != QFileDevice::NoError) return fallo(salida.errorString());
    return {};
}

// Blocks the calling thread until the program ends: every wait here has no time limit.
ResultadoEnvio AlPrograma(QFile& paginas, const QByteArray& inicio, const SalidaPuerto& s,
                          int puerto) {
    QProcess proceso;
    proceso.setStandardOutputFile(QProcess::nullDevice());
    proceso.start(s.programa, s.argumentos, QIODevice::ReadWrite);
    if (!proceso.waitForStarted(-1))
        return Fallo(QStringLiteral("No se pudo ejecutar el programa %1 del puerto %2: %3.")
                         .arg(s.programa)
                         .arg(puerto)
                         .arg(proceso.errorString()));
    auto escribir = [&](const QByteArray& b) {
        proceso.write(b);
        // QProcess::write only queues the bytes. Draining the queue keeps at most one block in
        // memory and notices a program that stops taking its input.
        while (proceso.bytesToWrite() > 0)
            if (!proceso.waitForBytesWritten(-1)) return false;
        return true;
    };
    const bool entregado = escribir(inicio) && CopiarPaginas(paginas, escribir);
    // The end of input lets a program that reads to the end finish; without it the next wait could
    // last for ever. It is also done after a failed delivery, so that the exit status and the
    // error output can still be collected.
    proceso.closeWriteChannel();
    proceso.waitForFinished(-1);
    if (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0 || !entregado) {
        QString detalle = QString::fromLocal8Bit(proceso.readAllStandardError()).trimmed();
        if (detalle.size() > 400) detalle = detalle.left(400) + QStringLiteral("...");
        // The program's own error output takes precedence; a read error of the page file is shown
        // only when there is none.
        if (detalle.isEmpty() && paginas.error() != QFileDevice::NoError)
            detalle = paginas.errorString();
        QString texto =
            proceso.exitStatus() == QProcess::NormalExit
                ? QStringLiteral("El programa %1 del puerto %2 termino con el codigo %3")
                      .arg(s.programa)
                      .arg(puerto)
                      .arg(proceso.exitCode())
                : QStringLiteral(
                      "El programa %1 del puerto %2 termino en forma "
                      "anormal")
                      .arg(s.programa)
                      .arg(puerto);
        // A program may end with status 0 before it has taken everything, and the code alone would
        // then look like success.
        if (!entregado && proceso.exitCode() == 0)
            texto += QStringLiteral(" sin recibir toda la impresion");
        if (!detalle.isEmpty()) texto += QStringLiteral(": ") + detalle;
        return Fallo(texto + QLatin1Char('.'));
    }
    return {};
}

}  // namespace

QString ArchivoConfiguracionPuertos() {
    return QDir::toNativeSeparators(Configuracion().fileName());
}

std::optional<SalidaPuerto> LeerSalidaPuerto(int puerto) {
    // The two files are not merged: if the user's file sets a program, a device set system-wide
    // for the same port is ignored.
    if (auto s = LeerSalida(QSettings::UserScope, puerto)) return s;
    return LeerSalida(QSettings::SystemScope, puerto);
}

std::optional<char> CaracterComprimido(const QString& codigo) {
    bool ok = false;
    // " 15 " gives character 15; "", "1,5" and "256" give nothing.
    const int c = codigo.trimmed().toInt(&ok);
    if (!ok || c < 0 || c > 255) return std::nullopt;
    return char(c);
}

ResultadoEnvio EnviarAImpresora(const QString& archivoPaginas, int puerto, char comprimido) {
    const auto salida = LeerSalidaPuerto(puerto);
    if (!salida)
        return Fallo(QStringLiteral("El puerto de impresion %1 no esta configurado en esta "
                                    "estacion de trabajo. Indique su dispositivo o programa en "
                                    "%2.")
                         .arg(puerto)
                         .arg(ArchivoConfiguracionPuertos()));
    if (!salida->dispositivo.isEmpty() && !salida->programa.isEmpty())
        return Fallo(QStringLiteral("El puerto de impresion %1 tiene configurados un dispositivo "
                                    "y un programa en %2: deje solo uno.")
                         .arg(puerto)
                         .arg(ArchivoConfiguracionPuertos()));
    QFile paginas(archivoPaginas);
    if (!paginas.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Fallo(QStringLiteral("No se pudo leer el archivo %1: %2.")
                         .arg(QDir::toNativeSeparators(archivoPaginas), paginas.errorString()));
    // Code 15 gives the bytes 0F 0D 0A. Code 0 also gives three bytes, since the array is built by
    // length and not from a terminated string.
    const QByteArray inicio = QByteArray(1, comprimido) + "\r\n";
    // Exactly one of the two is set by now, so testing the program is enough.
    return salida->programa.isEmpty() ? AlDispositivo(paginas, inicio, salida->dispositivo, puerto)
                                      : AlPrograma(paginas, inicio, *salida, puerto);
}
