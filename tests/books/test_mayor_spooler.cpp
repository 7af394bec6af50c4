// The ledger's text road to Spoolex: the file in the spooler folder under its name, the folder
// kept in ConfigPrinter.ini, what refuses the road, and Spoolex's layout of the file.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "archivo_matricial.h"
#include "archivo_spooler.h"
#include "cInifile.h"
#include "frmInfMayor.h"
#include "prueba_libros.h"

namespace {

// Runs the ledger window against a small hand-made year and checks what lands in the spool folder,
// in ConfigPrinter.ini, in the recorded messages and in the work table. A test loads the entries
// with Datos, opens a window with Ventana, calls Aceptar and then reads the results back from
// disk, so the entries must be in place before Aceptar. The spool folder, the ini file and the
// message list are shared by the runs of one test, which is why tests that run twice clear the
// messages in between.
class SpoolerMayor : public PruebaLibros {
  protected:
    void SetUp() override {
        PruebaLibros::SetUp();
        QDir().mkpath(Spool());
    }
    QString Spool() const { return Ruta("Spool"); }
    QString Archivo() const { return QDir(Spool()).filePath("MAYOR.TXT " + NombreEquipo()); }
    // A file that cannot be opened reads as empty, the same as an empty file, so callers assert
    // that the content is not empty before comparing it.
    static QByteArray Leer(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString CarpetaGuardada() {
        cInifile ini;
        ini.setPath(QDir(CarpetaPrograma()).filePath("ConfigPrinter.ini"));
        ini.setSection("MAYOR");
        ini.setKey("CARPETA SPOOLER");
        return ini.Value();
    }
    // The folder is set after the window is built, because the constructor already fills that
    // field with the folder saved in the ini.
    std::unique_ptr<frmInfMayor> Ventana(const QString& carpeta, bool spoolex = true) {
        gParamIntercambio.clear();
        auto v = std::make_unique<frmInfMayor>();
        Mostrar(v.get());
        v->txtCarpetaSpooler->setText(carpeta);
        v->chkSpoolex->setChecked(spoolex);
        return v;
    }
    // Entry 1 falls before 2025 and so only feeds opening balances. In entry 5 each amount is
    // quantity times price, 10 x 5 = 50 and 30 x 7 = 210, and the 260 on 2101 balances them.
    void Datos() {
        Asiento(1, "2024-12-20", "1301", "4101", 300);  // opening balances
        Asiento(2, "2025-03-10", "1301", "4101", 1234.5);
        Asiento(3, "2025-04-02", "2101", "1101", 99.99);
        Cabecera(4, "2025-04-15", "RC", QVariant(), 3, 123456);
        Renglon(4, "2025-04-15", "1101", P(500), 0, 4711, 0, "Cheque del cliente");
        Renglon(4, "2025-04-15", "1301", 0, P(500));
        Cabecera(5, "2025-05-02", "FC", "A", 2, 77);
        Renglon(5, "2025-05-02", "1202", P(50), 0, 10, 5, "Trigo");
        Renglon(5, "2025-05-02", "1202", P(210), 0, 30, 7, "Trigo");
        Renglon(5, "2025-05-02", "2101", 0, P(260));
    }
    // Compares with tests/books/golden/<nombre>; TALLYRA_ACTUALIZAR_GOLDEN=1 rewrites it.
    static void CompararGolden(const QByteArray& obtenido, const QString& nombre) {
        // The path comes from the source file's own location, so the source tree must be present
        // when the test runs.
        const QString ruta = QFileInfo(QStringLiteral(__FILE__)).dir().filePath("golden/" + nombre);
        // After rewriting, the comparison still runs against the new file; the QFile closes at the
        // end of this block, so the bytes are on disk before they are read back.
        if (qEnvironmentVariableIsSet("TALLYRA_ACTUALIZAR_GOLDEN")) {
            QDir().mkpath(QFileInfo(ruta).absolutePath());
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(obtenido);
        }
        const QByteArray esperado = Leer(ruta);
        ASSERT_FALSE(esperado.isEmpty()) << "falta " << ruta.toStdString();
        // Latin-1 maps every byte to one character, so no byte is lost in the comparison and a
        // failure prints readable text.
        EXPECT_EQ(QString::fromLatin1(obtenido).toStdString(),
                  QString::fromLatin1(esperado).toStdString());
    }
};

TEST_F(SpoolerMayor, ArchivoEnLaCarpetaConUnSaldoFinalPorCuenta) {
    Datos();
    auto v = Ventana(Spool());
    v->medFechaD->setText("01/01/2025");
    EXPECT_TRUE(v->Aceptar());
    EXPECT_EQ(v->UltimoFin(), FinMayor::Escrito);
    EXPECT_EQ(Mostrados(), QStringList{"El archivo MAYOR.TXT " + NombreEquipo() +
                                       " ya esta listo para imprimir"});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
    // Checks the file name against Qt's host name directly, not through NombreEquipo, which
    // Archivo also uses; a blank host name leaves nothing to compare.
    if (!QSysInfo::machineHostName().trimmed().isEmpty()) {
        EXPECT_TRUE(QFileInfo::exists(
            QDir(Spool()).filePath("MAYOR.TXT " + QSysInfo::machineHostName().trimmed())));
    }
    const QByteArray texto = Leer(Archivo());
    ASSERT_FALSE(texto.isEmpty());
    // Five accounts print (1101, 1202, 1301, 2101, 4101), each closed by exactly one line.
    EXPECT_EQ(texto.count("SALDO FINAL:"), 5);
    // Counting again without regard to case shows that no further closing line appears in another
    // casing.
    EXPECT_EQ(QString::fromLatin1(texto).count(
                  QRegularExpression("saldo final:", QRegularExpression::CaseInsensitiveOption)),
              5);
    EXPECT_TRUE(texto.startsWith("Empresa Demo S.A."));
    EXPECT_EQ(CarpetaGuardada(), Spool());
    CompararGolden(texto, "mayor.txt");
}

TEST_F(SpoolerMayor, LaCarpetaSeGuardaAunqueNoSeUseElSpooler) {
    Datos();
    auto v = Ventana("/spool/otra", false);
    // The screen road opens the viewer inside Aceptar, so the handler has to be registered first.
    AlAbrirVisor([](CR10*) {});
    EXPECT_TRUE(v->Aceptar());
    EXPECT_EQ(v->UltimoFin(), FinMayor::Mostrado);
    EXPECT_EQ(CarpetaGuardada(), "/spool/otra");
    EXPECT_FALSE(QFileInfo::exists(Archivo()));
    // The next window offers it again.
    gParamIntercambio.clear();
    frmInfMayor nueva;
    EXPECT_EQ(nueva.txtCarpetaSpooler->text(), "/spool/otra");
}

// A folder that ConfigPrinter.ini cannot keep is said, and the ledger is not built.
TEST_F(SpoolerMayor, CarpetaQueNoSePuedeGuardarDetieneElMayor) {
    Datos();
    const QString ini = QDir(CarpetaPrograma()).filePath("ConfigPrinter.ini");
    ASSERT_TRUE(QDir().mkpath(ini));  // a folder where the file should be: it cannot be written
    auto v = Ventana(Spool(), false);
    bool abierto = false;
    AlAbrirVisor([&](CR10*) { abierto = true; }, 20);
    EXPECT_FALSE(v->Aceptar());
    // Lets pending events run, so a viewer opened late would still set the flag before it is
    // checked.
    QTest::qWait(50);
    EXPECT_FALSE(abierto);
    EXPECT_EQ(v->UltimoFin(), FinMayor::Rechazado);
    EXPECT_EQ(Mostrados(), QStringList{"No se pudo guardar la carpeta de impresión en " + ini +
                                       ". Verifique que el archivo se pueda modificar."});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(QApplication::focusWidget(), v->txtCarpetaSpooler);
    // The refusal comes before the work table is created.
    EXPECT_FALSE(db->ExisteTabla("frmInfMayor", "temporal"));
}

TEST_F(SpoolerMayor, CarpetaVaciaOInexistenteNoEscribeNada) {
    Datos();
    struct Caso {
        QString carpeta;
        QString mensaje;
    };
    const Caso casos[] = {
        {"", "Debe indicar la carpeta de impresión"},
        {"   ", "Debe indicar la carpeta de impresión"},
        {Ruta("no-existe"), "No existe la carpeta " + Ruta("no-existe")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.carpeta.toStdString());
        // The list accumulates across cases, and the checks below expect this case's message to be
        // the only one.
        mensajes->mostrados.clear();
        auto v = Ventana(c.carpeta);
        EXPECT_FALSE(v->Aceptar());
        EXPECT_EQ(v->UltimoFin(), FinMayor::Rechazado);
        EXPECT_EQ(Mostrados(), QStringList{c.mensaje});
        EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
        EXPECT_EQ(QApplication::focusWidget(), v->txtCarpetaSpooler);
        // Saved as typed all the same; nothing written anywhere.
        EXPECT_EQ(CarpetaGuardada(), c.carpeta.trimmed());
        EXPECT_FALSE(db->ExisteTabla("frmInfMayor", "temporal"));
        EXPECT_TRUE(QDir(Spool()).isEmpty());
        // An empty folder joined to the name with a slash would point at the root of the file
        // system, so that place is checked too.
        EXPECT_FALSE(QFileInfo::exists(QDir::rootPath() + "MAYOR.TXT " + NombreEquipo()));
    }
}

TEST_F(SpoolerMayor, ElArchivoAnteriorSeReemplazaYUnMayorVacioNoDejaArchivo) {
    {
        // The old file's name differs in case from the one the ledger uses; on a case-sensitive
        // file system both could coexist, yet only one may remain.
        QFile f(QDir(Spool()).filePath("mayor.txt " + NombreEquipo()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("viejo");
    }
    Datos();
    auto v = Ventana(Spool());
    EXPECT_TRUE(v->Aceptar());
    const QStringList archivos = QDir(Spool()).entryList(QDir::Files);
    ASSERT_EQ(archivos.size(), 1);
    EXPECT_TRUE(Leer(QDir(Spool()).filePath(archivos[0])).contains("SALDO FINAL:"));
    // An empty ledger: the engine's message, no file and no "ready" message.
    mensajes->mostrados.clear();
    v->medCuentaD->setText("5101");
    v->medCuentaH->setText("5101");
    EXPECT_FALSE(v->Aceptar());
    EXPECT_EQ(v->UltimoFin(), FinMayor::SinArchivo);
    EXPECT_EQ(Mostrados(), QStringList{"El informe no tiene registros."});
    // The file left by the first run must be gone as well, so an old ledger cannot be taken for
    // the empty one.
    EXPECT_TRUE(QDir(Spool()).isEmpty());
}

TEST_F(SpoolerMayor, SpoolexPaginaElMayorCortandoEnCadaSaldoFinal) {
    Datos();
    auto v = Ventana(Spool());
    ASSERT_TRUE(v->Aceptar());
    // Spoolex's layout of the file: pages of 20 lines, a 4-line header, 2 lines between pages.
    const Paginacion p{20, 4, 2, false};
    const ResultadoPasada r = PaginarArchivo(
        Spool(), Archivo(), TipoArchivoMatricial(QFileInfo(Archivo()).fileName()), p);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // One page per account, and Spoolex's page with only the header after the last one.
    EXPECT_EQ(r.paginas, 6);
    // The text ends with a line break, so split yields one extra empty element, hence the size
    // minus one below: 20 + 5 x 22 = 130 lines.
    const QList<QByteArray> renglones =
        Leer(ArchivoEnCarpeta(Spool(), kArchivoPaginas)).split('\n');
    // Every page holds exactly 20 lines (the first) or 2 + 20 (the others), and each
    // "SALDO FINAL:" is the last printed line of its page.
    EXPECT_EQ(renglones.size() - 1, 20 + 5 * 22);
    int paginaDelSaldo = 0;
    for (int i = 0; i < renglones.size(); ++i) {
        if (!renglones[i].contains("SALDO FINAL:")) continue;
        ++paginaDelSaldo;
        // Looks at the lines right after the balance up to the first blank one; each printed line
        // found there is a failure.
        for (int j = i + 1; j < renglones.size() && !renglones[j].trimmed().isEmpty(); ++j)
            ADD_FAILURE() << "algo impreso después del saldo: " << renglones[j].toStdString();
    }
    // Proves that the loop met all five balances and did not pass for lack of matches.
    EXPECT_EQ(paginaDelSaldo, 5);
    EXPECT_TRUE(renglones[0].trimmed().endsWith("Pagina: 1"));
}

}  // namespace
