#pragma once
// "Balance Histórico": the balance sheet of a period on the full chart, indented by level with
// summary accounts totalled (balances.h), shown in the report viewer. An empty account field
// is an open bound; a date range with one bound filled is open on the other side.
//
// Keys: Enter moves Desde Cuenta → Hasta Cuenta → Desde Fecha → Hasta Fecha → the two options
// → "Aceptar" (the account fields do not check the account); F1 or Ctrl alone in an account
// field opens the chart lookup; Esc closes from the account fields and Desde Fecha, elsewhere
// goes to Desde Cuenta.
//
// Controls (objectName): medCuentaD, medCuentaH, medFechaD, medFechaH, Check_0 (units),
// Check_1 (columns by level), Agrega with cmdBotones_0 and cmdBotones_1, cmdCancelPrn, Estado.

#include "ventana_balance.h"

class frmInfBalanceHistorico : public VentanaBalance {
    Q_OBJECT
  public:
    explicit frmInfBalanceHistorico(QWidget* padre = nullptr);

    // The period as the run reads it; false (3057 shown, focus on Desde Fecha) when a field
    // holds a text that is not a date.
    bool LeerPeriodo(Periodo& periodo);
    // The build as the fields ask for it (no output).
    FinBalance GenerarBalanceHistorico();

  protected:
    // The summarised sheet: its title and lookup.
    frmInfBalanceHistorico(const char* nombre, const QString& titulo, QWidget* padre);

    bool Generar() override;
    // The build, on the run's worker (Db() is the run's connection there).
    virtual FinBalance Armar(const Periodo& periodo, const RangoCuentas& rango);
    // Hands Informe to the report with the period text; false when it was not shown (Cancel
    // at the retry prompt).
    virtual bool Imprimir(const QString& fechas);

  private:
    // Armar on the run's worker with the account range of the fields, while the window answers.
    FinBalance ArmarEnHilo(const Periodo& periodo);
};
