#pragma once
// "Balance Convertido": the balance sheet of a period with every line divided by the rate of
// the chosen currency on its date (balances.h), printed through the report control. Dates
// without a usable rate are converted at 1 and named in a message before the report.
//
// Keys: Enter moves through the fields (the account fields do not check the account), from
// "Fecha Hasta" to the currency, the options and "Aceptar"; F1 or Ctrl alone opens the chart
// lookup; Esc closes from the account fields and "Fecha Desde", elsewhere goes to "Nº Cuenta
// Desde".
//
// Controls (objectName): medCuentaD, medCuentaH, medFechaD, medFechaH, cboMoneda, Check_0,
// Check_1, Agrega with cmdBotones_0 and cmdBotones_1, cmdCancelPrn, Estado.

#include "ventana_balance.h"

class QComboBox;

class frmInfBalanceConvertido : public VentanaBalance {
    Q_OBJECT
  public:
    explicit frmInfBalanceConvertido(QWidget* padre = nullptr);

    // Builds the work table and prints it; false when nothing was printed.
    bool GenerarBalanceConvertido();

    QComboBox* cboMoneda = nullptr;

  protected:
    bool Generar() override;
};
