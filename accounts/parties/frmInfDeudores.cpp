/*
 * Configures the shared listing window for customers: table, title, empty-range message, progress
 * text and the two report templates.
 */
#include "frmInfDeudores.h"

frmInfDeudores::frmInfDeudores(QWidget* padre)
    : VentanaListadoPartes(TablaPartes::Deudores, kTituloDeudores, kMsgSinDeudores,
                           QStringLiteral("Procesando Deudor "), QStringLiteral("Deudor1.Rpt"),
                           QStringLiteral("Deudor2.Rpt"), padre) {
    setObjectName(QStringLiteral("frmInfDeudores"));
}
