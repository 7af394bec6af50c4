// The recomposition window: its question at every activation and on its button, No, Yes, Esc,
// and the main menu item it enables.
#include <QPushButton>

#include "frmActuRecomSaldos.h"
#include "prueba_cuentas.h"

// Drives the recomposition window through real activations, key presses and clicks, with the
// answers to its messages queued beforehand. Showing the window is enough to raise the question,
// and Yes runs the rebuild over both current-year and carried vouchers. The tests then compare the
// messages shown, the stored Pagado and whether the window is still open. A Pagado of 999 means
// that nothing was recomposed.
class RecomSaldos : public CuentasPrueba {
  protected:
    void SetUp() override {
        CuentasPrueba::SetUp();
        Comprobante(10, "1301", "FV", 1000 * P, 999);
        Comprobante(20, "1301", "RC", 100 * P, 999);
        Transportado(5, 1, "1301", "FV", 300 * P, 120 * P, 999);
        Aplicacion(20, 10, 100 * P);
        // An application of 0: the carry must end at 0, neither keeping 999 nor taking its
        // PagadoOriginal of 120.
        AplicacionTransportado(20, 5, 1, 0);
    }
    void TearDown() override {
        // Both windows are destroyed before the base fixture is taken down, so neither outlives
        // it.
        w.reset();
        otra.reset();
        CuentasPrueba::TearDown();
    }
    // The question comes up inside this call, so its answer must be queued before calling it.
    void Activar(QWidget* v) {
        v->show();
        v->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(v));
        // The question is asked once the activation is over.
        QCoreApplication::processEvents();
        // A second round handles events that the first one posted.
        QCoreApplication::processEvents();
    }
    std::unique_ptr<frmActuRecomSaldos> w;
    std::unique_ptr<QWidget> otra;
};

TEST_F(RecomSaldos, NoNoCambiaNadaYLaPreguntaVuelveEnLaProximaActivacion) {
    // Set before the window is built, since its palette is checked right after construction.
    gColorFondoFormularios = 0x00FF00;
    w = std::make_unique<frmActuRecomSaldos>();
    EXPECT_EQ(w->windowTitle(), "Recomposición de saldos - Acme SA  [2025]");
    EXPECT_EQ(w->cmdBotones[0]->text(), "Aceptar");
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0, 255, 0));
    mensajes->Responder(Respuesta::No);
    Activar(w.get());
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    const Mensaje& m = mensajes->mostrados[0];
    EXPECT_EQ(m.texto, "¿ Inicia el proceso de Recomposición de Saldos ?");
    EXPECT_EQ(m.icono, Icono::Pregunta);
    EXPECT_EQ(m.botones, Botones::SiNo);
    EXPECT_NE(m.porDefecto, Respuesta::No);  // Yes preselected
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Pagado(10), 999);

    // Another window takes the activation, then this one again: asked again.
    otra = std::make_unique<QWidget>();
    Activar(otra.get());
    mensajes->Responder(Respuesta::No);
    Activar(w.get());
    // Two questions after three activations: the one of the other window asked nothing.
    EXPECT_EQ(Mostrados(), QStringList({kMsgIniciaRecomposicion, kMsgIniciaRecomposicion}));
    // And on the button.
    mensajes->Responder(Respuesta::No);
    QTest::mouseClick(w->cmdBotones[0], Qt::LeftButton);
    EXPECT_EQ(Mostrados().size(), 3);
    EXPECT_EQ(Pagado(10), 999);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(RecomSaldos, SiRecomponeActualesYTransportadosYCierra) {
    w = std::make_unique<frmActuRecomSaldos>();
    mensajes->Responder(Respuesta::Si);
    Activar(w.get());
    EXPECT_EQ(Mostrados(),
              QStringList({kMsgIniciaRecomposicion, "Recomposición de saldos finalizada"}));
    EXPECT_EQ(mensajes->mostrados[1].icono, Icono::Informacion);
    // Voucher 20 applies 100 to invoice 10 and 0 to the carry, hence 100.
    EXPECT_EQ(Pagados(), QStringList({"10=" + QString::number(100 * P),
                                      "20=" + QString::number(100 * P), "5/1=0"}));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(RecomSaldos, UnEjercicioSinComprobantesDaUnSoloMensaje) {
    // Both tables are emptied because a voucher in either one would count.
    db->Ejecutar("DELETE FROM AsiCabeza");
    db->Ejecutar("DELETE FROM SaldosPend");
    w = std::make_unique<frmActuRecomSaldos>();
    mensajes->Responder(Respuesta::Si);
    Activar(w.get());
    EXPECT_EQ(Mostrados(), QStringList({kMsgIniciaRecomposicion, kMsgSinComprobantes}));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(RecomSaldos, UnReintentoCanceladoNoDaPorTerminadoYDejaLaVentana) {
    RelojQueSalta salta;
    InstalarReloj(&salta);
    auto otro = BaseDatos::Abrir(ruta, kClavePrueba);
    otro->Ejecutar("BEGIN IMMEDIATE");
    w = std::make_unique<frmActuRecomSaldos>();
    mensajes->Responder(Respuesta::Si);
    // The answers are used in order: Yes to the start question, then Cancel to the retry question
    // raised by the lock.
    mensajes->Responder(Respuesta::Cancelar);
    Activar(w.get());
    otro->Ejecutar("ROLLBACK");
    InstalarReloj(&reloj);
    // The start and retry questions only: a cancelled run must not announce that it finished.
    ASSERT_EQ(Mostrados().size(), 2);
    EXPECT_EQ(mensajes->mostrados[1].botones, Botones::ReintentarCancelar);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Pagado(10), 999);
}

TEST_F(RecomSaldos, EscCierra) {
    w = std::make_unique<frmActuRecomSaldos>();
    mensajes->Responder(Respuesta::No);
    Activar(w.get());
    // The key goes to the button, so Esc has to work while a child control has the focus.
    QTest::keyClick(w->cmdBotones[0], Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    // Only the activation's question was shown: closing with Esc asks nothing more.
    EXPECT_EQ(Mostrados().size(), 1);
}
