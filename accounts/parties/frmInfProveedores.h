#pragma once
// Supplier listing: the accounts of kinds 2 and 4 with their Proveedores data, through
// Proveed1.Rpt (by account number) or Proveed2.Rpt (by name).

#include "ventanalistadopartes.h"

inline const QString kMsgSinProveedores =
    QStringLiteral("No hay proveedores entre esos rangos");  // 3188

class frmInfProveedores : public VentanaListadoPartes {
    Q_OBJECT
  public:
    explicit frmInfProveedores(QWidget* padre = nullptr);
};
