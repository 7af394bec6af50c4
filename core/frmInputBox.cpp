/*
 * Asks for one line of text in a modal window and returns it through gParamIntercambio2, which is
 * empty after a cancel. The same numeric typing rules serve in two ways: as a filter installed on
 * a line edit, or called by the dialog's own filter while OnlyNum is set. Aceptar and Cancelar
 * settle the slot before closing, and PedirTexto reads it once exec() has returned.
 */
#include "frmInputBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "constantes.h"
#include "globales.h"
#include "rutinas.h"

// Returns the key to type, possibly changed, or 0 to drop it. A null field counts as blank, so
// only digits and backspace get through.
int fnCampoNumerico(QLineEdit* Text1, int KeyAscii) {
    if (KeyAscii == 8) return KeyAscii;
    const QString texto = Text1 ? Text1->text() : QString();
    const bool enBlanco = texto.trimmed().isEmpty();
    // Converted before the comma test, so a point obeys the same limits: one per text and not as
    // the first character.
    if (KeyAscii == '.') KeyAscii = ',';
    if (KeyAscii == '-') {
        // The sign goes to the end whatever the cursor position: "12" becomes "12-". The field is
        // already changed here, so the key itself is dropped.
        if (!enBlanco && !texto.contains(QLatin1Char('-')) && Text1)
            Text1->setText(texto + QLatin1Char('-'));
        return 0;
    }
    if (KeyAscii == ',') return !enBlanco && !texto.contains(QLatin1Char(',')) ? KeyAscii : 0;
    return KeyAscii >= '0' && KeyAscii <= '9' ? KeyAscii : 0;
}

FiltroCampoNumerico* FiltroCampoNumerico::Instalar(QLineEdit* campo) {
    auto* f = new FiltroCampoNumerico(campo);
    campo->installEventFilter(f);
    return f;
}

// A false result lets the event go on to the field; events other than key presses are left alone.
bool FiltroCampoNumerico::eventFilter(QObject* objeto, QEvent* evento) {
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    if (!campo || evento->type() != QEvent::KeyPress) return false;
    return Filtrar(campo, static_cast<QKeyEvent*>(evento));
}

bool FiltroCampoNumerico::Filtrar(QLineEdit* campo, QKeyEvent* e) {
    // Tab and Enter do carry one character, but an unprintable one, so they pass on. Backspace,
    // code 8, is let through to the rules.
    const QString texto = e->text();
    // Keys without a character (arrows, Delete, shortcuts) are not typing.
    if (texto.size() != 1 || (!texto[0].isPrint() && texto[0] != QChar(8))) return false;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const int codigo = texto[0].unicode();
    const int pasa = fnCampoNumerico(campo, codigo);
    // Three outcomes: an unchanged code is typed by the field itself, a changed one is inserted
    // here, and 0 is swallowed. A point after "12" arrives as 46, comes back as 44 and is inserted
    // as a comma.
    if (pasa == codigo) return false;
    if (pasa != 0) campo->insert(QString(QChar(pasa)));
    return true;
}

frmInputBox::frmInputBox(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmInputBox"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    gParamIntercambio2.clear();
    setWindowTitle(kTituloPrograma);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Label1->setBuddy(Text1);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label1);
    l->addWidget(Text1);
    // The window follows the layout's size and cannot be resized by hand; the minimum width of the
    // text box is what keeps it wide enough for the wrapped prompt.
    l->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(320);
    Text1->setMinimumWidth(300);

    AplicarColorFondo(this, gColorFondoFormularios);
    AplicarFuenteFormulario(this);

    // The window sees every key first; typed characters go through the numeric filter only
    // while OnlyNum is set.
    Text1->installEventFilter(this);
}

// Only whether the text is empty counts; the character drawn is the style's own mask.
void frmInputBox::setPasswordChar(const QString& caracter) {
    Text1->setEchoMode(caracter.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

// Zero or a negative length goes back to 32767, the default of QLineEdit.
void frmInputBox::setMaxLength(int largo) {
    Text1->setMaxLength(largo > 0 ? largo : 32767);
}

// The flag is set before closing so that closeEvent does not erase the answer. Accepting an empty
// box looks the same to the caller of PedirTexto as cancelling.
void frmInputBox::Aceptar() {
    gParamIntercambio2 = Text1->text();
    terminado_ = true;
    accept();
}

void frmInputBox::Cancelar() {
    gParamIntercambio2.clear();
    terminado_ = true;
    reject();
}

void frmInputBox::closeEvent(QCloseEvent* evento) {
    if (!terminado_) gParamIntercambio2.clear();
    QDialog::closeEvent(evento);
}

// Enter and Esc are tested before the numeric filter, so they work in both modes.
bool frmInputBox::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(evento);
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            Aceptar();
            return true;
        }
        if (e->key() == Qt::Key_Escape) {
            Cancelar();
            return true;
        }
        if (OnlyNum && objeto == Text1) return FiltroCampoNumerico::Filtrar(Text1, e);
    }
    return QDialog::eventFilter(objeto, evento);
}

// For keys sent to the dialog itself, outside the text box; no numeric filtering is needed there.
void frmInputBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        Aceptar();
    else if (e->key() == Qt::Key_Escape)
        Cancelar();
    else
        QDialog::keyPressEvent(e);
}

QString PedirTexto(const QString& prompt, const QString& titulo, const QString& defecto,
                   const QString& caracterClave, bool soloNumeros, int largoMaximo,
                   QWidget* padre) {
    gParamIntercambio2.clear();
    // Over the window that asks (the window system gives the keyboard to a dialog of the active
    // window), with the cursor in the text box after the default text.
    frmInputBox d(padre ? padre : QApplication::activeWindow());
    d.Label1->setText(prompt);
    if (!titulo.isEmpty()) d.setWindowTitle(titulo);
    d.setPasswordChar(caracterClave);
    d.setOnlyNum(soloNumeros);
    if (largoMaximo > 0) d.setMaxLength(largoMaximo);
    // Set after the length limit, so a longer default is cut: with a limit of 5, "ABCDEFG" becomes
    // "ABCDE". The numeric rules act on key presses only and do not check this text.
    d.Text1->setText(defecto);
    // Given once shown: a focus given before comes with the dialog's own Tab focus event on
    // showing, which selects the default text.
    QTimer::singleShot(0, &d, [&d] { d.Text1->setFocus(Qt::OtherFocusReason); });
    // The focus timer fires inside the event loop started here; having d as its context, it cannot
    // run after d is gone.
    d.exec();
    return gParamIntercambio2;
}
