#pragma once
// Account lookup over the summarised chart (PlanCuentasResumen), with the hand-over of
// frmBuscarPlanDeCuentas. Every caller passes an empty filter; any other slot text gives an
// empty tree. Nodes stay collapsed and a search always starts at the first node.

#include "ventanaarbol.h"

class frmBuscarPlanDeCuentasReflejo : public VentanaArbolCuentas {
    Q_OBJECT
  public:
    explicit frmBuscarPlanDeCuentasReflejo(QWidget* padre = nullptr);
};
