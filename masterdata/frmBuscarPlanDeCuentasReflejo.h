#pragma once
// Account lookup over the summarised chart (PlanCuentasResumen), with the hand-over of
// frmBuscarPlanDeCuentas. The summarised chart has no kinds: a filter given as a value offers
// the whole chart; opened by name, any slot text other than blank is an error. Nodes stay
// collapsed and a search always starts at the first node.

#include "ventanaarbol.h"

class frmBuscarPlanDeCuentasReflejo : public VentanaArbolCuentas {
    Q_OBJECT
  public:
    explicit frmBuscarPlanDeCuentasReflejo(QWidget* padre = nullptr);
    frmBuscarPlanDeCuentasReflejo(const FiltroCuentas& filtro, QWidget* padre = nullptr);
};
