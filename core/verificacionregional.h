#pragma once
// Check and repair of the regional settings the program formats and parses with (dates
// dd/mm/yyyy, decimal comma and thousands point). The load checks them at every start; when
// they differ it writes the Argentine values into the program's regional store and ends.

#include <QDate>
#include <QString>

// Text the load starts the repair with (it is never shown).
inline const QString kErrorRegionalInicial =
    QStringLiteral("No se pudo cambiar la configuración regional del sistema operativo");

// True when the stored settings give dates as dd/mm/yyyy and amounts as "1.521,28". When they
// do not and `mostrarExplicacion` is set, an exclamation message says what to change. `hoy`
// is the date the date test formats (today by default).
bool VerificarConfiguracionRegional(bool mostrarExplicacion,
                                    const QDate& hoy = QDate::currentDate());

// Writes the eight Argentine values in order and reads back the four separators. A failing
// write puts its own text into `error` (a later failure replacing an earlier one). True only
// when every separator reads back as written and `error` is empty on return.
bool FijarConfiguracionRegional(QString& error);

// The explanation texts of the check (shown together with the common middle part).
QString ExplicacionRegionalFecha();
QString ExplicacionRegionalNumero();
