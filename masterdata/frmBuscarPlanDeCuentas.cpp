/*
 * Supplies the shared account tree window with the table, title and size for the full chart; its
 * two constructors differ only in taking the filter from gParamIntercambio or from the caller.
 */
#include "frmBuscarPlanDeCuentas.h"

#include "globales.h"

namespace {
const VentanaArbolCuentas::Estilo kEstilo{
    TablaPlan::Cuentas, QStringLiteral("Plan de Cuentas"), 7560, 5985, false, true};
}  // namespace

frmBuscarPlanDeCuentas::frmBuscarPlanDeCuentas(QWidget* padre)
    : VentanaArbolCuentas(kEstilo, FiltroCuentas::DesdeTexto(gParamIntercambio), padre) {
    setObjectName(QStringLiteral("frmBuscarPlanDeCuentas"));
}

frmBuscarPlanDeCuentas::frmBuscarPlanDeCuentas(const FiltroCuentas& filtro, QWidget* padre)
    : VentanaArbolCuentas(kEstilo, filtro, padre) {
    setObjectName(QStringLiteral("frmBuscarPlanDeCuentas"));
}
