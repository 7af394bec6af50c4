// The page "Conciliacion.htm": what it lists, its texts escaped, its charset declared, and a
// well-formed document, written and shown from the reconciliation window's menu.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTimer>
#include <QXmlStreamReader>

#include "base_conciliacion.h"
#include "frmActuConciliacion.h"
#include "frmWebReport.h"
#include "pagina_conciliacion.h"
#include "prueba_tesoreria.h"

namespace {

// Reads the written page back in two forms: the raw text, which shows escaping, charset and line
// ends, and the parsed rows, where entities are already decoded.
class PaginaPrueba : public TesoreriaPrueba {
  protected:
    QString Pagina() {
        QFile f(CarpetaPrograma() + "/Temporal/Conciliacion.htm");
        // EXPECT rather than ASSERT, because a fatal assertion cannot stand in a function that
        // returns a value. Opening without the Text flag keeps the CR LF pairs for the test to
        // find.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
    // The page's table rows, as the text of their cells joined by "|".
    static QStringList Filas(const QString& html) {
        QStringList filas;
        QXmlStreamReader x(html);
        QStringList celdas;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("tr")) celdas.clear();
            // readElementText leaves the reader on the cell's own end tag, so the row's end tag is
            // still to come and closes the row below. Including child elements lets a cell hold
            // markup without raising an error.
            if (x.isStartElement() && x.name() == QLatin1String("td"))
                celdas << x.readElementText(QXmlStreamReader::IncludeChildElements);
            if (x.isEndElement() && x.name() == QLatin1String("tr")) filas << celdas.join(u'|');
        }
        // A malformed page also ends the loop, since atEnd() turns true on an error; this check is
        // what tells it from a complete document.
        EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
        return filas;
    }
};

}  // namespace

TEST_F(PaginaPrueba, LoQueListaLaPagina) {
    db->Ejecutar("UPDATE PlanCuentas SET Nombre = 'Banco <Galicia> & Cia' WHERE Numero = '1102'");
    Linea(10, "1102", "2025-03-05", 0, 150, 2, 1001);  // a cheque: credit − debit
    Linea(11, "1102", "2025-03-06", 80, 0, 3);         // a deposit: debit − credit
    // This line and the next three each miss a single condition, so one that turns up in the page
    // points to the filter that let it in.
    Linea(12, "1102", "2025-02-28", 0, 10, 2, 1002);   // before the period
    Linea(13, "1102", "2025-04-01", 0, 10, 2, 1003);   // after it
    Linea(14, "1102", "2025-03-07", 0, 10, 1, 1004);   // reconciled
    Linea(15, "1103", "2025-03-07", 0, 10, 2, 1005);   // another account
    auto conc = CrearBaseConciliacion(gCarpetaEjercicio, kClavePrueba);
    // Amounts are stored in ten-thousandths: 123456 is 12,3456 and prints as 12,35. The date lies
    // outside March 2025 yet the row is expected, as is the one with no date, cheque or amount.
    conc->Ejecutar(
        "INSERT INTO Creditos (Fecha, Cheque, Concepto, Importe) VALUES ('2024-11-02', '77<8>', "
        "'x', 123456), (NULL, '', 'y', 0)");
    conc->Ejecutar(
        "INSERT INTO Debitos (Fecha, Cheque, Concepto, Importe) VALUES ('2025-06-30', 'D1', "
        "'z', 5000000)");
    // The two rows are added into one figure: 12345000 + 5000 = 12350000, printed as 1.235,00.
    conc->Ejecutar("INSERT INTO \"Gastos bancarios\" (Importe) VALUES (12345000), (5000)");
    conc->Ejecutar("INSERT INTO IVA (Importe) VALUES (12345000), (5000)");
    conc->Ejecutar("INSERT INTO \"Impuesto al cheque\" (Importe) VALUES (-20000)");

    auto v = std::make_unique<frmActuConciliacion>();
    v->txtFields[0]->setText("1102");
    v->med[0]->setText("01/03/2025");
    v->med[1]->setText("31/03/2025");
    v->CargarMovimientosConciliacion();
    ASSERT_EQ(v->lblCuenta->text(), "Banco <Galicia> & Cia");
    QString caption;
    // Must be queued before the menu action, which blocks in the modal window's event loop; the
    // timer fires inside that loop and closes the window so that trigger() can return.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<frmWebReport*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        caption = w->windowTitle() + "|" + w->Browser->toPlainText().section(u'\n', 0, 0).trimmed();
        w->close();
    });
    v->mnuImprimir->trigger();
    EXPECT_EQ(caption, "Conciliación Bancaria|CONCILIACION BANCARIA");
    const QString html = Pagina();
    EXPECT_TRUE(html.contains("<meta charset=\"utf-8\"/>"));
    EXPECT_TRUE(html.contains("Banco &lt;Galicia&gt; &amp; Cia"));
    EXPECT_TRUE(html.contains("\r\n"));
    // The whole list is compared, so order, omissions and extra rows all count. The section titles
    // are not table rows, hence their separate checks below.
    EXPECT_EQ(Filas(html), (QStringList{
                               "Cuenta: 1102 - Banco <Galicia> & Cia",
                               "Desde fecha : 01/03/2025|Hasta fecha : 31/03/2025",
                               "Fecha|Nro. cheque|Importe",
                               "05/03/2025|1001|150,00",
                               "Fecha|Nro. cheque|Importe",
                               "06/03/2025||80,00",
                               "Gastos Bancarios|1.235,00",
                               "I.V.A.|1235",
                               "Imp. Deb. y Créditos|-2,00",
                               "Fecha|Nro. cheque|Importe",
                               "02/11/2024|77<8>|12,35",
                               "||0,00",
                               "Fecha|Nro. cheque|Importe",
                               "30/06/2025|D1|500,00",
                           }));
    EXPECT_TRUE(html.contains("Cheques no debitados por el banco"));
    EXPECT_TRUE(html.contains("Depósitos no acreditados por el banco"));
    EXPECT_TRUE(html.contains("Cheques no contabilizados"));
    EXPECT_TRUE(html.contains("Depósitos no contabilizados"));
    EXPECT_TRUE(mensajes->Textos().isEmpty());
}

// The same 12345 ten-thousandths keeps its four decimals as I.V.A. but is rounded to cents as
// Gastos Bancarios.
TEST_F(PaginaPrueba, ElIvaComoNumeroSimple) {
    DatosPaginaConciliacion d;
    d.iva = Importe::DesdeDiezmilesimos(12345);
    d.gastos = Importe::DesdeDiezmilesimos(12345);
    const QStringList filas = Filas(HtmlConciliacion(d));
    EXPECT_TRUE(filas.contains("I.V.A.|1,2345"));
    EXPECT_TRUE(filas.contains("Gastos Bancarios|1,23"));
}

TEST_F(PaginaPrueba, UnaFallaAlEscribirSeInforma) {
    // A folder stands where the page goes: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(CarpetaPrograma() + "/Temporal/Conciliacion.htm"));
    auto conc = CrearBaseConciliacion(gCarpetaEjercicio, kClavePrueba);
    EXPECT_FALSE(ImprimirConciliacion(*db, *conc, "1102", "Banco", QDate(2025, 3, 1),
                                      QDate(2025, 3, 31), nullptr));
    // Fatal, because the next line reads the first message.
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(mensajes->mostrados[0].texto.startsWith("No se pudo escribir el archivo "));
}
