// The HTML viewer: pages decoded as written, save a copy, open in the spreadsheet, links, print.
#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QTextBrowser>
#include <QUrl>

#include "entorno.h"
#include "frmWebReport.h"
#include "globales.h"
#include "reporte_salida.h"

// Stands for the desktop: records the documents it is asked to open.
class Escritorio : public QObject {
    Q_OBJECT
  public slots:
    // Called by QDesktopServices through its name, "Abrir", so it must remain a slot with this
    // name and a single QUrl parameter; the compiler would not notice a mismatch.
    void Abrir(const QUrl& url) { abiertos << url; }

  public:
    // Kept in order of arrival; the tests read the entries by index.
    QList<QUrl> abiertos;
};

namespace {
// A file that cannot be opened reads as empty, so a missing output shows up as a failed
// comparison.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

// While a test runs, file and https addresses go to escritorio instead of the real desktop, so
// nothing is launched and the tests can see what would have been opened.
class PaginaWeb : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        QDesktopServices::setUrlHandler("file", &escritorio, "Abrir");
        QDesktopServices::setUrlHandler("https", &escritorio, "Abrir");
    }
    void TearDown() override {
        // The handlers are removed while escritorio still exists, since it is a member and dies
        // with the fixture.
        QDesktopServices::unsetUrlHandler("file");
        QDesktopServices::unsetUrlHandler("https");
        InstalarSelectorArchivo(nullptr);
        EntornoPrueba::TearDown();
    }
    // Writes the bytes untouched, so that a test controls the encoding, and returns the path. The
    // file is closed when f goes out of scope, so the content is on disk before the caller reads
    // it.
    QString Pagina(const QString& nombre, const QByteArray& bytes) {
        const QString ruta = CarpetaPrograma() + "/Temporal/" + nombre;
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }
    Escritorio escritorio;
};

TEST_F(PaginaWeb, LasPaginasSeLeenConSuJuegoDeCaracteres) {
    // The dash and the euro sign are not in Latin-1 but are in Windows-1252, so they tell the two
    // readings apart.
    const QString texto = QStringLiteral("Año contable – Ñandú €");
    // The a of "Ñandú" is written as \x61 because a hexadecimal escape takes every hex digit that
    // follows: "\xD1a" would be read as a single, too large character.
    const struct {
        const char* nombre;
        QByteArray bytes;
    } casos[] = {
        // Latin-1 declared: read as Windows-1252, so 0x96 and 0x80 are the dash and the euro.
        {"latin1.htm",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=iso-8859-1\"></head><body>A\xF1o contable \x96 \xD1\x61nd\xFA "
         "\x80</body></html>"},
        {"cp1252.htm", "<meta charset='windows-1252'><p>A\xF1o contable \x96 \xD1\x61nd\xFA \x80"},
        {"utf8.htm", "<meta charset=\"utf-8\"><p>" + texto.toUtf8()},
        {"sin.htm", "<p>" + texto.toUtf8()},                                       // valid UTF-8
        {"sin1252.htm", "<p>A\xF1o contable \x96 \xD1\x61nd\xFA \x80"},            // not UTF-8
        {"bom.htm", "\xEF\xBB\xBF<meta charset=iso-8859-1><p>" + texto.toUtf8()},  // the mark wins
    };
    // Each case is checked twice, in the decoded source and in the text the browser shows, so a
    // second, wrong decoding in the window would be noticed.
    for (const auto& c : casos) {
        const QString ruta = Pagina(c.nombre, c.bytes);
        EXPECT_TRUE(LeerPaginaHtml(ruta).contains(texto)) << c.nombre;
        frmWebReport w;
        ASSERT_TRUE(w.Navegar(ruta));
        EXPECT_EQ(w.Browser->toPlainText().trimmed(), texto) << c.nombre;
    }
}

TEST_F(PaginaWeb, LaVentanaTomaLaRutaDelIntercambioYAbreEnLaPlanilla) {
    const QByteArray html =
        "<meta charset=iso-8859-1><table><tr><td>Ingresos Brutos</td></tr></table>";
    const QString ruta = Pagina("EOAF1.HTM", html);
    // The slot is filled before the window is built, and rutaPagina is checked before Navegar,
    // which shows that the constructor reads it.
    gParamIntercambio = ruta;
    frmWebReport w;
    EXPECT_EQ(w.rutaPagina, ruta);
    EXPECT_EQ(gParamIntercambio, ruta);  // the slot is not emptied
    w.setWindowTitle("Ingresos Brutos");
    w.Navegar(ruta);
    w.show();
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(
        w.findChild<QLabel*>("Estado")->text(),
        "Para imprimirla, pulsar el botón derecho del mouse y seleccionar la opción \"Imprimir\"");
    auto* excel = w.findChild<QAction*>("Excel");
    ASSERT_NE(excel, nullptr);
    EXPECT_EQ(excel->toolTip(), "Abrir con Excel");
    // The action opens a copy of the page with the extension .xls, made beside the original; the
    // bytes must be identical, declared character set included.
    excel->trigger();
    ASSERT_EQ(escritorio.abiertos.size(), 1);
    const QString copia = escritorio.abiertos[0].toLocalFile();
    EXPECT_EQ(copia, CarpetaPrograma() + "/Temporal/EOAF1.xls");
    EXPECT_EQ(Leer(copia), html);
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(PaginaWeb, GuardarComoCopiaLaPagina) {
    const QString ruta = Pagina("EOAF2.HTM", "<p>Origen y aplicacion</p>");
    frmWebReport w;
    w.Navegar(ruta);
    // propuesto starts as "x" so that finding it empty later proves the selector was called with
    // an empty proposal.
    QString titulo, filtro, propuesto = "x";
    QString respuesta;
    // Captures respuesta by reference, so the test changes the user's answer between calls without
    // installing another selector.
    InstalarSelectorArchivo([&](QWidget*, const QString& t, const QString& f, const QString& p) {
        titulo = t;
        filtro = f;
        propuesto = p;
        return respuesta;
    });
    respuesta = Ruta("copia");  // no extension: .html is added
    EXPECT_TRUE(w.findChild<QAction*>("Guardar") != nullptr);
    EXPECT_TRUE(w.GuardarComo());
    EXPECT_EQ(titulo, "Guardar como...");
    EXPECT_TRUE(filtro.contains("*.HTML"));
    EXPECT_TRUE(propuesto.isEmpty());
    EXPECT_EQ(Leer(Ruta("copia.html")), "<p>Origen y aplicacion</p>");
    respuesta.clear();  // cancelled: nothing, no message
    EXPECT_FALSE(w.GuardarComo());
    EXPECT_TRUE(mensajes->mostrados.empty());
    // The folder does not exist, so the copy cannot be created; unlike a cancelled dialog, this
    // must produce a message that names the file.
    respuesta = Ruta("no/hay/carpeta.htm");  // a failed copy is reported
    EXPECT_FALSE(w.GuardarComo());
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(mensajes->mostrados[0].texto.contains("carpeta.htm"));
}

TEST_F(PaginaWeb, EnlacesConElEscritorioEImpresion) {
    const QString ruta = Pagina(
        "EOAF3.HTM", "<a href='detalle.htm'>Detalle</a> <a href='https://example.com/x'>x</a>");
    frmWebReport w;
    w.Navegar(ruta);
    // Emits the browser's signal directly instead of clicking. The relative link must be resolved
    // against the folder of the page, while the complete https address is passed on unchanged.
    emit w.Browser->anchorClicked(QUrl("detalle.htm"));
    emit w.Browser->anchorClicked(QUrl("https://example.com/x"));
    ASSERT_EQ(escritorio.abiertos.size(), 2);
    EXPECT_EQ(escritorio.abiertos[0].toLocalFile(), CarpetaPrograma() + "/Temporal/detalle.htm");
    EXPECT_EQ(escritorio.abiertos[1].toString(), "https://example.com/x");

    // A PDF file stands in for paper, so the print path runs without a printer and its result can
    // be read back.
    QPrinter impresora;
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(Ruta("pagina.pdf"));
    EXPECT_TRUE(w.Imprimir(&impresora));
    EXPECT_TRUE(Leer(Ruta("pagina.pdf")).startsWith("%PDF"));
}

// A missing page makes Navegar return false and shows exactly one message with the file's name; no
// exception reaches the caller.
TEST_F(PaginaWeb, UnaPaginaQueNoEstaSeInforma) {
    frmWebReport w;
    EXPECT_FALSE(w.Navegar(Ruta("falta.htm")));
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(mensajes->mostrados[0].texto.contains("falta.htm"));
}

#include "test_webreport.moc"
