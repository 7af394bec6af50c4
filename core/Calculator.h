#pragma once
// The four-function calculator that amount fields open with F9. Shown modally; when it closes
// gParamIntercambio holds the result with a decimal comma ("0,25", "-2,5"), or the empty text
// when the user left without accepting (Esc, "Salir" or the close box).
//
// Controls (objectName): the display "lblVisor"; digits "cmdNumero_0" .. "cmdNumero_9"; the
// point "cmdPunto"; operators "cmdOperador_0" .. "cmdOperador_4" (add, subtract, divide,
// multiply, equals); "cmdBorrarTodo" ("CE"), "cmdBorrarVisor" ("C"), "cmdAceptar", "cmdSalir".

#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;

class Calculator : public QDialog {
    Q_OBJECT
  public:
    enum Operador { Sumar = 0, Restar = 1, Dividir = 2, Multiplicar = 3, Igual = 4 };

    explicit Calculator(QWidget* padre = nullptr);

    // What each button does (the keys call the same routines).
    void Digito(int digito);
    void Punto();
    void Operacion(Operador op);
    void BorrarTodo(bool desdeBoton = true);
    void BorrarVisor(bool desdeBoton = true);
    void Retroceso();
    void Aceptar();
    void Salir();

    QString Visor() const { return visor_; }
    double Acumulador() const { return acumulador_; }

    // A result as the display writes it: a blank or "-" in the sign position, "." as the
    // decimal point, no leading zero (" 15", " .25", "-2.5"); up to 15 significant digits.
    static QString TextoVisor(double valor);
    // The display's value: blanks skipped, "." as the decimal point, reading stops at the first
    // other character; 0 when there is no number.
    static double ValorVisor(const QString& visor);

    QLabel* lblVisor;
    std::array<QPushButton*, 10> cmdNumero{};
    QPushButton* cmdPunto;
    std::array<QPushButton*, 5> cmdOperador{};
    QPushButton* cmdBorrarTodo;
    QPushButton* cmdBorrarVisor;
    QPushButton* cmdAceptar;
    QPushButton* cmdSalir;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    bool Tecla(QKeyEvent* evento);
    void FijarVisor(const QString& texto);
    void FocoIgual();
    // A digit or the point typed: a finished result starts a new sum, a new number a blank
    // display.
    void EmpezarNumero();
    void Terminar(const QString& resultado);

    QString visor_;
    double acumulador_ = 0;
    Operador pendiente_ = Sumar;
    bool punto_ = false;
    bool ultimoOperador_ = false;
    bool escribiendo_ = false;
    bool ultimoIgual_ = false;
    bool terminado_ = false;
};

// F9 in an amount field: shows the calculator modally (the slot set to "0" first) and, when it
// answers a number, writes it into the field formatted "##########,##0.00" and returns true.
// The field gets the focus back either way; a cancelled or non-numeric answer leaves it as it
// was.
bool AbrirCalculadora(QLineEdit* campo);
// The same for grids and other openers: the answer formatted "##########,##0.00", or the empty
// text when the user left or the answer is not a number.
QString ImporteDeCalculadora(QWidget* padre);
