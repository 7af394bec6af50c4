#pragma once
// "Números de Comprobante": shows the highest entry and treasury numbers in use and lets the
// user overwrite the six last-number counters of the year (RETENCION is left alone).
// Boxes: objectName "Text_0" … "Text_5" (entries, current-account collections, payments and
// transfers, cash collections and payments).

#include "ventanaagrega.h"

class QLineEdit;

class frmActuNumeros : public VentanaAgrega {
    Q_OBJECT
  public:
    explicit frmActuNumeros(QWidget* padre = nullptr);

    // Fills the boxes with the highest numbers in use (entries with eight digits, the rest with
    // six); a box without numbers keeps its text. The reserved closing and adjustment entries
    // never count. Focus to Text_0 afterwards.
    void MostrarUltimosNumerosUsados();
    // Writes the leading number of each box into its counter and closes; the window stays open
    // when the user cancels the retry prompt.
    void Grabar();

    QLineEdit* Text[6];

  protected:
    bool Tecla(QWidget* origen, int tecla) override;
    void PrimeraActivacion() override;
    void FocoSale(QWidget* control) override;
};
