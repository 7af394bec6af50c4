#pragma once
// "Balance Ajustado": the balance sheet of a period with the accounts "Por Indices" restated
// to the index of a closing month (balances.h), printed through the report control; with
// "Crea el asiento R.E.I.?" checked the run writes entry 9999998 instead (asiento_rei.h).
//
// The closing index is read when the run starts, from the month and year shown (and shown in
// Label1_5 whenever the year field is left); a year or an index of 0 is refused. Empty account
// fields take the chart's first and last accounts at the run; a date field left without a date
// takes back the fiscal year's date.
//
// Keys: Enter moves through the fields without checking the accounts; Enter in a date field
// that holds no date shows "Las fechas son incorrectas" and empties it; F1 or Ctrl alone opens
// the chart lookup in the account fields and the years of Indices in the year field; Esc
// closes from the account fields and "Fecha Desde", elsewhere goes to "Nº Cuenta Desde".
//
// Controls (objectName): medCuentaD, medCuentaH, medFechaD, medFechaH, cboMes, medYear,
// Label1_5, Check_0 (units), Check_1 (columns), Check_2 (the R.E.I. entry), Agrega with
// cmdBotones_0 and cmdBotones_1, cmdCancelPrn, Estado.

#include "ventana_balance.h"

#include <memory>

class CampoIndiceCierre;
class QComboBox;
class QLabel;

class frmInfBalanceAjustado : public VentanaBalance {
    Q_OBJECT
  public:
    explicit frmInfBalanceAjustado(QWidget* padre = nullptr);
    ~frmInfBalanceAjustado() override;

    // Parametros.REI; without one shows 3250 and answers false.
    bool VerificarCuentaREI();
    // Leaving the year field: four digits and the month's index in Label1_5.
    void MostrarIndiceCierre();
    // Builds the work table and prints it or writes the R.E.I. entry. False when nothing was
    // printed or written.
    bool EmitirBalanceAjustado();

    QComboBox* cboMes = nullptr;
    QLineEdit* medYear = nullptr;
    QLabel* Label1_5 = nullptr;

  protected:
    bool Generar() override;
    bool Tecla(QWidget* origen, QKeyEvent* tecla) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    QString cuentaREI_;
    std::unique_ptr<CampoIndiceCierre> indice_;
};
