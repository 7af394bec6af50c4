// The report windows as a user and a screen reader meet them: the viewer, the preview and the
// HTML viewer are exposed as windows, every control is named and every caption fits, and the
// viewer's page is read line by line.
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "CR10.h"
#include "accesibilidad.h"
#include "cryReport.h"
#include "frmWebReport.h"
#include "reporte_visor.h"
#include "test_reporte.h"

namespace {

// A small listing with one header line and two text columns, enough to give the windows under test
// a page to show.
const char* kListado = R"([informe]
columnas = 40
[formulas]
Empresa = ''
[encabezado pagina]
linea
  formula Empresa col=1 ancho=30
[detalle]
linea
  campo Cuenta col=1 ancho=8
  campo Nombre col=10 ancho=20
)";

// Each test opens a different window on a prepared report or page, and Revisar returns the list of
// faults found in it; an empty list is a pass.
class VentanasInforme : public ReportePrueba {
  protected:
    void SetUp() override {
        ReportePrueba::SetUp();
        Plantilla("Cuentas.Rpt", kListado);
        CrearTablaTrabajo(*db, "Informe", "Cuenta TEXT, Nombre TEXT", "main");
        // Five accounts, 1101 to 1105, named "Cuenta 1" to "Cuenta 5".
        for (int i = 1; i <= 5; ++i)
            db->Ejecutar("INSERT INTO Informe VALUES (?, ?)",
                         {QString::number(1100 + i), QStringLiteral("Cuenta %1").arg(i)});
    }
    // Pending layout requests and events are handled before the check, so that captions are
    // measured against the final size of their controls.
    static QStringList Revisar(QWidget* w) {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
        return RevisarVentana(w);
    }
};

}  // namespace

TEST_F(VentanasInforme, ElVisorSeLeeEntero) {
    CR10 v;
    v.Init();
    v.TableName = "Informe";
    v.WindowTitle = "Cuentas";
    v.DataFiles[0] = gRutaTemporal;
    v.ReportFileName = RutaReports("Cuentas.Rpt");
    v.Formulas.fill(QString());
    v.Destination = "0";
    // Starts with a fault in the list, so the test fails if the window never opens and the handler
    // never replaces it.
    QStringList fallas{"no se mostró"};
    // Registered before PrintReport because that call shows a modal window and does not return
    // while it is open; the check has to run from inside.
    AlAbrirModal([&](QWidget* w) {
        fallas = Revisar(w);
        QTest::mouseClick(w->findChild<QPushButton*>("cmdSalir"), Qt::LeftButton);
    });
    v.PrintReport();
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

TEST_F(VentanasInforme, LaVistaPreviaSeLeeEntera) {
    cryReport& c = ControlInforme();
    c.ReportFileName = RutaReports("Cuentas.Rpt");
    c.WindowTitle = "Cuentas";
    c.DataFiles[0] = gRutaTemporal;
    c.Destination = 0;
    c.PrintReport();
    const auto vistas = c.VistasAbiertas();
    ASSERT_FALSE(vistas.empty());
    QWidget* w = vistas.back();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QStringList fallas = Revisar(w);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
    // These previews are not modal and remain open after PrintReport returns, so the test deletes
    // them itself.
    for (auto* v : c.VistasAbiertas()) delete v;
}

TEST_F(VentanasInforme, ElVisorDePaginasSeLeeEntero) {
    const QString ruta = CarpetaPrograma() + "/Temporal/IBTmp1.htm";
    EscribirArchivo(ruta, "<meta charset=utf-8><p>Ingresos Brutos</p>");
    // Set before the window is built, because frmWebReport takes its path from this slot on
    // construction.
    gParamIntercambio = ruta;
    frmWebReport w;
    w.setWindowTitle("Ingresos Brutos");
    w.Navegar(ruta);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QStringList fallas = Revisar(&w);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

namespace {

// Covers the kinds of line a reader could lose: an empty line in the header, a rule that starts at
// column 42, a total and a page footer.
const char* kSaldos = R"([informe]
columnas = 60
[formulas]
Empresa = ''
[encabezado pagina]
linea
  formula Empresa col=1 ancho=30
  pagina col=55 ancho=6
linea
  texto "SALDOS DE CUENTAS" col=1
linea
[detalle]
linea
  campo Cuenta col=1 ancho=8
  campo Nombre col=10 ancho=30
  campo Saldo importe col=42 ancho=16
[pie informe]
linea
  raya col=42 caracter="="
linea
  texto "Total" col=10
  suma Saldo importe col=42 ancho=16
[pie pagina]
linea
  texto "Fin de la hoja" col=1
)";

// The lines of a plain-text file, without their line ends.
QStringList LineasDeTexto(const QByteArray& datos) {
    // Splitting "a\r\nb\r\n" gives a, b and an empty piece after the last line end. Just that one
    // piece is removed, so a blank line that belongs to the page is kept.
    QStringList l = QString::fromLatin1(datos).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

}  // namespace

// A screen reader reads the viewer's page line by line: the same lines, figures included, that
// the plain-text output of the same report writes.
TEST_F(VentanasInforme, LaPaginaDelVisorSeLeeComoElTextoDelInforme) {
    // Runs the same report twice, first to a text file and then to the viewer, and uses the file's
    // lines as the expected reading of the page.
    Plantilla("Saldos.Rpt", kSaldos);
    CrearTablaTrabajo(*db, "Saldos", "Cuenta TEXT, Nombre TEXT, Saldo INTEGER", "main");
    // Amounts are in ten-thousandths, so 15250000 must print as 1.525,00. The others add a
    // negative figure and one with more decimals than are printed.
    const std::vector<std::pair<QString, long long>> filas = {
        {"1101", 15250000}, {"1102", -3000500}, {"2101", 123456789}};
    for (const auto& [cuenta, saldo] : filas)
        db->Ejecutar("INSERT INTO Saldos VALUES (?, ?, ?)",
                     {cuenta, QStringLiteral("Banco Nación cuenta ") + cuenta, saldo});
    // Brings the viewer back to the same starting point for both runs; each run then sets its own
    // Destination, so the output is the one thing that differs.
    auto preparar = [&](CR10& v) {
        v.Init();
        v.TableName = "Saldos";
        v.WindowTitle = "Saldos";
        v.DataFiles[0] = gRutaTemporal;
        v.ReportFileName = RutaReports("Saldos.Rpt");
        v.Formulas.fill(QString());
        v.Formulas[0] = "Empresa = 'Empresa Demo S.A.'";
    };
    CR10 v;
    preparar(v);
    v.Destination = "2";
    v.PrintFileType = "2";
    v.PrintFileName = Ruta("Saldos.txt");
    v.PrintReport();
    const QStringList texto = LineasDeTexto(Leer(Ruta("Saldos.txt")));
    // Three header lines, three accounts, the rule and the total make eight lines before the page
    // footer is counted.
    ASSERT_GE(texto.size(), 8);
    ASSERT_TRUE(texto.join('\n').contains("1.525,00")) << texto.join('\n').toStdString();

    preparar(v);
    v.Destination = "0";
    QStringList leidas, documento;
    QString nombre, rol;
    // The results are collected in variables outside the handler. If an ASSERT leaves it early, or
    // it never runs, they stay empty and the comparisons after PrintReport fail.
    AlAbrirModal([&](QWidget* w) {
        auto* hoja = w->findChild<QWidget*>("Hoja");
        ASSERT_NE(hoja, nullptr);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(hoja);
        ASSERT_NE(i, nullptr);
        nombre = i->text(QAccessible::Name);
        rol = i->role() == QAccessible::Document ? "documento" : "otro";
        for (int k = 0; k < i->childCount(); ++k) {
            QAccessibleInterface* linea = i->child(k);
            ASSERT_NE(linea, nullptr);
            EXPECT_EQ(linea->role(), QAccessible::StaticText);
            // The child's index must lead back to the same position, since a screen reader moves
            // between lines by going from child to parent and back.
            EXPECT_EQ(i->indexOfChild(linea), k);
            leidas << linea->text(QAccessible::Name);
        }
        // The page is also offered as one text, which must split into the same lines as its
        // children. Without a text interface documento stays empty and the last check fails.
        if (QAccessibleTextInterface* t = i->textInterface())
            documento = t->text(0, t->characterCount()).split('\n');
        // The viewer's focus is the page's, so the reader starts there.
        w->activateWindow();
        // Keyboard focus is reported for the active window, so the test waits for activation
        // before it moves the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // Focus is given to the outer viewer and is expected to arrive at the page inside it.
        w->findChild<QWidget*>("CRViewer")->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), hoja);
    });
    v.PrintReport();
    EXPECT_EQ(nombre, "Página 1");
    EXPECT_EQ(rol, "documento");
    EXPECT_EQ(leidas, texto);
    EXPECT_EQ(documento, texto);
}
