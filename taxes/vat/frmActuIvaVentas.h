#pragma once
// "Cuentas I.V.A. Ventas": the accounts of the sales VAT set-up (DatosIvaVentas) and their
// rates (TasasIva). See VentanaCuentasIva for the controls and keys.

#include "ventana_cuentas_iva.h"

inline const QString kTituloCuentasIvaVentas = QStringLiteral("Cuentas I.V.A. Ventas");

class frmActuIvaVentas : public VentanaCuentasIva {
    Q_OBJECT
  public:
    explicit frmActuIvaVentas(QWidget* padre = nullptr);
};
