/*
 * Sets up the shared account tree window for the summarised chart, taking its filter from the
 * caller or from the text in gParamIntercambio.
 */
#include "frmBuscarPlanDeCuentasReflejo.h"

#include "globales.h"

namespace {
const VentanaArbolCuentas::Estilo kEstilo{
    TablaPlan::Resumen, QStringLiteral("Plan de Cuentas Resumido"), 7575, 5775, true, false};

// The summarised chart has no kinds: only the whole chart can be asked for.
std::optional<FiltroCuentas> FiltroResumen(const QString& texto) {
    // Text of blanks only gives a default filter. Other text gives nullopt, which reaches the base
    // constructor in place of a filter.
    if (texto.trimmed().isEmpty()) return FiltroCuentas{};
    return std::nullopt;
}
}  // namespace

frmBuscarPlanDeCuentasReflejo::frmBuscarPlanDeCuentasReflejo(QWidget* padre)
    : VentanaArbolCuentas(kEstilo, FiltroResumen(gParamIntercambio), padre) {
    setObjectName(QStringLiteral("frmBuscarPlanDeCuentasReflejo"));
}

frmBuscarPlanDeCuentasReflejo::frmBuscarPlanDeCuentasReflejo(const FiltroCuentas& filtro,
                                                             QWidget* padre)
    : VentanaArbolCuentas(kEstilo, filtro, padre) {
    setObjectName(QStringLiteral("frmBuscarPlanDeCuentasReflejo"));
}
