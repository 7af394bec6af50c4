/*
 * Configures the shared VAT book window for sales, with its printer caption and the note on
 * customers whose CUIT does not show.
 */
#include "frmInfIvaVentas.h"

frmInfIvaVentas::frmInfIvaVentas(QWidget* padre)
    : VentanaLibroIva(LibroIva::Ventas, QStringLiteral("Imprimir en Impresora Matricial"),
                      QStringLiteral("Si no visualiza el CUIT del cliente, verifique que en la "
                                     "definicion del la cuenta del cliente el Tipo sea "
                                     "'Cliente'"),
                      padre) {
    setObjectName(QStringLiteral("frmInfIvaVentas"));
}
