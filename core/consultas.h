#pragma once
// Parameter queries over the entry lines that reports share. Each returns an open Consulta
// over a prepared statement with its values bound; amounts are INTEGER ten-thousandths.

#include <QDate>
#include <QString>
#include <optional>

#include "basedatos.h"
#include "importe.h"

// Account columns compared as the books compare accounts, by the keys' rule (clave_texto.h):
// without the spaces around the stored text (SQL trim(); a tab or a no-break space is part of
// the account) and without regard to case. Lines taken over from older systems may carry an
// account padded with spaces ("11 "); every book counts them under their account. The
// conditions are written so that an index on the column still serves them: the account's own
// range (where its trailing-space spellings sort) and the few values that start with a space,
// then the trimmed test. `parametro`, `desde` and `hasta` are numbered parameters ("?1"), each
// bound to an account number without spaces around it; an empty bound of a range is open.
QString CondicionCuentaIgual(const QString& columna, const QString& parametro);
QString CondicionCuentaEntre(const QString& columna, const QString& desde, const QString& hasta);

// Columns Cuenta, Saldo (sum of Debe - Haber): one row per account (without surrounding blanks)
// of the AsiReng lines whose account lies between pCuentaD and pCuentaH and whose date lies
// between pFechaD and pFechaH, bounds included; in account order.
Consulta qrySaldoCuenta(BaseDatos& db, const QString& pCuentaD, const QString& pCuentaH,
                        const QDate& pFechaD, const QDate& pFechaH);

// Columns Asiento, TotalDebe, TotalHaber, Diferencia (TotalDebe - TotalHaber): one row per
// entry number between pAsientoD and pAsientoH, bounds included, that has lines; in entry
// order.
Consulta qryTotalDebeHaberByAsiento(BaseDatos& db, long long pAsientoD, long long pAsientoH);

// Columns Fecha, Debe, Haber of every AsiReng line of the account, stored with or without
// blanks around it (no stated order).
Consulta qryAsiRengByCuenta(BaseDatos& db, const QString& pCuenta);

// The fiscal year's dates: EjerFecha1 and EjerFecha2 of the first row of Parametros; an
// invalid date where one is missing, both without a row. Throws ErrorOperacion.
struct FechasEjercicio {
    QDate inicio;
    QDate fin;
};
FechasEjercicio LeerFechasEjercicio(BaseDatos& db);

// A stored amount column (INTEGER ten-thousandths); Null reads as 0.
Importe ImporteDe(const Consulta& q, int i);
// The same keeping Null apart.
std::optional<Importe> ImporteNulable(const Consulta& q, int i);
