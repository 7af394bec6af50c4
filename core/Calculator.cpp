/*
 * A pop-up calculator that works strictly from left to right and hands its result over in the
 * global gParamIntercambio. Keys are caught by the event filter and turned by Tecla mostly into
 * button clicks, so mouse and keyboard share the same handlers. Digito and Punto add to the
 * display after EmpezarNumero has settled whether a new number begins. Operacion applies the
 * operator stored earlier to acumulador_ and the display, then stores the new one. The display
 * text is itself the operand, so TextoVisor must write what ValorVisor can read.
 */
#include "Calculator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "formato.h"
#include "globales.h"
#include "mensajes.h"

namespace {

// The leading space stands where a negative number has its minus sign. Digito compares the display
// with this exact text to replace the zero.
const QString kVisorInicial = QStringLiteral(" 0");

QPushButton* NuevoBoton(QWidget* padre, const QString& texto, const QString& nombre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // Push buttons in a dialog are auto-default and would compete for Enter, which Tecla handles
    // itself.
    b->setAutoDefault(false);
    b->setMinimumSize(40, 30);
    return b;
}

}  // namespace

Calculator::Calculator(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("Calculator"));
    setWindowTitle(QStringLiteral("Calculadora"));
    // ImporteDeCalculadora creates the dialog on the stack, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    lblVisor = new QLabel(QStringLiteral("0."), this);
    lblVisor->setObjectName(QStringLiteral("lblVisor"));
    lblVisor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVisor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblVisor->setMinimumHeight(30);
    lblVisor->setAutoFillBackground(true);
    QPalette p = lblVisor->palette();
    p.setColor(QPalette::Window, Qt::white);
    lblVisor->setPalette(p);
    // visor_ repeats the label's text, and the arithmetic reads visor_, not the label. FijarVisor
    // keeps the two equal from here on.
    visor_ = lblVisor->text();

    for (int i = 0; i < 10; ++i) {
        cmdNumero[i] = NuevoBoton(this, QString::number(i), QStringLiteral("cmdNumero_%1").arg(i));
        connect(cmdNumero[i], &QPushButton::clicked, this, [this, i] { Digito(i); });
    }
    cmdPunto = NuevoBoton(this, QStringLiteral("."), QStringLiteral("cmdPunto"));
    connect(cmdPunto, &QPushButton::clicked, this, &Calculator::Punto);
    // The index is cast to Operador, so the texts must stand in the order of that enumeration.
    const QString textos[] = {"+", "--", "/", "*", "="};
    for (int i = 0; i < 5; ++i) {
        cmdOperador[i] = NuevoBoton(this, textos[i], QStringLiteral("cmdOperador_%1").arg(i));
        connect(cmdOperador[i], &QPushButton::clicked, this,
                [this, i] { Operacion(static_cast<Operador>(i)); });
    }
    cmdBorrarTodo = NuevoBoton(this, QStringLiteral("CE"), QStringLiteral("cmdBorrarTodo"));
    connect(cmdBorrarTodo, &QPushButton::clicked, this, [this] { BorrarTodo(true); });
    cmdBorrarVisor = NuevoBoton(this, QStringLiteral("C"), QStringLiteral("cmdBorrarVisor"));
    connect(cmdBorrarVisor, &QPushButton::clicked, this, [this] { BorrarVisor(true); });
    cmdAceptar = NuevoBoton(this, QStringLiteral("&Aceptar"), QStringLiteral("cmdAceptar"));
    connect(cmdAceptar, &QPushButton::clicked, this, &Calculator::Aceptar);
    cmdSalir = NuevoBoton(this, QStringLiteral("Salir"), QStringLiteral("cmdSalir"));
    connect(cmdSalir, &QPushButton::clicked, this, &Calculator::Salir);

    auto* g = new QGridLayout(this);
    g->addWidget(lblVisor, 0, 0, 1, 4);
    g->addWidget(cmdBorrarTodo, 1, 0);
    g->addWidget(cmdBorrarVisor, 1, 1);
    g->addWidget(cmdOperador[Dividir], 1, 2);
    g->addWidget(cmdOperador[Multiplicar], 1, 3);
    // The formula places the digits as on a keypad: the top row starts at 7, the next at 4 and the
    // last at 1.
    for (int fila = 0; fila < 3; ++fila)
        for (int col = 0; col < 3; ++col)
            g->addWidget(cmdNumero[7 - 3 * fila + col], 2 + fila, col);
    g->addWidget(cmdOperador[Restar], 2, 3);
    g->addWidget(cmdOperador[Sumar], 3, 3);
    g->addWidget(cmdOperador[Igual], 4, 3, 2, 1);
    g->addWidget(cmdNumero[0], 5, 0, 1, 2);
    g->addWidget(cmdPunto, 5, 2);
    g->addWidget(cmdAceptar, 6, 0, 1, 2);
    g->addWidget(cmdSalir, 6, 2, 1, 2);

    // The window sees every key before its buttons.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // The opener's slot is not read; the answer is written when the window closes.
    gParamIntercambio.clear();
}

void Calculator::FijarVisor(const QString& texto) {
    visor_ = texto;
    lblVisor->setText(texto);
}

// Enter clicks the focused button, so keeping the focus on "=" makes Enter work as "=" after each
// entry.
void Calculator::FocoIgual() {
    cmdOperador[Igual]->setFocus(Qt::OtherFocusReason);
}

// A number typed after "=" starts a new calculation: the accumulator returns to 0 and the pending
// operator to Sumar, so the number is simply added to 0. After another operator only the display
// is emptied and the accumulator stays.
void Calculator::EmpezarNumero() {
    ultimoIgual_ = false;
    if (pendiente_ == Igual) {
        acumulador_ = 0;
        FijarVisor(QStringLiteral(" "));
        pendiente_ = Sumar;
    }
    ultimoOperador_ = false;
    if (!escribiendo_) {
        FijarVisor(QStringLiteral(" "));
        escribiendo_ = true;
        punto_ = false;
    }
}

void Calculator::Digito(int digito) {
    EmpezarNumero();
    // Without this a 5 typed after the initial zero would show as " 05".
    QString v = visor_ == kVisorInicial ? QStringLiteral(" ") : visor_;
    FijarVisor(v + QString::number(digito));
    FocoIgual();
}

void Calculator::Punto() {
    EmpezarNumero();
    // The number being typed has its point when the display shows one; clearing the display
    // or deleting the point allows it again.
    if (punto_ && visor_.contains(QLatin1Char('.'))) {
        MsgExclamacion(QStringLiteral("Ingreso incorrecto"));
    } else {
        FijarVisor(visor_ + QLatin1Char('.'));
        punto_ = true;
    }
    FocoIgual();
}

// For 2 + 3 * 4 = the accumulator goes 2, 5, 20, because each operator first carries out the one
// before it. A second operator in a row only replaces the pending one. "=" is carried out even
// then, with the display as operand: 5 + = gives 10.
void Calculator::Operacion(Operador op) {
    if (!ultimoOperador_ || op == Igual) {
        const double valor = ValorVisor(visor_);
        double r = acumulador_;
        switch (pendiente_) {
            case Sumar:
                r += valor;
                break;
            case Restar:
                r -= valor;
                break;
            case Multiplicar:
                r *= valor;
                break;
            case Dividir:
                // Leaves before the state changes, so the accumulator and the pending division
                // wait for another divisor.
                if (valor == 0) {
                    MsgExclamacion(QStringLiteral("Error: División por cero"));
                    FocoIgual();
                    return;
                }
                r /= valor;
                break;
            // After "=" the accumulator already holds the result in full precision, while the
            // display has at most 15 digits.
            case Igual:
                break;
        }
        if (!std::isfinite(r)) {
            MsgExclamacion(QStringLiteral("Ingreso incorrecto"));
            FocoIgual();
            return;
        }
        acumulador_ = r;
        FijarVisor(TextoVisor(r));
        escribiendo_ = false;
        // A second "=" in a row accepts the result and closes the calculator.
        if (op == Igual && ultimoIgual_) {
            Aceptar();
            return;
        }
    }
    ultimoIgual_ = op == Igual;
    ultimoOperador_ = true;
    pendiente_ = op;
    punto_ = false;
    FocoIgual();
}

void Calculator::BorrarTodo(bool desdeBoton) {
    acumulador_ = 0;
    pendiente_ = Sumar;
    punto_ = false;
    ultimoOperador_ = false;
    escribiendo_ = false;
    // The C key passes false and keeps the memory of an earlier "=", unlike the button.
    if (desdeBoton) ultimoIgual_ = false;
    FijarVisor(kVisorInicial);
}

// Only the operand is cleared. The accumulator and the pending operator stay, so 8 + 5, clear, 3 =
// gives 11.
void Calculator::BorrarVisor(bool desdeBoton) {
    FijarVisor(kVisorInicial);
    if (desdeBoton) ultimoIgual_ = false;
}

// This can also take away the leading space. ValorVisor reads an empty display as 0.
void Calculator::Retroceso() {
    if (visor_.isEmpty()) return;
    FijarVisor(visor_.left(visor_.size() - 1));
}

// Turns the display into a number with a decimal comma and restores the zero that TextoVisor
// leaves out: " .5" becomes "0,5" and "-.25" becomes "-0,25".
void Calculator::Aceptar() {
    QString r = visor_.trimmed();
    r.replace(QLatin1Char('.'), QLatin1Char(','));
    if (r.startsWith(QLatin1Char(','))) r.prepend(QLatin1Char('0'));
    if (r.startsWith(QStringLiteral("-,"))) r.insert(1, QLatin1Char('0'));
    Terminar(r);
}

void Calculator::Salir() {
    Terminar(QString());
}

void Calculator::Terminar(const QString& resultado) {
    gParamIntercambio = resultado;
    // Set before the dialog closes, so that a close event arriving now keeps the result.
    terminado_ = true;
    if (resultado.isEmpty())
        reject();
    else
        accept();
}

void Calculator::closeEvent(QCloseEvent* evento) {
    // The close box leaves without a result, like Esc: the opener's "0" must not come back.
    if (!terminado_) gParamIntercambio.clear();
    QDialog::closeEvent(evento);
}

QString Calculator::TextoVisor(double valor) {
    if (valor == 0) return kVisorInicial;
    QString t = QString::number(std::fabs(valor), 'g', 15);
    t.replace(QLatin1Char('e'), QLatin1Char('E'));
    if (t.startsWith(QStringLiteral("0."))) t.remove(0, 1);
    return (valor < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + t;
}

// Reads the longest number at the start of the text, since deleting characters can leave a partial
// one: "12E+" counts as 12, and a lone sign or an empty text as 0.
double Calculator::ValorVisor(const QString& visor) {
    QString s = visor;
    s.remove(QLatin1Char(' '));
    int i = 0;
    const int n = static_cast<int>(s.size());
    auto digitos = [&] {
        const int inicio = i;
        while (i < n && s[i].isDigit()) ++i;
        return i > inicio;
    };
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) ++i;
    bool hay = digitos();
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        // digitos must come first in the test: it moves i past the decimals, also when there were
        // digits before the point.
        hay = digitos() || hay;
    }
    if (!hay) return 0;
    int fin = i;
    if (i < n && (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e'))) {
        int j = i + 1;
        if (j < n && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+'))) ++j;
        i = j;
        // The exponent counts only when it has digits; otherwise fin stays in front of the E.
        if (digitos()) fin = i;
    }
    bool ok = false;
    const double v = s.left(fin).toDouble(&ok);
    return ok ? v : 0;
}

// Returns true when the key is used up. Keys without a printable character, such as Tab and the
// arrows, return false and keep their usual effect.
bool Calculator::Tecla(QKeyEvent* e) {
    const int tecla = e->key();
    if (tecla == Qt::Key_Escape) {
        Salir();
        return true;
    }
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) b->click();
        return true;
    }
    if (tecla == Qt::Key_Backspace) {
        Retroceso();
        return true;
    }
    const QString texto = e->text();
    if (texto.size() != 1 || !texto[0].isPrint()) return false;
    const QChar c = texto[0];
    auto pulsar = [](QPushButton* b) {
        b->click();
        QApplication::beep();
    };
    if (c.isDigit()) {
        pulsar(cmdNumero[c.digitValue()]);
    } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {  // "," from a keypad
        pulsar(cmdPunto);
    } else if (c == QLatin1Char('+')) {
        pulsar(cmdOperador[Sumar]);
    } else if (c == QLatin1Char('-')) {
        pulsar(cmdOperador[Restar]);
    } else if (c == QLatin1Char('/')) {
        pulsar(cmdOperador[Dividir]);
    } else if (c == QLatin1Char('*')) {
        pulsar(cmdOperador[Multiplicar]);
    } else if (c == QLatin1Char('=')) {
        pulsar(cmdOperador[Igual]);
    } else if (c == QLatin1Char('c') || c == QLatin1Char('C')) {
        BorrarTodo(false);
        QApplication::beep();
        QApplication::beep();
    } else if (c == QLatin1Char('d') || c == QLatin1Char('D')) {
        BorrarVisor(false);
        QApplication::beep();
    }
    // Other printable keys are ignored, also when a button has the focus.
    return true;
}

bool Calculator::eventFilter(QObject* objeto, QEvent* evento) {
    // A true result stops the key before the focused child sees it, so a space does not press a
    // button.
    if (evento->type() == QEvent::KeyPress) return Tecla(static_cast<QKeyEvent*>(evento));
    return QDialog::eventFilter(objeto, evento);
}

// Covers the keys that reach the dialog itself, for which the filter on its children is not
// called.
void Calculator::keyPressEvent(QKeyEvent* evento) {
    if (!Tecla(evento)) QDialog::keyPressEvent(evento);
}

// Runs the calculator modally and returns its answer as a formatted amount, or empty text when the
// answer is not numeric or cannot be read as an amount.
QString ImporteDeCalculadora(QWidget* padre) {
    gParamIntercambio = QStringLiteral("0");
    Calculator c(padre);
    c.exec();
    const QString resultado = gParamIntercambio;
    if (!EsNumerico(resultado)) return {};
    const auto importe = LeerImporte(resultado);
    if (!importe) return {};
    return Formato(*importe, QStringLiteral("##########,##0.00"));
}

// campo may be null; the return value still tells whether there was an amount. Without one the
// field keeps its text, and it gets the focus back either way.
bool AbrirCalculadora(QLineEdit* campo) {
    const QString texto = ImporteDeCalculadora(campo ? campo->window() : nullptr);
    if (campo) {
        if (!texto.isEmpty()) campo->setText(texto);
        campo->setFocus(Qt::OtherFocusReason);
    }
    return !texto.isEmpty();
}
