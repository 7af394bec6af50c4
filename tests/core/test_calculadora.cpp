// The calculator driven by real key presses: results, errors, leaving, and F9 in a field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "Calculator.h"
#include "entorno.h"
#include "globales.h"

namespace {

// Types key sequences into a real modal Calculator and compares the text it leaves in
// gParamIntercambio, the slot shared by the opener and the window. Calcular puts "0" in the slot,
// queues the typing and enters exec(), so the keys arrive inside the dialog's own event loop. The
// target of a key is looked up again for each one, since a key may move the focus. Every sequence
// must end by closing the window, through a second "=" or the callback. Message boxes are recorded
// in `mensajes`, where the tests check their text and icon.
class CalculadoraTest : public EntornoPrueba {
  protected:
    // Where a key typed now would go: the focused control, or the window itself.
    static QWidget* Destino(QWidget* ventana) {
        QWidget* f = ventana->focusWidget();
        return f ? f : ventana;
    }

    // Opens the calculator modally (the opener's "0" in the slot), types the keys and runs
    // `despues`; the window must have closed by then. Returns the slot.
    QString Calcular(const QString& teclas, const std::function<void(Calculator&)>& despues = {}) {
        gParamIntercambio = QStringLiteral("0");
        Calculator c;
        bool quedoAbierta = false;
        // The zero timer fires once exec() is running the event loop. Capturing by reference is
        // sound because c is the timer's context and the locals outlive exec().
        QTimer::singleShot(0, &c, [&] {
            for (const QChar ch : teclas) QTest::keyClicks(Destino(&c), QString(ch));
            if (despues) despues(c);
            // A window still open would keep exec() from returning, so it is rejected here and the
            // flag reports the failure afterwards.
            if (c.isVisible()) {
                quedoAbierta = true;
                c.done(QDialog::Rejected);
            }
        });
        c.exec();
        EXPECT_FALSE(quedoAbierta) << teclas.toStdString();
        return gParamIntercambio;
    }
};

}  // namespace

TEST_F(CalculadoraTest, Resultados) {
    struct Caso {
        const char* teclas;
        const char* resultado;
    };
    // Each row ends in "==": the first computes, the second accepts and closes. In "9+8d1==" only
    // the 8 is dropped and the pending 9+ stays, giving 10; in "9+9c2+3==" both nines are
    // forgotten, giving 5.
    const Caso casos[] = {
        {"5*3==", "15"},      {"7+-2==", "5"},  // the second operator replaces the first
        {".5==", "0,5"},      {"0-2.5==", "-2,5"},
        {"2+3=7*2==", "14"},                     // a number after "=" starts a new calculation
        {"2+3=*4==", "20"},                      // an operator after "=" continues from the result
        {"9+9c2+3==", "5"},                      // "c": clear all
        {"9+8d1==", "10"},                       // "d": clear the display
        {"1.5*2==", "3"},     {"1,5*2==", "3"},  // the keypad comma is the point
        {"10/4==", "2,5"},    {"1/3==", "0,333333333333333"},
        {"0-.25==", "-0,25"}, {"12x+3==", "15"},  // other keys are ignored
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Calcular(QString::fromLatin1(c.teclas)), QString::fromLatin1(c.resultado))
            << c.teclas;
    }
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(CalculadoraTest, EmpiezaLimpiaYNoLeeLaRanura) {
    gParamIntercambio = QStringLiteral("0");
    Calculator c;
    // The slot was filled just before construction, so finding it empty shows that the constructor
    // clears it.
    EXPECT_TRUE(gParamIntercambio.isEmpty());
    EXPECT_EQ(c.Visor(), "0.");
    EXPECT_EQ(c.Acumulador(), 0);
    EXPECT_EQ(c.cmdOperador[Calculator::Restar]->text(), "--");
    EXPECT_EQ(c.cmdAceptar->text(), "&Aceptar");
    EXPECT_EQ(Calcular("8=="), "8");  // the first digit replaces the design text
}

TEST_F(CalculadoraTest, IgualMuestraElResultadoYAceptarLoDevuelve) {
    const QString r = Calcular("1/4=", [](Calculator& c) {
        // The display writes a point, no leading zero and a blank where a minus would go; the
        // returned text for the same value is "0,25".
        EXPECT_EQ(c.Visor(), " .25");
        EXPECT_EQ(c.lblVisor->text(), " .25");
        QTest::mouseClick(c.cmdAceptar, Qt::LeftButton);
    });
    EXPECT_EQ(r, "0,25");

    EXPECT_EQ(Calcular("5*3=",
                       [](Calculator& c) {
                           EXPECT_EQ(c.Visor(), " 15");
                           QTest::keyClick(Destino(&c), '=');
                       }),
              "15");
}

TEST_F(CalculadoraTest, EnterPulsaElBotonConFoco) {
    const QString r = Calcular("6*7", [](Calculator& c) {
        // After 6*7 the focus is on the equals button, so the first Return computes 42 and the
        // second, on the same button, accepts it.
        EXPECT_EQ(c.focusWidget(), c.cmdOperador[Calculator::Igual]);
        QTest::keyClick(Destino(&c), Qt::Key_Return);
        EXPECT_EQ(c.Visor(), " 42");
        QTest::keyClick(Destino(&c), Qt::Key_Return);
    });
    EXPECT_EQ(r, "42");
}

TEST_F(CalculadoraTest, SegundoPuntoEsIngresoIncorrecto) {
    // The second point is refused and the number stays at "1.", so the 2 that follows completes
    // 1.2.
    EXPECT_EQ(Calcular("1..2=="), "1,2");
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto, "Ingreso incorrecto");
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
}

TEST_F(CalculadoraTest, DivisionPorCeroNoCambiaNada) {
    const QString r = Calcular("5/0=", [](Calculator& c) {
        // The failed "=" leaves the divisor on display, 5 in the accumulator and the division
        // pending; typing 2 then gives 5/2 = 2,5.
        EXPECT_EQ(c.Visor(), " 0");
        EXPECT_EQ(c.Acumulador(), 5);
        QTest::keyClicks(Destino(&c), "2==");  // still dividing 5
    });
    EXPECT_EQ(r, "2,5");
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto, "Error: División por cero");
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
}

TEST_F(CalculadoraTest, RetrocesoBorraElUltimoCaracter) {
    EXPECT_EQ(Calcular("123",
                       [](Calculator& c) {
                           QTest::keyClick(Destino(&c), Qt::Key_Backspace);
                           EXPECT_EQ(c.Visor(), " 12");
                           QTest::keyClicks(Destino(&c), "4==");
                       }),
              "124");
    // Deleting the point lets the number take one again.
    EXPECT_EQ(Calcular("1.",
                       [](Calculator& c) {
                           QTest::keyClick(Destino(&c), Qt::Key_Backspace);
                           QTest::keyClicks(Destino(&c), ".5==");
                       }),
              "1,5");
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(CalculadoraTest, SalirDevuelveVacio) {
    EXPECT_EQ(Calcular("12", [](Calculator& c) { QTest::keyClick(Destino(&c), Qt::Key_Escape); }),
              "");
    EXPECT_EQ(Calcular("12", [](Calculator& c) { QTest::mouseClick(c.cmdSalir, Qt::LeftButton); }),
              "");
    // The close box too: the opener's "0" must not come back as a result.
    EXPECT_EQ(Calcular("12", [](Calculator& c) { c.close(); }), "");
}

TEST_F(CalculadoraTest, VisorComoLoEscribeElResultado) {
    EXPECT_EQ(Calculator::TextoVisor(15), " 15");
    EXPECT_EQ(Calculator::TextoVisor(0.25), " .25");
    EXPECT_EQ(Calculator::TextoVisor(-2.5), "-2.5");
    EXPECT_EQ(Calculator::TextoVisor(-0.5), "-.5");
    EXPECT_EQ(Calculator::TextoVisor(0), " 0");
    EXPECT_EQ(Calculator::TextoVisor(1e16), " 1E+16");
    // Blanks are skipped even between digits, reading stops at the first character that cannot
    // belong to the number, and a text with no digits counts as 0.
    EXPECT_EQ(Calculator::ValorVisor(" 1 2.5"), 12.5);
    EXPECT_EQ(Calculator::ValorVisor("-.25"), -0.25);
    EXPECT_EQ(Calculator::ValorVisor(" "), 0);
    EXPECT_EQ(Calculator::ValorVisor(""), 0);
    EXPECT_EQ(Calculator::ValorVisor("0."), 0);
    EXPECT_EQ(Calculator::ValorVisor("7x"), 7);
}

TEST_F(CalculadoraTest, F9EnUnCampoDeImporte) {
    QLineEdit campo;
    campo.setText("99,00");
    // AbrirCalculadora blocks until its window closes, so the typing is queued beforehand and
    // finds the window as the active modal widget.
    auto teclear = [](const QString& teclas) {
        QTimer::singleShot(0, [teclas] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            QWidget* d = modal->focusWidget() ? modal->focusWidget() : modal;
            QTest::keyClicks(d, teclas);
            // A sequence that does not accept, such as "1/4", leaves the window up; Escape closes
            // it so that the blocked call can return.
            if (modal->isVisible()) QTest::keyClick(d, Qt::Key_Escape);
        });
    };
    teclear("12345*100==");
    EXPECT_TRUE(AbrirCalculadora(&campo));
    // 12345*100 = 1234500 replaces the old 99,00, written as an amount with thousands points and
    // two decimals.
    EXPECT_EQ(campo.text(), "1.234.500,00");

    teclear("1/4");  // left with Esc
    EXPECT_FALSE(AbrirCalculadora(&campo));
    EXPECT_EQ(campo.text(), "1.234.500,00");

    teclear("1/3==");
    // With no field to fill, the amount comes back as text, rounded to two decimals.
    EXPECT_EQ(ImporteDeCalculadora(nullptr), "0,33");
}
