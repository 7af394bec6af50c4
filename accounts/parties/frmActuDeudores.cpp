/*
 * Sets up the shared party window for customers, without extra fields.
 */
#include "frmActuDeudores.h"

frmActuDeudores::frmActuDeudores(QWidget* padre)
    : VentanaParte(TablaPartes::Deudores, kTituloDeudores, padre) {
    setObjectName(QStringLiteral("frmActuDeudores"));
    Completar(nullptr, {});
}
