#pragma once
// Exchange rates of the company's five currencies (`Cotizaciones`, one row per date).

#include <QDate>
#include <optional>

class BaseDatos;

// The rate of currency `moneda` (1 to 5) on a date: the rate of the latest row dated on or
// before it; 1 when there is none, when that rate is empty or 0, or when `moneda` is out of
// range. Reads gDbEjercicio; a database failure goes through the retry rule and gives 1
// when cancelled.
double CotizacionDelDia(int moneda, const QDate& fecha);
// The same on a given database; throws ErrorOperacion.
double CotizacionDelDia(BaseDatos& db, int moneda, const QDate& fecha);
// The usable rate behind CotizacionDelDia: nullopt where it gives 1 for want of a rate.
std::optional<double> CotizacionHallada(BaseDatos& db, int moneda, const QDate& fecha);

#include <QString>
#include <array>
#include <optional>
#include <vector>

// One row of the table as the rates grid shows it; `id` is the row's rowid.
struct FilaCotizacion {
    long long id = 0;
    QDate fecha;
    std::array<std::optional<double>, 5> tasas;  // nullopt: empty
};

inline const QString kMsgFechaCotizacionInvalida = QStringLiteral("Fecha inválida");
inline const QString kMsgCotizacionInvalida = QStringLiteral("Cotización inválida");
// Followed by the date, dd/mm/yyyy.
inline const QString kMsgFechaCotizacionRepetida =
    QStringLiteral("Ya existe una cotización cargada para el día ");

// Deletes every row whose date is empty or not a date; returns how many. Throws.
int BorrarCotizacionesSinFecha(BaseDatos& db);
// Every row in date order. Throws.
std::vector<FilaCotizacion> LeerCotizaciones(BaseDatos& db);
// True when another row (not `excepto`) has that date. Throws.
bool ExisteCotizacion(BaseDatos& db, const QDate& fecha, long long excepto = 0);
// Adds a row; returns its id. Throws (a date that already has a row too).
long long AgregarCotizacion(BaseDatos& db, const FilaCotizacion& fila);
// Rewrites the row with the id; false when it no longer exists. Throws.
bool ActualizarCotizacion(BaseDatos& db, const FilaCotizacion& fila);
void BorrarCotizacion(BaseDatos& db, long long id);
