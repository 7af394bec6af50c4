// Every window of the program, as a user and a screen reader meet it: each registered window,
// the windows opened directly by name of their class, and the states that change a window's
// captions, are shown offscreen on a loaded year and read back: exposed as a window, every
// control named, every caption fitting its text in the font in use, one focused look for the
// fields, the report windows' buttons where the report frame has them, the window on its
// screen (maximised where the toolbar opens it so), and every grid's cells read to a screen
// reader as they are painted.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <functional>

#include "Calculator.h"
#include "accesibilidad.h"
#include "basedatos.h"
#include "carga.h"
#include "celdas_leidas.h"
#include "contado.h"
#include "correo.h"
#include "ejercicio_demo.h"
#include "entorno.h"
#include "frmAAAPrincipal.h"
#include "frmAcercaDe.h"
#include "frmActuContado_Finan.h"
#include "frmActuPropiedades.h"
#include "frmAyuda.h"
#include "frmBuscar.h"
#include "frmBuscarDetallesContado.h"
#include "frmBuscarDetallesDelAsiento.h"
#include "frmBuscarSociedades.h"
#include "frmCodigoEjercicio.h"
#include "frmInputBox.h"
#include "frmInputFecha.h"
#include "frmListBox.h"
#include "frmMess.h"
#include "frmPregunta.h"
#include "frmTranspListPend.h"
#include "globales.h"
#include "menu_principal.h"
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
    de("frmBuscarDetallesContado", [] { return new frmBuscarDetallesContado; });
    // The console as the main window opens it, with the open year's path.
    de("frmMiniAccess_Ejercicio", [] {
        QWidget* w = CrearVentana(QStringLiteral("frmMiniAccess"), nullptr);
        if (auto* ruta = w ? w->findChild<QLineEdit*>(QStringLiteral("txtRutaBase")) : nullptr)
            ruta->setText(QDir(gCarpetaEjercicio).filePath(gArchivoEjercicio));
        return w;
    });
    // Dialogs other windows open.
    de("frmActuContado_Finan", [] {
        // Opened from the cash voucher window, which has made its work tables.
        CrearTablasTmpContado(*gDbEjercicio);
        return new frmActuContado_Finan;
    });
    de("frmTranspListPend", [] {
        return new frmTranspListPend({QStringLiteral("Transportando Saldo del Asiento 57")});
    });
    return r;
}

// The windows the toolbar opens maximised: the registration windows and the applications.
bool AbreMaximizada(const QString& nombre) {
    static const QStringList maximizadas{"frmActuAsientos", "frmActuCtaCte", "frmActuContado",
                                         "frmActuAplica"};
    return maximizadas.contains(nombre);
}

// Opens a window as the main window's toolbar does; null when the toolbar has no button for it
// or the button opened nothing.
QWidget* AbrirDesdeBarra(const QString& nombre) {
    frmAAAPrincipal* principal = VentanaPrincipal();
    for (QToolBar* barra : principal->findChildren<QToolBar*>())
        for (QAction* a : barra->actions())
            if (a->property(kPropiedadFormulario).toString() == nombre) {
                a->trigger();
                QApplication::processEvents();
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == nombre && w->isVisible()) return w;
                return nullptr;
            }
    return nullptr;
}

// Every grid and list the window shows reads to a screen reader as it paints its cells, one
// line per cell that does not, naming its view. Cells not painted (no rows yet, a cell with no
// text) have nothing to compare.
QStringList RevisarGrillasLeidas(QWidget* ventana) {
    QStringList fallas;
    for (QAbstractItemView* vista : ventana->findChildren<QAbstractItemView*>())
        if (vista->isVisible())
            for (const QString& f : RevisarCeldasLeidas(vista))
                fallas << QStringLiteral("%1, %2").arg(vista->objectName(), f);
    return fallas;
}

class VentanasAccesibles : public EjercicioDemo, public ::testing::WithParamInterface<CasoVentana> {
  protected:
    void TearDown() override {
        Cerrar();
        DescargarVentanaPrincipal();
        EjercicioDemo::TearDown();
    }
    void Cerrar() {
        if (frmMess::Existe()) {
            frmMess::Ventana()->Cerrar();
            ventana_ = nullptr;
        }
        if (ventana_ && ventana_ != VentanaPrincipal()) delete ventana_.data();
    }
    // Shows the window of the case offscreen, as the program opens it.
    void Abrir() {
        const bool maximizada = AbreMaximizada(GetParam().nombre);
        if (maximizada && !comprobantes_) {
            comprobantes_ = true;
            // The automatic vouchers the registration windows need before they open.
            gDbEjercicio->Ejecutar(
                "INSERT INTO TipoComp (Codigo, Nombre) VALUES ('RC', 'Recibo'), ('OP', 'Orden de "
                "pago'), ('TR', 'Transferencia'), ('CO', 'Cobro contado'), ('PC', 'Pago contado')");
            gDbEjercicio->Ejecutar(
                "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES "
                "('RC', 'OP', 'TR', 'CO', 'PC')");
        }
        if (maximizada) {
            ventana_ = AbrirDesdeBarra(GetParam().nombre);
            EXPECT_TRUE(mensajes->mostrados.empty())
                << mensajes->Textos().join(u'\n').toStdString();
        } else {
            ventana_ = GetParam().crear();
        }
        ASSERT_NE(ventana_, nullptr);
        // The one-shot listings would run and close as soon as they are activated.
        ventana_->setProperty("corridaAlActivarse", false);
        if (!maximizada) ventana_->show();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana_));
    }
    // Shows the window of the case offscreen and reads it.
    void Revisar() {
        const bool maximizada = AbreMaximizada(GetParam().nombre);
        Abrir();
        if (HasFatalFailure()) return;
        const QStringList fallas = RevisarVentana(ventana_) + RevisarBotonesInforme(ventana_) +
                                   RevisarEnPantalla(ventana_, maximizada);
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join(QStringLiteral("\n")).toStdString();
        // It leaves the buttons without their actions; the fields' looks are seen after it.
        const QStringList enter = RevisarEnterEnBotones(ventana_);
        EXPECT_TRUE(enter.isEmpty()) << enter.join(QStringLiteral("\n")).toStdString();
        // The VAT books' third-party withholding account keeps its normal look.
        const QStringList foco = RevisarFocoCampos(ventana_, {"medRetTerceros"});
        EXPECT_TRUE(foco.isEmpty()) << foco.join(QStringLiteral("\n")).toStdString();
    }
    // On each screen, with the main window shown over most of it, the window's grids read as
    // they show. The screen reader listens from before the window opens.
    void RevisarGrillasEnPantallas() {
        LectorPantalla lector;
        for (QScreen* pantalla : QGuiApplication::screens()) {
            SCOPED_TRACE(pantalla->name().toStdString());
            frmAAAPrincipal* principal = VentanaPrincipal();
            principal->showNormal();
            principal->setGeometry(pantalla->availableGeometry().adjusted(40, 60, -40, -40));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(principal));
            Abrir();
            if (HasFatalFailure()) return;
            const QStringList fallas = RevisarGrillasLeidas(ventana_);
            EXPECT_TRUE(fallas.isEmpty()) << fallas.join(QStringLiteral("\n")).toStdString();
            Cerrar();
        }
    }
    QPointer<QWidget> ventana_;
    bool comprobantes_ = false;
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

TEST_P(VentanasLetraGrande, SusGrillasSeLeenComoSeVen) {
    RevisarGrillasEnPantallas();
}

TEST_P(VentanasAccesibles, SusGrillasSeLeenComoSeVen) {
    RevisarGrillasEnPantallas();
}

// Windows placed by a rule of their own: the main window, and the repair window at the
// top-left corner of the screen.
bool ColocadaPorSuRegla(const QString& nombre) {
    return nombre == QLatin1String("frmAAAPrincipal") || nombre == QLatin1String("frmErrorBase");
}

// On each screen, with the main window shown in a part of it, every window opens with its
// frame inside the available area, centred over the main window.
TEST_P(VentanasAccesibles, SeColocaSobreLaVentanaPrincipal) {
    for (QScreen* pantalla : QGuiApplication::screens()) {
        SCOPED_TRACE(pantalla->name().toStdString());
        frmAAAPrincipal* principal = VentanaPrincipal();
        principal->showNormal();
        const QRect area = pantalla->availableGeometry();
        principal->setGeometry(QRect(area.topLeft() + QPoint(40, 60),
                                     QSize(area.width() * 2 / 3, area.height() * 2 / 3)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(principal));
        ASSERT_EQ(principal->screen(), pantalla);
        Abrir();
        if (HasFatalFailure()) return;
        const QStringList fallas =
            RevisarColocacion(ventana_, principal, ColocadaPorSuRegla(GetParam().nombre));
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join(QStringLiteral("\n")).toStdString();
        Cerrar();
    }
}

// On each screen every panel, list and read-only field shows its whole text, or wraps it, or
// says it whole as its tooltip and accessible description.
TEST_P(VentanasAccesibles, MuestraSusTextosEnteros) {
    for (QScreen* pantalla : QGuiApplication::screens()) {
        SCOPED_TRACE(pantalla->name().toStdString());
        frmAAAPrincipal* principal = VentanaPrincipal();
        principal->showNormal();
        principal->setGeometry(pantalla->availableGeometry().adjusted(40, 60, -40, -40));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(principal));
        Abrir();
        if (HasFatalFailure()) return;
        ventana_->repaint();
        for (QWidget* w : ventana_->findChildren<QWidget*>())
            if (w->isVisible()) w->repaint();
        const QStringList fallas = RevisarTextosEnteros(ventana_);
        EXPECT_TRUE(fallas.isEmpty()) << fallas.join(QStringLiteral("\n")).toStdString();
        Cerrar();
    }
}

INSTANTIATE_TEST_SUITE_P(Todas, VentanasAccesibles, ::testing::ValuesIn(Ventanas()),
                         [](const ::testing::TestParamInfo<CasoVentana>& i) {
                             return i.param.nombre.toStdString();
                         });

INSTANTIATE_TEST_SUITE_P(LetraGrande, VentanasLetraGrande, ::testing::ValuesIn(Ventanas()),
                         [](const ::testing::TestParamInfo<CasoVentana>& i) {
                             return i.param.nombre.toStdString();
                         });
