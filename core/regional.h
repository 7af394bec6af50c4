#pragma once
// The program's own regional settings, kept per user in place of the operating system's. Every
// format and parse of the program reads them (formato.h). A value never written takes the
// system locale's.

#include <QString>

struct ConfiguracionRegional {
    QString fechaCorta;  // date pattern in locale syntax, "dd/MM/yyyy"
    QString fechaLarga;  // "dddd, d' de 'MMMM' de 'yyyy"
    QString separadorDecimal;
    QString separadorMiles;
    QString formatoHora;  // "HH:mm:ss"
    QString separadorDecimalMoneda;
    QString separadorMilesMoneda;
    QString simboloMoneda;

    bool operator==(const ConfiguracionRegional&) const = default;
};

// Setting names, in the order the repair writes them.
inline const QString kRegionalFechaCorta = QStringLiteral("FechaCorta");
inline const QString kRegionalFechaLarga = QStringLiteral("FechaLarga");
inline const QString kRegionalSeparadorDecimal = QStringLiteral("SeparadorDecimal");
inline const QString kRegionalSeparadorMiles = QStringLiteral("SeparadorMiles");
inline const QString kRegionalFormatoHora = QStringLiteral("FormatoHora");
inline const QString kRegionalSeparadorDecimalMoneda = QStringLiteral("SeparadorDecimalMoneda");
inline const QString kRegionalSeparadorMilesMoneda = QStringLiteral("SeparadorMilesMoneda");
inline const QString kRegionalSimboloMoneda = QStringLiteral("SimboloMoneda");

// The stored settings, read once and then kept in memory.
ConfiguracionRegional LeerConfiguracionRegional();
// The kept settings themselves, without a copy (numbers read many times over in a save): valid
// until they are reloaded or written.
const ConfiguracionRegional& ConfiguracionRegionalVigente();

// Drops the kept copy so the next read sees the stored values (tests, or after an outside
// change of the settings file).
void RecargarConfiguracionRegional();

// Writes one value and flushes it to disk. False for an unknown name or when the settings file
// cannot be written. The kept copy is dropped either way.
bool EscribirValorRegional(const QString& clave, const QString& valor);

// Writes the eight values in the order above; false at the first one that fails (the values
// before it stay written).
bool EscribirConfiguracionRegional(const ConfiguracionRegional& c);

// The values Tallyra needs: Spanish as used in Argentina.
ConfiguracionRegional ConfiguracionArgentina();
