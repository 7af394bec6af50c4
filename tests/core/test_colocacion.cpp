// A window is placed by its rule however the window system tells its frame: late (after the
// last move it reports, without any event), early (before the window shows, the window then put
// or sized otherwise before the rule's place was confirmed) and twice. The window system here is
// the offscreen platform: it works out a window's frame when it places the window, from the
// flags of the native window, so a frameless flag on the native window alone (the widget keeps
// its frame) makes it tell no frame, and clearing it and placing the window again by its frame's
// corner, where it stands, tells the frame without a move.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <memory>

namespace {

class ColocacionVentana : public ::testing::Test {
  protected:
    void SetUp() override { NuevaVentana(); }
    void TearDown() override { ventana.reset(); }

    // A window of its own, not shown yet.
    void NuevaVentana() {
        ventana = std::make_unique<QWidget>(nullptr, Qt::Window);
        ventana->setWindowTitle(QStringLiteral("Cuentas I.V.A. Compras"));
        auto* l = new QVBoxLayout(ventana.get());
        l->addWidget(new QLabel(QStringLiteral("Contenido"), ventana.get()));
        ventana->resize(600, 400);
    }

    // The frame the window system tells now: none, or its margins.
    QMargins Marco() const { return ventana->windowHandle()->frameMargins(); }
    // The window's frame on the screen, as the window system has it now.
    QRect MarcoEnPantalla() const { return ventana->geometry().marginsAdded(Marco()); }
    // Where the frame's top-left corner goes when the frame is centred over the screen's area.
    QPoint Centrado() const {
        QRect r = MarcoEnPantalla();
        r.moveCenter(ventana->screen()->availableGeometry().center());
        return r.topLeft();
    }
    // The frame has its margins and lies centred (to a pixel) over the area.
    bool BienColocada() const {
        const QPoint d = MarcoEnPantalla().topLeft() - Centrado();
        return !Marco().isNull() && std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1;
    }
    std::string Donde() const {
        const QRect m = MarcoEnPantalla();
        return QStringLiteral("marco %1,%2 %3×%4, centrado en %5,%6")
            .arg(m.x())
            .arg(m.y())
            .arg(m.width())
            .arg(m.height())
            .arg(Centrado().x())
            .arg(Centrado().y())
            .toStdString();
    }

    // The native window made, telling no frame yet (the widget takes the frame the native
    // window has from the native window's geometry report).
    void SinMarcoTodavia() {
        ventana->winId();
        QWindow* v = ventana->windowHandle();
        v->setFlag(Qt::FramelessWindowHint, true);
        v->setFramePosition(v->position());
        QMoveEvent informe(v->position(), v->position());
        QCoreApplication::sendEvent(v, &informe);
        ASSERT_TRUE(Marco().isNull());
        ASSERT_EQ(ventana->frameGeometry(), ventana->geometry());
    }
    // The window system tells the frame (or takes it back), with no move and no resize.
    void InformarMarco(bool conMarco) {
        QWindow* v = ventana->windowHandle();
        const QRect antes = ventana->geometry();
        v->setFlag(Qt::FramelessWindowHint, !conMarco);
        v->setFramePosition(antes.topLeft() - QPoint(conMarco ? 2 : 0, conMarco ? 2 : 0));
        ASSERT_EQ(Marco().isNull(), !conMarco);
        ASSERT_EQ(v->geometry(), antes);
    }
    // Shown, and every event the showing made handled.
    void Mostrar() {
        ventana->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
        QTest::qWait(20);
    }

    std::unique_ptr<QWidget> ventana;
};

}  // namespace

// The frame is told after the window was shown and placed by an estimate of it, with no
// event of its own: the window is placed again by it.
TEST_F(ColocacionVentana, UnMarcoInformadoTardeLaVuelveAColocar) {
    SinMarcoTodavia();
    if (HasFatalFailure()) return;
    Mostrar();
    ASSERT_TRUE(Marco().isNull());
    InformarMarco(true);
    if (HasFatalFailure()) return;
    QTest::qWait(100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return BienColocada(); }, 2000)) << Donde();
}

// The frame is known before the window shows, and the window system puts the window at a place
// of its own, or the window takes its final size, before it has taken the rule's place: placed
// again. A move after the placement was confirmed is the user's, and stays.
TEST_F(ColocacionVentana, ConElMarcoSabidoAntesLaVentanaMovidaOAgrandadaSeVuelveAColocar) {
    struct Caso {
        const char* nombre;
        std::function<void(QWidget*)> despues;
    };
    const Caso casos[] = {
        {"el sistema la pone en su lugar",
         [](QWidget* w) { w->windowHandle()->setPosition(452, 348); }},
        {"toma su tamaño final", [](QWidget* w) { w->resize(948, 569); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        NuevaVentana();
        ventana->winId();
        ASSERT_FALSE(Marco().isNull());
        ventana->show();
        c.despues(ventana.get());
        QTest::qWait(100);  // what the window system does is seen first
        EXPECT_TRUE(QTest::qWaitFor([&] { return BienColocada(); }, 2000)) << Donde();
        EXPECT_TRUE(ventana->screen()->availableGeometry().contains(MarcoEnPantalla())) << Donde();
        // Confirmed: the user moves it.
        QTest::qWait(200);
        ventana->move(ventana->pos() + QPoint(-30, 25));
        const QRect movida = ventana->geometry();
        QTest::qWait(200);
        EXPECT_EQ(ventana->geometry(), movida);
    }
}

// The frame is told twice, late: once is enough to place the window, and told again after the
// user moved the window it leaves it where the user put it; taken back, nothing moves either.
TEST_F(ColocacionVentana, UnMarcoInformadoDosVecesLaColocaUnaVez) {
    SinMarcoTodavia();
    if (HasFatalFailure()) return;
    Mostrar();
    InformarMarco(true);
    InformarMarco(true);
    if (HasFatalFailure()) return;
    QTest::qWait(100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return BienColocada(); }, 2000)) << Donde();
    QTest::qWait(200);
    ventana->move(ventana->pos() + QPoint(40, -20));
    QTest::qWait(20);
    const QRect movida = ventana->geometry();
    InformarMarco(true);
    if (HasFatalFailure()) return;
    QTest::qWait(200);
    EXPECT_EQ(ventana->geometry(), movida);
    InformarMarco(false);
    if (HasFatalFailure()) return;
    QTest::qWait(200);
    EXPECT_EQ(ventana->geometry(), movida);
}
