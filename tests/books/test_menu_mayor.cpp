// The main window's menu opens the real ledger window: "Mayor" one plain ledger brought
// forward, "Mayor-R.E.I." a new window in that mode each time, side by side with it.
#include <QAction>
#include <QApplication>
#include <QLineEdit>

#include "basedatos.h"
#include "carga.h"
#include "entorno.h"
#include "frmAAAPrincipal.h"
#include "frmInfMayor.h"
#include "globales.h"

namespace {

// Loads a freshly created year, triggers the main window's menu actions and judges the result by
// the application's top-level windows, since the actions return nothing to check. The listing and
// the teardown both find ledgers by their type among those windows. Ledgers are closed first at
// the end, then the main window is unloaded, then the base environment goes.
class MenuMayor : public EntornoPrueba {
  protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmInfMayor*>(w)) w->close();
        DescargarVentanaPrincipal();
        EntornoPrueba::TearDown();
    }
    // Hidden ledgers are left out, so one closed but not yet destroyed does not count.
    static std::vector<frmInfMayor*> Mayores() {
        std::vector<frmInfMayor*> v;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<frmInfMayor*>(w); m && m->isVisible()) v.push_back(m);
        return v;
    }
};

TEST_F(MenuMayor, ElMenuAbreElMayorEnSusDosModos) {
    const QString ruta = CrearEjercicio(1, QStringLiteral("Empresa Demo S.A."), "2026");
    // EjerFecha1 is what medFechaD must show below, as 01/01/2025; the "2026" given to the year
    // appears only in the titles.
    BaseDatos::Abrir(ruta, kClavePrueba)
        ->Ejecutar(QStringLiteral("INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES "
                                  "('2025-01-01', '2025-12-31')"));
    EscribirConta(QStringLiteral("Empresa Demo S.A."), 1);
    ASSERT_TRUE(CargarEjercicio());
    // Drops messages from the loading, so the final check covers only what the menu and its
    // windows show.
    mensajes->mostrados.clear();
    frmAAAPrincipal* p = VentanaPrincipal();
    p->ActualizarDisponibilidad();
    // ASSERT_TRUE cannot be used here because the lambda returns a value.
    auto accion = [p](const char* nombre) {
        QAction* a = p->findChild<QAction*>(QString::fromLatin1(nombre));
        EXPECT_TRUE(a && a->isEnabled()) << nombre;
        return a;
    };

    gParamIntercambio = QStringLiteral("Mayor-REI");  // left over: "Mayor" empties the slot
    accion("mnuMayor")->trigger();
    accion("mnuMayor")->trigger();
    accion("mnuMayorREI")->trigger();
    accion("mnuMayorREI")->trigger();

    const auto mayores = Mayores();
    // Two triggers of each action: one shared plain ledger plus two R.E.I. windows, 1 + 2 = 3.
    ASSERT_EQ(mayores.size(), 3u);
    int simples = 0, rei = 0;
    for (frmInfMayor* m : mayores) {
        if (m->Modo() == ModoMayor::Normal) {
            ++simples;
            EXPECT_EQ(m->windowTitle(), "Mayor - Empresa Demo S.A.  [2026]");
            EXPECT_FALSE(m->medYear->isVisibleTo(m));
        } else {
            EXPECT_EQ(m->Modo(), ModoMayor::REI);
            ++rei;
            EXPECT_EQ(m->windowTitle(), "Mayor-R.E.I. - Empresa Demo S.A.  [2026]");
            EXPECT_TRUE(m->medYear->isVisibleTo(m));
        }
        EXPECT_EQ(m->medFechaD->text(), "01/01/2025");
    }
    EXPECT_EQ(simples, 1);
    EXPECT_EQ(rei, 2);
    EXPECT_TRUE(mensajes->mostrados.empty());
}

}  // namespace
