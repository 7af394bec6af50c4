#pragma once
// Account lookup over the chart of accounts: summary accounts at the top level with the
// postable accounts that roll up into them. Modal; Esc closes without a result.
//
// Hand-over: the default constructor reads the filter from gParamIntercambio (blank for the
// whole chart, or the program's own "where (TipoCuenta = '1' or ...)" text, see
// FiltroCuentas::DesdeTexto) and empties the slot; a choice writes the account number into
// gParamIntercambio, which stays empty when the user cancels. Code should prefer the
// structured filter constructor or BuscarCuenta (campocuenta.h).

#include "ventanaarbol.h"

class frmBuscarPlanDeCuentas : public VentanaArbolCuentas {
    Q_OBJECT
  public:
    explicit frmBuscarPlanDeCuentas(QWidget* padre = nullptr);
    frmBuscarPlanDeCuentas(const FiltroCuentas& filtro, QWidget* padre = nullptr);
};
