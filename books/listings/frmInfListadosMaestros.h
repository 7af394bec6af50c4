#pragma once
// The one-shot listings of master data (see ventana_listado_unico.h): result centres, financial
// accounts, the summarised and the complete chart, exchange rates and voucher types.

#include "ventana_listado_unico.h"

class frmInfCentrosDeResultados : public VentanaListadoUnico {
    Q_OBJECT
  public:
    explicit frmInfCentrosDeResultados(QWidget* padre = nullptr);
};

class frmInfCuentasFinancieras : public VentanaListadoUnico {
    Q_OBJECT
  public:
    explicit frmInfCuentasFinancieras(QWidget* padre = nullptr);
};

class frmInfPlanDeCuentasReflejo : public VentanaListadoUnico {
    Q_OBJECT
  public:
    explicit frmInfPlanDeCuentasReflejo(QWidget* padre = nullptr);
};

class frmInfPlanDeCuentasIntegrado : public VentanaListadoUnico {
    Q_OBJECT
  public:
    explicit frmInfPlanDeCuentasIntegrado(QWidget* padre = nullptr);
};

class frmInfCotizaciones : public VentanaListadoUnico {
    Q_OBJECT
  public:
    explicit frmInfCotizaciones(QWidget* padre = nullptr);
};

class frmInfTiposDeComprobantes : public VentanaListadoUnico {
    Q_OBJECT
  public:
    explicit frmInfTiposDeComprobantes(QWidget* padre = nullptr);
};
