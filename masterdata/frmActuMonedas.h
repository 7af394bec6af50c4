#pragma once
// The names of the company's five currencies. The buttons show only after Enter in the fifth
// name; Esc brings the stored names back (and closes the window from the first or third name).

#include "ventanaagrega.h"

class QLineEdit;

class frmActuMonedas : public VentanaAgrega {
    Q_OBJECT
  public:
    explicit frmActuMonedas(QWidget* padre = nullptr);

    // Shows the stored names; nothing when the table has no row. False when cancelled.
    bool MostrarMonedas();
    // Writes the five names and closes; the window stays open when the user cancels.
    void Grabar();

    QLineEdit* txtMoneda[5];  // objectName "txtMoneda1" … "txtMoneda5"

  protected:
    bool Tecla(QWidget* origen, int tecla) override;
    void PrimeraActivacion() override;
};
