#pragma once
// The income-tax withholding of a supplier's payments for one month: what the month's payments
// owe under a regime, before what was already withheld is taken off (the dialog does that).
//
// The payments counted are the applying vouchers dated in the month (month and year) that
// settled the supplier's vouchers of this year or vouchers carried from earlier years, each
// payment once; the VAT of the supplier's vouchers they hit and that are fully applied is taken
// off, the unapplied remainder of the month's payment vouchers added and the regime's monthly
// minimum subtracted. The regime's scale for the supplier's kind wins over its rate.
//
// Routines read the database when they run and throw ErrorOperacion on failure (an earlier
// year whose database cannot be opened included). A computation reads the year in one read
// transaction (none is opened inside the caller's own), each table in one statement, and opens
// each earlier year it needs once, for one read of its vouchers. Nothing here shows a message
// but the retry rule's: an earlier year that another workstation holds is opened and read under
// it, and its Cancel throws the error marked `cancelado`.

#include <QDate>
#include <QString>

#include "importe.h"

class BaseDatos;

// The supplier's kinds: 1 registered (the regime's `Insc` rate, scale rows INSNOINS 1), 2 not
// registered (`NoInsc`, INSNOINS 2).
inline constexpr int kInscripto = 1;
inline constexpr int kNoInscripto = 2;

// The withholding owed for the month of `fecha` by the payments to `cuenta`, under `regimen`
// and for the supplier's kind; never negative. Earlier years' databases are found through the
// routes database and opened read-only with the installation's password.
Importe CalcularRetencionGanancias(BaseDatos& db, const QDate& fecha, const QString& cuenta,
                                   const QString& regimen, int tipo);
Importe CalcularRetencionGanancias(const QDate& fecha, const QString& cuenta,
                                   const QString& regimen, int tipo);  // on gDbEjercicio

// The base of that computation (payments less VAT plus the unapplied remainder, less the
// regime's minimum); may be negative.
Importe BaseRetencionGanancias(BaseDatos& db, const QDate& fecha, const QString& cuenta,
                               const QString& regimen);

// What the regime's rate or scale gives for a base (0 when nothing applies; never negative).
Importe RetencionSobreBase(BaseDatos& db, const Importe& base, const QString& regimen, int tipo);

// What the archive already holds for the supplier in the month (month and year) of `fecha`,
// whatever the rows' ANULADO mark.
Importe RetenidoEnMes(BaseDatos& db, const QString& cuenta, const QDate& fecha);

// The 'yyyy-mm' text that the month's dates begin with.
QString PrefijoMes(const QDate& fecha);
