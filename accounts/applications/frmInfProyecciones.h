#pragma once
// "Vencimientos de Ventas/Compras": the due-date projection window on the report-window frame.
// Dates default to the fiscal year (a field left without a date takes its default; a date
// outside the year keeps the focus); "Compras / Ventas" chooses the side; the account range
// (lookup of customer and supplier accounts) may be left open on either side.
//
// Controls (objectName): medFechaD, medFechaH, cboTipo, medCuentaD, lblCuentaD, medCuentaH,
// lblCuentaH, Agrega with cmdBotones_0 and cmdBotones_1, cmdCancelPrn "CANCELAR", Estado.

#include "proyecciones.h"
#include "ventana_informe_ctacte.h"

class QComboBox;

class frmInfProyecciones : public VentanaInformeCtaCte {
    Q_OBJECT
  public:
    explicit frmInfProyecciones(QWidget* padre = nullptr);

    // The request the fields make (dates that are not dates take the fiscal year's).
    PedidoProyecciones Pedido() const;

    QLineEdit* medFechaD = nullptr;
    QLineEdit* medFechaH = nullptr;
    QComboBox* cboTipo = nullptr;
    QLineEdit* medCuentaD = nullptr;
    QLineEdit* medCuentaH = nullptr;
    QLabel* lblCuentaD = nullptr;
    QLabel* lblCuentaH = nullptr;

  protected:
    bool Generar() override;
    FiltroCuentas CuentasDeBusqueda() const override;
    // Esc outside the fields goes to the first account.
    QLineEdit* CampoDeEscape() const override;
};
