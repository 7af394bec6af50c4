// The main window's items of the windows built here are enabled and open them, the
// current-account reports included.
#include <QAction>

#include "frmAAAPrincipal.h"
#include "frmActuAplica.h"
#include "frmActuRecomSaldos.h"
#include "prueba_cuentas.h"

TEST_F(CuentasPrueba, ElMenuAbreLasVentanasDeAplicaciones) {
    auto p = std::make_unique<frmAAAPrincipal>();
    p->ActualizarDisponibilidad();
    auto accion = [&](const char* nombre) {
        QAction* a = p->findChild<QAction*>(QString::fromLatin1(nombre));
        EXPECT_NE(a, nullptr) << nombre;
        return a;
    };
    for (const char* nombre : {"mnuAplicaciones", "mnuRecomSaldos", "Aplicaciones",
                               "mnuMovPendApli", "mnuPendApli", "Movimientos_Aplicados"})
        EXPECT_TRUE(accion(nombre)->isEnabled()) << nombre;

    // The answer is set before the action fires because the window asks its question while the
    // test only pumps events, with nobody there to press a button.
    mensajes->Responder(Respuesta::No);
    accion("mnuRecomSaldos")->trigger();
    auto* recom = p->findChild<frmActuRecomSaldos*>();
    ASSERT_NE(recom, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(recom));
    // An active window does not mean that the question has been asked yet, so pending events are
    // run twice before the messages are read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Mostrados(), QStringList({kMsgIniciaRecomposicion}));
    recom->close();

    accion("Aplicaciones")->trigger();
    auto* aplica = p->findChild<frmActuAplica*>();
    ASSERT_NE(aplica, nullptr);
    EXPECT_TRUE(aplica->isMaximized());
    // The list is not cleared in between, so a count of 1 is still the recomposition question:
    // opening this window added no message.
    EXPECT_EQ(Mostrados().size(), 1);
    aplica->close();
}
