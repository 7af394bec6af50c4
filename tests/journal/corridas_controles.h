#pragma once
// The runs of the control reports of the entries and the treasury and of the listing of carried
// vouchers as a user makes them (corridas_informe.h): each window by its registered name, with
// the ranges it shows at load.

#include <vector>

#include "corridas_informe.h"

// About `total` entries: VAT vouchers with gross-income data, current-account invoices and
// receipts with their treasury rows, cash vouchers, and vouchers carried from earlier years.
inline OpcionesGenerador OpcionesControles(int total) {
    OpcionesGenerador o;
    o.facturas = total / 20;
    o.recibos = total / 20;
    o.aplicaciones = 3 * o.facturas;
    o.transportados = total / 15;
    o.comprobantesContado = total / 40;
    o.asientos = total - o.facturas - o.recibos - 3 * o.comprobantesContado;
    o.comprobantesIva = true;
    o.ingresosBrutos = true;
    o.cuentasCorrientes = true;
    o.recibosCtaCte = true;
    return o;
}

inline const std::vector<CorridaInforme> kCorridasControles = {
    {"ControlIva", "frmInfControlAsientosIVA", {}},
    {"ControlIngresosBrutos", "frmInfControlAsientosIB", {}},
    {"ControlBalanceo", "frmInfControlBalanceo", {}},
    {"ControlCuentas", "frmInfControlAsientosCuenta", {}},
    {"ControlComprobantes", "frmInfControlComp", {}},
    {"ControlAsientosAutomaticos", "frmInfControlAsientos", {}},
    {"MovimientosRegistrados", "frmInfMovRegis", {}},
    {"Transportados", "frmInfCompTransportados", {}},
};
