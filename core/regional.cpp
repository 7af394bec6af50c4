/*
 * Supplies the regional formats by laying the user's stored values over those of the system
 * locale. The result is built on first use and kept in gCache; writing a value or calling
 * RecargarConfiguracionRegional drops it, and the next read builds it again.
 */
#include "regional.h"

#include <QLocale>
#include <QSettings>
#include <array>
#include <optional>
#include <utility>

#include "configuracion.h"

namespace {

const QString kGrupo = QStringLiteral("Configuracion regional");

std::optional<ConfiguracionRegional> gCache;

// Setting name and member, in writing order.
using Miembro = QString ConfiguracionRegional::*;
// This one table drives reading, writing and the check for known names, so a new setting needs its
// member and one entry here.
const std::array<std::pair<const QString*, Miembro>, 8> kCampos{{
    {&kRegionalFechaCorta, &ConfiguracionRegional::fechaCorta},
    {&kRegionalFechaLarga, &ConfiguracionRegional::fechaLarga},
    {&kRegionalSeparadorDecimal, &ConfiguracionRegional::separadorDecimal},
    {&kRegionalSeparadorMiles, &ConfiguracionRegional::separadorMiles},
    {&kRegionalFormatoHora, &ConfiguracionRegional::formatoHora},
    {&kRegionalSeparadorDecimalMoneda, &ConfiguracionRegional::separadorDecimalMoneda},
    {&kRegionalSeparadorMilesMoneda, &ConfiguracionRegional::separadorMilesMoneda},
    {&kRegionalSimboloMoneda, &ConfiguracionRegional::simboloMoneda},
}};

// QSettings can be neither copied nor moved; returning the unnamed object relies on C++17 building
// it directly in the caller.
QSettings Ajustes() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, kOrganizacionConfiguracion,
                     kAplicacionConfiguracion);
}

ConfiguracionRegional ConfiguracionDelSistema() {
    const QLocale l = QLocale::system();
    ConfiguracionRegional c;
    c.fechaCorta = l.dateFormat(QLocale::ShortFormat);
    c.fechaLarga = l.dateFormat(QLocale::LongFormat);
    c.separadorDecimal = l.decimalPoint();
    c.separadorMiles = l.groupSeparator();
    c.formatoHora = l.timeFormat(QLocale::LongFormat);
    // The system locale has no separate currency separators; the number ones stand in.
    c.separadorDecimalMoneda = c.separadorDecimal;
    c.separadorMilesMoneda = c.separadorMiles;
    c.simboloMoneda = l.currencySymbol();
    return c;
}

}  // namespace

// The reference lasts only until the cache is dropped. Code that keeps values across a write
// should take the copy from LeerConfiguracionRegional.
const ConfiguracionRegional& ConfiguracionRegionalVigente() {
    if (!gCache) {
        ConfiguracionRegional c = ConfiguracionDelSistema();
        QSettings s = Ajustes();
        s.beginGroup(kGrupo);
        for (const auto& [clave, miembro] : kCampos) {
            const QVariant v = s.value(*clave);
            // Only an absent setting keeps the system's value; a stored empty text still replaces
            // it.
            if (v.isValid()) c.*miembro = v.toString();
        }
        gCache = c;
    }
    return *gCache;
}

ConfiguracionRegional LeerConfiguracionRegional() {
    return ConfiguracionRegionalVigente();
}

void RecargarConfiguracionRegional() {
    gCache.reset();
}

bool EscribirValorRegional(const QString& clave, const QString& valor) {
    // The cache goes first, so even a rejected or failed write makes the next read start afresh.
    gCache.reset();
    bool conocida = false;
    for (const auto& campo : kCampos) conocida = conocida || *campo.first == clave;
    if (!conocida) return false;
    QSettings s = Ajustes();
    s.beginGroup(kGrupo);
    s.setValue(clave, valor);
    s.endGroup();
    // Forces the write now, so that status reports a file error here.
    s.sync();
    return s.status() == QSettings::NoError;
}

bool EscribirConfiguracionRegional(const ConfiguracionRegional& c) {
    for (const auto& [clave, miembro] : kCampos) {
        // Stops at the first failure; the values written before it stay stored.
        if (!EscribirValorRegional(*clave, c.*miembro)) return false;
    }
    return true;
}

ConfiguracionRegional ConfiguracionArgentina() {
    ConfiguracionRegional c;
    c.fechaCorta = QStringLiteral("dd/MM/yyyy");
    // The quoted parts are literal text, giving for example "lunes, 3 de marzo de 2025" in a
    // Spanish locale.
    c.fechaLarga = QStringLiteral("dddd, d' de 'MMMM' de 'yyyy");
    c.separadorDecimal = QStringLiteral(",");
    c.separadorMiles = QStringLiteral(".");
    c.formatoHora = QStringLiteral("HH:mm:ss");
    c.separadorDecimalMoneda = QStringLiteral(",");
    c.separadorMilesMoneda = QStringLiteral(".");
    c.simboloMoneda = QStringLiteral("$");
    return c;
}
