#pragma once
// "Deudores": the contact and tax data of customer accounts (table Deudores). The account
// lookup offers the accounts of kinds 3, 4 and 9. Enter in an empty account number stays there.

#include "ventanaparte.h"

class frmActuDeudores : public VentanaParte {
    Q_OBJECT
  public:
    explicit frmActuDeudores(QWidget* padre = nullptr);
};
