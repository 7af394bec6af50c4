#pragma once
// The date input dialog: a prompt over one masked date field ("dd/mm/yyyy").
//
// Hand-over, copied and emptied at load: gParamIntercambio the prompt, gParamIntercambio2 the
// caption (empty: the program's title), gParamIntercambioExtra[1] the initial date as
// "dd/mm/yyyy" (empty: the empty mask), gParamIntercambioExtra[2] "Ejercicio" to accept only
// dates of the open fiscal year. On closing, gParamIntercambio holds the date as "dd/mm/yyyy",
// or the empty text when the user left with Esc, "Salir" or the close box.
//
// Enter or "Aceptar" check the date: a text that is not a date shows "La fecha es incorrecta"
// and the dialog stays open; outside the fiscal year (when asked) the shared year check shows
// "La fecha no corresponde al ejercicio".
//
// Controls (objectName): "Label1", "mskFecha", "cmdBotones_0" (Aceptar), "cmdBotones_1" (Salir).

#include <QDate>
#include <QString>

#include "dialogointercambio.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmInputFecha : public DialogoIntercambio {
    Q_OBJECT
  public:
    explicit frmInputFecha(QWidget* padre = nullptr);

    // True when the date was accepted and the dialog closed.
    bool Aceptar();

    QLabel* Label1;
    QLineEdit* mskFecha;
    QPushButton* cmdBotones[2]{};

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    bool Tecla(QKeyEvent* e) override;
    bool soloEjercicio_ = false;
};

// Sets the slots, asks modally and returns the date; a null QDate when the user cancelled.
QDate PedirFecha(const QString& prompt, const QString& titulo, const QDate& inicial = {},
                 bool soloEjercicio = false, QWidget* padre = nullptr);
