// The port outputs: what a device or a program receives, and how each failure is reported.
#include <QStandardPaths>

#include "entorno_spoolex.h"
#include "salida_puerto.h"

namespace {

class Salida : public EntornoSpoolex {
  protected:
    void SetUp() override {
        // The base class goes first because Ruta needs the program folder it creates.
        EntornoSpoolex::SetUp();
        paginas = Ruta(QStringLiteral("WRITE.TXT"));
        Escribir(paginas, contenido);
    }
    QString paginas;
    // Three million bytes are far more than a pipe takes at once, so sending them to a program
    // needs more than one write. The byte f1 would change if the pages were converted as text on
    // the way.
    const QByteArray contenido = QByteArray("linea 1\r\n\xf1 2\r\n") + QByteArray(3'000'000, 'z');
};

TEST_F(Salida, DispositivoRecibeCaracterCrLfYPaginas) {
    const QString dispositivo = Temporal(QStringLiteral("lp0"));
    // An ordinary file plays the device. Its old text must be gone afterwards, since the
    // comparison covers the whole content.
    Escribir(dispositivo, "lo que habia");
    ConfigurarPuerto(1, QStringLiteral("Dispositivo"), dispositivo);
    const ResultadoEnvio r = EnviarAImpresora(paginas, 1, char(15));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(Leer(dispositivo), QByteArray("\x0f\r\n") + contenido);
}

TEST_F(Salida, ProgramaSinShellRecibeLosBytes) {
    const QString tee = QStandardPaths::findExecutable(QStringLiteral("tee"));
    ASSERT_FALSE(tee.isEmpty());
    // A shell would split this name at the semicolon and expand $HOME. The pages turning up under
    // the literal name shows that the argument arrived whole.
    const QString destino = Temporal(QStringLiteral("cola de impresion;$HOME"));
    ConfigurarPuerto(2, QStringLiteral("Programa"), QStringLiteral("tee"));
    // One argument with a blank and a shell character: passed as it is, no shell in between.
    ConfigurarPuerto(2, QStringLiteral("Argumentos"), QStringList{destino});
    const ResultadoEnvio r = EnviarAImpresora(paginas, 2, char(27));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(Leer(destino), QByteArray("\x1b\r\n") + contenido);
}

TEST_F(Salida, FallasInformadas) {
    // Port 1 is left without settings on purpose, for the first case. Port 7 gets a device and a
    // program that would each do alone; having both is the error.
    ConfigurarPuerto(3, QStringLiteral("Dispositivo"), Temporal(QStringLiteral("no/existe")));
    ConfigurarPuerto(4, QStringLiteral("Programa"), QStringLiteral("false"));
    ConfigurarPuerto(5, QStringLiteral("Programa"), QStringLiteral("programa-que-no-existe"));
    ConfigurarPuerto(6, QStringLiteral("Programa"), QStringLiteral("sh"));
    ConfigurarPuerto(6, QStringLiteral("Argumentos"),
                     QStringList{"-c", "echo sin papel >&2; exit 3"});
    ConfigurarPuerto(7, QStringLiteral("Programa"), QStringLiteral("cat"));
    ConfigurarPuerto(7, QStringLiteral("Dispositivo"), QStringLiteral("/dev/null"));
    const struct {
        int puerto;
        const char* comienzo;
    } casos[] = {
        {1,
         "El puerto de impresion 1 no esta configurado en esta estacion de trabajo. Indique "
         "su dispositivo o programa en "},
        {3, "No se pudo enviar la impresion al dispositivo "},
        {4, "El programa false del puerto 4 termino con el codigo 1"},
        {5, "No se pudo ejecutar el programa programa-que-no-existe del puerto 5: "},
        {6, "El programa sh del puerto 6 termino con el codigo 3: sin papel."},
        {7, "El puerto de impresion 7 tiene configurados un dispositivo y un programa"},
    };
    // Only the start and the end of each message are compared, because the middle can hold paths
    // or system texts that vary between machines.
    for (const auto& c : casos) {
        const ResultadoEnvio r = EnviarAImpresora(paginas, c.puerto, char(15));
        EXPECT_FALSE(r.ok) << c.puerto;
        EXPECT_TRUE(r.error.startsWith(QString::fromLatin1(c.comienzo))) << r.error.toStdString();
        EXPECT_TRUE(r.error.endsWith(QStringLiteral(
            "El archivo WRITE.TXT quedo en la carpeta de Spoolex para otro intento.")));
    }
    // The message must name the settings file to edit. Its path is asked from QSettings because
    // the temporary folder differs on each run.
    EXPECT_TRUE(EnviarAImpresora(paginas, 1, char(15))
                    .error.contains(QSettings(QSettings::IniFormat, QSettings::UserScope,
                                              kOrganizacionSpoolex, kAplicacionPuertos)
                                        .fileName()));
    EXPECT_FALSE(QFile::exists(Temporal(QStringLiteral("no/existe"))));
    // The messages promise another attempt, so the page file must come through all the failures
    // unchanged.
    EXPECT_EQ(Leer(paginas), contenido);
}

TEST_F(Salida, PuertosDelUsuarioYDeLaEstacion) {
    QSettings sistema(QSettings::IniFormat, QSettings::SystemScope, kOrganizacionSpoolex,
                      kAplicacionPuertos);
    sistema.setValue(QStringLiteral("Puerto1/Dispositivo"), QStringLiteral("/dev/usb/lp0"));
    sistema.setValue(QStringLiteral("Puerto2/Dispositivo"), QStringLiteral("/dev/usb/lp1"));
    // Writes the values out now, since this object lives on to the end of the test and would not
    // yet have saved them by closing.
    sistema.sync();
    ConfigurarPuerto(2, QStringLiteral("Programa"), QStringLiteral("lp"));
    ConfigurarPuerto(2, QStringLiteral("Argumentos"), QStringList{"-d", "MATRICIAL", "-o", "raw"});

    // The workstation's file serves a port the user leaves out; the user's own port replaces
    // it whole.
    const auto uno = LeerSalidaPuerto(1);
    ASSERT_TRUE(uno);
    EXPECT_EQ(uno->dispositivo, QStringLiteral("/dev/usb/lp0"));
    const auto dos = LeerSalidaPuerto(2);
    ASSERT_TRUE(dos);
    // QSettings on its own would fill the user's missing Dispositivo from the system file. Port 2
    // would then have both /dev/usb/lp1 and lp, the combination that sending refuses.
    EXPECT_TRUE(dos->dispositivo.isEmpty());
    EXPECT_EQ(dos->programa, QStringLiteral("lp"));
    EXPECT_EQ(dos->argumentos, (QStringList{"-d", "MATRICIAL", "-o", "raw"}));
    EXPECT_FALSE(LeerSalidaPuerto(3));
}

TEST_F(Salida, CaracterComprimido) {
    const struct {
        const char* texto;
        int esperado;  // -1: refused
    } casos[] = {{"15", 15}, {" 27 ", 27}, {"0", 0},  {"255", 255}, {"256", -1},
                 {"", -1},   {"-1", -1},   {"x", -1}, {"1.5", -1}};
    for (const auto& c : casos) {
        const auto r = CaracterComprimido(QString::fromLatin1(c.texto));
        // Without the unsigned cast, 255 would read as -1 where char is signed and look like a
        // refusal.
        EXPECT_EQ(r ? int(static_cast<unsigned char>(*r)) : -1, c.esperado) << c.texto;
    }
}

}  // namespace
