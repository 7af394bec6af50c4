#pragma once
// Monthly inflation indices (`Indices`, one row per calendar year).

#include <QDate>

class BaseDatos;

// Indices are stored and read with four decimals, like the currency values they were kept as
// (halves to the even digit): a typed 132,00049 is 132,0005.
double IndiceCuatroDecimales(double valor);

// The index of month `mes` (1 to 12) of year `anio`: 1 when the year has no row, when the
// month lies outside 1 to 12 or when its value is empty. Reads gDbEjercicio; a cancelled
// retry prompt gives 1.
double IndiceMes(int anio, int mes);
// The index of the date's month in the row of the date's year: 1 when that value is empty,
// 0 when the year has no row (callers treat 0 as 1). Reads gDbEjercicio; a cancelled retry
// prompt gives 0.
double IndiceFecha(const QDate& fecha);
// The same on a given database; both throw ErrorOperacion.
double IndiceMes(BaseDatos& db, int anio, int mes);
double IndiceFecha(BaseDatos& db, const QDate& fecha);

#include <QString>
#include <array>
#include <optional>

// The twelve months of a year's row, January first; an empty value is nullopt.
using ValoresIndices = std::array<std::optional<double>, 12>;
// The year's row; nullopt when there is none. Throws ErrorOperacion.
std::optional<ValoresIndices> LeerIndices(BaseDatos& db, int anio);
// Writes the year's row: a new row (`alta`) or the existing one. False, with nothing written,
// when the existing row was deleted meanwhile. Throws ErrorOperacion (a duplicate year too).
bool GrabarIndices(BaseDatos& db, int anio, const std::array<double, 12>& valores, bool alta);
void BorrarIndices(BaseDatos& db, int anio);
// A typed year as a four-digit year: its leading number read as the year of a date, so that
// 2005 stays 2005, 5 gives 2005, 99 gives 1999 and no number gives 2000.
int AnioTipeado(const QString& texto);
