#pragma once
// "Pendientes de Aplicación Financiera": the pending financial allocation's window on the
// report-window frame: the operation ("Cobros y Pagos", "Cobros", "Pagos"), the period (a
// field left without a date takes the fiscal year's bound; a date outside the year keeps the
// focus), "only those with nothing allocated", and the financial accounts marked in the list
// (all of them when none is marked).
//
// Controls (objectName): cboOperacion, medFechaD, medFechaH, chkSinAplicar, the account list
// (grdGrilla, lblContador), fraBusquedas with optBuscar_0 "Buscar por Número", optBuscar_1
// "Buscar por Nombre", txtBuscar and cmdBuscar; Agrega with cmdBotones_0 and cmdBotones_1,
// cmdCancelPrn "Cancelar impresión", Estado.

#include "pendientes_financieros.h"
#include "ventana_informe_ctacte.h"

class QCheckBox;
class QComboBox;

class frmInfMovPendientes : public VentanaInformeCtaCte {
    Q_OBJECT
  public:
    explicit frmInfMovPendientes(QWidget* padre = nullptr);
    ~frmInfMovPendientes() override;

    PedidoPendientes Pedido() const;

    QComboBox* cboOperacion = nullptr;
    QLineEdit* medFechaD = nullptr;
    QLineEdit* medFechaH = nullptr;
    QCheckBox* chkSinAplicar = nullptr;

  protected:
    bool Generar() override;
    bool Tecla(QWidget* origen, QKeyEvent* tecla) override;
};
