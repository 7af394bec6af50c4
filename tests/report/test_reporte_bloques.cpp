// Data blocks after the main report (the VAT books' rates), empty reports and page numbers
// from a formula.
#include <QFile>

#include "cryReport.h"
#include "reporte_error.h"
#include "reporte_informe.h"
#include "reporte_paginador.h"
#include "reporte_salida.h"
#include "reporte_texto.h"
#include "test_reporte.h"

namespace {
// The dot-matrix text of a sales VAT book: the vouchers, their totals, then the VAT per rate
// read from Tasas after the line the spooler looks for.
const char* const kIvaVentas = R"(# Sales VAT book for the spooler
[informe]
columnas = 100
lineas_texto = 0
imprimir_vacio = si
numero_inicial = DesdeHoja + 1

[formulas]
Empresa = ''
DesdeHoja = -1
TituAsi = 'Asiento'
Fechas = ''

[encabezado pagina]
linea
  formula Empresa col=1 ancho=40
  texto "I.V.A. VENTAS" col=45
  texto "Hoja" col=88
  pagina col=93 ancho=6 formato=000000
linea
  formula Fechas col=1 ancho=80
linea
  texto "Fecha" col=1
  texto "Tc" col=10
  formula TituAsi col=13 ancho=13
  texto "Cliente" col=27
  texto "Neto" col=64 ancho=12 alinear=derecha
  texto "I.V.A." col=77 ancho=10 alinear=derecha
  texto "Total" col=88 ancho=13 alinear=derecha
linea
  raya

[detalle]
linea
  campo Fecha col=1 ancho=8
  campo TComp col=10 ancho=2
  campo Asiento col=13 ancho=13
  campo Prov col=27 ancho=24
  campo NetoGrav importe col=64 ancho=12
  campo IVA1 importe blanco_si_cero col=77 ancho=10
  campo Total importe col=88 ancho=13

[pie informe]
linea
  raya col=64
linea
  texto "Totales" col=1
  cuenta * col=10 ancho=5
  suma NetoGrav importe col=64 ancho=12
  suma IVA1 importe col=77 ancho=10
  suma Total importe col=88 ancho=13

[datos Tasas]
seleccion = Importe <> 0

[encabezado informe]
linea
linea
  texto "Tasas de I.V.A.:" col=1

[detalle]
linea
  campo Tasa importe col=3 ancho=6
  texto "%" col=9
  campo Importe importe col=12 ancho=14

[pie informe]
linea
  texto "Total IVA" col=1
  suma Importe importe col=12 ancho=14
)";

// Amounts are integers in ten-thousandths of a unit, the scale of the work tables: 250050000
// stands for 25.005,00. The texts are UTF-8, so cliente has to go through QString::fromUtf8 to
// keep its accents.
struct Comprobante {
    const char* fecha;
    const char* asiento;
    const char* cliente;
    long long neto, iva;
};
// The VAT follows from the net: the first and third vouchers carry 21% (1000000000 gives
// 210000000) and the second 10,5% (250050000 gives 26255250). Cargar repeats these sums per rate
// by hand, so a change here must be carried over there and into the golden file.
const Comprobante kComprobantes[] = {
    {"02/01/24", "12", "Ferretería Oeste", 1000000000, 210000000},
    {"05/01/24", "15", "D'Angelo Hnos.", 250050000, 26255250},
    {"09/01/24", "31", "Consumidor Final", 80000000, 16800000},
};
}  // namespace

class BloquesInforme : public ReportePrueba {
  protected:
    // The control that ControlInforme() hands out is shared between tests, so it is reset on both
    // sides of each test. Otherwise formulas or a destination set by one test would reach the
    // next.
    void SetUp() override {
        ReportePrueba::SetUp();
        ReiniciarControlInforme();
    }
    void TearDown() override {
        ReiniciarControlInforme();
        ReportePrueba::TearDown();
    }
    // The work tables of the book; `comprobantes` of the three, and the VAT per rate.
    void Cargar(int comprobantes) {
        // Creating the table again replaces the earlier one with its rows, which lets a test call
        // Cargar more than once or refill Informe on its own. The column order matters, because
        // the INSERT statements name no columns.
        CrearTablaTrabajo(*db, "Informe",
                          "Fecha TEXT, TComp TEXT, Letra TEXT, Asiento TEXT, Prov TEXT, CUIT TEXT, "
                          "NetoGrav INTEGER, IVA1 INTEGER, Total INTEGER",
                          "main");
        CrearTablaTrabajo(*db, "Tasas", "Tasa INTEGER, Importe INTEGER", "main");
        for (int i = 0; i < comprobantes; ++i) {
            const Comprobante& c = kComprobantes[i];
            // Total is computed here rather than stored in the constants, so it cannot drift from
            // its parts: the first voucher gives 1000000000 + 210000000 = 1210000000, printed as
            // 121.000,00.
            db->Ejecutar(
                "INSERT INTO Informe VALUES (?, 'FA', 'A', ?, ?, '', ?, ?, ?)",
                {c.fecha, c.asiento, QString::fromUtf8(c.cliente), c.neto, c.iva, c.neto + c.iva});
        }
        // Rates use the same scale as amounts, so 210000 is 21,00. The 21% figure adds the first
        // and third vouchers, 210000000 + 16800000 = 226800000. The sums therefore agree with the
        // vouchers for 0 or 3 of them, the counts these tests load, but not for 1 or 2.
        const struct {
            long long tasa, importe;
        } tasas[] = {{210000, comprobantes > 0 ? 226800000LL : 0},
                     {105000, comprobantes > 1 ? 26255250LL : 0},
                     {270000, 0}};  // a rate without VAT: left out by the selection
        for (const auto& t : tasas)
            db->Ejecutar("INSERT INTO Tasas VALUES (?, ?)", {t.tasa, t.importe});
    }
    // Hides the fixture's Abrir to fill in the two formulas the template leaves empty. They are
    // applied after opening, since the values in the template are only defaults that
    // AplicarFormula overrides.
    std::shared_ptr<Informe> Abrir(const QString& plantilla) {
        auto inf = Informe::Abrir(RutaReports(plantilla), gRutaTemporal);
        inf->AplicarFormula(FormulaTexto("Empresa", "Comercial Sur S.A."));
        inf->AplicarFormula(FormulaTexto("Fechas",
                                         "Desde Fecha: 01/01/2024    -    Hasta Fecha: "
                                         "31/01/2024"));
        return inf;
    }
    // The file name has a space and a suffix after its extension, so writing and reading back also
    // exercise a name that does not end in .TXT.
    QByteArray Texto(const std::shared_ptr<Informe>& inf) {
        return ReportePrueba::Texto(inf, QStringLiteral("IVAVENTAS.TXT PUESTO01"));
    }
    // Turns the body of a laid-out page into plain lines, so paper pages can be checked by column
    // just like the text output.
    static QStringList Lineas(const PaginaInforme& p) {
        QStringList l;
        for (const auto& x : p.cuerpo) l << TextoLineaInforme(x);
        return l;
    }
};

TEST_F(BloquesInforme, LibroDeIvaConSusTasasEnTextoYEnPapel) {
    Plantilla("ivaventa_matriz.rpt", kIvaVentas);
    Cargar(3);
    // The name is in capitals while the template was written in lower case: opening has to find it
    // regardless of case, also where the file system tells them apart.
    auto inf = Abrir("IVAVENTA_MATRIZ.RPT");
    const QByteArray t = Texto(inf);
    CompararGolden(t, "ivaventas.txt");
    // The spooler cuts the rates at that line; the page number is the spooler's (DesdeHoja -1).
    EXPECT_EQ(t.count("Tasas de I.V.A.:"), 1);
    EXPECT_TRUE(t.indexOf("Tasas de I.V.A.:") > t.indexOf("Totales"));
    EXPECT_TRUE(t.startsWith("Comercial Sur S.A."));
    // With DesdeHoja = -1 the numbering starts at -1 + 1 = 0, and a page number of 0 prints as
    // blanks. A 000001 here would mean that the template's starting number was ignored.
    EXPECT_FALSE(t.contains("000001"));

    // On paper: many vouchers, the rates after the main report's footer on the last page, and
    // the block's header kept with its first row.
    CrearTablaTrabajo(*db, "Informe",
                      "Fecha TEXT, TComp TEXT, Letra TEXT, Asiento TEXT, Prov TEXT, CUIT TEXT, "
                      "NetoGrav INTEGER, IVA1 INTEGER, Total INTEGER",
                      "main");
    // Only Informe was recreated, so Tasas keeps the rates of Cargar(3) and the block's figures
    // below stay the same. Each voucher is 1,21 (12100), so 150 of them total 181,50 and need more
    // than one page.
    for (int i = 1; i <= 150; ++i)
        db->Ejecutar(
            "INSERT INTO Informe VALUES ('10/01/24', 'FA', 'B', ?, 'Cliente', '', 10000, "
            "2100, 12100)",
            {QString::number(i)});
    auto papel = Abrir("ivaventa_matriz.rpt");
    Paginador pag(papel, papel->MaquetacionGrafica());
    std::vector<QStringList> paginas;
    // One page object is reused for each call, so its lines are copied out before Siguiente fills
    // it again.
    PaginaInforme p;
    while (pag.Siguiente(&p)) paginas.push_back(Lineas(p));
    ASSERT_GE(paginas.size(), 2u);
    const QStringList& ultima = paginas.back();
    // indexOf gives -1 when the line is missing. The assertion after it stops the test there,
    // before tasas is used to index the following lines.
    const int tasas = static_cast<int>(ultima.indexOf("Tasas de I.V.A.:"));
    ASSERT_GT(tasas, 0);
    EXPECT_EQ(ultima[tasas + 1], "   21,00%       22.680,00");
    // 26255250 is 2.625,525, which rounds up to 2.625,53. The total adds the stored values,
    // 226800000 + 26255250 = 253055250, and rounds only when printed, giving 25.305,53.
    EXPECT_EQ(ultima[tasas + 2], "   10,50%        2.625,53");
    EXPECT_EQ(ultima[tasas + 3], "Total IVA       25.305,53");
    // The title, two rates and the total make four lines. A fifth would mean that the 27% rate
    // with no VAT got past the block's selection, or that something was printed after the block.
    EXPECT_EQ(ultima.size(), tasas + 4);
    // Totals of the main report count its own rows only.
    bool totales = false;
    for (const QStringList& pagina : paginas)
        for (const QString& l : pagina)
            if (l.startsWith("Totales")) {
                // Without this flag the test would pass when no page had a totals line, as the
                // checks below would never run.
                totales = true;
                // The count is right-aligned in the five columns from column 10, hence the spaces
                // around 150.
                EXPECT_TRUE(l.contains("  150 ")) << l.toStdString();
                EXPECT_TRUE(l.endsWith("181,50")) << l.toStdString();
            }
    EXPECT_TRUE(totales);
}

TEST_F(BloquesInforme, UnLibroVacioSeImprimeSoloSiLaPlantillaLoPide) {
    for (const bool vacio : {true, false}) {
        QString texto = QString::fromUtf8(kIvaVentas);
        // QString::replace does nothing when the text is not found, so the searched line must
        // match kIvaVentas exactly. If the template's wording changes, this pass would silently
        // test the wrong setting.
        if (!vacio) texto.replace("imprimir_vacio = si\n", "");
        Plantilla("ivaventa_matriz.rpt", texto);
        Cargar(0);
        mensajes->mostrados.clear();
        // The first pass leaves this file behind, and the second one checks that none is written,
        // so it has to be removed before printing.
        QFile::remove(Ruta("vacio.txt"));
        cryReport& r = ControlInforme();
        // The control keeps its settings from one pass to the next; clearing the formulas leaves
        // only the one set below.
        r.Formulas.fill(QString());
        r.DataFiles[0] = gRutaTemporal;
        r.ReportFileName = RutaReports("ivaventa_matriz.rpt");
        r.Formulas[0] = FormulaTexto("Empresa", "Comercial Sur S.A.");
        // These two values together send the report as text to PrintFileName instead of to a
        // window.
        r.Destination = 2;
        r.PrintFileType = 2;
        r.PrintFileName = Ruta("vacio.txt");
        r.PrintReport();
        if (vacio) {
            // Headers and zero totals, no rates (every rate is 0), no message.
            CompararGolden(Leer(Ruta("vacio.txt")), "ivaventas_vacio.txt");
            EXPECT_TRUE(mensajes->mostrados.empty());
        } else {
            // Without imprimir_vacio an empty report leaves no file at all, not even an empty one,
            // and the user gets exactly one message.
            EXPECT_FALSE(QFile::exists(Ruta("vacio.txt")));
            EXPECT_EQ(mensajes->Textos(), QStringList{kMensajeInformeSinRegistros});
            // The preview shows the page with its header, and nothing of the report's own.
            auto inf = Abrir("ivaventa_matriz.rpt");
            Paginador pag(inf, inf->MaquetacionGrafica());
            PaginaInforme p;
            ASSERT_TRUE(pag.Siguiente(&p));
            // The four lines are those of the page header: company, dates, column titles and rule.
            // Neither the zero totals nor the title of the rates block may follow.
            EXPECT_EQ(Lineas(p).size(), 4);
            EXPECT_FALSE(pag.Siguiente(&p));
        }
    }
}

TEST_F(BloquesInforme, UnBloqueConFilasSeImprimeAunqueElInformeNoTenga) {
    // A rate with VAT and no voucher kept (a voucher whose total is 0 still adds its VAT).
    QString texto = QString::fromUtf8(kIvaVentas);
    texto.replace("imprimir_vacio = si\n", "");
    Plantilla("ivaventa_matriz.rpt", texto);
    Cargar(0);
    // Cargar(0) left this rate at 0, which the block's selection drops. 1500000 is 150,00, so now
    // one row passes and the block has content while Informe stays empty.
    db->Ejecutar("UPDATE Tasas SET Importe = 1500000 WHERE Tasa = 210000");
    auto inf = Abrir("ivaventa_matriz.rpt");
    EXPECT_FALSE(inf->SinContenido());
    const QByteArray t = Texto(inf);
    // The main report has no rows and no imprimir_vacio, so its footer with the totals is left out
    // although the block is printed.
    EXPECT_FALSE(t.contains("Totales"));
    EXPECT_TRUE(
        t.contains("Tasas de I.V.A.:\r\n   21,00%          150,00\r\nTotal IVA          150,00"))
        << t.toStdString();
}

TEST_F(BloquesInforme, DesdeHojaMenosUnoCeroYTreintaYSeis) {
    // Four lines per page hold one header line, two rows and one footer line, so the four rows
    // below fill exactly two pages. The detail section also shows that fields may stand without a
    // linea when there is just one line.
    const char* const plantilla = R"([informe]
columnas = 30
lineas_texto = 4
numero_inicial = DesdeHoja + 1
[formulas]
DesdeHoja = -1
[encabezado pagina]
linea
  texto "LIBRO" col=1
  texto "Hoja" col=20
  pagina col=25 ancho=6
[detalle]
campo Asiento col=1 ancho=10
[pie pagina]
linea
  suprimir si #pagina = 0
  texto "fin de la hoja" col=1
  pagina col=25 ancho=6
)";
    Plantilla("Diario.rpt", plantilla);
    CrearTablaTrabajo(*db, "Informe", "Asiento TEXT", "main");
    for (const char* a : {"1", "2", "3", "4"}) db->Ejecutar("INSERT INTO Informe VALUES (?)", {a});
    // Starting at 0, the number stays 0 on the second page too, so both footers are suppressed and
    // their place is filled with a blank line to keep pages at four lines. Any other start counts
    // up: 36 gives 37 and 38.
    const struct {
        const char* desdeHoja;
        const char* esperado;
    } casos[] = {
        {"-1",
         "LIBRO              Hoja\r\n1\r\n2\r\n\r\nLIBRO              Hoja\r\n3\r\n4\r\n\r\n"},
        {"0",
         "LIBRO              Hoja      1\r\n1\r\n2\r\nfin de la hoja               1\r\n"
         "LIBRO              Hoja      2\r\n3\r\n4\r\nfin de la hoja               2\r\n"},
        {"36",
         "LIBRO              Hoja     37\r\n1\r\n2\r\nfin de la hoja              37\r\n"
         "LIBRO              Hoja     38\r\n3\r\n4\r\nfin de la hoja              38\r\n"},
    };
    for (const auto& c : casos) {
        // The report is opened anew for each case, so a DesdeHoja applied in one cannot carry over
        // to the next.
        auto inf = Informe::Abrir(RutaReports("Diario.rpt"), gRutaTemporal);
        inf->AplicarFormula(QStringLiteral("DesdeHoja = ") + c.desdeHoja);
        EXPECT_EQ(Texto(inf).toStdString(), std::string(c.esperado)) << c.desdeHoja;
    }
}

TEST_F(BloquesInforme, BloqueEnPaginaNuevaYCondicionPorBloque) {
    // The three edits below depend on the exact text of kIvaVentas, since a replacement that finds
    // nothing leaves the template as it was.
    QString texto = QString::fromUtf8(kIvaVentas);
    texto.replace("lineas_texto = 0", "lineas_texto = 14");
    texto.replace("[datos Tasas]\n", "[datos Tasas]\nsalto = si\n");
    // The column titles are for the vouchers only.
    texto.replace("linea\n  texto \"Fecha\" col=1",
                  "linea\n  suprimir si #bloque = 'Tasas'\n  texto \"Fecha\" col=1");
    Plantilla("ivaventa_matriz.rpt", texto);
    Cargar(3);
    const QStringList lineas =
        QString::fromLatin1(Texto(Abrir("ivaventa_matriz.rpt"))).split("\r\n");
    // Page 1: 4 header lines, 3 vouchers, 2 total lines, blanks to 14; page 2: the rates.
    ASSERT_GE(lineas.size(), 28);
    EXPECT_TRUE(lineas[7].startsWith("  ")) << lineas[7].toStdString();
    EXPECT_TRUE(lineas[8].startsWith("Totales"));
    EXPECT_TRUE(lineas[14].startsWith("Comercial Sur S.A."));
    EXPECT_FALSE(lineas[16].startsWith("Fecha"));  // no column titles over the rates
    // A suppressed header line takes up no room: the rule moves up from the fourth line of the
    // page to the third, index 14 + 2. The block's own header then opens with an empty line, which
    // puts its title at index 18.
    EXPECT_EQ(lineas[16].toStdString(), std::string(100, '-'));
    EXPECT_EQ(lineas[18], "Tasas de I.V.A.:");

    // Errors of the blocks name the template and the block's table.
    Plantilla("Malo.rpt", "[datos Tasas]\n[detalle]\ncampo Inexistente col=1\n");
    // Informe must exist for the main report and Tasas is still there from Cargar(3), so the
    // unknown field is the only thing left to fail.
    CrearTablaTrabajo(*db, "Informe", "A TEXT", "main");
    try {
        Informe::Abrir(RutaReports("Malo.rpt"), gRutaTemporal);
        FAIL();
    } catch (const ErrorInforme& e) {
        EXPECT_TRUE(e.descripcion.contains("Malo.rpt")) << e.descripcion.toStdString();
        EXPECT_TRUE(e.descripcion.contains("Tasas")) << e.descripcion.toStdString();
        EXPECT_TRUE(e.descripcion.contains("Inexistente")) << e.descripcion.toStdString();
    }
    // Refused while the template is parsed, with no database involved: a page header inside a
    // block, general settings inside a block, a second block over the same table (compared without
    // regard to case), and a setting that a block does not have.
    for (const char* malo : {"[datos X]\n[encabezado pagina]\n", "[datos X]\n[informe]\n",
                             "[datos X]\n[datos x]\n", "[datos X]\ncolumnas = 3\n"})
        EXPECT_THROW(InterpretarPlantilla(malo, "Malo.rpt"), ErrorInforme) << malo;
}
