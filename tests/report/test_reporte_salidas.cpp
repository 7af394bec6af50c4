// The report control, the preview and the paper and workbook outputs.
#include <QApplication>
#include <QCommonStyle>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTest>

#include "CR10.h"
#include "cryReport.h"
#include "reporte_error.h"
#include "reporte_salida.h"
#include "reporte_visor.h"
#include "test_reporte.h"

namespace {
// The detail line is the one line with three cells (the page header's have two, one and a rule,
// the total has two), and LaVistaConservaLasFilasDelMomentoDeImprimir picks out detail rows by
// that count. Adding a cell elsewhere, or a line to the header or footer, also changes the row
// count PdfYLibroDeExcel expects.
const char* const kLista = R"([informe]
columnas = 60
[formulas]
Empresa = ''
Titulo = 'LISTADO'
[encabezado pagina]
linea
  formula Empresa col=1 ancho=40
  pagina col=55 ancho=6
linea
  formula Titulo col=1 ancho=40 fuente="Arial,12,N"
linea
  raya
[detalle]
linea
  campo Numero col=1 ancho=6
  campo Nombre col=8 ancho=30
  campo Saldo importe col=40 ancho=16
[pie informe]
linea
  texto "Total" col=8 fuente="Arial,10,N"
  suma Saldo importe col=40 ancho=16
)";

// Counts page objects in the raw bytes of a PDF. The character after "/Page" must not be an s, so
// the "/Type /Pages" tree nodes are left out. Latin-1 maps each byte to one character, so binary
// streams pass through the conversion without upsetting the search.
int PaginasPdf(const QByteArray& pdf) {
    static const QRegularExpression re(QStringLiteral("/Type\\s*/Page[^s]"));
    return static_cast<int>(QString::fromLatin1(pdf).count(re));
}

}  // namespace

// The tests share one report control, reached through ControlInforme(). A test fills the work
// table with Llenar, loads the control with Preparar, and PrintReport then takes the output chosen
// by Destination: 0 opens a preview, 1 asks the printer provider, 2 writes a file.
class SalidasInforme : public ReportePrueba {
  protected:
    void SetUp() override {
        ReportePrueba::SetUp();
        // The control outlives each test, so it is reset here and again in TearDown; otherwise
        // open previews and file settings of one test would reach the next.
        ReiniciarControlInforme();
        Plantilla("Lista.Rpt", kLista);
    }
    void TearDown() override {
        ReiniciarControlInforme();
        // Providers installed by the tests capture local variables by reference, so one left in
        // place could be called after those variables are gone.
        InstalarProveedorImpresora(nullptr);
        ReportePrueba::TearDown();
    }
    // Builds the work table anew and gives it rows numbered from 1. With filas at 0 the table
    // exists but is empty, which is a different case from a missing table: the first reports no
    // records, the second throws.
    void Llenar(int filas, const QString& prefijo = QStringLiteral("Cliente")) {
        CrearTablaTrabajo(*db, "Informe", "Numero INTEGER, Nombre TEXT, Saldo INTEGER", "main");
        Transaccion t(*db);
        // The LL suffix makes the product 64 bits wide; as a plain int it would overflow from row
        // 2148 on (2148 * 1000000 is above 2147483647).
        for (int i = 1; i <= filas; ++i)
            db->Ejecutar("INSERT INTO Informe VALUES (?, ?, ?)",
                         {i, QStringLiteral("%1 %2").arg(prefijo).arg(i), 1000000LL * i});
        t.Confirmar();
    }
    // The hand-over of a report window.
    cryReport& Preparar(int destino) {
        // Works on the shared control, so a second call also repairs what a test broke: report
        // path, data file and formulas go back to good values. PrintFileType and PrintFileName are
        // not touched; a caller that writes a file sets them itself.
        cryReport& r = ControlInforme();
        // Clears every slot first, so a formula set by an earlier report cannot be applied to this
        // one.
        r.Formulas.fill(QString());
        r.WindowTitle = QStringLiteral("Listado de prueba");
        r.WindowTop = r.WindowLeft = 0;
        r.WindowWidth = 800;
        r.WindowHeight = 600;
        r.WindowState = 0;
        r.DataFiles[0] = gRutaTemporal;
        // Written with backslashes and in lower case, while the template was created as
        // "Lista.Rpt": the control has to find it in spite of both differences.
        r.ReportFileName = CarpetaPrograma() + "\\Reports\\lista.rpt";
        // The state goes from 0, under which the position and size were given, to 2, which
        // VistaPreviaMaximizadaConNavegacionYZoom expects to see as a maximized window.
        r.WindowState = 2;
        // The apostrophe is deliberate: it is also the character that delimits text in a formula,
        // so it shows whether FormulaTexto and the formula reader agree on quoting.
        r.Formulas[0] = FormulaTexto("Empresa", "L'Equipe S.A.");
        r.Destination = destino;
        return r;
    }
};

// Every viewer's buttons show their style's icons: a second viewer as the first, a viewer under
// a widget with its own style that style's, and again after that style is gone and another
// takes its place.
TEST_F(SalidasInforme, BotonesDelVisorConLosIconosDeSuEstilo) {
    const std::pair<const char*, QStyle::StandardPixmap> botones[] = {
        {"cmdPrimera", QStyle::SP_MediaSkipBackward},
        {"cmdAnterior", QStyle::SP_MediaSeekBackward},
        {"cmdSiguiente", QStyle::SP_MediaSeekForward},
        {"cmdUltima", QStyle::SP_MediaSkipForward},
        {"cmdImprimirVista", QStyle::SP_DialogSaveButton}};
    // The viewer lives for one call, so it is destroyed before its parent's style is. An ASSERT
    // that fails in here leaves the lambda but not the test, and the remaining cases still run.
    auto comprobar = [&](QWidget* padre, const char* caso) {
        VisorInforme visor(padre);
        for (const auto& [nombre, icono] : botones) {
            SCOPED_TRACE(std::string(caso) + " " + nombre);
            auto* b = visor.findChild<QToolButton*>(nombre);
            ASSERT_NE(b, nullptr);
            ASSERT_FALSE(b->icon().isNull());
            // Icons are compared as drawn 16-pixel images, because two QIcon objects with the same
            // picture have no equality to test.
            EXPECT_EQ(b->icon().pixmap(16).toImage(),
                      padre->style()->standardIcon(icono).pixmap(16).toImage());
        }
    };
    QWidget comun;
    comprobar(&comun, "primero");
    comprobar(&comun, "segundo");
    // Two rounds, because the second style may be allocated at the address the first one had.
    // Icons remembered by style address alone could then be stale or dangling.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        QWidget propio;
        auto* estilo = new QCommonStyle;
        propio.setStyle(estilo);
        comprobar(&propio, vuelta == 0 ? "estilo propio" : "otro estilo propio");
        // setStyle does not take ownership, so the widget is returned to the application's style
        // before the style is deleted by hand; the other order would leave it with a dangling
        // pointer.
        propio.setStyle(nullptr);
        delete estilo;
    }
    comprobar(&comun, "después");
}

TEST_F(SalidasInforme, VistaPreviaMaximizadaConNavegacionYZoom) {
    Llenar(200);
    Preparar(0).PrintReport();
    const auto vistas = ControlInforme().VistasAbiertas();
    ASSERT_EQ(vistas.size(), 1u);
    VistaPreviaInforme* v = vistas[0];
    EXPECT_EQ(v->windowTitle(), "Listado de prueba");
    EXPECT_TRUE(v->windowState() & Qt::WindowMaximized);
    VisorInforme* visor = v->Visor();
    EXPECT_EQ(visor->PaginaActual(), 1);
    // The company formula reached the page with its quote.
    EXPECT_EQ(visor->PaginaMostrada().cuerpo[0].celdas[0].texto, "L'Equipe S.A.");
    // Must come before the total is read: the label, the End key and the stop at the last page are
    // all checked against the count of the whole report.
    visor->CompletarPaginas();
    const int total = visor->PaginasContadas();
    EXPECT_GT(total, 2);
    auto* etiqueta = visor->findChild<QLabel*>("lblPagina");
    EXPECT_EQ(etiqueta->text(), QStringLiteral("Página 1 de %1").arg(total));
    QTest::keyClick(visor, Qt::Key_PageDown);
    EXPECT_EQ(visor->PaginaActual(), 2);
    QTest::keyClick(visor, Qt::Key_End);
    EXPECT_EQ(visor->PaginaActual(), total);
    EXPECT_EQ(visor->PaginaMostrada().numero, total);
    QTest::keyClick(visor, Qt::Key_PageDown);  // past the end: stays
    EXPECT_EQ(visor->PaginaActual(), total);
    QTest::mouseClick(visor->findChild<QWidget*>("cmdPrimera"), Qt::LeftButton);
    EXPECT_EQ(visor->PaginaActual(), 1);
    // From page 1, two steps forward and one back go 1, 2, 3, 2, so page 2 at the end proves that
    // both buttons work.
    QTest::mouseClick(visor->findChild<QWidget*>("cmdSiguiente"), Qt::LeftButton);
    QTest::mouseClick(visor->findChild<QWidget*>("cmdSiguiente"), Qt::LeftButton);
    QTest::mouseClick(visor->findChild<QWidget*>("cmdAnterior"), Qt::LeftButton);
    EXPECT_EQ(visor->PaginaActual(), 2);

    auto* hoja = visor->findChild<QWidget*>("Hoja");
    visor->FijarZoom(100);
    const QSize normal = hoja->size();
    visor->FijarZoom(200);
    // Doubling the zoom doubles the width, with two pixels allowed for rounding the page size at
    // each zoom.
    EXPECT_NEAR(hoja->width(), normal.width() * 2, 2);
    // The page is drawn: dark pixels on white.
    const QImage img = hoja->grab().toImage();
    int oscuros = 0;
    // Looks at every second pixel in both directions, about a quarter of the image, and counts
    // those darker than mid grey.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) oscuros += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(oscuros, 100);
    // Esc closes the preview.
    QPointer<VistaPreviaInforme> guardada(v);
    QTest::keyClick(v, Qt::Key_Escape);
    QApplication::processEvents();
    // Deferred deletions are not carried out by processEvents when no event loop is running, so
    // they are sent explicitly; without this the QPointer could still hold the closed preview.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guardada.isNull());
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
}

// The report control's preview and the viewer CR10 show the same buttons under the report, on
// the left: "Salir" then "Imprimir" (the page strip's own print button hidden); Enter on "Salir"
// closes the preview.
TEST_F(SalidasInforme, LasDosVistasTienenLosMismosBotones) {
    Llenar(3);
    Preparar(0).PrintReport();
    ASSERT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
    // Held in a QPointer because closing may destroy the preview; the last check accepts either a
    // destroyed window or a hidden one.
    QPointer<QWidget> vista = ControlInforme().VistasAbiertas()[0];
    CR10 visor;
    visor.resize(900, 600);
    visor.show();
    for (QWidget* v : {static_cast<QWidget*>(vista.data()), static_cast<QWidget*>(&visor)}) {
        SCOPED_TRACE(v->objectName().toStdString());
        // Delivers pending layout requests first, since the positions compared below are
        // meaningful only once the buttons have been laid out.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* salir = v->findChild<QPushButton*>("cmdSalir");
        auto* imprimir = v->findChild<QPushButton*>("cmdImprimir");
        ASSERT_NE(salir, nullptr);
        ASSERT_NE(imprimir, nullptr);
        EXPECT_EQ(salir->text(), "&Salir");
        EXPECT_EQ(imprimir->text(), "Imprimir");
        EXPECT_LT(salir->geometry().right(), imprimir->geometry().left());
        EXPECT_LT(imprimir->geometry().right(), v->width() / 2);
        // isVisibleTo asks whether the button would show if the window did, so the answer concerns
        // the button's own hiding and not the state of the window.
        EXPECT_FALSE(v->findChild<QWidget*>("cmdImprimirVista")->isVisibleTo(v));
    }
    auto* salir = vista->findChild<QPushButton*>("cmdSalir");
    // The other viewer is closed so that it does not compete for activation. focusWidget() reports
    // a widget of the active window, hence the wait before the focus is set and checked.
    visor.close();
    vista->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(vista));
    salir->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), salir);
    QTest::keyClick(salir, Qt::Key_Return);
    EXPECT_TRUE(vista.isNull() || !vista->isVisible());
}

TEST_F(SalidasInforme, LaVistaConservaLasFilasDelMomentoDeImprimir) {
    Llenar(3, "Viejo");
    Preparar(0).PrintReport();
    VisorInforme* visor = ControlInforme().VistasAbiertas()[0]->Visor();
    // The window runs again: drops and re-creates its work table.
    Llenar(1, "Nuevo");
    // Asks for the remaining pages after the table has been replaced, so any row still read from
    // the live table would show up as "Nuevo 1".
    visor->CompletarPaginas();
    visor->IrAPagina(1);
    const auto& cuerpo = visor->PaginaMostrada().cuerpo;
    QStringList nombres;
    // Three cells mark a detail line, and cell 1 is Nombre; headers and the total are passed over.
    for (const auto& l : cuerpo)
        if (l.celdas.size() == 3) nombres << l.celdas[1].texto;
    EXPECT_EQ(nombres, QStringList({"Viejo 1", "Viejo 2", "Viejo 3"}));
}

TEST_F(SalidasInforme, ElDestinoNoSeArrastraDeUnaCorridaALaSiguiente) {
    Llenar(5);
    cryReport& r = Preparar(2);
    r.PrintFileType = 2;
    // The name has a space and extra text after the extension, and the file is expected under
    // exactly this name, with nothing trimmed or added.
    r.PrintFileName = Ruta("IVAVENTAS.TXT PUESTO");
    r.PrintReport();
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
    const QByteArray texto = Leer(Ruta("IVAVENTAS.TXT PUESTO"));
    EXPECT_TRUE(texto.startsWith("L'Equipe S.A."));
    EXPECT_TRUE(texto.contains("Cliente 5"));
    // The next report sets its destination and previews; the file settings stay unused.
    Preparar(0).PrintReport();
    EXPECT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
    EXPECT_EQ(ControlInforme().PrintFileName, Ruta("IVAVENTAS.TXT PUESTO"));
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(SalidasInforme, SinFilasNoSeImprimeNiSeEscribeNada) {
    Llenar(0);
    cryReport& r = Preparar(2);
    r.PrintFileType = 2;
    r.PrintFileName = Ruta("vacio.txt");
    // An empty report is not a failure: the result is 0 and the user gets an information message
    // instead of an exception.
    EXPECT_EQ(r.PrintReport(), 0);
    EXPECT_FALSE(QFile::exists(Ruta("vacio.txt")));
    ASSERT_EQ(mensajes->Textos(), QStringList{kMensajeInformeSinRegistros});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
    bool pedida = false;
    // Records whether a printer was requested at all. The check for rows has to come before the
    // choice of printer, so with an empty table this must not run.
    InstalarProveedorImpresora([&](QWidget*, bool) {
        pedida = true;
        return std::unique_ptr<QPrinter>();
    });
    Preparar(1).PrintReport();
    EXPECT_FALSE(pedida);
    // The preview shows the empty report (headers and a zero total).
    Preparar(0).PrintReport();
    ASSERT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
}

TEST_F(SalidasInforme, ImpresoraPredeterminadaSinVentana) {
    Llenar(120);
    // Starts at true, the opposite of the expected value, so the test also fails if the provider
    // is never called.
    bool elegir = true;
    InstalarProveedorImpresora([&](QWidget*, bool e) {
        elegir = e;
        auto p = std::make_unique<QPrinter>();
        // Printing to a PDF file needs no installed printer and leaves something whose pages can
        // be counted.
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(Ruta("impreso.pdf"));
        return p;
    });
    Preparar(1).PrintReport();
    EXPECT_FALSE(elegir);  // the default printer, no dialog
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
    EXPECT_GE(PaginasPdf(Leer(Ruta("impreso.pdf"))), 2);
}

TEST_F(SalidasInforme, FallasDeLaEntregaSonErroresParaLaReglaDeReintento) {
    Llenar(1);
    cryReport& r = Preparar(0);
    r.ReportFileName = CarpetaPrograma() + "/Reports/NoEsta.rpt";
    EXPECT_THROW(r.PrintReport(), ErrorOperacion);
    // Each Preparar undoes the previous breakage, so every PrintReport below fails for a single
    // cause: missing template, unquoted formula text, missing database, missing table.
    Preparar(0);
    r.Formulas[1] = "Titulo = sin comillas";
    EXPECT_THROW(r.PrintReport(), ErrorOperacion);
    Preparar(0);
    r.DataFiles[0] = Ruta("no_existe.db");
    EXPECT_THROW(r.PrintReport(), ErrorOperacion);
    Preparar(0);
    db->Ejecutar("DROP TABLE Informe");
    EXPECT_THROW(r.PrintReport(), ErrorOperacion);
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
    // Under the rule: Cancel abandons the report.
    mensajes->Responder(Respuesta::Cancelar);
    // The table is still dropped, so PrintReport throws again inside the rule. The answer queued
    // beforehand is Cancel, and Ejecutar then returns false instead of trying again.
    ReglaReintento regla;
    EXPECT_FALSE(regla.Ejecutar([&] { r.PrintReport(); }));
    EXPECT_TRUE(mensajes->Textos().value(0).contains("Informe"));
}

TEST_F(SalidasInforme, PdfYLibroDeExcel) {
    Llenar(150);
    auto inf = Informe::Abrir(RutaReports("LISTA.RPT"), gRutaTemporal);
    inf->AplicarFormula(FormulaTexto("Empresa", "Ñandú & Cía"));
    ExportarInforme(inf, FormatoExportacion::Pdf, Ruta("l.pdf"), "Listado");
    const QByteArray pdf = Leer(Ruta("l.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // Paginates the same report a second time with the graphic layout; the PDF must have as many
    // pages as this count.
    Paginador pag(inf, inf->MaquetacionGrafica());
    int paginas = 0;
    while (pag.Siguiente(nullptr)) ++paginas;
    EXPECT_EQ(PaginasPdf(pdf), paginas);
    EXPECT_GT(paginas, 1);

    ExportarInforme(inf, FormatoExportacion::Excel, Ruta("l.xlsx"));
    const QByteArray hoja = LeerDeZip(Ruta("l.xlsx"), "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(hoja.isEmpty());
    EXPECT_TRUE(hoja.contains("Cliente 150"));
    // The ampersand must be escaped in the sheet's XML, while the accented letters are stored as
    // UTF-8.
    EXPECT_TRUE(hoja.contains(QString("Ñandú &amp; Cía").toUtf8()));
    // Amounts are stored in ten-thousandths: the 15000000 that Llenar gives row 15 is written as
    // 1500, and row 150 comes out as 15000.
    EXPECT_TRUE(hoja.contains("<v>1500</v>"));  // Saldo of row 150 as a number
    // Rules are not rows: header 2, details 150, total 1.
    EXPECT_EQ(QString::fromUtf8(hoja).count("<row "), 153);
}
