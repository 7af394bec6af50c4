#pragma once
// Account lookup over the chart of accounts: summary accounts at the top level with the
// postable accounts that roll up into them. Modal; Esc closes without a result.
//
// Hand-over: the program's callers give the filter as a value (BuscarCuenta in campocuenta.h,
// CrearBusquedaCuentas in ventanas.h). Opened by name, the default constructor reads the text
// form from gParamIntercambio (blank for the whole chart, or "where (TipoCuenta = '1' or ...)",
// see FiltroCuentas::DesdeTexto) and empties the slot; a text it cannot read is an error: the
// lookup says so and closes without a choice. A choice writes the account number into
// gParamIntercambio, which stays empty when the user cancels.

#include "ventanaarbol.h"

class frmBuscarPlanDeCuentas : public VentanaArbolCuentas {
    Q_OBJECT
  public:
    explicit frmBuscarPlanDeCuentas(QWidget* padre = nullptr);
    frmBuscarPlanDeCuentas(const FiltroCuentas& filtro, QWidget* padre = nullptr);
};
