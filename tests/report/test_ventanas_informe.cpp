// The report windows as a user and a screen reader meet them: the viewer, the preview and the
// HTML viewer are exposed as windows, every control is named and every caption fits.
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

class VentanasInforme : public ReportePrueba {
  protected:
    void SetUp() override {
        ReportePrueba::SetUp();
        Plantilla("Cuentas.Rpt", kListado);
        CrearTablaTrabajo(*db, "Informe", "Cuenta TEXT, Nombre TEXT", "main");
        for (int i = 1; i <= 5; ++i)
            db->Ejecutar("INSERT INTO Informe VALUES (?, ?)",
                         {QString::number(1100 + i), QStringLiteral("Cuenta %1").arg(i)});
    }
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
    QStringList fallas{"no se mostró"};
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
    for (auto* v : c.VistasAbiertas()) delete v;
}

TEST_F(VentanasInforme, ElVisorDePaginasSeLeeEntero) {
    const QString ruta = CarpetaPrograma() + "/Temporal/IBTmp1.htm";
    EscribirArchivo(ruta, "<meta charset=utf-8><p>Ingresos Brutos</p>");
    gParamIntercambio = ruta;
    frmWebReport w;
    w.setWindowTitle("Ingresos Brutos");
    w.Navegar(ruta);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QStringList fallas = Revisar(&w);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}
