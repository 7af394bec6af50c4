/*
 * Configures the shared listing window for suppliers: table, title, empty-range message, progress
 * text and the two report templates.
 */
#include "frmInfProveedores.h"

frmInfProveedores::frmInfProveedores(QWidget* padre)
    : VentanaListadoPartes(TablaPartes::Proveedores, kTituloProveedores, kMsgSinProveedores,
                           QStringLiteral("Procesando Proveedor "), QStringLiteral("Proveed1.Rpt"),
                           QStringLiteral("Proveed2.Rpt"), padre) {
    setObjectName(QStringLiteral("frmInfProveedores"));
}
