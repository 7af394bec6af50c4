#pragma once
// "I.V.A. Compras": the purchase VAT book of a range of entry dates, on the report engine
// ("IvaComp.Rpt") or as text for the spooler ("ivacomp_matriz.rpt", section "IVA COMPRAS" of
// ConfigPrinter.ini). See VentanaLibroIva for the controls and keys.

#include "ventana_libro_iva.h"

class frmInfIvaCompras : public VentanaLibroIva {
    Q_OBJECT
  public:
    explicit frmInfIvaCompras(QWidget* padre = nullptr);
};
