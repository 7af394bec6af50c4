// The report viewer window: records, orientation, exports, mail and the file destination.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "CR10.h"
#include "correo.h"
#include "frmMess.h"
#include "hilo_corrida.h"
#include "reporte_salida.h"
#include "reporte_visor.h"
#include "test_reporte.h"

namespace {
// A detail line has three cells while the header lines have two and one. The tests count printed
// rows by looking for lines of three cells, so a new header or footer line must not have three.
const char* const kSumas = R"([informe]
columnas = 50
seleccion = Saldo <> 0
[formulas]
Empresa = ''
Subtitulo = 'SUMAS Y SALDOS'
[encabezado pagina]
linea
  formula Empresa col=1 ancho=30
  pagina col=45 ancho=6
linea
  formula Subtitulo col=1 ancho=30
[detalle]
linea
  campo Cuenta col=1 ancho=8
  campo Nombre col=10 ancho=24
  campo Saldo importe col=35 ancho=16
)";

}  // namespace

class Visor : public ReportePrueba {
  protected:
    void SetUp() override {
        ReportePrueba::SetUp();
        Plantilla("Sumas.Rpt", kSumas);
        Llenar(30);
    }
    // The installed file choosers capture local variables of the test by reference, so they must
    // be gone before another test can call them. URL handlers are also kept for the whole process
    // by Qt.
    void TearDown() override {
        InstalarSelectorArchivo(nullptr);
        QDesktopServices::unsetUrlHandler("file");
        ReportePrueba::TearDown();
    }
    // Replaces the table, so a test can call it again for another size. Every tenth account has a
    // zero balance: of 30 rows, numbers 10, 20 and 30 are zero and 27 are not.
    void Llenar(int filas) {
        CrearTablaTrabajo(*db, "Informe", "Cuenta TEXT, Nombre TEXT, Saldo INTEGER", "main");
        // The rows are inserted as one transaction, which must be confirmed before a viewer opens
        // the database by its path.
        Transaccion t(*db);
        for (int i = 1; i <= filas; ++i)
            db->Ejecutar("INSERT INTO Informe VALUES (?, ?, ?)",
                         {QStringLiteral("%1").arg(i, 8, 10, QChar('0')),
                          QStringLiteral("Cuenta %1").arg(i), i % 10 == 0 ? 0LL : 10000LL * i});
        t.Confirmar();
    }
    // The calls of a report window, in their order.
    void Preparar(CR10& v) {
        // Init has to come first, because it empties the table, data file and formula settings
        // that are filled in below.
        v.Init();
        v.TableName = "Informe";
        v.Formulas.fill(QString());
        v.WindowTitle = "Sumas y Saldos";
        v.setWindowState(Qt::WindowNoState);
        v.DataFiles[0] = gRutaTemporal;
        // The backslashes and the capitals are deliberate: the file on disk is Sumas.Rpt under a
        // path with forward slashes, and the viewer has to find it all the same.
        v.ReportFileName = CarpetaPrograma() + "\\Reports\\SUMAS.rpt";
        v.setWindowState(Qt::WindowMaximized);
        // The apostrophe in the name checks that FormulaTexto quotes the value so that it can be
        // read back as one text.
        v.Formulas[0] = FormulaTexto("Empresa", "Los O'Higgins S.A.");
        v.Destination = "0";
    }
    QString Registros(CR10& v) { return v.findChild<QLabel*>("lblRegistros")->text(); }
};

TEST_F(Visor, MuestraElTotalDeRegistrosYSeCierraConInit) {
    CR10 v;
    Preparar(v);
    v.Formulas[1] = FormulaTexto("NoEsta", "nada");  // ignored
    QString visto;
    std::vector<PaginaInforme> pagina;
    // Queued before PrintReport, because that call does not return until the viewer is closed. The
    // step then runs inside the window's own event loop and is the only chance to look at it while
    // open.
    AlAbrirModal([&](QWidget* w) {
        auto* cr = qobject_cast<CR10*>(w);
        visto = Registros(*cr);
        EXPECT_FALSE(frmMess::Existe());  // the wait window is gone before the viewer shows
        EXPECT_TRUE(cr->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(cr->windowTitle(), "Sumas y Saldos");
        // The page is copied out because the report is released once the window closes, as the
        // last check of this test shows.
        pagina.push_back(cr->Visor()->PaginaMostrada());
        QTest::mouseClick(cr->findChild<QPushButton*>("cmdSalir"), Qt::LeftButton);
    });
    EXPECT_EQ(v.PrintReport(), 0);
    EXPECT_EQ(visto, "Total de Registros: 30");
    EXPECT_FALSE(frmMess::Existe());
    ASSERT_EQ(pagina.size(), 1u);
    EXPECT_EQ(pagina[0].cuerpo[0].celdas[0].texto, "Los O'Higgins S.A.");
    // The viewer drops the template's selection: zero balances are listed too.
    int detalles = 0;
    // With three cells only in detail lines, this counts the accounts. The 30 of them fit on the
    // first page, so the page shown is enough.
    for (const auto& l : pagina[0].cuerpo) detalles += l.celdas.size() == 3;
    EXPECT_EQ(detalles, 30);
    // Init ran: the report settings are empty again, the caller's destination stays.
    EXPECT_TRUE(v.TableName.isEmpty());
    EXPECT_TRUE(v.DataFiles[0].isEmpty());
    EXPECT_TRUE(v.Formulas[0].isEmpty());
    EXPECT_EQ(v.Destination, "0");
    EXPECT_EQ(v.WindowTitle, "Sumas y Saldos");
    EXPECT_EQ(v.informe(), nullptr);
}

TEST_F(Visor, TablaVaciaMuestraCeroRegistros) {
    Llenar(0);
    CR10 v;
    Preparar(v);
    // Preparing and showing are called separately here, which fills the window without entering a
    // modal loop, so the test can go on using it directly.
    ASSERT_TRUE(v.PrepararInforme());
    v.MostrarInforme();
    EXPECT_EQ(Registros(v), "Total de Registros: 0");
    // An empty table is shown as a viewer with zero records and without a message, unlike the file
    // destination of the report control, which tells the user there are none.
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(Visor, SeleccionDelLlamador) {
    CR10 v;
    Preparar(v);
    // The same condition as the template's own selection, which the viewer drops: set by the
    // caller, it does take effect.
    v.SelectionFormula = "Saldo <> 0";
    ASSERT_TRUE(v.PrepararInforme());
    v.MostrarInforme();
    EXPECT_EQ(Registros(v), "Total de Registros: 30");  // the table's records
    // The pages are counted completely first, so that the loop over PaginasContadas reaches the
    // last one. Page numbers start at 1.
    v.Visor()->CompletarPaginas();
    int detalles = 0;
    for (int p = 1; p <= v.Visor()->PaginasContadas(); ++p) {
        v.Visor()->IrAPagina(p);
        for (const auto& l : v.Visor()->PaginaMostrada().cuerpo) detalles += l.celdas.size() == 3;
    }
    // 30 accounts less the three with a zero balance.
    EXPECT_EQ(detalles, 27);
}

TEST_F(Visor, VerticalYApaisadoConAplicar) {
    // Enough rows for several pages, so that a change in lines per page shows in the page count.
    Llenar(300);
    CR10 v;
    Preparar(v);
    ASSERT_TRUE(v.PrepararInforme());
    v.MostrarInforme();
    auto* vertical = v.findChild<QRadioButton*>("optVertical");
    auto* apaisado = v.findChild<QRadioButton*>("optApaisado");
    EXPECT_TRUE(vertical->isChecked());
    v.Visor()->CompletarPaginas();
    const int paginasVertical = v.Visor()->PaginasContadas();
    const int lineasVertical = v.Visor()->maquetacion().lineasPorPagina;
    QTest::mouseClick(apaisado, Qt::LeftButton);
    // Choosing the orientation and applying it are two steps, and both clicks are needed for the
    // change to be checked.
    QTest::mouseClick(v.findChild<QPushButton*>("cmdAplicar"), Qt::LeftButton);
    EXPECT_TRUE(v.Visor()->maquetacion().apaisado);
    EXPECT_LT(v.Visor()->maquetacion().lineasPorPagina, lineasVertical);
    // The new layout divides the rows again, so the pages must be completed once more before
    // comparing: fewer lines per page have to give more pages.
    v.Visor()->CompletarPaginas();
    EXPECT_GT(v.Visor()->PaginasContadas(), paginasVertical);
    EXPECT_EQ(v.Visor()->PaginaActual(), 1);
    // Back to portrait.
    QTest::mouseClick(vertical, Qt::LeftButton);
    QTest::mouseClick(v.findChild<QPushButton*>("cmdAplicar"), Qt::LeftButton);
    v.Visor()->CompletarPaginas();
    EXPECT_EQ(v.Visor()->PaginasContadas(), paginasVertical);
}

TEST_F(Visor, ExportarPoneLaExtensionYMinusculas) {
    CR10 v;
    Preparar(v);
    ASSERT_TRUE(v.PrepararInforme());
    // The proposal takes its name from ReportFileName as the caller wrote it, not from the file on
    // disk, which is Sumas.Rpt.
    EXPECT_EQ(v.NombrePropuesto("xls"), "SUMAS.xls");
    QDir().mkpath(Ruta("Salida/Mis Informes"));
    const QString carpeta = Ruta("Salida/Mis Informes");
    // Each case gives the chooser's answer, the file expected on disk and how its content begins.
    // A missing extension is added, outer spaces are trimmed and the file name is put in lower
    // case, while the folder Salida/Mis Informes keeps its capitals. The .xls is tab-separated
    // text and starts like the .txt, with the company and page 1; the .xlsx is a zip archive,
    // hence PK.
    const struct {
        int item;
        QString respuesta;
        QString archivo;
        QByteArray comienzo;
    } casos[] = {
        {0, carpeta + "/Balance", carpeta + "/balance.xls", "Los O'Higgins S.A.\t1"},
        {1, carpeta + "/LIBRO.XLSX", carpeta + "/libro.xlsx", "PK"},
        {2, carpeta + "/Word", carpeta + "/word.doc", "{\\rtf1"},
        {3, carpeta + "/SUMAS.pdf", carpeta + "/sumas.pdf", "%PDF"},
        {4, "  " + carpeta + "/Texto.Txt  ", carpeta + "/texto.txt", "Los O'Higgins S.A.\t1"},
    };
    for (const auto& c : casos) {
        QString filtro, propuesto, titulo;
        // Takes the place of the file dialog and records what it was asked. It captures this
        // pass's variables by reference, so it is installed again for each case.
        InstalarSelectorArchivo(
            [&](QWidget*, const QString& t, const QString& f, const QString& p) {
                titulo = t;
                filtro = f;
                propuesto = p;
                return c.respuesta;
            });
        EXPECT_TRUE(v.ExportarItem(c.item)) << c.item;
        EXPECT_EQ(titulo, "Seleccione la carpeta donde guardarlo");
        EXPECT_TRUE(Leer(c.archivo).startsWith(c.comienzo)) << c.archivo.toStdString();
        EXPECT_TRUE(propuesto.startsWith("SUMAS."));
        EXPECT_TRUE(filtro.startsWith("*."));
    }
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(Visor, CancelarNoEscribeYSobrescribirPregunta) {
    CR10 v;
    Preparar(v);
    ASSERT_TRUE(v.PrepararInforme());
    // A bare proposed name would be written relative to this folder, so this is where a stray file
    // would appear after cancelling. Both spellings are checked because file names may be
    // case-sensitive.
    const QString dir = QDir::currentPath();
    // Cancel: no file, not even one with the proposed name.
    InstalarSelectorArchivo(
        [](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(v.ExportarItem(i));
    for (const char* n :
         {"SUMAS.xls", "sumas.xls", "sumas.txt", "sumas.pdf", "sumas.doc", "sumas.xlsx"})
        EXPECT_FALSE(QFile::exists(dir + "/" + n)) << n;
    EXPECT_TRUE(mensajes->mostrados.empty());

    // An existing file: No keeps it, Yes replaces it.
    const QString destino = Ruta("existente.txt");
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antes");
    // Closed before exporting, so that the old content is really on disk and the export does not
    // compete with an open handle.
    f.close();
    InstalarSelectorArchivo(
        [&](QWidget*, const QString&, const QString&, const QString&) { return destino; });
    // The answer has to be ready beforehand, because the question is asked and answered within
    // ExportarItem.
    mensajes->Responder(Respuesta::No);
    EXPECT_FALSE(v.ExportarItem(4));
    EXPECT_EQ(Leer(destino), "antes");
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto, "El archivo ya existe. ¿Desea sobrescribirlo?");
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Pregunta);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::SiNo);
    mensajes->Responder(Respuesta::Si);
    EXPECT_TRUE(v.ExportarItem(4));
    EXPECT_TRUE(Leer(destino).startsWith("Los O'Higgins"));
}

TEST_F(Visor, DosCorreosEnWordReemplazanElArchivoYExcelRechazaUnoTrabado) {
    CR10 v;
    Preparar(v);
    ASSERT_TRUE(v.PrepararInforme());
    // The numbering of attachments differs from that of ExportarItem: 0 is .xlsx, 1 .doc, 2 .pdf
    // and 3 .txt, with no .xls.
    const QString primero = v.PrepararAdjunto(1);
    EXPECT_EQ(primero, CarpetaPrograma() + "/ExportRPT/SUMAS.doc");
    EXPECT_TRUE(Leer(primero).contains("Los O'Higgins"));
    // Changes the report already loaded, so the second attachment differs from the first and a
    // leftover of the old file would be noticed.
    v.informe()->AplicarFormula(FormulaTexto("Empresa", "Segunda Empresa"));
    EXPECT_EQ(v.PrepararAdjunto(1), primero);
    EXPECT_TRUE(Leer(primero).contains("Segunda Empresa"));
    EXPECT_FALSE(Leer(primero).contains("Higgins"));

    // A workbook of that name that cannot be deleted: nothing is sent.
    QDir().mkpath(CarpetaPrograma() + "/ExportRPT/SUMAS.xlsx");
    EXPECT_TRUE(v.PrepararAdjunto(0).isEmpty());
    // The single message also shows that replacing the Word file above asked nothing, unlike an
    // export over an existing file.
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto,
              "No se pudo crear el archivo " + CarpetaPrograma() +
                  "/ExportRPT/SUMAS.xlsx\n"
                  "Si hay un archivo abierto con ese nombre cierrelo e intente nuevamente");
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Critico);
    QDir(CarpetaPrograma() + "/ExportRPT/SUMAS.xlsx").removeRecursively();
    EXPECT_EQ(v.PrepararAdjunto(0), CarpetaPrograma() + "/ExportRPT/SUMAS.xlsx");
    EXPECT_EQ(v.PrepararAdjunto(3), CarpetaPrograma() + "/ExportRPT/SUMAS.txt");
    EXPECT_TRUE(Leer(v.PrepararAdjunto(2)).startsWith("%PDF"));
}

TEST_F(Visor, ElCorreoSeAbreConElAdjuntoYElDestinatario) {
    CR10 v;
    Preparar(v);
    v.MailxDefaulr = "contador@example.com";
    ASSERT_TRUE(v.PrepararInforme());
    QString para, adjunto;
    AlAbrirModal([&](QWidget* w) {
        auto* c = qobject_cast<frmEnviarCorreo*>(w);
        // A failed assertion here leaves only this step, not the test. AlAbrirModal then closes
        // the window, so EnviarMail still returns.
        ASSERT_NE(c, nullptr);
        para = c->findChild<QLineEdit*>("TxtPara")->text();
        adjunto = c->ArchivoAdjunto;
        QTest::mouseClick(c->findChild<QPushButton*>("cmdSalir"), Qt::LeftButton);
    });
    // Leaving the mail window by its exit button sends nothing, which is reported as false.
    EXPECT_FALSE(v.EnviarMail(2));
    EXPECT_EQ(para, "contador@example.com");
    EXPECT_EQ(adjunto, CarpetaPrograma() + "/ExportRPT/SUMAS.pdf");
}

TEST_F(Visor, DestinoArchivoEscribeTextoSinMostrarNada) {
    CR10 v;
    Preparar(v);
    v.Destination = "2";
    v.PrintFileType = "2";
    v.PrintFileName = Ruta("MAYOR.TXT PUESTO01");
    bool mostrado = false;
    AlAbrirModal([&](QWidget*) { mostrado = true; });
    EXPECT_EQ(v.PrintReport(), 0);
    // AlAbrirModal looks for a window up to 201 times. 250 rounds of events let those looks run
    // out, so a window opened late would still be caught.
    for (int i = 0; i < 250; ++i) QApplication::processEvents();
    EXPECT_FALSE(mostrado);
    const QByteArray t = Leer(Ruta("MAYOR.TXT PUESTO01"));
    EXPECT_TRUE(t.startsWith("Los O'Higgins S.A."));
    EXPECT_TRUE(t.endsWith("\r\n"));
    // Two header lines and the 30 accounts: the zero balances are included, so the template's
    // selection is dropped for the file as well.
    EXPECT_EQ(t.count("\r\n"), 2 + 30);  // continuous: the page header once
    EXPECT_TRUE(v.DataFiles[0].isEmpty());
}

TEST_F(Visor, LasFallasSeInformanYNoSeMuestraUnVisorVacio) {
    // Each case spoils one setting and names the text the message must contain, so that the user
    // can tell which file, table or field is at fault.
    const struct {
        std::function<void(CR10&)> romper;
        const char* texto;
    } casos[] = {
        {[&](CR10& v) { v.ReportFileName = CarpetaPrograma() + "/Reports/NoExiste.rpt"; },
         "NoExiste.rpt"},
        {[&](CR10& v) { v.TableName = "OtraTabla"; }, "OtraTabla"},
        {[&](CR10& v) { v.DataFiles[0] = Ruta("no.db"); }, "no.db"},
        {[&](CR10& v) { v.SelectionFormula = "Inexistente = 1"; }, "Inexistente"},
    };
    for (const auto& c : casos) {
        mensajes->mostrados.clear();
        CR10 v;
        Preparar(v);
        // Applied after Preparar, which would otherwise overwrite the spoiled setting.
        c.romper(v);
        bool mostrado = false;
        AlAbrirModal([&](QWidget* w) { mostrado = qobject_cast<CR10*>(w) != nullptr; });
        v.PrintReport();
        // Besides catching a late viewer, this uses up the pending looks before the pass ends,
        // since they refer to its local variable mostrado.
        for (int i = 0; i < 250; ++i) QApplication::processEvents();
        EXPECT_FALSE(mostrado) << c.texto;
        ASSERT_EQ(mensajes->mostrados.size(), 1u) << c.texto;
        EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Critico);
        EXPECT_TRUE(mensajes->mostrados[0].texto.contains(c.texto))
            << mensajes->mostrados[0].texto.toStdString();
    }
    // A failed export is reported too.
    CR10 v;
    Preparar(v);
    ASSERT_TRUE(v.PrepararInforme());
    // The last case of the loop left its message in the list, and the count below expects only the
    // one from the export.
    mensajes->mostrados.clear();
    // Exportar receives the path directly, without the chooser. The folder does not exist, so the
    // file cannot be created.
    EXPECT_FALSE(
        v.Exportar(static_cast<int>(FormatoExportacion::Pdf), {}, Ruta("no/hay/carpeta.pdf"), {}));
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(mensajes->mostrados[0].texto.contains("carpeta.pdf"));
}

// Shown for a report window's run (its hand-over), the viewer does not open once the run was
// stopped, and goes when the run is stopped while it is open (the program's end stops every run
// and waits for it): nobody has to close it.
TEST_F(Visor, ElVisorDeUnaCorridaDetenidaSeVa) {
    for (const bool antes : {true, false}) {
        SCOPED_TRACE(antes ? "antes" : "abierto");
        DetencionCorrida detencion;
        // Kept alive until the end of the pass, because it is what ties the viewer opened below to
        // this run. It is declared after detencion, which it refers to, and so is destroyed before
        // it.
        const EntregaCorrida entrega(detencion);
        if (antes) detencion.Pedir();
        CR10 v;
        Preparar(v);
        bool abierto = false;
        bool seFue = false;
        AlAbrirModal([&](QWidget* w) {
            abierto = true;
            detencion.Pedir();
            // Waiting processes events, which gives the viewer the chance to notice the stop and
            // leave; it ends as soon as the window is hidden. The result must be taken here,
            // because AlAbrirModal closes a window that is still visible after the step.
            seFue = QTest::qWaitFor([w] { return !w->isVisible(); }, 60000);
        });
        v.PrintReport();
        // Stopped beforehand, the viewer must never open; otherwise it must open, or the wait
        // above would have checked nothing.
        EXPECT_EQ(abierto, !antes);
        if (!antes) {
            EXPECT_TRUE(seFue);
        }
    }
}
