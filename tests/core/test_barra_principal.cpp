// The main window's toolbar: every button that opens a form runs that form's checks (the year's
// dates; the automatic vouchers and the dates) and shows the form maximised or in its normal
// size, as its row says; the VAT books and the closing buttons alike.

#include <QAction>
#include <QPointer>
#include <QWidget>
#include <map>

#include "basedatos.h"
#include "carga.h"
#include "entorno.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "ventanas.h"

namespace {

// Which checks a button is expected to run before its form opens; a check that fails shows one
// message and the form stays closed.
enum class Control { Ninguno, Fechas, ComprobantesYFechas };
// Visible asks only that the window is shown, leaving its size unchecked; the other two are
// compared with isMaximized().
enum class Estado { Maximizada, Normal, Visible };

struct BotonBarra {
    const char* clave;
    const char* formulario;
    Control control;
    Estado estado;
};

const BotonBarra kBotones[] = {
    {"Registracion_Contable", "frmActuAsientos", Control::Fechas, Estado::Maximizada},
    {"Registracion_CtaCte", "frmActuCtaCte", Control::ComprobantesYFechas, Estado::Maximizada},
    {"Registracion_Contado", "frmActuContado", Control::ComprobantesYFechas, Estado::Maximizada},
    {"Aplicaciones", "frmActuAplica", Control::Ninguno, Estado::Maximizada},
    {"Libro_Mayor", "frmInfMayor", Control::Fechas, Estado::Normal},
    {"Sumas", "frmInfSumas", Control::Fechas, Estado::Normal},
    {"Composicion_Saldos", "frmInfCompSaldos", Control::Fechas, Estado::Normal},
    {"Movimientos_Aplicados", "frmInfMovPendApli", Control::Fechas, Estado::Normal},
    {"EOAF", "frmInfEOAF", Control::Fechas, Estado::Normal},
    {"IVA_Compras", "frmInfIvaCompras", Control::Fechas, Estado::Normal},
    {"IVA_Ventas", "frmInfIvaVentas", Control::Fechas, Estado::Normal},
    {"Backup", "frmBackUp", Control::Ninguno, Estado::Visible},
    {"Propiedades", "frmActuPropiedades", Control::Ninguno, Estado::Normal},
    {"Parametros", "frmActuParametros", Control::Ninguno, Estado::Normal},
};

// Compared as whole strings, so a change of wording in the application breaks the tests.
const QString kFechas =
    QStringLiteral("Debe verificar las fechas de ejercicio en los parámetros del sistema");
const QString kComprobantes =
    QStringLiteral("Debe ir a 'Herramientas\\Definición de Comprobantes Automaticos'");

class BarraPrincipal : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        // Plain windows stand in for the forms, for as long as the test runs.
        for (const BotonBarra& b : kBotones) {
            const QString nombre = QString::fromLatin1(b.formulario);
            apartadas_[nombre] = QuitarVentana(nombre);
            RegistrarVentana(nombre, [this, nombre](QWidget* padre) {
                // Qt::Window makes it a top-level window even with a parent, so it has a maximised
                // state of its own.
                auto* w = new QWidget(padre, Qt::Window);
                abiertas_[nombre] = w;
                return w;
            });
        }
    }
    void TearDown() override {
        DescargarVentanaPrincipal();
        for (auto& [nombre, fabrica] : apartadas_) {
            QuitarVentana(nombre);
            // An empty factory means the name had none before the test, so it is left
            // unregistered.
            if (fabrica) RegistrarVentana(nombre, fabrica);
        }
        EntornoPrueba::TearDown();
    }

    // Builds a year with or without its dates and loads it. The dates have to be inserted before
    // CargarEjercicio() runs.
    frmAAAPrincipal* Cargar(bool conFechas) {
        const QString ruta = CrearEjercicio(1, QStringLiteral("Empresa Uno"), "2024");
        if (conFechas)
            BaseDatos::Abrir(ruta, kClavePrueba)
                ->Ejecutar(
                    "INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES ('2024-01-01', "
                    "'2024-12-31')");
        EscribirConta(QStringLiteral("Empresa Uno"), 1);
        gDbRutas.reset();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(CargarEjercicio());
        frmAAAPrincipal* p = VentanaPrincipal();
        p->ActualizarDisponibilidad();
        return p;
    }

    // Clicks the button; the messages it showed.
    QStringList Pulsar(frmAAAPrincipal* p, const BotonBarra& b) {
        // Cleared so the result holds this click's messages alone.
        mensajes->mostrados.clear();
        auto* a = p->findChild<QAction*>(QString::fromLatin1(b.clave));
        EXPECT_NE(a, nullptr);
        if (a) a->trigger();
        return mensajes->Textos();
    }
    // Null both when the form was never created and when its window has since been destroyed, as
    // QPointer resets itself.
    QWidget* Abierta(const BotonBarra& b) const {
        const auto it = abiertas_.find(QString::fromLatin1(b.formulario));
        return it == abiertas_.end() ? nullptr : it->second;
    }

  private:
    std::map<QString, FabricaVentana> apartadas_;
    std::map<QString, QPointer<QWidget>> abiertas_;
};

}  // namespace

TEST_F(BarraPrincipal, SinFechasDelEjercicioSoloAbrenLosQueNoLasPiden) {
    frmAAAPrincipal* p = Cargar(false);
    for (const BotonBarra& b : kBotones) {
        SCOPED_TRACE(b.clave);
        const QStringList textos = Pulsar(p, b);
        switch (b.control) {
            case Control::Ninguno:
                EXPECT_TRUE(textos.isEmpty());
                ASSERT_NE(Abierta(b), nullptr);
                EXPECT_TRUE(Abierta(b)->isVisible());
                break;
            case Control::Fechas:
                EXPECT_EQ(textos, QStringList{kFechas});
                EXPECT_EQ(Abierta(b), nullptr);
                break;
            case Control::ComprobantesYFechas:
                // Both messages are expected, vouchers first, so a failed first check must not
                // skip the second. The outer parentheses keep the macro from splitting the list at
                // its comma.
                EXPECT_EQ(textos, (QStringList{kComprobantes, kFechas}));
                EXPECT_EQ(Abierta(b), nullptr);
                break;
        }
    }
}

TEST_F(BarraPrincipal, CadaBotonAbreSuVentanaEnSuTamanio) {
    frmAAAPrincipal* p = Cargar(true);
    for (const BotonBarra& b : kBotones) {
        SCOPED_TRACE(b.clave);
        const QStringList textos = Pulsar(p, b);
        // With dates set only the voucher check fails: Registracion_CtaCte gives one message here
        // against two in the test above, and still opens nothing.
        if (b.control == Control::ComprobantesYFechas) {
            // The year defines no automatic vouchers.
            EXPECT_EQ(textos, QStringList{kComprobantes});
            EXPECT_EQ(Abierta(b), nullptr);
            continue;
        }
        EXPECT_TRUE(textos.isEmpty());
        QWidget* w = Abierta(b);
        // ASSERT leaves the test on null, before the pointer is used below.
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        if (b.estado != Estado::Visible) {
            // Checks both ways: a Normal row such as Libro_Mayor fails if its window comes up
            // maximised.
            EXPECT_EQ(w->isMaximized(), b.estado == Estado::Maximizada);
        }
    }
}
