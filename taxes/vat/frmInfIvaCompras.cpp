/*
 * Configures the shared VAT book window for purchases, with its printer caption and the note on
 * suppliers whose CUIT does not show.
 */
#include "frmInfIvaCompras.h"

frmInfIvaCompras::frmInfIvaCompras(QWidget* padre)
    : VentanaLibroIva(LibroIva::Compras, QStringLiteral("Imprimir en Impresora Matricial"),
                      QStringLiteral("Si no visualiza el CUIT del proveedor, verifique que en la "
                                     "definicion del la cuenta del proveedor el Tipo sea "
                                     "'Proveedor'"),
                      padre) {
    setObjectName(QStringLiteral("frmInfIvaCompras"));
}
