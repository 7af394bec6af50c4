#pragma once
// The one place where numbers, amounts, dates and times become text and text becomes values.
// Separators and the short date come from the regional store (regional.h), so a workstation
// whose store is not Argentine reads and shows other texts, as the regional check expects.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>
#include <string>
#include <string_view>

#include "importe.h"

// Number patterns in the classic Format syntax: "0" a digit always shown, "#" a digit shown
// when significant, "." the decimal point, "," (among the integer digits) thousands grouping,
// "%" multiplies by 100, "\x" and "..." literal text; other characters are copied where they
// stand ("00-00000000-0"). Up to three sections "positive;negative;zero"; with one section a
// negative value gets a leading "-" (not when it rounds to zero). The output uses the regional
// decimal and thousands separators and rounds half away from zero on the value's decimal text.
// An empty pattern gives the plain number; "Standard", "Fixed", "Percent" and "Currency" are
// the named patterns. A non-finite double gives "".
QString Formato(double valor, const QString& patron);
QString Formato(const Importe& valor, const QString& patron);

// An amount as shown everywhere: "#,##0.00" ("1.234.567,50", "-12,30", "0,00").
QString FormatoImporte(const Importe& valor);
// An amount as the grids' work tables and the voucher fields keep it: "0.00" ("1234567,50").
QString FormatoImporteSinMiles(const Importe& valor);

// Dates and times in the classic Format syntax: d dd ddd dddd, m mm mmm mmmm (Spanish names),
// yy yyyy, y (day of the year), ddddd (regional short date), h hh, n nn, s ss; "mm" right after
// an hour or right before seconds is minutes. "/" and ":" are copied; "\x" and "..." are text.
QString FormatoFecha(const QDate& fecha, const QString& patron = QStringLiteral("dd/mm/yyyy"));
QString FormatoFecha(const QDateTime& momento, const QString& patron);

// For the reports that read and write straight through SentenciaPreparada (UTF-8 views):
// the date of a stored text ("yyyy-mm-dd…") as FormatoFecha prints it, appended to `destino`
// (nothing when it is not a date).
void AgregarFechaInforme(std::string& destino, std::string_view guardada);
QString FormatoHora(const QTime& hora, const QString& patron = QStringLiteral("hh:mm:ss"));
// Elapsed seconds; hours are not wrapped at 24.
QString FormatoHora(long long segundos, const QString& patron = QStringLiteral("hh:mm:ss"));

// Dates with the regional short and long date patterns.
QString FechaCorta(const QDate& fecha);
QString FechaLarga(const QDate& fecha);

// The leading number of a text, as BASIC's Val but regional: blanks anywhere are skipped, the
// regional thousands separator is skipped, the regional decimal separator ends the integer
// digits, an exponent ("E", "D") is read. Reading stops at the first other character; no
// number gives 0. "12abc" -> 12, "" -> 0, "  7" -> 7.
double Val(const QString& texto);

// Strict reading of a whole text as a number in the regional format: blanks around it, one
// sign before or after ("-125", "125-"), digits with thousands separators only in groups of
// three ("1.234.567" but not "1.5" nor "12.34"), then optionally the decimal separator and
// digits (",5" and "5," are numbers). No exponent, no currency symbol.
std::optional<double> LeerNumero(const QString& texto);
bool EsNumerico(const QString& texto);
// LeerNumero, with 0 for a text that is not a number.
double CDbl(const QString& texto);

// As LeerNumero, exactly: digits past the fourth decimal are rounded half away from zero.
// Not a number, or out of range, gives nothing.
std::optional<Importe> LeerImporte(const QString& texto);

// A typed date, day first: "dd/mm/yyyy" or "d/m/yyyy" with a four-digit year and blanks around
// it allowed. Anything else, an impossible date or the empty mask "  /  /    " gives a null
// QDate.
QDate LeerFecha(const QString& texto);
bool EsFecha(const QString& texto);

// A voucher's point of sale and number as the reports print them: "0000-00000015", the
// number's absolute value; a Null part prints as zeros.
QString NumeroComprobante(const QVariant& boca, const QVariant& numero);
// A whole number zero-padded to `ancho` (at most 64) as QString("%1").arg(valor, ancho, 10,
// '0') gives it, written by hand.
QString EnteroConCeros(long long valor, int ancho);
