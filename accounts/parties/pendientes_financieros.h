#pragma once
// The pending financial allocation ("Pendientes de Aplicación Financiera"): per financial
// account (kind '1'), the current-account receipts (FonCabeza) and the cash-voucher lines
// (FonMovCon, when the year file has that table) of a period whose allocation in FonFinan does
// not reach their amount, with the amount still unallocated. Written into the work tables
// Informe2 (as gathered) and Informe (ordered by account, date, operation, type and number).

#include <QDate>
#include <QString>

#include "informe_ctacte.h"

class BaseDatos;

inline const QString kTituloPendApli = QStringLiteral("Pendientes de Aplicación Financiera");
inline const QString kPlantillaPendApli = QStringLiteral("SinApli.Rpt");
inline const QString kTablaCuentasPendApli = QStringLiteral("PendApli_CuenTmp");

struct PedidoPendientes {
    int operacion = 0;            // 0 collections and payments, 1 collections, 2 payments
    QDate desde, hasta;           // both included; an invalid bound is open
    bool soloSinAplicar = false;  // only vouchers with nothing allocated
};

// Compares amounts rounded to two decimals: a receipt's ImpDisp (a cash line's Total) against
// the absolute value of the sum of its allocation rows (receipts: Origen 0 with its operation
// and number; cash lines: Origen 1 with its own entry, operation and number). Transfers never
// count. SinMovimientos when neither a receipt nor a cash line falls in the period. Throws
// ErrorOperacion.
FinInformeCtaCte ArmarPendientesAplicacionFinanciera(BaseDatos& db, const PedidoPendientes& p,
                                                     const AvanceInforme& avance);
