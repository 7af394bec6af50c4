#pragma once
// The text input dialog: a prompt over one text box. The caller empties gParamIntercambio2,
// sets the prompt (Label1), the caption, optionally a password character, OnlyNum and a
// maximum length, puts the initial text into Text1 and shows the dialog modally. Enter leaves
// Text1's text in gParamIntercambio2; Esc or the close box leave it empty.

#include <QDialog>
#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QKeyEvent;

// The numeric-only filter of a typed character (KeyAscii) for a text box: returns the
// character code to let through, 0 to drop the key. Backspace (8) passes; "." is taken as ",";
// "-" is appended at the end of a non-blank text that holds none yet and the key is dropped
// (the sign stands after the number); "," passes when the text is not blank and holds none
// yet; any other character passes only when it is a digit.
int fnCampoNumerico(QLineEdit* Text1, int KeyAscii);

// Event filter that passes every typed character of a line edit through fnCampoNumerico.
class FiltroCampoNumerico : public QObject {
  public:
    using QObject::QObject;
    // Installs a filter owned by the field.
    static FiltroCampoNumerico* Instalar(QLineEdit* campo);
    // Applies the filter to one key press of the field; true when the key was consumed.
    static bool Filtrar(QLineEdit* campo, QKeyEvent* e);

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

class frmInputBox : public QDialog {
    Q_OBJECT
  public:
    explicit frmInputBox(QWidget* padre = nullptr);

    // Digits-only mode (fnCampoNumerico on every typed character).
    void setOnlyNum(bool soloNumeros) { OnlyNum = soloNumeros; }
    // Password character: the text box hides what is typed.
    void setPasswordChar(const QString& caracter);
    // 0: no limit.
    void setMaxLength(int largo);

    void Aceptar();   // Enter
    void Cancelar();  // Esc

    QLabel* Label1;
    QLineEdit* Text1;
    bool OnlyNum = false;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    bool terminado_ = false;
};

// Asks for one line of text: the dialog with the given prompt, caption, initial text, password
// character (empty: none), digits-only mode and maximum length (0: none). Returns the typed
// text, empty when the user cancelled.
QString PedirTexto(const QString& prompt, const QString& titulo, const QString& defecto = {},
                   const QString& caracterClave = {}, bool soloNumeros = false, int largoMaximo = 0,
                   QWidget* padre = nullptr);
