#pragma once
// The code dialog of a new fiscal year: proposes the highest code in use plus 1, lists every
// year of RUTAS and refuses 0 and codes in use. Out: the four-digit code in gParamIntercambio,
// or "-1" when the user left with "Salir" (empty when closed otherwise).
//
// Controls: Label1_0, medCodigo (four digits), List1 (code, year name, company), cmdBotones_0
// "Aceptar", cmdBotones_1 "Salir".

#include <QDialog>

class QLineEdit;
class QTreeWidget;

inline const QString kTituloCodigoEjercicio = QStringLiteral("Código del ejercicio");

class frmCodigoEjercicio : public QDialog {
    Q_OBJECT
  public:
    explicit frmCodigoEjercicio(QWidget* padre = nullptr);

    void CargarListaEjercicios();
    // Rewrites the code as its value with four digits ("0000" when empty).
    void FormatearCodigo();
    // True when the code was accepted and the dialog closed.
    bool Aceptar();
    void Salir();

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    QLineEdit* medCodigo_ = nullptr;
    QTreeWidget* lista_ = nullptr;
};
