// Every registered report window run by the keyboard alone, as an accountant does it: the
// window opens on a loaded year with its defaults, Tab walks through the fields onto "Aceptar",
// and Enter on it starts the run. What the run gives on a year without movements is the window's
// own: the viewer or the report control's preview opens, or the window says why not.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <map>
#include <vector>

#include "basedatos.h"
#include "carga.h"
#include "cryReport.h"
#include "ejercicio_demo.h"
#include "entorno.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "reporte_plantilla.h"
#include "reporte_visor.h"
#include "ventanas.h"

namespace {

// What Enter on "Aceptar" gives on the year without movements: "visor" (the report viewer
// opened), "vista" (the report control's preview opened), "página" (the HTML page viewer), or
// the window's own message.
const std::map<QString, QString>& Esperado() {
    static const std::map<QString, QString> esperado{
        {"frmInfBalanceAjustado", "Falta definir la cuenta R.E.I.  en los Parámetros del Sistema"},
        {"frmInfBalanceConvertido", "No hay cuentas"},
        {"frmInfBalanceHistorico", "No hay cuentas"},
        {"frmInfBalanceHistoricoResumen", "No hay cuentas"},
        {"frmInfCentrosDeResultados", "No hay cuentas"},
        {"frmInfCompSaldos", "No hay cuentas"},
        {"frmInfCompTransportados", "No hay asientos"},
        {"frmInfControlAsientos", "No hay movimientos"},
        {"frmInfControlAsientosCuenta", "No hay movimientos"},
        {"frmInfControlAsientosIB", "No hay movimientos"},
        {"frmInfControlAsientosIVA", "No hay movimientos"},
        {"frmInfControlBalanceo", "No hay movimientos"},
        {"frmInfControlComp", "No hay movimientos"},
        {"frmInfControlIB", "Debe ingresar el mes y el año"},
        {"frmInfCotizaciones", "No hay cotizaciones cargadas"},
        {"frmInfCuentasFinancieras", "No hay cuentas"},
        {"frmInfDeudores", "No hay deudores entre esos rangos"},
        {"frmInfDiario", "No hay asientos"},
        {"frmInfDiarioCopiativo",
         "Falta definir el asiento de apertura en los parámetros del sistema"},
        {"frmInfDiarioResumen", "No hay asientos"},
        {"frmInfDiarioResumenCopiativo", "No hay asientos"},
        {"frmInfEOAF", "página"},
        {"frmInfIvaCompras", "vista"},
        {"frmInfIvaVentas", "vista"},
        {"frmInfListIB", "Debe ingresar el mes y el año"},
        {"frmInfMayor", "visor"},
        {"frmInfMovFinan", "No hay movimientos"},
        {"frmInfMovPendApli", "Tipo de comprobante inexistente"},
        {"frmInfMovPendientes", "No hay movimientos"},
        {"frmInfMovRegis", "No hay movimientos"},
        {"frmInfPlanDeCuentasGlobal", "No hay cuentas"},
        {"frmInfPlanDeCuentasIntegrado", "No hay cuentas"},
        {"frmInfPlanDeCuentasReflejo", "No hay cuentas"},
        {"frmInfProveedores", "No hay proveedores entre esos rangos"},
        {"frmInfProyecciones", "No hay cuentas"},
        {"frmInfRetenciones", "vista"},
        {"frmInfSaldosUnificados", "Debe ingresar una fecha"},
        {"frmInfSumas", "No hay cuentas"},
        {"frmInfSumasConsolidado", "Debe ingresar una fecha válida"},
        {"frmInfTablaIngresosBrutos", "No hay alícuotas entre esos rangos"},
        {"frmInfTiposDeComprobantes", "vista"},
    };
    return esperado;
}

std::vector<QString> VentanasDeInforme() {
    std::vector<QString> r;
    for (const QString& n : VentanasRegistradas())
        if (n.startsWith(QStringLiteral("frmInf"))) r.push_back(n);
    return r;
}

// The HTML page viewer shown by a run (the statement of funds is a page).
bool PaginaAbierta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmWebReport") && w->isVisible()) return true;
    return false;
}

QString Mostrado(const QPushButton* b) {
    QString t = b->text();
    t.remove(u'&');
    return t.trimmed();
}

}  // namespace

static void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

class InformePorTeclado : public EjercicioDemo, public ::testing::WithParamInterface<QString> {
  protected:
    void SetUp() override {
        EjercicioDemo::SetUp();
        ASSERT_GT(CopiarPlantillas(QStringLiteral(TALLYRA_CARPETA_REPORTS),
                                   CarpetaPrograma() + QStringLiteral("/Reports")),
                  0);
    }
    void TearDown() override {
        for (QWidget* v : ControlInforme().VistasAbiertas()) v->close();
        // Deleting a page can take other top-level windows with it: each is looked at through
        // a guard taken before any is deleted.
        std::vector<QPointer<QWidget>> paginas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("frmWebReport")) paginas.emplace_back(w);
        for (const QPointer<QWidget>& w : paginas) delete w.data();
        delete ventana_.data();
        DescargarVentanaPrincipal();
        EjercicioDemo::TearDown();
    }
    QPointer<QWidget> ventana_;
};

}  // namespace

TEST_P(InformePorTeclado, EnterEnAceptarCorreElInforme) {
    ventana_ = CrearVentana(GetParam(), nullptr);
    ASSERT_NE(ventana_, nullptr);
    ventana_->setProperty("corridaAlActivarse", false);
    ventana_->show();
    ventana_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana_));
    QApplication::processEvents();
    // Tab from the first field onto "Aceptar": every field keeps the default it opened with.
    auto* aceptar = qobject_cast<QPushButton*>(QApplication::focusWidget());
    for (int i = 0; i < 60 && !(aceptar && Mostrado(aceptar) == QStringLiteral("Aceptar")); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        aceptar = qobject_cast<QPushButton*>(QApplication::focusWidget());
    }
    ASSERT_TRUE(aceptar && Mostrado(aceptar) == QStringLiteral("Aceptar"))
        << "Tab no llega a \"Aceptar\"";
    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(u'\n').toStdString();

    // The viewer is modal: it is seen and closed once it shows.
    bool visor = false;
    QTimer vigia;
    vigia.setInterval(5);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget(); m && m != ventana_) {
            visor = true;
            m->close();
        }
    });
    vigia.start();
    const size_t vistas = ControlInforme().VistasAbiertas().size();
    QTest::keyClick(aceptar, Qt::Key_Return);
    QApplication::processEvents();
    QString resultado;
    if (visor)
        resultado = QStringLiteral("visor");
    else if (ControlInforme().VistasAbiertas().size() > vistas)
        resultado = QStringLiteral("vista");
    else if (PaginaAbierta())
        resultado = QStringLiteral("página");
    else
        resultado = mensajes->Textos().join(u'\n');
    const auto it = Esperado().find(GetParam());
    ASSERT_NE(it, Esperado().end())
        << "sin resultado esperado; da \"" << resultado.toStdString() << "\"";
    EXPECT_EQ(resultado, it->second);
}

INSTANTIATE_TEST_SUITE_P(Informes, InformePorTeclado, ::testing::ValuesIn(VentanasDeInforme()),
                         [](const ::testing::TestParamInfo<QString>& i) {
                             return i.param.toStdString();
                         });
