#pragma once
// Customer listing: the accounts of kinds 3 and 4 with their Deudores data, through Deudor1.Rpt
// (by account number) or Deudor2.Rpt (by name).

#include "ventanalistadopartes.h"

inline const QString kMsgSinDeudores = QStringLiteral("No hay deudores entre esos rangos");

class frmInfDeudores : public VentanaListadoPartes {
    Q_OBJECT
  public:
    explicit frmInfDeudores(QWidget* padre = nullptr);
};
