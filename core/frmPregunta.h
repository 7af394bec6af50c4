#pragma once
// The question dialog: a question and two answer buttons.
//
// Hand-over, copied and emptied at load: gParamIntercambio the question, gParamIntercambio2
// the caption (empty: the program's title), gParamIntercambioExtra[1] and [2] the captions of
// the two buttons ("&Sí" and "&No" when empty), gParamIntercambioExtra[3] "2" to preselect the
// second button. On closing, gParamIntercambio holds "1" or "2" for the button chosen, or the
// empty text when the user left with Esc or the close box.
//
// Controls (objectName): "Label1", "cmdOpcion_1", "cmdOpcion_2".

#include <QString>

#include "dialogointercambio.h"

class QLabel;
class QPushButton;

class frmPregunta : public DialogoIntercambio {
    Q_OBJECT
  public:
    explicit frmPregunta(QWidget* padre = nullptr);

    void Responder(int opcion);  // 1 or 2

    QLabel* Label1;
    QPushButton* cmdOpcion[3]{};  // [1] and [2]

  private:
    bool Tecla(QKeyEvent* e) override;
};

// Sets the slots, asks modally and returns 1 or 2, 0 when the user left without answering.
int Preguntar(const QString& pregunta, const QString& opcion1, const QString& opcion2,
              const QString& titulo = {}, bool segundaPorDefecto = false, QWidget* padre = nullptr);
