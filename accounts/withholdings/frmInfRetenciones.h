#pragma once
// "Retenciones a las Ganancias": the withholdings listing's window on the report-window frame:
// an account range (either bound may be left open; the lookup offers the whole chart), the
// month and the year (empty: the current year). The report is shown also when nothing is
// listed.
//
// Controls (objectName): medCuentaD, lblCuentaD, medCuentaH, lblCuentaH, cboMes, medYear;
// Agrega with cmdBotones_0 and cmdBotones_1, cmdCancelPrn "Cancelar impresión", Estado.

#include "listado_retenciones.h"
#include "ventana_informe_ctacte.h"

class QComboBox;

class frmInfRetenciones : public VentanaInformeCtaCte {
    Q_OBJECT
  public:
    explicit frmInfRetenciones(QWidget* padre = nullptr);

    PedidoRetenciones Pedido() const;
    // Leaving the year: four digits, or the current year for an empty or zero value.
    void FormatearAnio();

    QLineEdit* medCuentaD = nullptr;
    QLineEdit* medCuentaH = nullptr;
    QLabel* lblCuentaD = nullptr;
    QLabel* lblCuentaH = nullptr;
    QComboBox* cboMes = nullptr;
    QLineEdit* medYear = nullptr;

  protected:
    bool Generar() override;
    bool Tecla(QWidget* origen, QKeyEvent* tecla) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
