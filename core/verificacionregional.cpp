/*
 * Tests the regional settings by formatting and parsing sample values, and writes the Argentine
 * ones when asked. VerificarConfiguracionRegional runs the date test and then the number test,
 * stopping at the first failure. FijarConfiguracionRegional writes the values, reloads them and
 * compares the separators it reads back. Neither calls the other, so the caller decides when to
 * repair and when to check again.
 */
#include "verificacionregional.h"

#include <array>
#include <utility>

#include "formato.h"
#include "mensajes.h"
#include "regional.h"

namespace {

// Ends in the middle of a sentence, with a space: each explanation has to continue with the name
// of the tab.
const QString kMedio = QStringLiteral(
    "Dirigirse al botón 'Inicio', 'Configuración', 'Panel de Control', 'Configuración "
    "regional'. En la solapa 'Configuración regional' elegir 'Español (Argentina)'; en la "
    "solapa ");

// A date whose day and month are both below 10 and differ, so that a short date without
// leading zeros, or with the month first, cannot pass on any day of the year.
const QDate kFechaPrueba(2001, 2, 3);

// Accepts ASCII digits only, whereas QChar::isDigit also takes those of other scripts.
bool EsDigito(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool PruebaFecha(const QDate& hoy) {
    const QString corta = FechaCorta(hoy);
    if (corta.size() != 10 || !corta.contains(u'/')) return false;
    // dd/mm/yyyy read back with the workstation's short date and shown again must start with
    // a two-digit day.
    const QString texto = FormatoFecha(hoy, QStringLiteral("dd/mm/yyyy"));
    // A pattern with the month first makes 25/12/2024 an invalid date, as there is no month 25. On
    // 03/02/2001 it reads 2 March and shows 03/02/2001 again, which passes the digit test; the
    // fixed date below catches that case, since 3 February comes out as 02/03/2001.
    const QDate leida = QDate::fromString(texto, LeerConfiguracionRegional().fechaCorta);
    const QString otra = FechaCorta(leida);
    if (otra.size() < 2 || !EsDigito(otra[0]) || !EsDigito(otra[1])) return false;
    // The short date must show every date day first with leading zeros, not only today's.
    return FechaCorta(kFechaPrueba) == FormatoFecha(kFechaPrueba, QStringLiteral("dd/mm/yyyy"));
}

// One comparison covers parsing with a decimal comma and both separators on output. In the mask
// the comma marks thousands and the point decimals, the reverse of the expected text.
bool PruebaNumero() {
    return Formato(CDbl(QStringLiteral("1521,28")), QStringLiteral("####,##0.00")) ==
           QStringLiteral("1.521,28");
}

}  // namespace

QString ExplicacionRegionalFecha() {
    return QStringLiteral(
               "El formato de la fecha configurado en Windows es diferente a la que requiere "
               "esta aplicación para funcionar correctamente. ") +
           kMedio +
           QStringLiteral(
               "'Fecha' en el campo 'Formato de fecha corta' elegir el valor dd/MM/yyyy o el "
               "valor dd/MM/yyyy. Y luego volver a ejecutar este software.");
}

QString ExplicacionRegionalNumero() {
    return QStringLiteral(
               "El formato de los números configurado en Windows es diferente a la que requiere "
               "esta aplicación para funcionar correctamente. ") +
           kMedio +
           QStringLiteral(
               "'Números' en el campo 'Signo decimal' colocar una coma (,) y en el campo "
               "'Separador de miles' colocar un punto (.) y luego volver a ejecutar este "
               "software.");
}

// With both settings wrong only the date is explained; the number message can appear once the date
// passes.
bool VerificarConfiguracionRegional(bool mostrarExplicacion, const QDate& hoy) {
    if (!PruebaFecha(hoy)) {
        if (mostrarExplicacion) MsgExclamacion(ExplicacionRegionalFecha());
        return false;
    }
    if (!PruebaNumero()) {
        if (mostrarExplicacion) MsgExclamacion(ExplicacionRegionalNumero());
        return false;
    }
    return true;
}

// `error` is not cleared here, so text already in it makes the result false even when every write
// succeeds.
bool FijarConfiguracionRegional(QString& error) {
    const ConfiguracionRegional ar = ConfiguracionArgentina();
    // Each entry holds the address of a setting's name, the value to write and the text for a
    // failed write.
    const std::array<std::pair<std::pair<const QString*, QString>, QString>, 8> escrituras{{
        {{&kRegionalFechaCorta, ar.fechaCorta}, QStringLiteral("Error al setear fecha corta.")},
        {{&kRegionalFechaLarga, ar.fechaLarga}, QStringLiteral("Error al setear fecha larga.")},
        {{&kRegionalSeparadorDecimal, ar.separadorDecimal},
         QStringLiteral("Error al setear separador de decimales.")},
        {{&kRegionalSeparadorMiles, ar.separadorMiles},
         QStringLiteral("Error al setear separador de miles.")},
        {{&kRegionalFormatoHora, ar.formatoHora},
         QStringLiteral("Error al setear formato de hora.")},
        {{&kRegionalSeparadorDecimalMoneda, ar.separadorDecimalMoneda},
         QStringLiteral("Error al setear separador de decimales de moneda.")},
        {{&kRegionalSeparadorMilesMoneda, ar.separadorMilesMoneda},
         QStringLiteral("Error al setear separador de miles de moneda.")},
        {{&kRegionalSimboloMoneda, ar.simboloMoneda},
         QStringLiteral("Error al setear símbolo de moneda.")},
    }};
    // A failed write does not stop the loop, so the remaining values are still attempted.
    for (const auto& [valor, textoError] : escrituras) {
        if (!EscribirValorRegional(*valor.first, valor.second)) error = textoError;
    }
    // The reload comes between writing and reading, so that the comparison works on the stored
    // values and not on those loaded earlier.
    RecargarConfiguracionRegional();
    const ConfiguracionRegional leida = LeerConfiguracionRegional();
    const std::array<std::pair<QString, QChar>, 4> lecturas{{
        {leida.separadorDecimal, u','},
        {leida.separadorMiles, u'.'},
        {leida.separadorDecimalMoneda, u','},
        {leida.separadorMilesMoneda, u'.'},
    }};
    // Read back in the order decimal, currency decimal, thousands, currency thousands.
    for (int i : {0, 2, 1, 3}) {
        const auto& [texto, esperado] = lecturas[i];
        // Only the first character is compared, and the empty test has to come first because it is
        // indexed. A mismatch returns without touching `error`, so false can come with an empty
        // text.
        if (texto.isEmpty() || texto[0] != esperado) return false;
    }
    return error.isEmpty();
}
