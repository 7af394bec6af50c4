// Every window of the program, as a user and a screen reader meet it: each registered window,
// the windows opened directly by name of their class, and the states that change a window's
// captions, are shown offscreen on a loaded year and read back: exposed as a window, every
// control named, every caption fitting its text in the font in use.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <functional>

#include "Calculator.h"
#include "accesibilidad.h"
#include "basedatos.h"
#include "carga.h"
#include "correo.h"
#include "entorno.h"
#include "frmAAAPrincipal.h"
#include "frmAcercaDe.h"
#include "frmActuPropiedades.h"
#include "frmAyuda.h"
#include "frmBuscar.h"
#include "frmBuscarDetallesDelAsiento.h"
#include "frmBuscarSociedades.h"
#include "frmCodigoEjercicio.h"
#include "frmInputBox.h"
#include "frmInputFecha.h"
#include "frmListBox.h"
#include "frmMess.h"
#include "frmPregunta.h"
#include "globales.h"
#include "ventanas.h"

namespace {

struct CasoVentana {
    QString nombre;
    std::function<QWidget*()> crear;
};

void PrintTo(const CasoVentana& c, std::ostream* os) {
    *os << c.nombre.toStdString();
}

std::vector<CasoVentana> Ventanas() {
    std::vector<CasoVentana> r;
    for (const QString& n : VentanasRegistradas())
        r.push_back({n, [n] { return CrearVentana(n, nullptr); }});
    // States that change captions, and windows opened by their class.
    r.push_back({"frmActuEjercicios_Consulta", [] {
                     gParamIntercambio = QStringLiteral("Consulta");
                     return CrearVentana(QStringLiteral("frmActuEjercicios"), nullptr);
                 }});
    auto de = [&r](const QString& n, std::function<QWidget*()> f) { r.push_back({n, f}); };
    de("frmAAAPrincipal", [] { return static_cast<QWidget*>(VentanaPrincipal()); });
    de("Calculator", [] { return new Calculator; });
    de("frmAbout", [] { return new frmAbout; });
    de("frmAyuda", [] { return new frmAyuda; });
    de("frmBuscar", [] {
        gParamIntercambio = QStringLiteral("select CODIGO,NOMBRE from TipoComp order by CODIGO");
        gParamIntercambio2 = QStringLiteral("CODIGO");
        return new frmBuscar;
    });
    de("frmInputBox", [] {
        auto* d = new frmInputBox;
        d->Label1->setText(QStringLiteral("Ingresar el nombre del ejercicio."));
        return d;
    });
    de("frmInputFecha", [] { return new frmInputFecha; });
    de("frmListBox", [] {
        auto* d = new frmListBox;
        d->FijarEtiqueta(QStringLiteral("Ejercicios"));
        return d;
    });
    for (int pestania : {1, 2})
        de(QStringLiteral("frmActuPropiedades_%1").arg(pestania), [pestania] {
            auto* p = new frmActuPropiedades;
            p->TabStrip1->setCurrentIndex(pestania);
            return p;
        });
    de("frmMess", [] {
        frmMess* m = frmMess::Ventana();
        m->Mensaje(QStringLiteral("Procesando Asiento 0000057"));
        return static_cast<QWidget*>(m);
    });
    de("frmPregunta", [] {
        gParamIntercambio = QStringLiteral("¿Desea continuar?");
        return new frmPregunta;
    });
    de("frmBuscarSociedades", [] { return new frmBuscarSociedades; });
    de("frmCodigoEjercicio", [] { return new frmCodigoEjercicio; });
    de("frmBuscarDetallesDelAsiento",
       [] { return new frmBuscarDetallesDelAsiento(QStringLiteral("Venta de cereal")); });
    de("frmEnviarCorreo", [] { return new frmEnviarCorreo; });
    return r;
}

class VentanasAccesibles : public EntornoPrueba, public ::testing::WithParamInterface<CasoVentana> {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        // The demo installation's company, whose name fills the captions as a real one does.
        const QString ruta = CrearEjercicio(1, "Empresa Demo S.A.", "2026");
        {
            auto db = BaseDatos::Abrir(ruta, kClavePrueba);
            db->Ejecutar(
                "INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES ('2026-01-01', "
                "'2026-12-31')");
        }
        EscribirConta("Empresa Demo S.A.", 1);
        gDbRutas.reset();
        ASSERT_TRUE(CargarEjercicio());
        mensajes->mostrados.clear();
    }
    void TearDown() override {
        if (frmMess::Existe()) {
            frmMess::Ventana()->Cerrar();
            ventana_ = nullptr;
        }
        if (ventana_ && ventana_ != VentanaPrincipal()) delete ventana_.data();
        DescargarVentanaPrincipal();
        EntornoPrueba::TearDown();
    }
    // Shows the window of the case offscreen and reads it.
    void Revisar() {
        ventana_ = GetParam().crear();
        ASSERT_NE(ventana_, nullptr);
        // The one-shot listings would run and close as soon as they are activated.
        ventana_->setProperty("corridaAlActivarse", false);
        ventana_->show();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana_));
        const QStringList fallas = RevisarVentana(ventana_);
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join(QStringLiteral("\n")).toStdString();
        // Last: it leaves the buttons without their actions.
        const QStringList enter = RevisarEnterEnBotones(ventana_);
        EXPECT_TRUE(enter.isEmpty()) << enter.join(QStringLiteral("\n")).toStdString();
    }
    QPointer<QWidget> ventana_;
};

// The same windows with the user's character font at 14 points, bold.
class VentanasLetraGrande : public VentanasAccesibles {
  protected:
    void SetUp() override {
        VentanasAccesibles::SetUp();
        gOpcionesFuente[3] = QStringLiteral("14");
        gOpcionesFuente[4] = QStringLiteral("True");
    }
};

}  // namespace

TEST_P(VentanasLetraGrande, SeLeeEntera) {
    Revisar();
}

TEST_P(VentanasAccesibles, SeLeeEntera) {
    Revisar();
}

INSTANTIATE_TEST_SUITE_P(Todas, VentanasAccesibles, ::testing::ValuesIn(Ventanas()),
                         [](const ::testing::TestParamInfo<CasoVentana>& i) {
                             return i.param.nombre.toStdString();
                         });

INSTANTIATE_TEST_SUITE_P(LetraGrande, VentanasLetraGrande, ::testing::ValuesIn(Ventanas()),
                         [](const ::testing::TestParamInfo<CasoVentana>& i) {
                             return i.param.nombre.toStdString();
                         });
