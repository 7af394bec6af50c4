/*
 * Turns an amount into Spanish words by walking its decimal digits from left to right.
 * PalabrasNumero appends a word per nonzero digit, rewrites the end of the text when tens and
 * units fuse into one word, and adds a scale word after each group of three. ALetra splits the
 * rounded amount into whole part and cents, takes the words from PalabrasNumero, and adjusts the
 * capitals. The rewriting relies on each table word being followed by exactly one blank.
 */
#include "clsNum2Let.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "formato.h"

namespace {

const std::array<QString, 10> kUnidades = {
    {{}, "Un", "Dos", "Tres", "Cuatro", "Cinco", "Seis", "Siete", "Ocho", "Nueve"}};
const std::array<QString, 10> kDecenas = {{{},
                                           "Diez",
                                           "Veinte",
                                           "Treinta",
                                           "Cuarenta",
                                           "Cincuenta",
                                           "Sesenta",
                                           "Setenta",
                                           "Ochenta",
                                           "Noventa"}};
const std::array<QString, 10> kCentenas = {{{},
                                            "Ciento",
                                            "Doscientos",
                                            "Trescientos",
                                            "Cuatrocientos",
                                            "Quinientos",
                                            "Seiscientos",
                                            "Setecientos",
                                            "Ochocientos",
                                            "Novecientos"}};
// Indexed by the pair minus 10, so 13 takes entry 3. The entries carry their own trailing blank
// because the step that appends one is skipped for these pairs.
const std::array<QString, 6> kOnceAQuince = {
    {{}, "Once ", "Doce ", "Trece ", "Catorce ", "Quince "}};

struct Escala {
    int lugar;  // place of the group's units digit, counted from the right
    QString singular;
    QString plural;
};
// Places 4 ("mil") up to 13 ("billones"); a group worth exactly 1 takes the singular word.
const std::array<Escala, 4> kEscalas = {{{4, "mil ", "mil "},
                                         {7, "millón ", "millones "},
                                         {10, "millardo ", "millardos "},
                                         {13, "billón ", "billones "}}};

// True when the text already ends with a scale word higher than the one of `lugar`: the group
// of three digits just written was all zeros and gets no scale word.
bool TerminaEnEscalaMayor(const QString& texto, int lugar) {
    for (const Escala& e : kEscalas) {
        // Only higher scales count: for 1000000 the text is still "Un millón " at place 4, so "mil
        // " is left out.
        if (e.lugar <= lugar) continue;
        if (texto.endsWith(e.singular) || texto.endsWith(e.plural)) return true;
    }
    return false;
}

}  // namespace

QString PalabrasNumero(long long entero) {
    if (entero <= 0) return {};
    const QString digitos = QString::number(entero);
    const int n = static_cast<int>(digitos.size());
    QString texto;
    for (int i = 0; i < n; ++i) {
        const int digito = digitos[i].digitValue();
        const int lugar = n - i;
        const int columna = lugar % 3;  // 1 units, 2 tens, 0 hundreds
        bool escribirDigito = true;
        // The tens word is already written when its units digit arrives, so the pair is settled
        // here by editing the end of the text. The i > 0 test guarantees a previous digit to read.
        if (columna == 1 && i > 0) {
            const int decena = digitos[i - 1].digitValue();
            const int par = decena * 10 + digito;
            if (par == 0) {
                // An exact hundred is shortened: 100 turns "Ciento " into "Cien ", while 101 keeps
                // "Ciento Un ".
                if (texto.endsWith(QStringLiteral("Ciento "), Qt::CaseInsensitive)) {
                    texto.chop(7);
                    texto += QStringLiteral("Cien ");
                }
            } else if (par >= 11 && par <= 15) {
                // Removes "Diez " with its blank, so 12 becomes "Doce " and the digit's own word
                // is not written.
                texto.chop(5);
                texto += kOnceAQuince[par - 10];
                escribirDigito = false;
            } else if (par >= 16 && par <= 19) {
                // Removes "z ": for 16, "Diez " becomes "Dieci" and then "DieciSeis ", whose inner
                // capital ALetra lowers.
                texto.chop(2);
                texto += QStringLiteral("ci");
            } else if (par >= 21 && par <= 29) {
                // Removes "e ": for 23, "Veinte " becomes "Veinti" and then "VeintiTres ".
                texto.chop(2);
                texto += QStringLiteral("i");
            } else if (decena != 0 && digito != 0) {
                texto += QStringLiteral("y ");
            }
        }
        if (escribirDigito && digito != 0) {
            const auto& tabla = columna == 1 ? kUnidades : columna == 2 ? kDecenas : kCentenas;
            texto += tabla[digito] + QLatin1Char(' ');
        }
        for (const Escala& e : kEscalas) {
            if (e.lugar != lugar || TerminaEnEscalaMayor(texto, lugar)) continue;
            // The group of this scale: up to three digits ending at this place.
            const int inicio = std::max(0, i - 2);
            // The first group may have fewer than three digits: in 21000, place 4 is at i = 1, so
            // the start stays at 0 and the group is 21.
            const int grupo = digitos.mid(inicio, i - inicio + 1).toInt();
            texto += grupo == 1 ? e.singular : e.plural;
        }
    }
    return texto;
}

void clsNum2Let::setNumero(double numero) {
    try {
        numero_ = Importe::DesdeDouble(numero, Redondeo::MitadLejosDeCero);
    } catch (const std::overflow_error&) {
        // not a usable number: the previous value stays
    }
}

void clsNum2Let::setNumero(const QString& numero) {
    if (const auto valor = LeerImporte(numero)) numero_ = *valor;
}

QString clsNum2Let::ALetra() {
    if (numero_ < Importe()) numero_ = -numero_;
    // Cents rounded first, so 0,995 carries into the whole part instead of reading 100/100.
    const long long centesimos =
        numero_.Redondear(2, Redondeo::MitadLejosDeCero).Diezmilesimos() / 100;
    // 1234,56 gives 123456 hundredths, split into 1234 and 56.
    const long long entero = centesimos / 100;
    const int centavos = static_cast<int>(centesimos % 100);

    // PalabrasNumero returns an empty text for 0, so zero gets its word here.
    QString texto = entero == 0 ? QStringLiteral("Cero ") : PalabrasNumero(entero);
    texto = texto.left(1) + texto.mid(1).toLower();
    texto += moneda_.toLower();
    // Padded to two digits: 5 cents read as 05/100.
    texto += QStringLiteral(" con %1/100").arg(centavos, 2, 10, QLatin1Char('0'));
    return texto;
}
