/*
 * Turns the historical sheet's window into the summarised one by overriding the account lookup,
 * the build and the output; reading the period and moving the build to the worker stay in the
 * base.
 */
#include "frmInfBalanceHistoricoResumen.h"

#include <QCheckBox>

#include "basedatos.h"

frmInfBalanceHistoricoResumen::frmInfBalanceHistoricoResumen(QWidget* padre)
    : frmInfBalanceHistorico("frmInfBalanceHistoricoResumen", kTituloBalanceResumido, padre) {}

QString frmInfBalanceHistoricoResumen::FormularioCuentas() const {
    return QStringLiteral("frmBuscarPlanDeCuentasReflejo");
}

// Called on the worker through ArmarEnHilo, so it should not touch the controls.
FinBalance frmInfBalanceHistoricoResumen::Armar(const Periodo& periodo, const RangoCuentas& rango) {
    if (!Db()) return FinBalance::Abandonado;
    return ArmarBalanceResumido(*Db(), periodo, rango, Avisos());
}

bool frmInfBalanceHistoricoResumen::Imprimir(const QString& fechas) {
    return ImprimirBalanceControl(
        Titulo(), Plantilla(),
        {fechas, QStringLiteral("BALANCE HISTÓRICO"), QStringLiteral("RESUMEN"), QString()});
}
