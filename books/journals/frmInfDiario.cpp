/*
 * Four journal windows that differ only in their name and the TipoDiario given to VentanaDiario;
 * ArmarDiario picks columns, grouping and numbering by that type.
 */
#include "frmInfDiario.h"

frmInfDiario::frmInfDiario(QWidget* padre)
    : VentanaDiario("frmInfDiario", TipoDiario::General, padre) {}

frmInfDiarioResumen::frmInfDiarioResumen(QWidget* padre)
    : VentanaDiario("frmInfDiarioResumen", TipoDiario::Resumen, padre) {}

frmInfDiarioCopiativo::frmInfDiarioCopiativo(QWidget* padre)
    : VentanaDiario("frmInfDiarioCopiativo", TipoDiario::Copiativo, padre) {}

frmInfDiarioResumenCopiativo::frmInfDiarioResumenCopiativo(QWidget* padre)
    : VentanaDiario("frmInfDiarioResumenCopiativo", TipoDiario::ResumenCopiativo, padre) {}
