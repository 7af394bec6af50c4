// General parameters: the checks of the window, the save of Parametros and Conta.txt, and the
// end of the program after a save.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include "basedatos.h"
#include "conta.h"
#include "entorno.h"
#include "frmActuParametros.h"
#include "globales.h"

// Drives the parameters window against an exercise database and a Conta.txt made for each test.
// SetUp fills the globals the window works from; a test then inserts its Parametros row, if it
// needs one, before Abrir, because the fields are loaded on opening. Teclear and Guardar act as
// the user, mensajes records the prompts and gives the answers, and finales collects the exit
// codes, since a successful save ends the program. A save touches both the row and Conta.txt, and
// the tests check that a refused or cancelled one leaves both alone.
class ParametrosPrueba : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        const QString base = CrearEjercicio(1, "Acme SA", "2026");
        EscribirConta("Acme SA", 1);
        ASSERT_TRUE(LeerConta());
        gNombreEmpresa = "Acme SA";
        gNombreEjercicio = "2026";
        gDbEjercicio = BaseDatos::Abrir(base, kClavePrueba);
        gDbEjercicio->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE) VALUES "
            "('5101', 'Resultado por exposición', 0), ('3101', 'Resultados "
            "acumulados', 0)");
        gDbEjercicio->Ejecutar(
            "INSERT INTO Provincias (Codigo, Nombre) VALUES ('BA', 'Buenos Aires')");
    }
    void TearDown() override {
        // The window goes first, so that it is not alive while the base fixture takes its
        // environment down.
        ventana.reset();
        EntornoPrueba::TearDown();
    }

    QLineEdit* Campo(const char* nombre) { return ventana->findChild<QLineEdit*>(nombre); }
    // hasFocus holds only in an active window, so this waits for activation before a test sends
    // keys.
    void Abrir() {
        ventana = std::make_unique<frmActuParametros>();
        ventana->show();
        ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    }
    // Selecting all and deleting first clears the stored text, so the field ends up with texto
    // alone, laid out by its mask where it has one. An empty texto just clears the field.
    void Teclear(const char* campo, const QString& texto) {
        QLineEdit* c = Campo(campo);
        c->setFocus();
        c->selectAll();
        QTest::keyClick(c, Qt::Key_Delete);
        QTest::keyClicks(c, texto);
    }
    void Guardar() {
        QTest::mouseClick(ventana->findChild<QPushButton*>("cmdConfirma"), Qt::LeftButton);
    }
    QString Conta() const {
        QFile f(QDir(CarpetaPrograma()).filePath("Conta.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    std::unique_ptr<frmActuParametros> ventana;
};

TEST_F(ParametrosPrueba, SinFilaSeAbreVacioYGuardarAgregaLaFilaYTerminaElPrograma) {
    Abrir();
    EXPECT_EQ(ventana->windowTitle(), "Parámetros del sistema - Acme SA  [2026]");
    EXPECT_EQ(Campo("medEjerFecha1")->displayText(), "  /  /    ");
    EXPECT_EQ(Campo("txtServidor")->text(), gRutaServidor);
    EXPECT_TRUE(mensajes->mostrados.empty());

    // Only digits are typed, day first, and the mask supplies the slashes: 01072025 is stored as
    // 2025-07-01.
    Teclear("medEjerFecha1", "01072025");
    QTest::keyClick(Campo("medEjerFecha1"), Qt::Key_Return);
    EXPECT_TRUE(Campo("medEjerFecha2")->hasFocus());
    QTest::keyClicks(Campo("medEjerFecha2"), "30062026");
    QTest::keyClick(Campo("medEjerFecha2"), Qt::Key_Return);
    EXPECT_TRUE(Campo("medREI")->hasFocus());
    // Return looks the account up; 5101 was added in SetUp, so its name appears in lblREI.
    QTest::keyClicks(Campo("medREI"), "5101");
    QTest::keyClick(Campo("medREI"), Qt::Key_Return);
    EXPECT_EQ(ventana->findChild<QLabel*>("lblREI")->text(), "Resultado por exposición");
    Teclear("medCUIT", "20123456786");
    Teclear("txtProvincia", "BA");
    Teclear("txtServidor", CarpetaServidor() + "/otra");
    Guardar();

    EXPECT_EQ(mensajes->Textos(),
              QStringList{"Los cambios surtirán efecto cuando reinicie el programa. Tallyra se "
                          "cerrará luego de que pulse 'Aceptar'"});
    EXPECT_EQ(finales, std::vector<int>{0});
    // COUNT(*) OVER () repeats the total in each row, so one read gives the values and also proves
    // that a single row was added.
    auto c = gDbEjercicio->Preparar(
        "SELECT EjerFecha1, EjerFecha2, REI, CUIT, Provincia, ASIAPER, "
        "COUNT(*) OVER () FROM Parametros");
    ASSERT_TRUE(c.Siguiente());
    EXPECT_EQ(c.Texto(0), "2025-07-01");
    EXPECT_EQ(c.Texto(1), "2026-06-30");
    EXPECT_EQ(c.Texto(2), "5101");
    EXPECT_EQ(c.Texto(3), "20-12345678-6");
    EXPECT_EQ(c.Texto(4), "BA");
    EXPECT_EQ(c.Entero(5), 1);  // empty opening entry
    EXPECT_EQ(c.Entero(6), 1);
    EXPECT_TRUE(Conta().contains("SERVIDOR  " + CarpetaServidor() + "/otra\r\n"));
}

TEST_F(ParametrosPrueba, ChequeosAlGuardar) {
    gDbEjercicio->Ejecutar(
        "INSERT INTO Parametros (EjerFecha1, EjerFecha2, ASIAPER) VALUES "
        "('2026-01-01', '2026-12-31', 25)");
    Abrir();
    EXPECT_EQ(Campo("medEjerFecha1")->text(), "01/01/2026");
    EXPECT_EQ(Campo("txtAsiAper")->text(), "00000025");
    const QString conta = Conta();
    // Each case breaks one rule. The close must be later than the start, so equal dates fail too;
    // 31 February does not exist; a blank date is refused; 20-12345678 needs check digit 6, not 7;
    // and a half-typed CUIT fails. An empty CUIT is no error, as the date cases show.
    struct Caso {
        const char* inicio;
        const char* cierre;
        const char* cuit;
        const char* mensaje;
        const char* foco;
    } casos[] = {
        {"01012026", "01012026", "",
         "La segunda fecha no puede ser inferior a la primera fecha del ejercicio",
         "medEjerFecha2"},
        {"01012026", "31122025", "",
         "La segunda fecha no puede ser inferior a la primera fecha del ejercicio",
         "medEjerFecha2"},
        {"31022026", "31122026", "", "La fecha es incorrecta", "medEjerFecha1"},
        {"01012026", "", "", "La fecha es incorrecta", "medEjerFecha2"},
        {"01012026", "31122026", "20123456787", "El número de C.U.I.T es incorrecto", "medCUIT"},
        {"01012026", "31122026", "2012345", "El número de C.U.I.T es incorrecto", "medCUIT"},
    };
    // The cases share one window: a refused save must show a single message, put the focus on the
    // wrong field and stay open for the next case.
    for (const auto& c : casos) {
        mensajes->mostrados.clear();
        Teclear("medEjerFecha1", c.inicio);
        Teclear("medEjerFecha2", c.cierre);
        Teclear("medCUIT", c.cuit);
        Guardar();
        EXPECT_EQ(mensajes->Textos(), QStringList{c.mensaje}) << c.inicio << " " << c.cierre;
        EXPECT_TRUE(Campo(c.foco)->hasFocus()) << c.foco;
    }
    EXPECT_TRUE(finales.empty());
    EXPECT_EQ(gDbEjercicio->Valor("SELECT EjerFecha2 FROM Parametros").toString(), "2026-12-31");
    EXPECT_EQ(Conta(), conta);

    // An opening entry of 0 is stored as 1; the field is shown with eight digits on leaving.
    mensajes->mostrados.clear();
    Teclear("medEjerFecha1", "01012026");
    Teclear("medEjerFecha2", "31122026");
    Teclear("medCUIT", "");
    Teclear("txtAsiAper", "0");
    // Moving the focus away triggers the eight-digit layout; the change from 0 to 1 comes only
    // with the save.
    Campo("txtLocalidad")->setFocus();
    EXPECT_EQ(Campo("txtAsiAper")->text(), "00000000");
    Guardar();
    EXPECT_EQ(finales, std::vector<int>{0});
    EXPECT_EQ(gDbEjercicio->Valor("SELECT ASIAPER FROM Parametros").toLongLong(), 1);
    EXPECT_EQ(gDbEjercicio->Valor("SELECT CUIT FROM Parametros").toString(), "  -        - ");
}

TEST_F(ParametrosPrueba, CuentasYProvinciaInexistentes) {
    // 9999 and ZZ match nothing, so opening reports each one and clears its field, while 3101 is
    // found and its name shown. medREI clears to eight blanks because its mask fills the empty
    // positions.
    gDbEjercicio->Ejecutar(
        "INSERT INTO Parametros (REI, ADC, Provincia) VALUES ('9999', '3101', 'ZZ')");
    Abrir();
    EXPECT_EQ(mensajes->Textos(), (QStringList{"Cuenta inexistente", "Provincia inexistente"}));
    EXPECT_EQ(Campo("medREI")->text(), "        ");
    EXPECT_EQ(ventana->findChild<QLabel*>("lblADC")->text(), "Resultados acumulados");
    EXPECT_EQ(Campo("txtProvincia")->text(), "");

    mensajes->mostrados.clear();
    Teclear("medCuentaAper", "77");
    QTest::keyClick(Campo("medCuentaAper"), Qt::Key_Return);
    EXPECT_EQ(mensajes->Textos(), QStringList{"Cuenta inexistente"});
    EXPECT_TRUE(Campo("medCuentaAper")->hasFocus());
    Teclear("medCuentaAper", "3101");
    QTest::keyClick(Campo("medCuentaAper"), Qt::Key_Return);
    EXPECT_TRUE(Campo("txtServidor")->hasFocus());
    QTest::keyClick(Campo("txtServidor"), Qt::Key_Return);
    EXPECT_TRUE(ventana->findChild<QPushButton*>("cmdConfirma")->hasFocus());
}

TEST_F(ParametrosPrueba, EscDescartaLoTecleadoYEnLaPrimeraFechaCierra) {
    gDbEjercicio->Ejecutar("INSERT INTO Parametros (DOMICILIO) VALUES ('Calle 1')");
    Abrir();
    // Esc in this field puts back the stored text and goes to the first date; there a second Esc
    // closes the window without ending the program.
    Teclear("txtDomicilio", "Otra");
    QTest::keyClick(Campo("txtDomicilio"), Qt::Key_Escape);
    EXPECT_EQ(Campo("txtDomicilio")->text(), "Calle 1");
    EXPECT_TRUE(Campo("medEjerFecha1")->hasFocus());
    EXPECT_TRUE(ventana->isVisible());
    QTest::keyClick(Campo("medEjerFecha1"), Qt::Key_Escape);
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_TRUE(finales.empty());
}

TEST_F(ParametrosPrueba, CancelarAlReescribirContaDejaAmbosComoEstaban) {
    gDbEjercicio->Ejecutar(
        "INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES ('2026-01-01', '2026-12-31')");
    Abrir();
    const QString conta = Conta();
    // Conta2.txt cannot be written: the rewrite fails until the user cancels.
    QDir(CarpetaPrograma()).mkdir("Conta2.txt");
    Teclear("medEjerFecha2", "30062026");
    Teclear("txtServidor", "/otra/carpeta");
    // Set before Guardar because the prompt opens inside the save. Cancelling must undo the row
    // along with the file: EjerFecha2 stays at 2026-12-31 and no transaction is left open.
    mensajes->Responder(Respuesta::Cancelar);
    Guardar();
    EXPECT_TRUE(finales.empty());
    EXPECT_EQ(gDbEjercicio->Valor("SELECT EjerFecha2 FROM Parametros").toString(), "2026-12-31");
    EXPECT_EQ(Conta(), conta);
    EXPECT_FALSE(gDbEjercicio->EnTransaccion());
}

TEST_F(ParametrosPrueba, MientrasEsperaElReintentoDeContaOtroPuestoGrabaLosParametros) {
    gDbEjercicio->Ejecutar(
        "INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES ('2026-01-01', '2026-12-31')");
    Abrir();
    // A folder of that name stops the file from being created, which brings up the retry prompt.
    QDir(CarpetaPrograma()).mkdir("Conta2.txt");
    Teclear("medEjerFecha2", "30062026");
    // While the prompt waits, another workstation saves the same row.
    bool otroGrabo = false;
    // The second connection can write only if the window holds no write lock while it asks, so the
    // save must not wait for the answer inside an open write transaction.
    mensajes->alMostrar = [&](const Mensaje& m) {
        if (m.botones != Botones::ReintentarCancelar) return;
        auto otro = BaseDatos::Abrir(gDbEjercicio->Ruta(), kClavePrueba);
        otro->Ejecutar("UPDATE Parametros SET DOMICILIO = 'Otro puesto 123'");
        otroGrabo = true;
    };
    mensajes->Responder(Respuesta::Cancelar);
    Guardar();
    EXPECT_TRUE(otroGrabo);
    EXPECT_TRUE(finales.empty());
    // The cancelled save must keep the other workstation's address as well as the old closing
    // date.
    EXPECT_EQ(gDbEjercicio->Valor("SELECT DOMICILIO FROM Parametros").toString(),
              "Otro puesto 123");
    EXPECT_EQ(gDbEjercicio->Valor("SELECT EjerFecha2 FROM Parametros").toString(), "2026-12-31");
}

TEST_F(ParametrosPrueba, CarpetaDelServidorConExaminarYDobleClic) {
    Abrir();
    // Takes the place of the file dialog. The window keeps just the folder of the chosen file, and
    // an empty name, as when nothing is chosen, leaves the field alone.
    ventana->FijarElegirArchivo([] { return QStringLiteral("/srv/conta/datos/Baseruta.db"); });
    QTest::mouseClick(ventana->findChild<QPushButton*>("cmdExaminar"), Qt::LeftButton);
    EXPECT_EQ(Campo("txtServidor")->text(), "/srv/conta/datos");
    ventana->FijarElegirArchivo([] { return QString(); });
    ventana->Examinar();
    EXPECT_EQ(Campo("txtServidor")->text(), "/srv/conta/datos");
    QTest::mouseDClick(Campo("txtServidor"), Qt::LeftButton);
    EXPECT_EQ(Campo("txtServidor")->text(), gCarpetaPrograma);
}

// A long server folder shows whole in its field, the window widened for it inside the screen;
// its tooltip and accessible description hold it whole.
TEST_F(ParametrosPrueba, LaCarpetaDelServidorSeVeEntera) {
    // Set before Abrir so that the field holds a long path from the start; the second folder
    // arrives through Examinar, when the window is already open and must make room for it.
    gRutaServidor = QStringLiteral(
        "/home/contaduria/Documentos/Contabilidad compartida/Empresas del estudio/Servidor");
    for (const QString& carpeta :
         {gRutaServidor, QStringLiteral("/srv/contabilidad/estudio contable del centro/datos "
                                        "compartidos por los puestos/Servidor")}) {
        SCOPED_TRACE(carpeta.toStdString());
        if (carpeta == gRutaServidor) {
            Abrir();
        } else {
            ventana->FijarElegirArchivo([&] { return carpeta + "/Baseruta.db"; });
            ventana->Examinar();
        }
        QLineEdit* c = Campo("txtServidor");
        ASSERT_EQ(c->text(), carpeta);
        QStyleOptionFrame o;
        // Copies the size and state of the field, so that the style can tell how much of it is
        // left for text.
        o.initFrom(c);
        const int visible =
            c->style()->subElementRect(QStyle::SE_LineEditContents, &o, c).width() - 4;
        EXPECT_LE(c->fontMetrics().horizontalAdvance(carpeta), visible);
        EXPECT_EQ(c->toolTip(), carpeta);
        EXPECT_EQ(c->accessibleDescription(), carpeta);
        const QRect area = ventana->screen()->availableGeometry();
        // frameGeometry counts the title bar and borders, so they must be on the screen as well.
        EXPECT_TRUE(area.contains(ventana->frameGeometry()));
    }
}

// The check digit is 11 minus the remainder by 11 of the first ten digits weighted 5, 4, 3, 2, 7,
// 6, 5, 4, 3, 2. For 20-12345678 the sum is 148, the remainder 5 and the digit 6. For 20-00000001
// the sum is 12 and the remainder 1, which gives 10; that is no single digit, so 0 is refused. A
// wholly blank mask is valid, but a gap among the digits is not.
TEST(Cuit, DigitoVerificador) {
    struct Caso {
        const char* cuit;
        bool valido;
    } casos[] = {
        {"20-12345678-6", true},  {"30-71234567-1", true},  {"  -        - ", true},
        {"20-12345678-7", false}, {"20-1234567 -6", false}, {"20-00000001-0", false},
    };
    for (const auto& c : casos) EXPECT_EQ(CuitValido(c.cuit), c.valido) << c.cuit;
}
