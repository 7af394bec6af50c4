/*
 * Names the sales window, then has the shared base prepare it.
 */
#include "frmActuIvaVentas.h"

frmActuIvaVentas::frmActuIvaVentas(QWidget* padre)
    : VentanaCuentasIva(LibroIva::Ventas, kTituloCuentasIvaVentas, padre) {
    setObjectName(QStringLiteral("frmActuIvaVentas"));
    Preparar();
}
