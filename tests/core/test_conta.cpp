/*
 * Exercises the reading, checking and rewriting of Conta.txt, a text file whose lines hold a
 * keyword in the first ten columns and its value from column 11. LeerConta puts the values in
 * globals, and the two Verificar functions test those globals against the control numbers read
 * with them. The two Guardar functions rewrite the file by way of Conta2.txt and leave the old one
 * in Conta.Bak, but the globals in use change only when LeerConta runs again. A step that fails is
 * repeated quietly for a while on the installed clock before the user is asked.
 */
#include <QDir>
#include <QFile>
#include <functional>

#include "configuracion.h"
#include "constantes.h"
#include "conta.h"
#include "entorno.h"
#include "globales.h"
#include "verificador.h"

namespace {

// A file that cannot be opened gives the same empty result as an empty file, so a test that
// expects emptiness must check separately that the file exists.
QByteArray LeerBytes(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs it. A failure there leaves only this function, and the
// calling test goes on. The data reaches the disk when f is destroyed at the end.
void EscribirBytes(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
}

class Conta : public EntornoPrueba {
  protected:
    QString Archivo(const QString& nombre) const {
        return QDir(CarpetaPrograma()).filePath(nombre);
    }
    // Hides the base class's function of the same name, which takes a company and a year. Tests
    // that need matching control numbers have to call that one as EntornoPrueba::EscribirConta.
    void EscribirConta(const QByteArray& datos) { EscribirBytes(Archivo(kArchivoConta), datos); }
};

// A clock whose sleeps run a repair after a number of quiet retries.
class RelojQueRepara : public RelojFalso {
  public:
    // The count includes the sleep in progress, so the repair happens during the third one and the
    // next try already finds it done. Comparing with == makes it run once, however many sleeps
    // follow.
    void Dormir(std::chrono::milliseconds ms) override {
        RelojFalso::Dormir(ms);
        if (++esperas == 3 && reparar) reparar();
    }
    int esperas = 0;
    std::function<void()> reparar;
};

}  // namespace

TEST_F(Conta, LeeCadaValorSegunSusColumnas) {
    struct Caso {
        const char* descripcion;
        QByteArray contenido;
        std::function<QString()> valor;
        QString esperado;
    };
    // Each function reads its global when called, after the load, so the table can say which value
    // a case is about.
    auto cliente = [] { return gNombreEmpresa; };
    auto ejercicio = [] { return QString::number(gNumeroEjercicio); };
    auto codigo = [] { return gCodigoCampo; };
    auto codver = [] { return QString::number(gCodVer); };
    auto codcla = [] { return QString::number(gCodCla); };
    const QByteArray largo(60, 'x');
    // Names lose their trailing blanks, but the code keeps the ten characters of its field,
    // because its control number counts them. Numbers stop at the first character that does not
    // belong to them, and give 0 when there is none to read.
    const std::vector<Caso> casos = {
        {"lower-case keyword", "cliente   Acme SA   \r\n", cliente, "Acme SA"},
        {"keyword with leading blanks", "  CLIENTE Acme\r\n", cliente, "Acme"},
        {"name cut to 50", "CLIENTE   " + largo + "\r\n", cliente, QString(50, u'x')},
        {"Latin-1 bytes",
         "CLIENTE   Compa\xF1\xED"
         "a\r\n",
         cliente, "Compañía"},
        {"negative year", "EJERCICIO -1\r\n", ejercicio, "-1"},
        {"year without a number", "EJERCICIO sin numero\r\n", ejercicio, "0"},
        {"year with trailing text", "EJERCICIO  12 anios\r\n", ejercicio, "12"},
        {"later line wins", "EJERCICIO 3\r\nOTRA      9\r\nEJERCICIO 5\r\n", ejercicio, "5"},
        {"code is columns 11 to 20", "CODIGO    PUESTO01  XYZ\r\n", codigo, "PUESTO01  "},
        {"code keeps its blanks", "CODIGO      AB      \r\n", codigo, "  AB      "},
        {"short code taken whole", "CODIGO    PC1\r\n", codigo, "PC1"},
        {"check number with trailing text", "codver    12345xyz\r\n", codver, "12345"},
        {"last line without CR LF", "CODCLA    77", codcla, "77"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        // A keyword missing from the file leaves its global alone, so without this reset a value
        // from the previous case could pass for a new one. The program folder is a global too and
        // is set again afterwards.
        ReiniciarGlobales();
        gCarpetaPrograma = CarpetaPrograma();
        EscribirConta(c.contenido);
        ASSERT_TRUE(LeerConta());
        EXPECT_EQ(c.valor(), c.esperado);
    }
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(Conta, ClaveAusenteDejaElValorAnterior) {
    gNombreEmpresa = "Previa";
    gRutaServidor = "/srv/previo";
    gCodCla = 8;
    // The unknown keyword fills all ten columns of its field; its line is skipped and the load
    // still succeeds.
    EscribirConta("EJERCICIO 4\r\nDESCONOCID algo\r\n");
    ASSERT_TRUE(LeerConta());
    EXPECT_EQ(gNumeroEjercicio, 4);
    EXPECT_EQ(gNombreEmpresa, "Previa");
    EXPECT_EQ(gRutaServidor, "/srv/previo");
    EXPECT_EQ(gCodCla, 8);
}

TEST_F(Conta, NombreDelArchivoSinDistinguirMayusculas) {
    // On a file system that tells capitals from small letters, this name is found only by
    // searching the folder without regard to case.
    EscribirBytes(Archivo("CONTA.TXT"), "CLIENTE   Mayus\r\n");
    ASSERT_TRUE(LeerConta());
    EXPECT_EQ(gNombreEmpresa, "Mayus");
}

TEST_F(Conta, SinArchivoAvisaYTerminaElPrograma) {
    EXPECT_FALSE(LeerConta());
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto, "No se ha encontrado el archivo Conta.txt");
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Critico);
    // The request to end is recorded and control comes back here, which is why LeerConta must also
    // return false to its caller.
    EXPECT_EQ(finales.size(), 1u);
}

TEST_F(Conta, VerificaLosCodigosDeControl) {
    EntornoPrueba::EscribirConta("Empresa Uno", 1);
    ASSERT_TRUE(LeerConta());
    EXPECT_TRUE(VerificarCodigoCuentas());
    EXPECT_TRUE(VerificarCodigoCampo());  // the code's trailing blanks count

    // One more letter is enough: the control number in the file was made for "Empresa Uno". The
    // field code below is likewise replaced by another of the same length.
    gNombreEmpresa = "Empresa Unos";
    EXPECT_FALSE(VerificarCodigoCuentas());
    gCodigoCampo = "PUESTO02  ";
    EXPECT_FALSE(VerificarCodigoCampo());
}

TEST_F(Conta, GuardarEjercicioReescribeLasSieteLineas) {
    // Besides the seven known lines this has a keyword in small letters and an unknown NOTA line,
    // to show what a rewrite normalises and what it drops.
    const QByteArray anterior =
        "cliente   Vieja SA\r\nEJERCICIO 2\r\nCUENTAS   123\r\nSERVIDOR  /srv/datos\r\n"
        "NOTA      se pierde\r\nCODIGO    PC01      \r\nCODVER    456\r\nCODCLA    42\r\n";
    EscribirConta(anterior);
    ASSERT_TRUE(LeerConta());

    ASSERT_TRUE(GuardarEjercicioActual("7", "Nueva Señal SA", 999));

    // The order of the lines is fixed, keywords are in capitals and the code keeps its trailing
    // blanks. The text is Latin-1, so the ñ is the single byte F1. The literal is split after it
    // because a hexadecimal escape would also take the following "a" as a digit.
    EXPECT_EQ(LeerBytes(Archivo(kArchivoConta)), QByteArray("CLIENTE   Nueva Se\xF1"
                                                            "al SA\r\n"
                                                            "EJERCICIO 7\r\n"
                                                            "CUENTAS   999\r\n"
                                                            "SERVIDOR  /srv/datos\r\n"
                                                            "CODIGO    PC01      \r\n"
                                                            "CODVER    456\r\n"
                                                            "CODCLA    42\r\n"));
    // The backup is the old file byte for byte, so the NOTA line lost in the rewrite survives
    // there.
    EXPECT_EQ(LeerBytes(Archivo("Conta.Bak")), anterior);
    EXPECT_FALSE(QFile::exists(Archivo("Conta2.txt")));
    EXPECT_EQ(LeerValor(kOpcEjercicioActual), "7");
    // The running values change only at the next load.
    EXPECT_EQ(gNombreEmpresa, "Vieja SA");
    EXPECT_EQ(gNumeroEjercicio, 2);
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(Conta, GuardarServidorNoCambiaLaCarpetaEnUso) {
    EntornoPrueba::EscribirConta("Empresa Uno", 3);
    ASSERT_TRUE(LeerConta());
    const QString enUso = gRutaServidor;

    ASSERT_TRUE(GuardarServidor("/otro/servidor"));
    EXPECT_EQ(gRutaServidor, enUso);
    // Saving the server does not record a current year in the options, unlike
    // GuardarEjercicioActual.
    EXPECT_EQ(LeerValor(kOpcEjercicioActual), kValorFaltante);

    ASSERT_TRUE(LeerConta());
    EXPECT_EQ(gRutaServidor, "/otro/servidor");
    EXPECT_EQ(gNumeroEjercicio, 3);
    // The control numbers do not depend on the server folder, so both still match after it
    // changes.
    EXPECT_TRUE(VerificarCodigoCuentas());
    EXPECT_TRUE(VerificarCodigoCampo());
}

TEST_F(Conta, ReescrituraUsaElArchivoExistenteOLoCrea) {
    // A file named in another case is rewritten in place, not duplicated.
    EscribirBytes(Archivo("conta.txt"), "CODCLA    5\r\n");
    ASSERT_TRUE(LeerConta());
    ASSERT_TRUE(GuardarServidor("/s"));
    // QDir matches name patterns without regard to case by default, so a second file called
    // Conta.txt would be listed too; the filter then leaves out the backup.
    const QStringList contas = QDir(CarpetaPrograma())
                                   .entryList({"conta*"}, QDir::Files)
                                   .filter("txt", Qt::CaseInsensitive);
    EXPECT_EQ(contas, QStringList{"conta.txt"});
    EXPECT_TRUE(LeerBytes(Archivo("conta.txt")).endsWith("CODCLA    5\r\n"));

    // Without a file, an empty one is backed up and the new one written.
    QFile::remove(Archivo("conta.txt"));
    ASSERT_TRUE(GuardarServidor("/s"));
    EXPECT_TRUE(LeerBytes(Archivo(kArchivoConta)).startsWith("CLIENTE   "));
    // This has to be checked apart from the next line, since LeerBytes would also return nothing
    // for a missing backup.
    EXPECT_TRUE(QFile::exists(Archivo("Conta.Bak")));
    EXPECT_TRUE(LeerBytes(Archivo("Conta.Bak")).isEmpty());
}

TEST_F(Conta, PasoQueFallaSeReintentaYCancelarDevuelveFalso) {
    const QByteArray anterior = "CLIENTE   Vieja SA\r\nCODCLA    1\r\n";
    EscribirConta(anterior);
    ASSERT_TRUE(LeerConta());
    ASSERT_TRUE(QDir().mkpath(Archivo("Conta2.txt")));  // cannot be created as a file

    const auto inicio = reloj.t;
    std::vector<std::chrono::milliseconds> momentos;
    // Notes the fake clock's time at each question, which gives the length of the quiet retries
    // without any real waiting.
    mensajes->alMostrar = [&](const Mensaje&) {
        momentos.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(reloj.t - inicio));
    };
    // The answers are used in order: the first question starts another round of retries and the
    // second ends the save.
    mensajes->Responder(Respuesta::Reintentar);
    mensajes->Responder(Respuesta::Cancelar);

    EXPECT_FALSE(GuardarEjercicioActual("9", "Otra SA", 1));

    ASSERT_EQ(mensajes->mostrados.size(), 2u);
    const Mensaje& m = mensajes->mostrados[0];
    EXPECT_EQ(m.botones, Botones::ReintentarCancelar);
    EXPECT_EQ(m.icono, Icono::Pregunta);
    EXPECT_TRUE(m.texto.startsWith("Se ha producido el error "));
    EXPECT_TRUE(m.texto.endsWith(" ¿Desea reintentar?"));
    // Quiet repetition until the clock passes 5 s, then again 5 s after Retry.
    EXPECT_GT(momentos[0], std::chrono::seconds(5));
    EXPECT_LT(momentos[0], std::chrono::seconds(6));
    EXPECT_GT(momentos[1] - momentos[0], std::chrono::seconds(5));
    // Cancel leaves the old file, its backup, and no "Ejercicio actual".
    EXPECT_EQ(LeerBytes(Archivo(kArchivoConta)), anterior);
    // The backup is made before the step that fails, and the original is not touched until
    // Conta2.txt has been written, so cancelling loses nothing.
    EXPECT_EQ(LeerBytes(Archivo("Conta.Bak")), anterior);
    EXPECT_EQ(LeerValor(kOpcEjercicioActual), kValorFaltante);
}

TEST_F(Conta, FallaPasajeraNoMuestraNada) {
    EscribirConta("CLIENTE   Vieja SA\r\n");
    ASSERT_TRUE(LeerConta());
    const QString bloqueo = Archivo("Conta2.txt");
    ASSERT_TRUE(QDir().mkpath(bloqueo));
    RelojQueRepara r;
    // The obstacle is an empty folder, which rmdir can remove; once it is gone the name is free
    // for the work file.
    r.reparar = [&] { QDir().rmdir(bloqueo); };
    InstalarReloj(&r);

    EXPECT_TRUE(GuardarServidor("/nuevo"));

    // Three tries fail, each followed by a sleep; the third sleep removes the folder and the
    // fourth try succeeds, so there is no further wait and no question.
    EXPECT_EQ(r.esperas, 3);
    EXPECT_TRUE(mensajes->mostrados.empty());
    EXPECT_TRUE(LeerBytes(Archivo(kArchivoConta)).contains("SERVIDOR  /nuevo\r\n"));
    // Neither the folder nor a work file of that name may remain after the save.
    EXPECT_FALSE(QFileInfo::exists(bloqueo));
}
