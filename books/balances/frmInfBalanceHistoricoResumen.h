#pragma once
// "Balance Resumido": the historical balance sheet drawn on the summarised chart, each of its
// postable accounts the sum of the accounts of the full chart that map onto it (Reflejo),
// printed through the report control. The account fields take numbers of the summarised
// chart; F1 or Ctrl opens its lookup. Otherwise as frmInfBalanceHistorico.

#include "frmInfBalanceHistorico.h"

class frmInfBalanceHistoricoResumen : public frmInfBalanceHistorico {
    Q_OBJECT
  public:
    explicit frmInfBalanceHistoricoResumen(QWidget* padre = nullptr);

  protected:
    QString FormularioCuentas() const override;
    FinBalance Armar(const Periodo& periodo, const RangoCuentas& rango) override;
    bool Imprimir(const QString& fechas) override;
};
