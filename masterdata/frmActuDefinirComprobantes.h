#pragma once
// "Definición de comprobantes": the voucher type of each of the five automatic vouchers.
// Boxes "medCodComp_0" … "medCodComp_4" with the type's name in "lblCodComp_0" … "lblCodComp_4".

#include "ventanaagrega.h"

class QLabel;
class QLineEdit;

class frmActuDefinirComprobantes : public VentanaAgrega {
    Q_OBJECT
  public:
    explicit frmActuDefinirComprobantes(QWidget* padre = nullptr);

    // Accepts box i as Enter does: a blank box clears its name; a known code is put in capitals
    // and its name shown; an unknown one gives "Tipo de comprobante inexistente" and is
    // blanked. True when accepted; with `mover`, the focus then moves to the next box.
    bool Aceptar(int i, bool mover = true);
    // Shows the stored definitions, each box accepted in turn; focus to the write button.
    void MostrarDefiniciones();
    void Grabar();  // cmdConfirma: writes and closes

    QLineEdit* medCodComp[5];
    QLabel* lblCodComp[5];

  protected:
    bool Tecla(QWidget* origen, int tecla) override;
    void PrimeraActivacion() override;

  private:
    int Indice(QWidget* w) const;
};
