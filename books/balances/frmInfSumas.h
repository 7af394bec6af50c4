#pragma once
// "Sumas y Saldos": the trial balance window, on the report-window frame with empty ranges
// and the fiscal-year check on the dates. Runs ArmarSumas (sumas.h) and shows Sumas.Rpt in
// the report viewer.
//
// A range with one bound left empty is open on that side (dates and accounts); both dates
// empty give no opening balances and every line of the year but entry 9999998. A "Desde
// Fecha" after "Hasta Fecha" is refused with "Las fechas son incorrectas".
//
// Keys: Esc closes from "Desde Fecha", elsewhere goes to it; Enter in "Hasta Fecha" goes to
// "Desde Cuenta", in "Hasta Cuenta" (after the look-up) to "Aceptar".
//
// Controls (objectName): Frame1_1 "Filtro del Informe" with medFechaD, medFechaH, medCuentaD,
// lblCuentaD, medCuentaH, lblCuentaH; Agrega with cmdBotones_0 and cmdBotones_1; cmdCancelPrn
// "CANCELAR".

#include "sumas.h"
#include "ventana_informe.h"

class QGroupBox;

class frmInfSumas : public VentanaInforme {
    Q_OBJECT
  public:
    explicit frmInfSumas(QWidget* padre = nullptr);
    ~frmInfSumas() override;

    // What the fields ask for; false (after its message) when a date is not a date or the
    // dates are reversed.
    bool Pedido(PedidoSumas& p);

    QGroupBox* Frame1_1 = nullptr;
    QLineEdit* medFechaD = nullptr;
    QLineEdit* medFechaH = nullptr;
    QLineEdit* medCuentaD = nullptr;
    QLineEdit* medCuentaH = nullptr;
    QLabel* lblCuentaD = nullptr;
    QLabel* lblCuentaH = nullptr;

  protected:
    bool Generar() override;
    QWidget* SiguienteDe(QLineEdit* campo) override;
};
