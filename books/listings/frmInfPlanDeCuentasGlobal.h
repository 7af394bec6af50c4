#pragma once
// "Plan de Cuentas": the chart of accounts of a range (empty fields: the whole chart; one bound
// alone is open at the other end) in one of three layouts: number and name indented under the
// summary accounts (PCuenGl1.Rpt), the same with units and summarised account (PCuenGl2.Rpt),
// or one row per account with all its attributes (PCuenGl3.Rpt).
//
// Controls: medCuentaD, medCuentaH (Enter checks the account: "Cuenta inexistente" clears the
// field and keeps the focus; F1 or Ctrl alone opens the account lookup), optTipo_0..2, the
// frame Agrega with cmdBotones_0 "Aceptar" and cmdBotones_1 "Salir", cmdCancelPrn "CANCELAR".
// Enter on an option goes to "Aceptar"; Esc closes the window.

#include <array>

#include "ventana_informe.h"

class QRadioButton;

class frmInfPlanDeCuentasGlobal : public VentanaInforme {
    Q_OBJECT
  public:
    explicit frmInfPlanDeCuentasGlobal(QWidget* padre = nullptr);

    QLineEdit* medCuentaD = nullptr;
    QLineEdit* medCuentaH = nullptr;
    std::array<QRadioButton*, 3> optTipo{};

  protected:
    bool Generar() override;
    bool Tecla(QWidget* origen, QKeyEvent* tecla) override;
    QWidget* SiguienteDe(QLineEdit* campo) override;
};
