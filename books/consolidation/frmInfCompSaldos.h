#pragma once
// "Composición de los Saldos": the vouchers that make up each customer or supplier balance at a
// date (composicion_saldos.h), printed through the report control with CompSald.Rpt. A report
// window on the common frame: the "to" date starts at the end of the fiscal year and takes it
// back when left holding no date, then must lie in the year; the account fields start empty
// (a blank bound is open) and look up customers and suppliers (F1 or Ctrl alone). Enter moves
// from "Nº Cuenta Desde" to "Nº Cuenta Hasta", to "Fecha Hasta:" and to "Aceptar"; Esc closes
// the window from "Nº Cuenta Desde" and "Fecha Hasta:".
//
// Controls: medCuentaD, lblCuentaD, medCuentaH, lblCuentaH, medFechaH, the frame Agrega with
// cmdBotones_0 "Aceptar" and cmdBotones_1 "Salir", cmdCancelPrn "CANCELAR", Estado.

#include <memory>

#include "composicion_saldos.h"
#include "ventana_informe.h"

class frmInfCompSaldos : public VentanaInforme {
    Q_OBJECT
  public:
    // Reads `db` (gDbEjercicio when null).
    explicit frmInfCompSaldos(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    // The request of the fields as they stand.
    PedidoComposicion Pedido() const;

    QLineEdit* medCuentaD = nullptr;
    QLineEdit* medCuentaH = nullptr;
    QLineEdit* medFechaH = nullptr;
    QLabel* lblCuentaD = nullptr;
    QLabel* lblCuentaH = nullptr;

  protected:
    bool Generar() override;
    FiltroCuentas CuentasDeBusqueda() const override;
    QWidget* SiguienteDe(QLineEdit* campo) override;
};
