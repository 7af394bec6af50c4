#pragma once
// "Movimientos Financieros": the financial movements report's window on the report-window
// frame. The period (a field left without a date takes the fiscal year's bound; a date outside
// the year keeps the focus), the range of disposition accounts (an empty field takes the first
// or the last account of the chart when it is left), and two pick lists, the financial
// accounts and the result centres, marked with Space or a double click (all of them walked
// when none is marked). Each counter stays blank until its list's first mark changes.
//
// Keys: Enter moves from field to field, from "Hasta Cuenta" to the first list, from it to the
// second and from there to "Aceptar"; Esc in "Desde Fecha" closes the window, anywhere else it
// goes back to "Desde Fecha".
//
// Controls (objectName): Frame1_0 "Rango de Impresión" with medFechaD, medFechaH, medCuentaD
// with lblCuentaD, medCuentaH with lblCuentaH; the lists grdGrilla1 with lblContador_0 and
// grdGrilla2 with lblContador_1; Frame1_1 with cmdBotones_0 and cmdBotones_1; cmdCancelPrn
// "Cancelar impresión"; Estado.

#include "movimientos_financieros.h"
#include "ventana_informe_ctacte.h"

class GrillaMarcas;
class QLabel;

class frmInfMovFinan : public VentanaInformeCtaCte {
    Q_OBJECT
  public:
    explicit frmInfMovFinan(QWidget* padre = nullptr);
    ~frmInfMovFinan() override;

    // The run's request from the fields; false (with the message shown) when a date field
    // holds a text that is not a date.
    bool Pedido(PedidoMovFinan& pedido);

    QLineEdit* medFechaD = nullptr;
    QLineEdit* medFechaH = nullptr;
    QLineEdit* medCuentaD = nullptr;
    QLineEdit* medCuentaH = nullptr;
    QLabel* lblCuentaD = nullptr;
    QLabel* lblCuentaH = nullptr;
    GrillaMarcas* grdCuentasFin = nullptr;  // grdGrilla1
    GrillaMarcas* grdCentros = nullptr;     // grdGrilla2

  protected:
    bool Generar() override;
    QWidget* SiguienteDe(QLineEdit* campo) override;
};
