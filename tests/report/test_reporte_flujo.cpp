// A report read while its window still writes the table (the viewer on the first page at
// once), and reports whose layout fails: one message, no file.
#include <sqlite3.h>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QTimer>

#include "CR10.h"
#include "cryReport.h"
#include "formato.h"
#include "lectura.h"
#include "reporte_error.h"
#include "reporte_paginador.h"
#include "reporte_salida.h"
#include "reporte_texto.h"
#include "reporte_visor.h"
#include "test_reporte.h"

namespace {
const char* const kListado = R"([informe]
columnas = 40
[encabezado pagina]
linea
  texto "LISTADO" col=1
  pagina col=33 ancho=8
[detalle]
linea
  campo Numero col=1 ancho=8
  campo Importe importe col=20 ancho=20
[pie informe]
linea
  texto "Total" col=1
  cuenta * col=7 ancho=8
  suma Importe importe col=20 ancho=20
)";

// Rows `desde` + 1 to `hasta` of the listing, written by one statement.
void Escribir(BaseDatos& db, long long desde, long long hasta) {
    Transaccion t(db);
    db.Ejecutar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < %2) INSERT INTO Informe SELECT i, (i % 100) * 10000 + i "
                               "% 7 FROM n")
                    .arg(desde + 1)
                    .arg(hasta));
    t.Confirmar();
}

}  // namespace

class FlujoInforme : public ReportePrueba {
  protected:
    void SetUp() override {
        ReportePrueba::SetUp();
        ReiniciarControlInforme();
        Plantilla("Listado.rpt", kListado);
        CrearTablaTrabajo(*db, "Informe", "Numero INTEGER, Importe INTEGER", "main");
    }
    void TearDown() override {
        ReiniciarControlInforme();
        InstalarSelectorArchivo(nullptr);
        ReportePrueba::TearDown();
    }
    // A producer that writes `total` rows in blocks of `bloque`; `escritas` counts them.
    std::function<bool()> Productor(long long total, long long bloque) {
        return [this, total, bloque] {
            const long long hasta = std::min(total, escritas + bloque);
            Escribir(*db, escritas, hasta);
            escritas = hasta;
            return escritas < total;
        };
    }
    void Preparar(CR10& v) {
        v.Init();
        v.TableName = "Informe";
        v.WindowTitle = "Listado";
        v.DataFiles[0] = gRutaTemporal;
        v.ReportFileName = RutaReports("Listado.rpt");
        v.Destination = "0";
    }
    // The report control set to preview the listing.
    cryReport& ControlListado() {
        cryReport& r = ControlInforme();
        r.Formulas.fill(QString());
        r.DataFiles[0] = gRutaTemporal;
        r.ReportFileName = RutaReports("Listado.rpt");
        r.WindowTitle = "Listado";
        r.Destination = 0;
        return r;
    }
    long long Filas() { return db->Valor("SELECT count(*) FROM Informe").toLongLong(); }
    QString TotalEsperado() {
        const long long suma = db->Valor("SELECT sum(Importe) FROM Informe").toLongLong();
        return FormatoImporte(Importe::DesdeDiezmilesimos(suma));
    }
    // The work table Mov (`columnas`) with 25,000 rows, i from 0, each row the values `fila`
    // gives for i; the report of the template `plantilla` over it.
    std::shared_ptr<Informe> InformeMov(const QString& plantilla, const QString& columnas,
                                        const QString& fila) {
        CrearTablaTrabajo(*db, "Mov", columnas, "main");
        Transaccion t(*db);
        db->Ejecutar(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 "
            "< 25000) INSERT INTO Mov SELECT " +
            fila + " FROM n");
        t.Confirmar();
        return Informe::Abrir(RutaReports(plantilla), gRutaTemporal, "Mov");
    }
    // Laid out row by row (nothing read ahead): each page's lines as single-byte text, as the
    // plain text file has them.
    static QByteArray TextoFilaPorFila(const std::shared_ptr<Informe>& inf) {
        QByteArray texto;
        Paginador pag(inf, inf->MaquetacionTexto());
        PaginaInforme pagina;
        while (pag.Siguiente(&pagina))
            for (const auto* parte : {&pagina.cuerpo, &pagina.pie})
                for (const LineaInforme& l : *parte)
                    texto += TextoLineaInforme(l).toLatin1() + "\r\n";
        return texto;
    }
    long long escritas = 0;
};

TEST_F(FlujoInforme, ElVisorMuestraLaPrimeraPaginaAntesDeQueSeEscribaLaUltimaFila) {
    constexpr long long kFilas = 1000000, kBloque = 100000;
    auto productor = Productor(kFilas, kBloque);
    productor();  // the window writes its first block, then hands the report over
    CR10 v;
    Preparar(v);
    v.ProductorFilas = productor;
    ASSERT_TRUE(v.PrepararInforme());
    v.MostrarInforme();
    // Page 1 is on screen while most of the table is still to be written.
    EXPECT_EQ(v.Visor()->PaginaActual(), 1);
    EXPECT_EQ(TextoLineaInforme(v.Visor()->PaginaMostrada().cuerpo.at(1)).left(8).trimmed(), "1");
    EXPECT_LT(Filas(), kFilas);
    EXPECT_FALSE(v.Visor()->TotalConocido());
    auto* registros = v.findChild<QLabel*>("lblRegistros");
    EXPECT_EQ(registros->text(), "Total de Registros: contando...");

    // Once every page is laid out, the count, page N and the totals are those of the table.
    v.Visor()->CompletarPaginas();
    EXPECT_EQ(Filas(), kFilas);
    EXPECT_EQ(registros->text(), "Total de Registros: 1000000");
    const int paginas = v.Visor()->PaginasContadas();
    const int porPagina = v.Visor()->maquetacion().lineasPorPagina - 1;  // the page header
    EXPECT_EQ(paginas, static_cast<int>((kFilas + 1 + porPagina - 1) / porPagina));
    v.Visor()->IrAPagina(5000);
    const auto& media = v.Visor()->PaginaMostrada();
    EXPECT_EQ(media.numero, 5000);
    EXPECT_EQ(TextoLineaInforme(media.cuerpo.at(1)).left(8).trimmed(),
              QString::number(4999LL * porPagina + 1));
    v.Visor()->Ultima();
    const auto& ultima = v.Visor()->PaginaMostrada();
    EXPECT_EQ(ultima.numero, paginas);
    const QString total = TextoLineaInforme(ultima.cuerpo.back());
    EXPECT_TRUE(total.startsWith("Total  1000000")) << total.toStdString();
    EXPECT_TRUE(total.endsWith(TotalEsperado())) << total.toStdString();
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(FlujoInforme, LaVistaPreviaCopiaLosDatosCuandoElProductorTermina) {
    auto productor = Productor(30000, 10000);
    productor();
    cryReport& r = ControlListado();
    r.ProductorFilas = productor;
    r.PrintReport();
    EXPECT_FALSE(r.ProductorFilas);  // it belonged to that run
    ASSERT_EQ(r.VistasAbiertas().size(), 1u);
    VisorInforme* visor = r.VistasAbiertas()[0]->Visor();
    EXPECT_EQ(visor->PaginaActual(), 1);
    EXPECT_EQ(escritas, 10000);
    visor->CompletarPaginas();
    EXPECT_EQ(escritas, 30000);
    const QString total = TotalEsperado();
    // The window runs again: the preview keeps the rows of its run.
    CrearTablaTrabajo(*db, "Informe", "Numero INTEGER, Importe INTEGER", "main");
    Escribir(*db, 0, 5);
    visor->Ultima();
    EXPECT_TRUE(TextoLineaInforme(visor->PaginaMostrada().cuerpo.back()).endsWith(total));
    visor->Primera();
    EXPECT_EQ(TextoLineaInforme(visor->PaginaMostrada().cuerpo.at(1)).left(8).trimmed(), "1");
}

// The preview's copy of the rows keeps them in written order: a table with rows deleted in
// between, and one with an index holding every column in another order.
TEST_F(FlujoInforme, LaCopiaDeLaVistaPreviaGuardaElOrdenEscrito) {
    struct Caso {
        const char* nombre;
        const char* preparar;  // after the rows 30, 10, 50, 20, 40 are written
        QStringList numeros;   // as the preview shows them
    };
    const Caso casos[] = {
        {"filas borradas", "DELETE FROM Informe WHERE Numero IN (10, 20)", {"30", "50", "40"}},
        {"indice de todas las columnas",
         "CREATE INDEX Informe_Numero ON Informe (Numero, Importe)",
         {"30", "10", "50", "20", "40"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CrearTablaTrabajo(*db, "Informe", "Numero INTEGER, Importe INTEGER", "main");
        for (int n : {30, 10, 50, 20, 40})
            db->Ejecutar("INSERT INTO Informe VALUES (?, ?)", {n, n * 10000});
        db->Ejecutar(QString::fromLatin1(c.preparar));
        cryReport& r = ControlListado();
        r.PrintReport();
        // The window runs again while the preview is open.
        CrearTablaTrabajo(*db, "Informe", "Numero INTEGER, Importe INTEGER", "main");
        VisorInforme* visor = r.VistasAbiertas().back()->Visor();
        visor->CompletarPaginas();
        visor->Primera();
        const auto& cuerpo = visor->PaginaMostrada().cuerpo;
        ASSERT_EQ(cuerpo.size(), static_cast<size_t>(c.numeros.size() + 2));
        QStringList vistos;
        for (int i = 1; i <= c.numeros.size(); ++i)
            vistos << TextoLineaInforme(cuerpo[i]).left(8).trimmed();
        EXPECT_EQ(vistos, c.numeros);
        EXPECT_TRUE(TextoLineaInforme(cuerpo.back())
                        .startsWith(QStringLiteral("Total %1").arg(c.numeros.size(), 8)))
            << TextoLineaInforme(cuerpo.back()).toStdString();
        ReiniciarControlInforme();
    }
}

// The line of the listing's total: `filas` rows adding up to `total`.
QString LineaTotal(long long filas, const QString& total) {
    return QStringLiteral("Total %1").arg(filas, 8) + QString(25 - total.size(), u' ') + total;
}

// The tables of the database at `uri` (a private copy in memory), read on a connection of
// the test's own.
int TablasEn(const QString& uri) {
    sqlite3* h = nullptr;
    int tablas = -1;
    if (sqlite3_open_v2(uri.toUtf8().constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1,
                               &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            tablas = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return tablas;
}

// The preview's private copy of the rows, in memory for a small table and in a file for a
// large one: the window drops its work table and writes it anew with other rows while the
// preview is open, and the preview still shows every row of its run, on its pages and in the
// plain text, whose rows are read ahead on a second thread from the same copy.
TEST_F(FlujoInforme, LaVistaPreviaLeeSuCopiaAunqueLaVentanaRehagaSuTabla) {
    struct Caso {
        long long filas;
        bool enMemoria;
    };
    for (const Caso c : {Caso{5, true}, Caso{15000, true}, Caso{25000, false}}) {
        SCOPED_TRACE(c.filas);
        CrearTablaTrabajo(*db, "Informe", "Numero INTEGER, Importe INTEGER", "main");
        Escribir(*db, 0, c.filas);
        const QString total = TotalEsperado();
        cryReport& r = ControlListado();
        r.PrintReport();
        ASSERT_EQ(r.VistasAbiertas().size(), 1u);
        VisorInforme* visor = r.VistasAbiertas()[0]->Visor();
        const std::shared_ptr<Informe> inf = visor->informe();
        EXPECT_EQ(inf->Archivo().CopiaEnMemoria(), c.enMemoria);
        EXPECT_NE(inf->Archivo().RutaLeida(), gRutaTemporal);

        CrearTablaTrabajo(*db, "Informe", "Numero INTEGER, Importe INTEGER", "main");
        Escribir(*db, 1000000, 1000003);
        visor->CompletarPaginas();
        visor->Ultima();
        EXPECT_EQ(TextoLineaInforme(visor->PaginaMostrada().cuerpo.back()),
                  LineaTotal(c.filas, total));
        visor->Primera();
        EXPECT_EQ(TextoLineaInforme(visor->PaginaMostrada().cuerpo.at(1)).left(8).trimmed(), "1");

        EscribirTextoPlano(inf, Ruta("LISTADO.TXT"));
        const QByteArray t = Leer(Ruta("LISTADO.TXT"));
        EXPECT_EQ(t.count("\r\n"), 1 + c.filas + 1);
        EXPECT_TRUE(t.contains(QStringLiteral("\r\n       1").toLatin1()));
        EXPECT_TRUE(t.contains(QString::number(c.filas).rightJustified(8).toLatin1() + "   "));
        EXPECT_FALSE(t.contains("1000001"));
        EXPECT_TRUE(t.endsWith((LineaTotal(c.filas, total) + "\r\n").toLatin1()))
            << t.right(100).toStdString();
        EXPECT_TRUE(mensajes->mostrados.empty());
        ReiniciarControlInforme();
    }
}

// Two previews of the same listing open at once, each of its own run: each reads a copy of its
// own, and the copy in memory of the one closed goes with it while the other still reads its
// rows.
TEST_F(FlujoInforme, DosVistasPreviasAbiertasLeenCadaUnaSuCopia) {
    Escribir(*db, 0, 3);
    const QString total1 = TotalEsperado();
    cryReport& r = ControlListado();
    r.PrintReport();
    CrearTablaTrabajo(*db, "Informe", "Numero INTEGER, Importe INTEGER", "main");
    Escribir(*db, 100, 107);
    const QString total2 = TotalEsperado();
    r.PrintReport();
    CrearTablaTrabajo(*db, "Informe", "Numero INTEGER, Importe INTEGER", "main");
    ASSERT_EQ(r.VistasAbiertas().size(), 2u);
    VistaPreviaInforme* primera = r.VistasAbiertas()[0];
    VisorInforme* segunda = r.VistasAbiertas()[1]->Visor();
    std::weak_ptr<Informe> inf1 = primera->Visor()->informe();
    const QString copia1 = inf1.lock()->Archivo().RutaLeida();
    const QString copia2 = segunda->informe()->Archivo().RutaLeida();
    EXPECT_TRUE(inf1.lock()->Archivo().CopiaEnMemoria());
    EXPECT_TRUE(segunda->informe()->Archivo().CopiaEnMemoria());
    EXPECT_NE(copia1, copia2);

    // The rows of each: the numbers down the page and the total.
    auto filas = [](VisorInforme* v) {
        v->CompletarPaginas();
        v->Primera();
        QStringList numeros;
        const auto& cuerpo = v->PaginaMostrada().cuerpo;
        for (size_t i = 1; i + 1 < cuerpo.size(); ++i)
            numeros << TextoLineaInforme(cuerpo[i]).left(8).trimmed();
        return numeros << TextoLineaInforme(cuerpo.back());
    };
    EXPECT_EQ(filas(primera->Visor()), QStringList({"1", "2", "3", LineaTotal(3, total1)}));
    const QStringList deLaSegunda = {"101", "102", "103", "104",
                                     "105", "106", "107", LineaTotal(7, total2)};
    EXPECT_EQ(filas(segunda), deLaSegunda);
    EXPECT_EQ(TablasEn(copia1), 1);

    primera->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(r.VistasAbiertas().size(), 1u);
    EXPECT_TRUE(inf1.expired());
    EXPECT_EQ(TablasEn(copia1), 0);
    EXPECT_EQ(TablasEn(copia2), 1);
    EXPECT_EQ(filas(segunda), deLaSegunda);
}

// A template is interpreted once while its file stays the same; a file rewritten with other
// text of the same length is read anew.
TEST_F(FlujoInforme, UnaPlantillaReescritaSeLeeDeNuevo) {
    Escribir(*db, 0, 2);
    const QByteArray antes = Texto(Abrir("Listado.rpt"));
    EXPECT_TRUE(antes.startsWith("LISTADO ")) << antes.toStdString();
    EXPECT_EQ(Texto(Abrir("Listado.rpt")), antes);
    QString otra = QString::fromLatin1(kListado);
    otra.replace("\"LISTADO\"", "\"PLANTIL\"");
    ASSERT_EQ(otra.size(), QString::fromLatin1(kListado).size());
    Plantilla("Listado.rpt", otra);
    const QByteArray despues = Texto(Abrir("Listado.rpt"));
    EXPECT_TRUE(despues.startsWith("PLANTIL ")) << despues.toStdString();
    EXPECT_EQ(despues.mid(despues.indexOf("\r\n")), antes.mid(antes.indexOf("\r\n")));
}

TEST_F(FlujoInforme, ElArchivoDeTextoTieneTodoAunqueLaTablaSeEscribaPorBloques) {
    auto productor = Productor(25000, 10000);
    productor();
    CR10 v;
    Preparar(v);
    v.ProductorFilas = productor;
    v.Destination = "2";
    v.PrintFileType = "2";
    v.PrintFileName = Ruta("LISTADO.TXT PUESTO01");
    EXPECT_EQ(v.PrintReport(), 0);
    const QByteArray t = Leer(Ruta("LISTADO.TXT PUESTO01"));
    EXPECT_EQ(t.count("\r\n"), 1 + 25000 + 1);
    const QString total = TotalEsperado();
    EXPECT_TRUE(t.contains(("Total    25000" + QString(25 - total.size(), ' ') + total).toLatin1()))
        << t.right(200).toStdString();
    EXPECT_FALSE(v.ProductorFilas);  // Init cleared it
}

// A listing long enough to be read ahead in several blocks, whose groups run across the blocks:
// texts with and without accents, empty and Null, negative and zero amounts, the group footer
// showing the last row of its group (of an earlier block) and the first and last text of the
// group. The outputs that read ahead give what the row-by-row layout gives.
TEST_F(FlujoInforme, LasSalidasQueLeenPorAdelantadoDanLoMismoQueFilaPorFila) {
    Plantilla("Grupos.rpt", R"([informe]
columnas = 60
[grupo 1]
campo = Grupo
[encabezado grupo 1]
linea
  texto "Grupo" col=1
  campo Grupo col=7 ancho=6
  campo Nombre col=14 ancho=20
[detalle]
linea
  campo Detalle col=1 ancho=16
  campo Monto importe col=18 ancho=12
  suma Monto importe ambito=grupo1 col=31 ancho=14
[pie grupo 1]
linea
  campo Nombre col=1 ancho=12
  primero Detalle ambito=grupo1 col=14 ancho=14
  ultimo Detalle ambito=grupo1 col=29 ancho=14
  suma Monto importe ambito=grupo1 col=44 ancho=14
)");
    auto inf = InformeMov("Grupos.rpt", "Grupo TEXT, Nombre TEXT, Detalle TEXT, Monto INTEGER",
                          "printf('G%03d', i / 3001), CASE WHEN (i / 3001) % 2 = 0 THEN 'Área ' "
                          "|| (i / 3001) ELSE 'Zona ' || (i / 3001) END, CASE i % 5 WHEN 0 THEN "
                          "NULL WHEN 1 THEN '' WHEN 2 THEN 'Peña ' || i ELSE 'Linea ' || i END, "
                          "(i % 7 - 3) * 123456789");
    const QByteArray esperado = TextoFilaPorFila(inf);
    const QByteArray texto = Texto(inf);
    EXPECT_EQ(texto.size(), esperado.size());
    EXPECT_TRUE(texto == esperado);
    // 9 groups: header and footer of each and the 25,000 rows.
    EXPECT_EQ(texto.count("\r\n"), 9 * 2 + 25000);

    // What the bytes are: accents in the file's single-byte encoding, Null and empty texts
    // blank, negative and zero amounts, the group's running total.
    EXPECT_TRUE(
        texto.startsWith("Grupo G000   \xC1rea 0\r\n"
                         "                   -37.037,04     -37.037,04\r\n"
                         "                   -24.691,36     -61.728,39\r\n"
                         "Pe\xF1"
                         "a 2             -12.345,68     -74.074,07\r\n"
                         "Linea 3                  0,00     -74.074,07\r\n"))
        << texto.left(300).toStdString();
    // The first group (rows 0 to 3,000) ends in the second block read ahead; its last row has
    // a Null text and its first an empty one: the footer's first text is blank, its last is
    // the row before, and 3,001 rows of the cycle -3..3 of 12.345,6789 from -3 come to
    // -5 x 12.345,6789.
    EXPECT_TRUE(
        texto.contains("\r\n\xC1rea 0                      Linea 2999         -61.728,39\r\n"
                       "Grupo G001   Zona 1\r\n"))
        << texto.mid(texto.indexOf("Grupo G001") - 200, 300).toStdString();
    // A group that starts in one block and ends in the next (rows 12,004 to 15,004).
    EXPECT_TRUE(
        texto.contains("\r\n\xC1rea 4       Linea 12004    Linea 15004        -37.037,04\r\n"))
        << texto.mid(texto.indexOf("Grupo G005") - 200, 300).toStdString();

    // The tab-separated text and the Word document read ahead too: the same footers.
    EscribirTextoSeparado(inf, Ruta("grupos.tab"));
    const QByteArray tab = Leer(Ruta("grupos.tab"));
    EXPECT_TRUE(tab.contains("\r\n\xC1rea 4\tLinea 12004\tLinea 15004\t-37.037,04\r\n"));
    EXPECT_TRUE(
        tab.contains("\r\nPe\xF1"
                     "a 24997\t-37.037,04\t"));
    EscribirRtf(inf, Ruta("grupos.rtf"));
    const QByteArray rtf = Leer(Ruta("grupos.rtf"));
    EXPECT_TRUE(rtf.contains("\\u193?rea 4       Linea 12004    Linea 15004"));
    EXPECT_EQ(rtf.count("Grupo G00"), 9);
}

// A computed field read ahead in blocks is worked out before the selection and the layout
// read it: rows selected by it, the field printed, summed, and Null counted as 0.
TEST_F(FlujoInforme, LosCamposCalculadosLeidosPorAdelantadoDanLoMismoQueFilaPorFila) {
    Plantilla("Neto.rpt", R"([informe]
columnas = 50
seleccion = Neto <> 0
[calculos]
importe Neto = Debe - Haber
[detalle]
linea
  campo Numero col=1 ancho=8
  campo Neto col=10 ancho=14
  suma Neto col=25 ancho=16
[pie informe]
linea
  cuenta * col=1 ancho=8
  suma Neto col=25 ancho=16
)");
    auto inf = InformeMov("Neto.rpt", "Numero INTEGER, Debe INTEGER, Haber INTEGER",
                          "i, CASE WHEN i % 11 = 0 THEN NULL ELSE (i % 5) * 10000 END, (i % 3) * "
                          "10000");
    const QByteArray texto = Texto(inf);
    EXPECT_TRUE(texto == TextoFilaPorFila(inf));
    long long filas = 0, neto = 0;
    for (long long i = 0; i < 25000; ++i) {
        const long long n = (i % 11 == 0 ? 0 : i % 5) - i % 3;
        filas += n != 0;
        neto += n;
    }
    EXPECT_EQ(texto.count("\r\n"), filas + 1);
    EXPECT_TRUE(
        texto.startsWith("       3           3,00             3,00\r\n"
                         "       4           3,00             6,00\r\n"
                         "       5          -2,00             4,00\r\n"))
        << texto.left(200).toStdString();
    EXPECT_TRUE(texto.endsWith(
        QStringLiteral("%1%2\r\n")
            .arg(filas, 8)
            .arg(FormatoImporte(Importe::DesdeDiezmilesimos(neto * 10000)), 24 + 16 - 8)
            .toLatin1()))
        << texto.right(200).toStdString();
}

// The plain text is composed straight from the rows: every kind of value (texts with accents,
// characters outside the file's encoding, control characters and blanks at the end, texts cut
// to their width, amounts of INTEGER, REAL and text, zero blank or not, negative, rounded,
// too wide for their cell, Null, whole numbers, REAL numbers, ISO dates, formats, alignments
// and fill characters, a cell over another, computed fields and running sums, page numbers,
// group headers and footers, blanked lines) gives the bytes the page model gives, in one continuous
// page and in pages of seven lines, in the rows read one block at a time and in those read ahead.
TEST_F(FlujoInforme, ElTextoPlanoDaLoQueDanLasPaginasConCadaClaseDeValor) {
    const QString plantilla = QStringLiteral(R"([informe]
columnas = 64
lineas_texto = %1
[calculos]
importe Neto = Debe - Haber
[grupo 1]
campo = Grupo
[encabezado pagina]
linea
  texto "Hoja" col=1
  pagina col=6 ancho=4 formato=0000
[encabezado grupo 1]
linea
  texto "Grupo" col=1
  campo Grupo col=7 ancho=3
  campo Texto col=11 ancho=14 alinear=centro relleno=.
[detalle]
linea
  campo Texto col=1 ancho=12
  campo Monto importe col=14 ancho=12
  campo Monto importe blanco_si_cero col=27 ancho=8
  campo Entero col=36 ancho=6
  campo Entero alinear=izquierda relleno=* col=43 ancho=6
  campo Monto importe formato=0.0 col=50 ancho=10
linea
  blanquear si Debe = 0
  campo Fecha col=3 ancho=10
  campo Texto alinear=derecha col=14 ancho=20
  campo Grupo alinear=centro col=8 ancho=5
  campo Neto col=35 ancho=12
  suma Neto ambito=grupo1 col=48 ancho=14
[pie grupo 1]
linea
  texto "Total" col=1
  suma Monto importe ambito=grupo1 col=14 ancho=12
  cuenta * col=27 ancho=4
  campo Texto col=32 ancho=8
[pie pagina]
linea
  suprimir si #ultima_pagina
  texto "Sigue" col=1
)");
    CrearTablaTrabajo(*db, "Valores",
                      "Grupo TEXT, Texto TEXT, Monto, Entero, Debe INTEGER, Haber INTEGER, Fecha "
                      "TEXT",
                      "main");
    const QVariant nulo;
    const std::vector<std::vector<QVariant>> filas = {
        {"A", "Peña", 12345678LL, 42LL, 10000LL, 0LL, "2024-03-05"},
        {"A", "Ñandú con un texto largo", -5000LL, -7LL, 0LL, 20000LL, "no es fecha"},
        {"A", nulo, nulo, nulo, nulo, nulo, nulo},
        {"A", "", 0LL, 0LL, 0LL, 0LL, ""},
        {"B", "Tab\tadentro", 1234.5, 3.25, 50000LL, 0LL, "2024-13-01"},
        {"B", "blancos al final   ", "1.234,56", "17", 10000LL, 10000LL, "2024-02-29 10:00"},
        {"B", "Euro € y ŀ", 9999999999999999LL, 1234567LL, 10000LL, 0LL, nulo},
        {"C", "  adelante", -49LL, -123LL, 0LL, 0LL, "x"},
        {"C", "x", 50LL, 0LL, 30000LL, 1LL, "2024-01-01"},
        {"C", "Perú", 1LL, "texto", 0LL, 0LL, "2024-1-01"},
        {"C", "con\u00A0", -1LL, "Ña", 0LL, 0LL, "  "},
        {"C", "\u0085C1 y 😀 al final", 0.00005, -0.5, 0LL, 0LL, "2024-02-30"},
    };
    // Enough rows for several blocks read ahead (the first rows are read one block at a time).
    {
        Transaccion t(*db);
        for (int vuelta = 0; vuelta < 60; ++vuelta)
            for (const auto& f : filas)
                db->Ejecutar("INSERT INTO Valores VALUES (?, ?, ?, ?, ?, ?, ?)", f);
        t.Confirmar();
    }
    for (const int lineas : {0, 7}) {
        SCOPED_TRACE(lineas);
        Plantilla("Valores.rpt", plantilla.arg(lineas));
        auto inf = Informe::Abrir(RutaReports("Valores.rpt"), gRutaTemporal, "Valores");
        // The page model: each page's lines, the page filled with blank lines before its foot.
        QByteArray esperado;
        Paginador pag(inf, inf->MaquetacionTexto());
        PaginaInforme pagina;
        while (pag.Siguiente(&pagina)) {
            for (const LineaInforme& l : pagina.cuerpo)
                esperado += TextoLineaInforme(l).toLatin1() + "\r\n";
            if (lineas > 0)
                for (qsizetype k = pagina.cuerpo.size() + pagina.pie.size(); k < lineas; ++k)
                    esperado += "\r\n";
            for (const LineaInforme& l : pagina.pie)
                esperado += TextoLineaInforme(l).toLatin1() + "\r\n";
        }
        const QByteArray texto = Texto(inf);
        EXPECT_TRUE(texto == esperado) << texto.toStdString() << "\n----\n"
                                       << esperado.toStdString();
        if (lineas > 0) {
            EXPECT_EQ(texto.count("\r\n") % lineas, 0);
            EXPECT_GE(texto.count("Sigue"), 2);
            continue;
        }
        // What some of the bytes are.
        EXPECT_TRUE(
            texto.contains("\r\nGrupo A   .....Pe\xF1"
                           "a.....\r\n"
                           "Pe\xF1"
                           "a             1.234,57 1.234,57     42 42****     1234,6\r\n"
                           "  05/03  A                   Pe\xF1"
                           "a         1,00           1,00\r\n"
                           "\xD1"
                           "and\xFA con un        -0,50    -0,50     -7 -7****       -0,5\r\n"
                           "\r\n"))
            << texto.toStdString();
        // Too wide for their cells: asterisks, also where a zero would be blank.
        EXPECT_TRUE(
            texto.contains("\r\nEuro ? y ?   ************ ******** ****** ****** **********\r\n"))
            << texto.toStdString();
        // -0,0049 rounds to zero: no sign, and not blank (the amount is not zero).
        EXPECT_TRUE(
            texto.contains("\r\n  adelante           0,00     0,00   -123 -123**        0,0\r\n"))
            << texto.toStdString();
    }
}

// Rows read ahead are written over by the blocks after them: a cell that held a whole number
// in one block holds a text, a REAL or Null in the next, and the other way round, and so does
// the computed difference of two money columns (a whole number in place, or the evaluator's
// value). Every line and the sums are those of the row's own values.
TEST_F(FlujoInforme, LasFilasLeidasPorAdelantadoSeEscribenEncimaConValoresDeOtraClase) {
    Plantilla("Cambios.rpt", R"([informe]
columnas = 60
[calculos]
importe Neto = Debe - Haber
[detalle]
linea
  campo Numero col=1 ancho=8
  campo Debe importe col=10 ancho=14
  campo Haber importe col=25 ancho=14
  campo Neto importe col=40 ancho=14
[pie informe]
linea
  texto "Total" col=1
  suma Debe importe col=10 ancho=14
  suma Haber importe col=25 ancho=14
  suma Neto importe col=40 ancho=14
)");
    CrearTablaTrabajo(*db, "Cambios", "Numero TEXT, Debe, Haber", "main");
    // Six kinds of Debe against the 10,000 rows of a block read ahead: each slot of a block
    // written over changes kind.
    constexpr int kFilas = 45000;
    struct Fila {
        QVariant debe;
        long long debeDiez;  // ten-thousandths; -1 for Null
        long long haber;
    };
    auto fila = [](int i) -> Fila {
        const long long haber = i % 4 == 0 ? 10000LL * (i % 9) : 0;
        switch (i % 6) {
            case 0:
                return {QVariant(), -1, haber};
            case 1:
                return {QStringLiteral("2,50"), 25000, haber};
            case 2:
                return {1.25, 12500, haber};
            default:
                return {QVariant(static_cast<qlonglong>(i) * 100), i * 100LL, haber};
        }
    };
    {
        Transaccion t(*db);
        for (int i = 0; i < kFilas; ++i) {
            const Fila f = fila(i);
            db->Ejecutar("INSERT INTO Cambios VALUES (?, ?, ?)",
                         {QString::number(i), f.debe, QVariant(static_cast<qlonglong>(f.haber))});
        }
        t.Confirmar();
    }
    auto importe = [](long long diez) { return FormatoImporte(Importe::DesdeDiezmilesimos(diez)); };
    auto linea = [](const QString& primero, const QString& debe, const QString& haber,
                    const QString& neto) {
        QString l = primero.leftJustified(9);
        l += debe.rightJustified(14) + u' ' + haber.rightJustified(14) + u' ' +
             neto.rightJustified(14);
        while (l.endsWith(u' ')) l.chop(1);
        return l.toLatin1() + "\r\n";
    };
    QByteArray esperado;
    long long debe = 0, haber = 0, neto = 0;
    for (int i = 0; i < kFilas; ++i) {
        const Fila f = fila(i);
        const long long d = std::max(0LL, f.debeDiez);
        esperado += linea(QString::number(i), f.debeDiez < 0 ? QString() : importe(f.debeDiez),
                          importe(f.haber), importe(d - f.haber));
        debe += d;
        haber += f.haber;
        neto += d - f.haber;
    }
    esperado += linea(QStringLiteral("Total"), importe(debe), importe(haber), importe(neto));
    auto inf = Informe::Abrir(RutaReports("Cambios.rpt"), gRutaTemporal, "Cambios");
    const QByteArray texto = Texto(inf);
    ASSERT_EQ(texto.size(), esperado.size());
    EXPECT_TRUE(texto == esperado);
    for (qsizetype k = 0, desde = 0; k < texto.size(); ++k)
        if (texto[k] != esperado[k]) {
            ADD_FAILURE() << texto.mid(desde, 200).toStdString() << "\n----\n"
                          << esperado.mid(desde, 200).toStdString();
            break;
        } else if (texto[k] == '\n') {
            desde = k + 1;
        }
}

// ---- Layouts that fail: one message naming the template and what failed; no file

TEST_F(FlujoInforme, UnValorQueNoEsNumeroEnLaPrimeraPaginaNoMuestraElVisor) {
    Escribir(*db, 0, 10);
    db->Ejecutar("UPDATE Informe SET Importe = 'doce' WHERE Numero = 3");
    CR10 v;
    Preparar(v);
    bool mostrado = false;
    AlAbrirModal([&](QWidget* w) { mostrado = qobject_cast<CR10*>(w) != nullptr; });
    v.PrintReport();
    // Every look of AlAbrirModal runs out here, so none is left to catch a later test's window.
    for (int i = 0; i < 250; ++i) QApplication::processEvents();
    EXPECT_FALSE(mostrado);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Critico);
    EXPECT_EQ(mensajes->mostrados[0].texto.toStdString(),
              "No se pudo generar el informe.\nPlantilla Listado.rpt: la columna Importe de la "
              "fila 3 tiene \"doce\", que no es un número.");
}

TEST_F(FlujoInforme, UnValorQueNoEsNumeroMasAdelanteCierraElVisorConUnMensaje) {
    Escribir(*db, 0, 6000);
    db->Ejecutar("UPDATE Informe SET Importe = '1.2.3' WHERE Numero = 5000");
    CR10 v;
    Preparar(v);
    ASSERT_TRUE(v.PrepararInforme());
    v.show();
    v.MostrarInforme();
    EXPECT_TRUE(mensajes->mostrados.empty());
    v.Visor()->CompletarPaginas();
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(mensajes->mostrados[0].texto.contains("Listado.rpt"));
    EXPECT_TRUE(mensajes->mostrados[0].texto.contains("fila 5000"));
    EXPECT_FALSE(v.isVisible());
    // Moving on does not repeat the message.
    v.Visor()->Ultima();
    EXPECT_EQ(mensajes->mostrados.size(), 1u);
}

// The plain text reads its rows in small blocks while it holds one read of the file for
// thousands of them; stopped midway by a value that is not a number, it lets that read go:
// the window writes its work table at once, with the report still open.
TEST_F(FlujoInforme, UnTextoQueSeDetieneNoDejaLaTablaTomada) {
    Escribir(*db, 0, 6000);
    db->Ejecutar("UPDATE Informe SET Importe = 'x' WHERE Numero = 3000");
    const auto inf = Informe::Abrir(RutaReports("Listado.rpt"), gRutaTemporal, "Informe");
    EXPECT_THROW(EscribirTextoPlano(inf, Ruta("LISTADO.TXT")), ErrorInforme);
    EXPECT_FALSE(QFile::exists(Ruta("LISTADO.TXT")));
    // Nothing holds the file: a workstation that does not wait writes it at once.
    EXPECT_TRUE(EscribibleSinEspera(gRutaTemporal));
    Escribir(*db, 6000, 6010);
    EXPECT_EQ(Filas(), 6010);
}

TEST_F(FlujoInforme, UnaExportacionQueFallaDejaElArchivoAnterior) {
    Escribir(*db, 0, 300);
    db->Ejecutar("UPDATE Informe SET Importe = 'x' WHERE Numero = 250");
    CR10 v;
    Preparar(v);
    ASSERT_TRUE(v.PrepararInforme());
    for (int item = 0; item < 5; ++item) {
        const QString destino = Ruta(QStringLiteral("anterior%1").arg(item));
        mensajes->mostrados.clear();
        InstalarSelectorArchivo(
            [&](QWidget*, const QString&, const QString&, const QString&) { return destino; });
        const QString archivo = destino + (item == 1   ? ".xlsx"
                                           : item == 2 ? ".doc"
                                           : item == 3 ? ".pdf"
                                           : item == 4 ? ".txt"
                                                       : ".xls");
        EscribirArchivo(archivo, "anterior");
        mensajes->Responder(Respuesta::Si);  // replace it
        EXPECT_FALSE(v.ExportarItem(item)) << item;
        EXPECT_EQ(Leer(archivo), "anterior") << item;
        ASSERT_EQ(mensajes->mostrados.size(), 2u) << item;  // the question, then the failure
        EXPECT_EQ(mensajes->mostrados[1].icono, Icono::Critico);
        EXPECT_TRUE(
            mensajes->mostrados[1].texto.contains("Plantilla Listado.rpt: la columna "
                                                  "Importe de la fila 250"))
            << mensajes->mostrados[1].texto.toStdString();
    }
}

TEST_F(FlujoInforme, ElTextoDelControlQueFallaEsUnErrorParaLaReglaDeReintento) {
    Escribir(*db, 0, 50);
    db->Ejecutar("UPDATE Informe SET Importe = 'x' WHERE Numero = 40");
    EscribirArchivo(Ruta("IVAVENTAS.TXT PUESTO01"), "anterior");
    cryReport& r = ControlInforme();
    r.DataFiles[0] = gRutaTemporal;
    r.ReportFileName = RutaReports("Listado.rpt");
    r.Destination = 2;
    r.PrintFileType = 2;
    r.PrintFileName = Ruta("IVAVENTAS.TXT PUESTO01");
    mensajes->Responder(Respuesta::Cancelar);
    ReglaReintento regla;
    EXPECT_FALSE(regla.Ejecutar([&] { r.PrintReport(); }));
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(
        mensajes->mostrados[0].texto.contains("Plantilla Listado.rpt: la columna Importe "
                                              "de la fila 40"))
        << mensajes->mostrados[0].texto.toStdString();
    EXPECT_EQ(Leer(Ruta("IVAVENTAS.TXT PUESTO01")), "anterior");
}

TEST_F(FlujoInforme, UnInformeQueFallaNoLlegaALaImpresora) {
    Escribir(*db, 0, 400);
    db->Ejecutar("UPDATE Informe SET Importe = 'x' WHERE Numero = 390");
    bool pedida = false;
    InstalarProveedorImpresora([&](QWidget*, bool) {
        pedida = true;
        auto p = std::make_unique<QPrinter>();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(Ruta("impreso.pdf"));
        return p;
    });
    cryReport& r = ControlInforme();
    r.DataFiles[0] = gRutaTemporal;
    r.ReportFileName = RutaReports("Listado.rpt");
    r.Destination = 1;
    EXPECT_THROW(r.PrintReport(), ErrorInforme);
    InstalarProveedorImpresora(nullptr);
    EXPECT_TRUE(pedida);
    EXPECT_FALSE(QFile::exists(Ruta("impreso.pdf")));
}
