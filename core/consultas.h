#pragma once
// Parameter queries over the entry lines that reports share. Each returns an open Consulta
// over a prepared statement with its values bound; amounts are INTEGER ten-thousandths.

#include <QDate>
#include <QString>

#include "basedatos.h"

// Columns Cuenta, Saldo (sum of Debe - Haber): one row per account of the AsiReng lines whose
// account lies between pCuentaD and pCuentaH and whose date lies between pFechaD and pFechaH,
// bounds included; in account order.
Consulta qrySaldoCuenta(BaseDatos& db, const QString& pCuentaD, const QString& pCuentaH,
                        const QDate& pFechaD, const QDate& pFechaH);

// Columns Asiento, TotalDebe, TotalHaber, Diferencia (TotalDebe - TotalHaber): one row per
// entry number between pAsientoD and pAsientoH, bounds included, that has lines; in entry
// order.
Consulta qryTotalDebeHaberByAsiento(BaseDatos& db, long long pAsientoD, long long pAsientoH);

// Columns Fecha, Debe, Haber of every AsiReng line of the account (no stated order).
Consulta qryAsiRengByCuenta(BaseDatos& db, const QString& pCuenta);
