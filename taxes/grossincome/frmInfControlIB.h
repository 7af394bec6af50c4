#pragma once
// "Control de Ingresos Brutos": lists, for a month and year typed, every entry whose voucher
// type counts for gross income with its gross-income amount under Art. 2 or Art. 13, on the
// report control's preview (ContrIB.Rpt). While the list is built only "CANCELAR" works.

#include "ventanames.h"

class QFrame;

class frmInfControlIB : public VentanaMesIB {
    Q_OBJECT
  public:
    explicit frmInfControlIB(QWidget* padre = nullptr);

    // cmdBotones(0): builds Informe and prints it. False when the month or year was refused,
    // the month has no entries, or the build was cancelled (by CANCELAR or at a retry prompt).
    bool ArmarControlIB();

    QFrame* Agrega;  // holds cmdBotones

  protected:
    QWidget* SiguienteEnter(QWidget* origen) override;
};
