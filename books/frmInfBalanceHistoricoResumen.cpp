/*
 * Adapts the frmInfBalanceHistorico window to the summarised balance by supplying its title,
 * account search form, calculation and printed headings.
 */
#include "frmInfBalanceHistoricoResumen.h"

#include <QCheckBox>

#include "basedatos.h"

frmInfBalanceHistoricoResumen::frmInfBalanceHistoricoResumen(QWidget* padre)
    : frmInfBalanceHistorico("frmInfBalanceHistoricoResumen", kTituloBalanceResumido, padre) {}

QString frmInfBalanceHistoricoResumen::FormularioCuentas() const {
    return QStringLiteral("frmBuscarPlanDeCuentasReflejo");
}

// Db() is tested first because the next line dereferences it; a null one answers Abandonado with
// nothing built.
FinBalance frmInfBalanceHistoricoResumen::Armar(const Periodo& periodo) {
    if (!Db()) return FinBalance::Abandonado;
    return ArmarBalanceResumido(*Db(), periodo, Rango(), Avisos());
}

void frmInfBalanceHistoricoResumen::Imprimir(const QString& fechas) {
    ImprimirBalanceControl(
        Titulo(), Plantilla(),
        {fechas, QStringLiteral("BALANCE HISTÓRICO"), QStringLiteral("RESUMEN"), QString()});
}
