#pragma once
// "Saldos Transportados": prints the vouchers carried into the open year (SaldosPend) with the
// balance each one carried, filtered by an account range and a date range
// (informe_transportados.h), through the report control with AsiTrans.Rpt. A report window on
// the common frame (ventana_informe.h): the account fields look up customers and suppliers
// (F1 or Ctrl alone), Enter checks a field and moves on, Esc closes the window from any
// control. While the listing is built "Cancelar impresión" shows and stops it without a
// report. A date field holding no date leaves that bound open.
//
// Controls: med_0, lblCuenta_0, med_1, lblCuenta_1 (accounts), med_2, med_3 (dates), the frame
// Agrega with cmdBotones_0 "Aceptar" and cmdBotones_1 "Salir", cmdCancelPrn, Estado.

#include <array>
#include <memory>

#include "ventana_informe.h"

struct FiltroTransportados;

class frmInfCompTransportados : public VentanaInforme {
    Q_OBJECT
  public:
    // Reads `db` (gDbEjercicio when null).
    explicit frmInfCompTransportados(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    // The filter of the fields as they stand.
    FiltroTransportados Filtro() const;

    std::array<QLineEdit*, 4> med{};
    std::array<QLabel*, 2> lblCuenta{};

  protected:
    bool Generar() override;
    FiltroCuentas CuentasDeBusqueda() const override;
};
