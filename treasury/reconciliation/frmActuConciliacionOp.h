#pragma once
// The state chooser of a reconciliation line: a small modal window centred on the screen, four
// options "0 - No Conciliado" .. "3 - Depósito no acreditado" and "Aceptar"; Enter anywhere
// works as "Aceptar". Hand-over: the caller puts the line's state, as text, into
// gParamIntercambio; the chooser selects that option (none for any other text) and clears the
// slot when it loads. "Aceptar" answers the chosen state ("0" to "3") in the slot and closes;
// closing it otherwise (or accepting with nothing chosen) leaves the slot empty.
//
// Controls (objectName): optEstado_0 .. optEstado_3, cmdBotones_0.

#include <QDialog>
#include <array>

class QPushButton;
class QRadioButton;

class frmActuConciliacionOp : public QDialog {
    Q_OBJECT
  public:
    explicit frmActuConciliacionOp(QWidget* padre = nullptr);

    // "Aceptar".
    void Aceptar();

    std::array<QRadioButton*, 4> optEstado{};
    QPushButton* cmdAceptar = nullptr;  // cmdBotones_0

  protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
};
