#pragma once
// "I.V.A. Ventas": the sales VAT book of a range of entry dates, on the report engine
// ("IvaVenta.Rpt") or as text for the spooler ("ivaventa_matriz.rpt", section "IVA VENTAS" of
// ConfigPrinter.ini). See VentanaLibroIva for the controls and keys.

#include "ventana_libro_iva.h"

class frmInfIvaVentas : public VentanaLibroIva {
    Q_OBJECT
  public:
    explicit frmInfIvaVentas(QWidget* padre = nullptr);
};
