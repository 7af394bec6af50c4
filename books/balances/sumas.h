#pragma once
// The trial balance ("Sumas y Saldos"): the work table Informe in the scratch database, one
// row per account of a range in number order with its balance before the period (SaldoIni),
// the debits and credits of the period, the closing balance and the running totals of the
// four; the inflation-adjustment entry 9999998 is left out of the period and counted in the
// opening balance, which holds every line before the "from" date (also when the "to" date lies
// before it). Lines count under their account without surrounding blanks. One grouped pass
// over AsiReng (its covering index on Cuenta, Fecha, Asiento, Debe, Haber) gives every
// account's three sums.
//
// Money columns (SaldoIni, Debe, Haber, Saldo and the totals) are INTEGER ten-thousandths.

#include <QDate>
#include <QString>
#include <functional>

#include "numeracion.h"

class BaseDatos;

inline const QString kTituloSumas = QStringLiteral("Sumas y Saldos");  // 3093
inline const QString kPlantillaSumas = QStringLiteral("Sumas.Rpt");

struct PedidoSumas {
    QDate desde;      // invalid: no opening balance, the period from the first line
    QDate hasta;      // invalid: the period to the last line
    QString cuentaD;  // trimmed; empty: from the first account
    QString cuentaH;  // trimmed; empty: to the last account
};

// Drops and creates temporal.Informe and fills it; answers the rows written. Throws
// ErrorOperacion.
long long ArmarSumas(BaseDatos& db, const PedidoSumas& pedido);
