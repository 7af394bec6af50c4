// The report engine: templates, formulas, groups, totals, pages and the text outputs.
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "reporte_error.h"
#include "reporte_informe.h"
#include "reporte_paginador.h"
#include "reporte_plantilla.h"
#include "reporte_salida.h"
#include "reporte_texto.h"
#include "test_reporte.h"

namespace {
// A ledger-like template: one group per account with its closing line, amounts carried from
// page to page, page numbers from a formula, a suppressed row and a fallback column.
const char* const kMayor = R"(# Ledger of the tests
[informe]
columnas = 40
lineas_texto = 12
numero_inicial = DesdeHoja

[formulas]
Empresa = 'SIN EMPRESA'
Titulo = 'MAYOR DE PRUEBA'
DesdeHoja = 1

[grupo 1]
campo = Cuenta

[encabezado pagina]
linea
  formula Empresa col=1 ancho=28
  texto "Hoja" col=31
  pagina col=36 ancho=5 formato=000
linea
  formula Titulo col=1 ancho=30
linea
  suprimir si #primera_pagina
  texto "Transporte" col=3
  suma Importe ambito=anterior importe col=26 ancho=15

[encabezado grupo 1]
linea
  texto "Cuenta:" col=1
  campo Cuenta col=9 ancho=8
  campo Nombre col=18 ancho=23

[detalle]
suprimir si Importe = 0
linea
  campo Fecha col=3 ancho=10
  campo Detalle alterno=Concepto col=14 ancho=12
  campo Importe importe col=26 ancho=15

[pie grupo 1]
linea
  texto "SALDO FINAL:" col=3
  suma Importe ambito=grupo1 importe col=26 ancho=15

[pie informe]
linea
  texto "Total" col=3
  cuenta * col=10 ancho=5
  suma Importe importe col=26 ancho=15

[pie pagina]
linea
  suprimir si #ultima_pagina
  texto "A transportar" col=3
  suma Importe importe col=26 ancho=15
)";

// One row of the ledger. The amount is a whole number of ten-thousandths, so 2505000 prints as
// 250,50 and sums carry no rounding error.
struct Movimiento {
    const char* cuenta;
    const char* nombre;
    const char* fecha;
    const char* detalle;
    long long importe;  // ten-thousandths
};

// The rows come grouped by account, since the engine closes a group when the value changes. The
// first account adds up to 11255000, that is 1.125,50, the carried amount expected in the page
// tests. The zero row is there to be suppressed, and -12345678 has more decimals than are printed.
const Movimiento kMovimientos[] = {
    {"11010001", "Caja", "2024-01-02", "Apertura", 10000000},
    {"11010001", "Caja", "2024-01-05", "Sin importe", 0},
    {"11010001", "Caja", "2024-01-09", "Cobranza", 2505000},
    {"11010001", "Caja", "2024-01-15", "Pago", -1250000},
    {"11020002", "Banco Nación", "2024-01-03", "Depósito", 50000000},
    {"11020002", "Banco Nación", "2024-01-07", "Cheque 123", -12345678},
    {"11020002", "Banco Nación", "2024-01-20", "Comisión", -15000},
    {"11020002", "Banco Nación", "2024-01-28", "Transferencia muy larga", 990000},
};
}  // namespace

// Fixture for the engine. The tests write a template, fill the table Informe and compare the text
// that comes out.
class MotorInforme : public ReportePrueba {
  protected:
    // The work table with the ledger's lines, its text column named `detalle`.
    void CargarMayor(const QString& detalle = QStringLiteral("Concepto")) {
        // The column name is spliced into the definition, which gives the two shapes of table that
        // the template's "alterno" has to cope with. One test calls this twice, so it relies on
        // the table being made anew.
        CrearTablaTrabajo(
            *db, "Informe",
            "Cuenta TEXT, Nombre TEXT, Fecha TEXT, " + detalle + " TEXT, Importe INTEGER", "main");
        // All the rows go in under one transaction, confirmed after the loop.
        Transaccion t(*db);
        for (const auto& m : kMovimientos)
            db->Ejecutar("INSERT INTO Informe VALUES (?, ?, ?, ?, ?)",
                         {m.cuenta, QString::fromUtf8(m.nombre), m.fecha,
                          QString::fromUtf8(m.detalle), m.importe});
        t.Confirmar();
    }
};

// The full ledger on pages of 12 lines, compared with a stored text. The formulas are given after
// opening and before the text is made, since the headers print their values.
TEST_F(MotorInforme, TextoDeUnMayorConGruposTransporteYPaginasDesdeUnNumero) {
    Plantilla("Mayor.rpt", kMayor);
    CargarMayor();
    auto inf = Abrir("Mayor.rpt");
    // FormulaTexto builds the quoted assignment, so the apostrophe in the name does not end the
    // text early. The page number in the next line goes bare, as a number.
    inf->AplicarFormula(FormulaTexto("Empresa", "O'Brien S.A."));
    // The template takes its first page number from this formula, so the pages count from 5
    // instead of the template's 1.
    inf->AplicarFormula("DesdeHoja = 5");
    const QByteArray t = Texto(inf);
    CompararGolden(t, "mayor.txt");
    // The dot-matrix contract: CR LF lines, no form feed, nothing outside one byte.
    EXPECT_FALSE(t.contains('\f'));
    // Equal counts mean that no LF stands without its CR.
    EXPECT_EQ(t.count("\r\n"), t.count('\n'));
    EXPECT_TRUE(t.startsWith("O'Brien S.A."));
}

// With 0 lines per page the text runs on without page breaks, for a spooler that does its own
// paging.
TEST_F(MotorInforme, ContinuoSinLineasPorPaginaComoLoEsperaElSpooler) {
    QString texto = QString::fromUtf8(kMayor);
    // The replacement needs this exact text in kMayor: if the template's line changes, nothing is
    // replaced, and the test runs with pages of 12 lines.
    texto.replace("lineas_texto = 12", "lineas_texto = 0");
    Plantilla("Mayor.rpt", texto);
    CargarMayor();
    auto inf = Abrir("Mayor.rpt");
    inf->AplicarFormula(FormulaTexto("Empresa", "Ñandú S.R.L."));
    const QByteArray t = Texto(inf);
    CompararGolden(t, "mayor_continuo.txt");
    // Latin-1: the Ñ and ú are one byte each.
    EXPECT_TRUE(
        t.startsWith("\xD1"
                     "and\xFA S.R.L."));
    // One closing line for each of the two accounts.
    EXPECT_EQ(t.count("SALDO FINAL:"), 2);
}

// One template must print the same from a table with Detalle and from one with Concepto, through
// the fallback name in its detail band.
TEST_F(MotorInforme, UnaPlantillaSirveADosFormasDeTabla) {
    Plantilla("Mayor.rpt", kMayor);
    CargarMayor("Detalle");
    const QByteArray conDetalle = Texto(Abrir("Mayor.rpt"));
    CargarMayor("Concepto");
    const QByteArray conConcepto = Texto(Abrir("Mayor.rpt"));
    EXPECT_EQ(conDetalle, conConcepto);
    // Guards against two texts that are equal just because the column is blank in both.
    EXPECT_TRUE(conDetalle.contains("Cobranza"));
}

// Three outcomes are told apart: true when the value is taken; false when the formula is unknown,
// the text empty or the value missing, and the template's own value stays; an exception when a
// text value is badly quoted.
TEST_F(MotorInforme, FormulasNoDadasQuedanYLasDesconocidasSeIgnoran) {
    Plantilla("Mayor.rpt", kMayor);
    CargarMayor();
    auto inf = Abrir("Mayor.rpt");
    EXPECT_FALSE(inf->AplicarFormula(FormulaTexto("NoExiste", "x")));
    EXPECT_FALSE(inf->AplicarFormula(QString()));
    EXPECT_FALSE(inf->AplicarFormula("Titulo = "));        // empty value: the template's text
    EXPECT_TRUE(inf->AplicarFormula("empresa = 'Otra'"));  // names without regard to case
    EXPECT_EQ(inf->Formula("Titulo").toString(), "MAYOR DE PRUEBA");
    EXPECT_EQ(inf->Formula("Empresa").toString(), "Otra");
    EXPECT_THROW(inf->AplicarFormula("Titulo = sin comillas"), ErrorInforme);
    EXPECT_THROW(inf->AplicarFormula("Titulo = 'sin cerrar"), ErrorInforme);
    // A quote doubled or not, the company reaches the template whole.
    inf->AplicarFormula("Empresa = 'D''Alessio'");
    EXPECT_EQ(inf->Formula("Empresa").toString(), "D'Alessio");
    // The inner quote isn't doubled here. The last quote is the one that closes, so the result
    // equals that of the doubled form.
    inf->AplicarFormula("Empresa = 'D'Alessio'");
    EXPECT_EQ(inf->Formula("Empresa").toString(), "D'Alessio");
}

// The template is stored as Mayor2.Rpt and asked for in other spellings, which must work on a file
// system that tells case apart.
TEST_F(MotorInforme, LaPlantillaSeEncuentraSinImportarMayusculas) {
    Plantilla("Mayor2.Rpt", kMayor);
    CargarMayor();
    for (const char* pedido : {"Mayor2.rpt", "MAYOR2.RPT", "mayor2.Rpt"}) {
        EXPECT_FALSE(BuscarPlantilla(RutaReports(pedido)).isEmpty()) << pedido;
        EXPECT_NO_THROW(Abrir(pedido)) << pedido;
    }
    // The folder too, and Windows separators.
    QString otra = CarpetaPrograma() + "\\REPORTS\\MAYOR2.rpt";
    // The path returned is the real one on disk, with the folder's and the file's own spelling,
    // not the one asked for.
    EXPECT_EQ(BuscarPlantilla(otra), RutaReports("Mayor2.Rpt"));
    try {
        Abrir("Otro.rpt");
        // Reached just when Abrir does not throw, so a missing template that goes unnoticed fails
        // the test.
        FAIL();
    } catch (const ErrorInforme& e) {
        EXPECT_EQ(e.numero, kErrorPlantillaFaltante);
        EXPECT_TRUE(e.descripcion.contains("Otro.rpt"));
    }
}

// The order of writing is the order of the report, because the program fills the table already
// sorted.
TEST_F(MotorInforme, LasFilasSalenEnElOrdenEnQueSeEscribieron) {
    Plantilla("Lista.rpt", R"([informe]
columnas = 20
[detalle]
campo Nombre col=1 ancho=20
)");
    // The key gives the database an index sorted by name. A read through it would yield Alfa
    // first, so the test fails if the engine leaves the order to the database.
    CrearTablaTrabajo(*db, "Informe", "Nombre TEXT PRIMARY KEY", "main");
    for (const char* n : {"Zeta", "Alfa", "Mu", "Beta"})
        db->Ejecutar("INSERT INTO Informe VALUES (?)", {n});
    EXPECT_EQ(Texto(Abrir("Lista.rpt")), QByteArray("Zeta\r\nAlfa\r\nMu\r\nBeta\r\n"));
}

// One line per rule of format. The selection drops type X and negative amounts, so six rows give
// four lines; the B row is blanked, not dropped, and leaves an empty line.
TEST_F(MotorInforme, SeleccionBlanqueoFormatosYAnchos) {
    Plantilla("Formatos.rpt", R"([informe]
columnas = 36
seleccion = Tipo <> 'X' y no (Monto < 0)
[formulas]
Moneda = '$'
[detalle]
blanquear si Tipo = 'B'
linea
  campo Tipo col=1 ancho=1
  campo Monto importe blanco_si_cero col=3 ancho=8
  campo Unidades formato=#,##0.000 col=12 ancho=9
  campo Fecha formato="mmm yyyy" col=22 ancho=8
  formula Moneda col=31 ancho=1
  texto "fin" col=33 relleno=. ancho=4 alinear=derecha
)");
    CrearTablaTrabajo(*db, "Informe", "Tipo TEXT, Monto INTEGER, Unidades REAL, Fecha TEXT",
                      "main");
    // 12345600 is 1.234,56 and fills its 8 columns exactly. 9999999999 would round to
    // 1.000.000,00, which is 12 characters, so the field shows stars rather than a cut number. The
    // empty date prints as blanks.
    const struct {
        const char* tipo;
        long long monto;
        double unidades;
        const char* fecha;
    } filas[] = {{"A", 12345600, 1234.5, "2024-03-01"},  // amount 1.234,56
                 {"A", 0, 0.25, "2024-12-31"},           // blank when zero
                 {"A", 9999999999, 1, ""},               // does not fit: stars
                 {"B", 100, 1, "2024-01-01"},            // blanked
                 {"X", 100, 1, "2024-01-01"},            // not selected
                 {"A", -100, 1, "2024-01-01"}};          // not selected
    for (const auto& f : filas)
        db->Ejecutar("INSERT INTO Informe VALUES (?, ?, ?, ?)",
                     {f.tipo, f.monto, f.unidades, f.fecha});
    const QByteArray esperado =
        "A 1.234,56 1.234,500 mar 2024 $ .fin\r\n"
        "A              0,250 dic 2024 $ .fin\r\n"
        "A ********     1,000          $ .fin\r\n"
        "\r\n";
    // Compared as std::string so that a failure prints both texts in readable form.
    EXPECT_EQ(Texto(Abrir("Formatos.rpt")).toStdString(), esperado.toStdString());
}

// Runs the same empty table twice, without and with imprimir_vacio, to see what the option adds.
TEST_F(MotorInforme, SinFilasSoloImprimeEncabezadosYTotalesSiLaPlantillaLoPide) {
    for (const bool vacio : {false, true}) {
        QString texto = QString::fromUtf8(kMayor);
        if (vacio) texto.replace("lineas_texto = 12", "lineas_texto = 12\nimprimir_vacio = si");
        Plantilla("Mayor.rpt", texto);
        CargarMayor();
        // The rows go but the table stays, since the template still has to find its columns in
        // order to open.
        db->Ejecutar("DELETE FROM Informe");
        auto inf = Abrir("Mayor.rpt");
        EXPECT_FALSE(inf->TieneFilas());
        // Having no rows and having no content differ: with the option, a report without rows
        // still counts as having something to print.
        EXPECT_EQ(inf->SinContenido(), !vacio);
        EXPECT_EQ(inf->TotalRegistros(), 0);
        const QByteArray t = Texto(inf);
        EXPECT_TRUE(t.contains("MAYOR DE PRUEBA"));  // the page header, always
        // The count is right-aligned in columns 10 to 14, hence the six blanks between "Total" and
        // the 0.
        EXPECT_EQ(t.contains("Total      0"), vacio);
        // No row means that no group was opened, so there is no group to close, not even with the
        // option.
        EXPECT_FALSE(t.contains("SALDO FINAL:"));
    }
}

// Pages as they go to paper, read as lines from the paginator. The text line count is set to 0 to
// show that the breaks come from the group and not from that number.
TEST_F(MotorInforme, SaltoDePaginaPorGrupoYPaginasGraficas) {
    QString texto = QString::fromUtf8(kMayor);
    texto.replace("campo = Cuenta", "campo = Cuenta\nsalto = si");
    texto.replace("lineas_texto = 12", "lineas_texto = 0");
    Plantilla("Mayor.rpt", texto);
    CargarMayor();
    auto inf = Abrir("Mayor.rpt");
    // On paper each account starts a page; the page footer carries the total.
    Paginador pag(inf, inf->MaquetacionGrafica());
    // Siguiente fills the same p at each call, so each page is copied into the vector before the
    // next one is asked for.
    std::vector<PaginaInforme> paginas;
    PaginaInforme p;
    while (pag.Siguiente(&p)) paginas.push_back(p);
    // One page per account: both are short, so the break between them can come just from "salto =
    // si".
    ASSERT_EQ(paginas.size(), 2u);
    auto linea = [](const LineaInforme& l) { return TextoLineaInforme(l).toStdString(); };
    // The page header is part of the body. On the first page its third line, the carried amount,
    // is suppressed, so the account's line is at index 2; on the second it prints, and the account
    // moves to index 3.
    EXPECT_EQ(linea(paginas[0].cuerpo[2]), "Cuenta: 11010001 Caja");
    // 1.000,00 + 250,50 - 125,00 = 1.125,50. The next page must open with this same figure.
    EXPECT_EQ(linea(paginas[0].pie[0]), "  A transportar                 1.125,50");
    EXPECT_EQ(linea(paginas[1].cuerpo[2]), "  Transporte                    1.125,50");
    EXPECT_EQ(linea(paginas[1].cuerpo[3]), "Cuenta: 11020002 Banco Nación");
    EXPECT_TRUE(paginas[1].pie.empty());  // last page: suppressed
    // DesdeHoja keeps its value of 1 from the template, so the second page is number 2.
    EXPECT_EQ(paginas[1].numero, 2);
}

// Each layout is computed when asked for and kept as a value, so the upright one can still be
// compared after the report has been turned.
TEST_F(MotorInforme, LaOrientacionCambiaLaCantidadDeLineasPorPagina) {
    Plantilla("Mayor.rpt", kMayor);
    CargarMayor();
    auto inf = Abrir("Mayor.rpt");
    const Maquetacion vertical = inf->MaquetacionGrafica();
    inf->FijarOrientacion(true);
    const Maquetacion apaisada = inf->MaquetacionGrafica();
    EXPECT_TRUE(apaisada.apaisado);
    // Turned, the page is lower and wider: fewer lines fit, and each of the same 40 columns gets
    // more width.
    EXPECT_GT(vertical.lineasPorPagina, apaisada.lineasPorPagina);
    EXPECT_GT(apaisada.anchoColumna, vertical.anchoColumna);
    inf->FijarPapel(QPageSize::Legal);
    // The report is still landscape here, so the longer paper is compared with the landscape
    // count.
    EXPECT_GT(inf->MaquetacionGrafica().lineasPorPagina, apaisada.lineasPorPagina);
}

TEST_F(MotorInforme, ErroresDePlantillaDicenArchivoYLinea) {
    const struct {
        const char* texto;
        const char* mensaje;
    } casos[] = {
        {"[informe]\ncolumnas = 10\n[detalle]\ncampo X col=5 ancho=10\n", "línea 4"},
        {"[detalle]\nsuprimir si X = \n", "línea 2"},
        {"[detalle]\nformula Nada\n", "Nada"},
        {"[pie grupo 1]\ntexto \"x\"\n", "[grupo 1]"},
        {"[cabecera]\n", "cabecera"},
        {"[detalle]\ncampo Importe col=1 ambito=galaxia\n", "galaxia"},
    };
    for (const auto& c : casos) {
        try {
            InterpretarPlantilla(QString::fromUtf8(c.texto), "Mala.rpt");
            // ADD_FAILURE, not FAIL, so that the remaining cases still run when one is wrongly
            // accepted.
            ADD_FAILURE() << c.texto;
        } catch (const ErrorInforme& e) {
            EXPECT_TRUE(e.descripcion.contains(QString::fromUtf8(c.mensaje)))
                << e.descripcion.toStdString();
            EXPECT_TRUE(e.descripcion.contains("Mala.rpt"));
        }
    }
    // A column the table lacks is named.
    Plantilla("Falta.rpt", "[detalle]\ncampo Inexistente col=1\n");
    // This text is valid in itself; the missing column can be found just when Abrir binds it to
    // the table.
    CrearTablaTrabajo(*db, "Informe", "A TEXT", "main");
    try {
        Abrir("Falta.rpt");
        FAIL();
    } catch (const ErrorInforme& e) {
        EXPECT_TRUE(e.descripcion.contains("Inexistente"));
    }
}

// Each kind of template error names the line that holds it, also when it shows only once the
// template is bound to its tables.
TEST_F(MotorInforme, ErroresDePlantillaNombranSuLinea) {
    // Two tables, because some cases have a second section, [datos T], which is bound to T with
    // its own columns.
    CrearTablaTrabajo(*db, "Informe", "A TEXT", "main");
    CrearTablaTrabajo(*db, "T", "B TEXT", "main");
    const struct {
        const char* texto;
        int linea;
    } casos[] = {
        // A formula that [formulas] does not declare.
        {"[informe]\ncolumnas = 20\nseleccion = @Nada = 1\n[detalle]\ncampo A col=1\n", 3},
        {"[detalle]\nlinea\n  suprimir si @Nada = 1\n  campo A col=1\n[pie informe]\n", 3},
        {"[detalle]\nblanquear si @Nada = 1\nlinea\n  campo A col=1\n\n\n", 2},
        {"[detalle]\nlinea\n  campo A col=1\n  blanquear si @Nada\n[pie informe]\n", 4},
        {"[detalle]\ncampo A col=1\n[datos T]\nseleccion = @Nada = 1\n[detalle]\ncampo B "
         "col=1\n",
         4},
        // A group named by a band but never declared.
        {"[detalle]\ncampo A col=1\n[pie grupo 1]\ntexto \"x\"\n\n\n", 3},
        // A column the table lacks.
        {"[grupo 1]\ncampo = Nada\n[detalle]\ncampo A col=1\n", 2},
        {"[informe]\nseleccion = Nada = 1\n[detalle]\ncampo A col=1\n", 2},
        {"[detalle]\nlinea\n  campo A col=1\n  suprimir si Nada = 1\n", 4},
        {"[calculos]\nX = A + 1\nY = Nada * 2\n[detalle]\ncampo Y col=1\n", 3},
        {"[detalle]\nlinea\n  calculo \"Nada + 1\" col=1\n", 3},
        {"[detalle]\ncampo A col=1\n[datos T]\n[detalle]\nsuprimir si Nada = 1\nlinea\n  "
         "campo B col=1\n",
         5},
    };
    // Fixes the form of the message, with file and line before the text, and captures the line
    // number.
    static const QRegularExpression linea(QStringLiteral("Plantilla Mala\\.rpt, línea (\\d+): "));
    for (const auto& c : casos) {
        // Each case overwrites the same file, so the name in the message stays fixed.
        Plantilla("Mala.rpt", QString::fromUtf8(c.texto));
        try {
            Abrir("Mala.rpt");
            ADD_FAILURE() << c.texto;
        } catch (const ErrorInforme& e) {
            const auto m = linea.match(e.descripcion);
            // Without a match there is no number to compare, so the test stops and shows the
            // message it got.
            ASSERT_TRUE(m.hasMatch()) << e.descripcion.toStdString();
            EXPECT_EQ(m.captured(1).toInt(), c.linea) << c.texto << e.descripcion.toStdString();
        }
    }
}

// Two exports of one report: the same object is laid out again for each format.
TEST_F(MotorInforme, TablaTabuladaYRtf) {
    Plantilla("Mayor.rpt", kMayor);
    CargarMayor();
    auto inf = Abrir("Mayor.rpt");
    // The extension doesn't choose the format, the argument does: this .xls holds plain text with
    // tabs.
    ExportarInforme(inf, FormatoExportacion::TextoTabulado, Ruta("t.xls"));
    const QByteArray tab = Leer(Ruta("t.xls"));
    // Fields come without their padding, and the ISO date 2024-01-02 is written day first.
    EXPECT_TRUE(tab.contains("02/01/2024\tApertura\t1.000,00\r\n"));
    EXPECT_FALSE(tab.contains("\r\n\r\n"));  // blank lines left out
    ExportarInforme(inf, FormatoExportacion::Word, Ruta("t.doc"));
    const QByteArray rtf = Leer(Ruta("t.doc"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // RTF writes a character outside ASCII as its decimal code, 243 for ó, followed by a "?" for
    // readers that don't know the code.
    EXPECT_TRUE(rtf.contains("Banco Naci\\u243?n"));
    // The closing brace shows that the document was finished; without it a word processor would
    // take the file for a damaged one.
    EXPECT_TRUE(rtf.trimmed().endsWith("}"));
}

// The folder doesn't exist, so the file can't be opened. The caller gets an ErrorInforme, the same
// type as for template errors.
TEST_F(MotorInforme, UnArchivoQueNoSePuedeEscribirEsUnErrorYNoDejaNada) {
    Plantilla("Mayor.rpt", kMayor);
    CargarMayor();
    auto inf = Abrir("Mayor.rpt");
    EXPECT_THROW(EscribirTextoPlano(inf, Ruta("no/existe/x.txt")), ErrorInforme);
    EXPECT_FALSE(QFile::exists(Ruta("no/existe/x.txt")));
}

// ---- Templates of the installation

#include "instalacion.h"

// Takes the plain environment, without the report helpers: the installation creates its own
// folders.
class PlantillasInstaladas : public EntornoPrueba {};

// Only templates are to be copied, with .Rpt and .rpt alike. README.md is in the source folder to
// show that other files are left behind.
TEST_F(PlantillasInstaladas, LaInstalacionCopiaLasPlantillas) {
    QDir().mkpath(Ruta("fuente"));
    for (const char* n : {"Mayor2.Rpt", "diarioa4.rpt", "README.md"}) {
        QFile f(Ruta(QString("fuente/") + n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kMayor);
    }
    OpcionesInstalacion o;
    o.carpetaPrograma = Ruta("inst/Programa");
    o.carpetaServidor = Ruta("inst/Servidor");
    o.clave = QStringLiteral("Abc123Def4");
    o.carpetaPlantillas = Ruta("fuente");
    QString error;
    ASSERT_TRUE(CrearInstalacion(o, &error)) << error.toStdString();
    const QDir reports(o.carpetaPrograma + "/Reports");
    // Sorted without regard to case; otherwise the capital M would come before the d, and the
    // expected list would be the other way round.
    EXPECT_EQ(reports.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
              QStringList({"diarioa4.rpt", "Mayor2.Rpt"}));
    // The copied file is a whole template and is found under another spelling.
    EXPECT_NO_THROW(LeerPlantilla(reports.filePath("MAYOR2.rpt")));

    // New target folders, so the failure can come just from the missing source of templates and
    // not from the installation already made.
    OpcionesInstalacion otra = o;
    otra.carpetaPrograma = Ruta("otra/Programa");
    otra.carpetaServidor = Ruta("otra/Servidor");
    otra.carpetaPlantillas = Ruta("no-existe");
    EXPECT_FALSE(CrearInstalacion(otra, &error));
    EXPECT_TRUE(error.contains("no-existe"));
}

// Every example block of the format document reads as a template on its own, as it stands in
// the file (trailing "; comment" included); the only other blocks are the windows' C++.
TEST(PlantillasDelRepositorio, LosEjemplosDeLaDocumentacionSeLeen) {
    // The path starts from this source file, so the test needs the source tree where it was
    // compiled. __FILE__ keeps it independent of the working directory.
    QFile f(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../Reports/README.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(u'\n');
    int ejemplos = 0;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        if (!lineas[i].startsWith("```")) continue;
        const QString tipo = lineas[i].mid(3).trimmed();
        QStringList bloque;
        // Looks for the closing fence. If the file ends first, j equals the number of lines and
        // the ASSERT names the line where the block began.
        qsizetype j = i + 1;
        for (; j < lineas.size() && !lineas[j].startsWith("```"); ++j) bloque << lineas[j];
        ASSERT_LT(j, lineas.size()) << "bloque sin cerrar en la línea " << i + 1;
        EXPECT_TRUE(tipo == "rpt" || tipo == "cpp")
            << "línea " << i + 1 << ": " << tipo.toStdString();
        if (tipo == "rpt") {
            const QString plantilla = bloque.join(u'\n');
            EXPECT_NO_THROW(InterpretarPlantilla(plantilla, "README.md"))
                << "línea " << i + 1 << "\n"
                << plantilla.toStdString();
            ++ejemplos;
        }
        // Jumps to the closing fence, and the loop then steps past it. Without this the closing
        // fence would be read as the opening of a new block.
        i = j;
    }
    // An exact count, so the test can't pass by finding no blocks; it has to be changed along with
    // the examples in the document.
    EXPECT_EQ(ejemplos, 13);
}

// A trailing comment after a blank ends a line; inside quotes a ";" is text.
TEST(PlantillasDelRepositorio, ComentarioAlFinalDeLaLinea) {
    // Has both kinds of semicolon on the same lines: the one in quotes belongs to the value, the
    // later one after a blank starts the comment.
    const Plantilla p = InterpretarPlantilla(
        "[informe]\ncolumnas = 40   ; the grid\n[formulas]\nTitulo = 'A ; B'  ; text\n"
        "[detalle]\nlinea\n  texto \"x ; y\" col=1 ; a text\n  campo A col=10 "
        "formato=\"0;-0\"\n",
        "Comentarios.rpt");
    EXPECT_EQ(p.columnas, 40);
    EXPECT_EQ(p.formulas[0].valor.toString(), "A ; B");
    // Two elements also prove that the comment after the first did not swallow the next line. The
    // ASSERT guards the indexing below.
    ASSERT_EQ(p.Principal().detalle.lineas[0].elementos.size(), 2u);
    EXPECT_EQ(p.Principal().detalle.lineas[0].elementos[0].texto, "x ; y");
    EXPECT_EQ(p.Principal().detalle.lineas[0].elementos[1].formato, "0;-0");
}

// Every template of the repository reads without an error.
TEST(PlantillasDelRepositorio, TodasSeLeen) {
    const QDir dir(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../Reports"));
    // A folder that is missing would give an empty list, and the loop would pass without reading a
    // template.
    ASSERT_TRUE(dir.exists());
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files)) {
        // Skips the other files of the folder, such as README.md, and takes the extension in any
        // case.
        if (fi.suffix().compare("rpt", Qt::CaseInsensitive) != 0) continue;
        EXPECT_NO_THROW(LeerPlantilla(fi.absoluteFilePath())) << fi.fileName().toStdString();
    }
}

// The example of Reports/README.md lays out a table of its shape.
TEST_F(MotorInforme, ElEjemploDeLaDocumentacionFunciona) {
    const QByteArray doc =
        Leer(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../Reports/README.md"));
    const int desde = doc.indexOf("## Example");
    ASSERT_GE(desde, 0);
    // 7 is the length of the opening fence with its line break, so the text starts at the first
    // line of the template.
    const int inicio = doc.indexOf("```rpt\n", desde) + 7;
    Plantilla("Ejemplo.rpt",
              QString::fromUtf8(doc.mid(inicio, doc.indexOf("```", inicio) - inicio)));
    CrearTablaTrabajo(
        *db, "Informe",
        "Rubro TEXT, Cuenta TEXT, Nombre TEXT, Debe INTEGER, Haber INTEGER, Saldo INTEGER", "main");
    // The middle row has no movement: it is the one that must not be printed. The balance is
    // computed on insertion as debit less credit.
    const struct {
        const char* rubro;
        const char* cuenta;
        long long debe, haber;
    } filas[] = {{"ACTIVO", "11010001", 5000000, 1000000},
                 {"ACTIVO", "11010002", 0, 0},
                 {"PASIVO", "21010001", 0, 2500000}};
    for (const auto& f : filas)
        db->Ejecutar("INSERT INTO Informe VALUES (?, ?, ?, ?, ?, ?)",
                     {f.rubro, f.cuenta, QStringLiteral("Cuenta ") + f.cuenta, f.debe, f.haber,
                      f.debe - f.haber});
    auto inf = Abrir("Ejemplo.rpt");
    inf->AplicarFormula(FormulaTexto("Empresa", "Prueba S.A."));
    inf->AplicarFormula(FormulaTexto("Subtitulo", "SUMAS Y SALDOS"));
    // The text output has one byte per character, so Latin-1 is the right way back.
    const QString t = QString::fromLatin1(Texto(inf));
    const QStringList lineas = t.split("\r\n");
    EXPECT_TRUE(lineas[0].startsWith("Prueba S.A."));
    EXPECT_TRUE(lineas[0].endsWith("Hoja   0001"));
    EXPECT_EQ(lineas[2], QString(100, '-'));
    // 5000000 and 1000000 ten-thousandths are 500,00 and 100,00, and their difference is 400,00.
    // The dots fill up the name's field.
    EXPECT_EQ(lineas[4].toStdString(),
              "  11010001 Cuenta 11010001....................."
              "            500,00           100,00            400,00");
    EXPECT_FALSE(t.contains("11010002"));  // suppressed
    EXPECT_TRUE(t.contains("Total del rubro"));
    // The count is 3 although two rows are printed: a suppressed row still enters the totals.
    // Debit is 500,00, credit 100,00 + 250,00 = 350,00, and the balance 150,00.
    EXPECT_EQ(lineas[10].toStdString(),
              "           Totales                3                        500,00"
              "           350,00            150,00");
}

// When the outer value changes, the inner group closes first and then the outer one; the new
// groups open from the outside in.
TEST_F(MotorInforme, GruposAnidadosCierranDeAdentroHaciaAfuera) {
    Plantilla("Anidado.rpt", R"([informe]
columnas = 30
[grupo 1]
campo = Rubro
[grupo 2]
campo = Cuenta
[encabezado grupo 1]
campo Rubro col=1 ancho=10
[encabezado grupo 2]
campo Cuenta col=3 ancho=10
[detalle]
campo Monto col=5 ancho=6
primero Monto ambito=grupo2 col=12 ancho=6
ultimo Monto ambito=grupo1 col=19 ancho=6
[pie grupo 2]
texto "fin cuenta" col=3
cuenta * ambito=grupo2 col=14 ancho=3
[pie grupo 1]
texto "fin rubro" col=1
suma Monto ambito=grupo1 col=14 ancho=6
)");
    CrearTablaTrabajo(*db, "Informe", "Rubro TEXT, Cuenta TEXT, Monto INTEGER", "main");
    // The last row has the same account as the one before it but another rubro. Comparing the
    // account alone would miss that change.
    const struct {
        const char* rubro;
        const char* cuenta;
        int monto;
    } filas[] = {{"A", "1", 10}, {"A", "1", 20}, {"A", "2", 30}, {"B", "2", 40}};
    for (const auto& f : filas)
        db->Ejecutar("INSERT INTO Informe VALUES (?, ?, ?)", {f.rubro, f.cuenta, f.monto});
    // The second row prints 20, 10 and 20: its own amount, the first of its account and the latest
    // of its rubro. The rubro closes with 10 + 20 + 30 = 60, and each count starts again with its
    // group.
    const QByteArray esperado =
        "A\r\n"
        "  1\r\n"
        "        10     10     10\r\n"
        "        20     10     20\r\n"
        "  fin cuenta   2\r\n"
        "  2\r\n"
        "        30     30     30\r\n"
        "  fin cuenta   1\r\n"
        "fin rubro        60\r\n"
        "B\r\n"
        "  2\r\n"  // the same account under another group 1 starts again
        "        40     40     40\r\n"
        "  fin cuenta   1\r\n"
        "fin rubro        40\r\n";
    EXPECT_EQ(Texto(Abrir("Anidado.rpt")).toStdString(), esperado.toStdString());
}
