/*
 * Converts numbers, amounts, dates and times to text and back, using the regional separators.
 * Numbers on their way to text become decimal digits with an exponent, which a parsed pattern then
 * lays out, so rounding is done on digits and not in binary. Dates and times go through a similar
 * pattern of letter runs. Reading is strict in LeerNumero, LeerImporte and LeerFecha, which take
 * the whole text or nothing, and lenient in Val, which stops at the first character it can't use.
 * Several functions have a short path for common input, which must give the same result as the
 * general one.
 */
#include "formato.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clave_texto.h"
#include "regional.h"
#include "sentencia.h"

namespace {

// Separators are texts, not characters: either may be empty or longer than one character, so the
// code advances by their size.
struct Separadores {
    QString decimal;
    QString miles;
};

Separadores SeparadoresNumero() {
    const ConfiguracionRegional& c = ConfiguracionRegionalVigente();
    return {c.separadorDecimal, c.separadorMiles};
}

// True when a non-empty separator starts at pos.
bool Empieza(QStringView texto, qsizetype pos, const QString& separador) {
    // The empty case matters: every text starts with an empty string, and a loop such as the one
    // in Val would match it without moving forward.
    return !separador.isEmpty() && texto.mid(pos).startsWith(separador);
}

// Accepts only ASCII digits, unlike QChar::isDigit, because callers subtract '0' or narrow the
// character to char.
bool EsDigito(QChar c) {
    return c >= u'0' && c <= u'9';
}

// ---------------------------------------------------------------------------------------------
// Numbers to text

DecimalDeDouble DecimalDeImporte(const Importe& i) {
    // An amount is a whole number of ten-thousandths, hence the exponent -4: 12.5 becomes "125000"
    // with -4. The sign is removed in unsigned arithmetic because the smallest long long has no
    // positive counterpart.
    const long long v = i.Diezmilesimos();
    const unsigned long long absoluto =
        v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    return {v < 0, std::to_string(absoluto), -4};
}

// Integer and fraction digits of the magnitude, rounded half away from zero to `decimales`
// fraction digits. The integer digits have no leading zeros (empty below one).
std::pair<std::string, std::string> Digitos(const DecimalDeDouble& d, int decimales) {
    // Places the decimal point inside the digit string. "125000" with exponent -4 splits into "12"
    // and "5000"; "5" with -4 has no integer digits and gives the fraction "0005"; an exponent of
    // zero or more appends zeros and leaves no fraction.
    std::string enteros;
    std::string fraccion;
    const int n = static_cast<int>(d.digitos.size());
    if (d.exponente >= 0) {
        enteros = d.digitos + std::string(d.exponente, '0');
    } else if (n + d.exponente > 0) {
        enteros = d.digitos.substr(0, n + d.exponente);
        fraccion = d.digitos.substr(n + d.exponente);
    } else {
        fraccion = std::string(-d.exponente - n, '0') + d.digitos;
    }
    if (static_cast<int>(fraccion.size()) > decimales) {
        const bool subir = fraccion[decimales] >= '5';
        fraccion.resize(decimales);
        // The carry runs over integer and fraction joined together. 9.995 to two decimals is cut
        // to "999", each 9 turns to 0 and a 1 goes in front, giving "1000", which is split again
        // into "10" and "00".
        if (subir) {
            std::string todo = enteros + fraccion;
            int i = static_cast<int>(todo.size()) - 1;
            for (; i >= 0 && todo[i] == '9'; --i) todo[i] = '0';
            if (i >= 0)
                ++todo[i];
            else
                todo.insert(0, 1, '1');
            enteros = todo.substr(0, todo.size() - decimales);
            fraccion = todo.substr(todo.size() - decimales);
        }
    }
    fraccion.resize(decimales, '0');
    // When all digits are zero the search gives npos and the whole string is erased, which is the
    // empty result callers test for.
    enteros.erase(0, enteros.find_first_not_of('0'));
    return {enteros, fraccion};
}

bool EsCero(const DecimalDeDouble& d) {
    return d.digitos.find_first_not_of('0') == std::string::npos;
}

enum class Tipo { Cero, Numeral, Literal };

struct Token {
    Tipo tipo;
    QString texto;
};

// One section of a number pattern.
struct Patron {
    std::vector<Token> enteros;
    std::vector<Token> fraccion;
    // Set by a comma that follows an integer placeholder; where the comma stands does not matter,
    // since groups are of three digits.
    bool agrupar = false;
    bool porcentaje = false;
    int minEnteros = 0;    // placeholders from the first "0" of the integer part
    int decimales = 0;     // placeholders of the fraction
    int minDecimales = 0;  // up to the last "0" of the fraction
};

// Sorts the pattern's characters into placeholders and literals on each side of the point.
// "#,##0.00" gives four integer placeholders with grouping, minEnteros 1, decimales 2 and
// minDecimales 2; "0.0#" gives decimales 2 but minDecimales 1.
Patron AnalizarPatron(const QString& s) {
    Patron p;
    bool punto = false;
    bool hayDigito = false;
    std::vector<Token>* destino = &p.enteros;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\\') {
            if (i + 1 < s.size()) destino->push_back({Tipo::Literal, QString(s[++i])});
        } else if (c == u'"') {
            qsizetype fin = s.indexOf(u'"', i + 1);
            // A quote left open takes the rest of the pattern as literal text.
            if (fin < 0) fin = s.size();
            destino->push_back({Tipo::Literal, s.mid(i + 1, fin - i - 1)});
            i = fin;
        } else if (c == u'0' || c == u'#') {
            destino->push_back({c == u'0' ? Tipo::Cero : Tipo::Numeral, {}});
            hayDigito = true;
        } else if (c == u'.' && !punto) {
            punto = true;
            destino = &p.fraccion;
        } else if (c == u',' && !punto && hayDigito) {
            p.agrupar = true;
        } else {
            // The percent sign both scales the value and is printed where it stands. Quoted or
            // escaped it never gets here, so it is then only text.
            p.porcentaje = p.porcentaje || c == u'%';
            destino->push_back({Tipo::Literal, QString(c)});
        }
    }
    bool desdeCero = false;
    for (const Token& t : p.enteros) {
        desdeCero = desdeCero || t.tipo == Tipo::Cero;
        // From the first "0" on, a "#" counts as well: "0#" asks for at least two digits.
        if (desdeCero && t.tipo != Tipo::Literal) ++p.minEnteros;
    }
    for (const Token& t : p.fraccion) {
        if (t.tipo == Tipo::Literal) continue;
        ++p.decimales;
        if (t.tipo == Tipo::Cero) p.minDecimales = p.decimales;
    }
    return p;
}

// Lays the digits of one section over its placeholders. The steps depend on each other: scaling
// comes before rounding, and padding before grouping, so that added zeros are grouped too. Without
// conSigno the minus is left to the section's own literals.
QString AplicarPatron(const Patron& p, DecimalDeDouble d, const Separadores& sep, bool conSigno) {
    // Moving the exponent multiplies by 100 with no rounding: 0.125 under "0.00%" shows 12.50%.
    if (p.porcentaje) d.exponente += 2;
    auto [enteros, fraccion] = Digitos(d, p.decimales);
    // Drops optional zeros only: 1.50 under "0.0#" keeps one decimal, under "0.00" both.
    while (static_cast<int>(fraccion.size()) > p.minDecimales && fraccion.back() == '0')
        fraccion.pop_back();
    // Judged on the rounded digits, so -0.001 under "0.00" is written without a minus.
    const bool cero = enteros.empty() && fraccion.find_first_not_of('0') == std::string::npos;

    QString e = QString::fromLatin1(enteros);
    if (e.size() < p.minEnteros) e.prepend(QString(p.minEnteros - e.size(), u'0'));
    if (p.agrupar && !sep.miles.isEmpty()) {
        // Goes from right to left, so an insertion doesn't shift the positions still to come:
        // 1234567 is cut at 4 and then at 1. The test i > 0 keeps a separator from leading the
        // number.
        for (qsizetype i = e.size() - 3; i > 0; i -= 3) e.insert(i, sep.miles);
    }

    // Integer placeholders are filled from the right; the leftmost one takes what is left.
    qsizetype primero = -1;
    for (qsizetype i = 0; i < static_cast<qsizetype>(p.enteros.size()) && primero < 0; ++i) {
        if (p.enteros[i].tipo != Tipo::Literal) primero = i;
    }
    QString salida;
    // Counts the characters of e not yet written, group separators included, since they take up
    // placeholders like digits. With "." for thousands, "1.234" under "#,##0" fills 4, 3 and 2
    // from the right, and the leftmost placeholder takes "1." whole.
    qsizetype resto = e.size();
    for (qsizetype i = static_cast<qsizetype>(p.enteros.size()) - 1; i >= 0; --i) {
        const Token& t = p.enteros[i];
        if (t.tipo == Tipo::Literal) {
            salida.prepend(t.texto);
        } else if (i == primero) {
            salida.prepend(e.left(resto));
            resto = 0;
        } else if (resto > 0) {
            salida.prepend(e[--resto]);
        }
    }
    // A pattern such as ".00" has no integer placeholder; the integer digits are written all the
    // same, after the literals.
    if (primero < 0) salida += e;

    // With no fraction digits left the separator goes too: 5 under "0.##" is just "5".
    if (!fraccion.empty()) salida += sep.decimal;
    size_t k = 0;
    for (const Token& t : p.fraccion) {
        if (t.tipo == Tipo::Literal)
            salida += t.texto;
        else if (k < fraccion.size())
            salida += QChar::fromLatin1(fraccion[k++]);
    }
    if (conSigno && d.negativo && !cero) salida.prepend(u'-');
    return salida;
}

// Every digit of the value, no grouping.
QString NumeroGeneral(const DecimalDeDouble& d, const Separadores& sep) {
    // Asks for as many decimals as the exponent holds, so Digitos has nothing to round; the zeros
    // at the end are removed afterwards.
    auto [enteros, fraccion] = Digitos(d, d.exponente < 0 ? -d.exponente : 0);
    while (!fraccion.empty() && fraccion.back() == '0') fraccion.pop_back();
    QString salida = enteros.empty() ? QStringLiteral("0") : QString::fromLatin1(enteros);
    if (!fraccion.empty()) salida += sep.decimal + QString::fromLatin1(fraccion);
    if (d.negativo && !EsCero(d)) salida.prepend(u'-');
    return salida;
}

// Splits at ";" outside quotes and escapes.
QStringList Secciones(const QString& patron) {
    // Starts with one empty section, so last() is valid at once and the result has at least one
    // entry, even for an empty pattern.
    QStringList secciones(1);
    bool comillas = false;
    for (qsizetype i = 0; i < patron.size(); ++i) {
        const QChar c = patron[i];
        if (c == u';' && !comillas) {
            secciones.append(QString());
            continue;
        }
        secciones.last() += c;
        if (c == u'"') {
            comillas = !comillas;
        } else if (c == u'\\' && !comillas && i + 1 < patron.size()) {
            // Keeps the backslash and the character after it, since AnalizarPatron interprets the
            // escape later. Skipping that character here also stops an escaped quote from toggling
            // comillas.
            secciones.last() += patron[++i];
        }
    }
    return secciones;
}

// Resolves the named formats to patterns, then picks the section by the sign of the value. An
// empty pattern, or "general number", bypasses patterns and shows every digit.
QString FormatoDecimal(const DecimalDeDouble& d, const QString& patronDado) {
    Separadores sep = SeparadoresNumero();
    QString patron = patronDado;
    const QString nombre = patron.trimmed().toLower();
    if (nombre == u"general number") {
        patron.clear();
    } else if (nombre == u"standard") {
        patron = QStringLiteral("#,##0.00");
    } else if (nombre == u"fixed") {
        patron = QStringLiteral("0.00");
    } else if (nombre == u"percent") {
        patron = QStringLiteral("0.00%");
    } else if (nombre == u"currency") {
        const ConfiguracionRegional c = LeerConfiguracionRegional();
        sep = {c.separadorDecimalMoneda, c.separadorMilesMoneda};
        // The symbol goes in quotes so that its characters, a point for example, aren't read as
        // pattern signs. The minus is put in front of everything: with "$" as symbol, -5 starts
        // with "-$5".
        patron = u'"' + c.simboloMoneda + QStringLiteral("\"#,##0.00");
    }
    if (patron.isEmpty()) return NumeroGeneral(d, sep);

    const QStringList secciones = Secciones(patron);
    // Sections are positive, negative and zero; an empty second or third one falls back to the
    // first. The choice uses the value before rounding, so 0.001 takes the first section even
    // where it shows as 0.00. Under "0.00;(0.00)", -5 takes the second and shows the parentheses
    // in place of the minus.
    if (secciones.size() > 2 && EsCero(d) && !secciones[2].isEmpty())
        return AplicarPatron(AnalizarPatron(secciones[2]), d, sep, false);
    if (secciones.size() > 1 && d.negativo && !EsCero(d) && !secciones[1].isEmpty())
        return AplicarPatron(AnalizarPatron(secciones[1]), d, sep, false);
    return AplicarPatron(AnalizarPatron(secciones[0]), d, sep, true);
}

// ---------------------------------------------------------------------------------------------
// Dates and times to text

const QLocale& LocaleArgentino() {
    static const QLocale l(QLocale::Spanish, QLocale::Argentina);
    return l;
}

// The hours may go past 23, because a duration in seconds is formatted through this type as well.
struct Momento {
    QDate fecha;
    long long horas = 0;
    int minutos = 0;
    int segundos = 0;
};

struct Pieza {
    char letra = 0;  // 0 for literal text
    int cuenta = 0;
    QString literal;
};

// Cuts a date pattern into runs of one letter, ignoring case, and literal text: "dd/mm/yyyy" gives
// d×2, "/", m×2, "/", y×4. The length of the run chooses the form later, in FormatoMomento.
std::vector<Pieza> PiezasFecha(const QString& patron) {
    std::vector<Pieza> piezas;
    for (qsizetype i = 0; i < patron.size(); ++i) {
        const QChar c = patron[i];
        const char l = c.toLower().toLatin1();
        if (c == u'\\') {
            if (i + 1 < patron.size()) piezas.push_back({0, 0, QString(patron[++i])});
        } else if (c == u'"') {
            qsizetype fin = patron.indexOf(u'"', i + 1);
            if (fin < 0) fin = patron.size();
            piezas.push_back({0, 0, patron.mid(i + 1, fin - i - 1)});
            i = fin;
        } else if (l != 0 && std::string_view("dmyhns").find(l) != std::string_view::npos) {
            int n = 1;
            while (i + 1 < patron.size() && patron[i + 1].toLower().toLatin1() == l) {
                ++n;
                ++i;
            }
            piezas.push_back({l, n, {}});
        } else {
            piezas.push_back({0, 0, QString(c)});
        }
    }
    return piezas;
}

// Two is a minimum: 7 gives "07", while 123 hours keep their three digits.
QString DosDigitos(long long v) {
    return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0'));
}

QString FormatoMomento(const Momento& m, const QString& patron) {
    const std::vector<Pieza> piezas = PiezasFecha(patron);
    const QLocale& es = LocaleArgentino();
    QString salida;
    for (size_t k = 0; k < piezas.size(); ++k) {
        const Pieza& p = piezas[k];
        const int n = p.cuenta;
        switch (p.letra) {
            case 0:
                salida += p.literal;
                break;
            case 'd':
                // One or two letters give the day number, three the first three letters of its
                // name, four the full name, five the short date and six or more the long one.
                // left(-1) returns the whole string.
                if (n == 1)
                    salida += QString::number(m.fecha.day());
                else if (n == 2)
                    salida += DosDigitos(m.fecha.day());
                else if (n <= 4)
                    salida += es.dayName(m.fecha.dayOfWeek()).left(n == 3 ? 3 : -1);
                else
                    salida += n == 5 ? FechaCorta(m.fecha) : FechaLarga(m.fecha);
                break;
            case 'm': {
                // Minutes right after an hour or right before seconds, as in the classic rule.
                char anterior = 0;
                char siguiente = 0;
                // Literals have letter 0 and are passed over in both directions, so in "hh:mm" the
                // nearest letter before the m's is h and they mean minutes; in "dd/mm/yyyy" the
                // neighbours are d and y and they mean the month. The letter n means minutes
                // wherever it stands.
                for (size_t j = k; j-- > 0 && anterior == 0;) anterior = piezas[j].letra;
                for (size_t j = k + 1; j < piezas.size() && siguiente == 0; ++j)
                    siguiente = piezas[j].letra;
                if (anterior == 'h' || siguiente == 's')
                    salida += n == 1 ? QString::number(m.minutos) : DosDigitos(m.minutos);
                else if (n <= 2)
                    salida +=
                        n == 1 ? QString::number(m.fecha.month()) : DosDigitos(m.fecha.month());
                else
                    salida += es.monthName(m.fecha.month()).left(n == 3 ? 3 : -1);
                break;
            }
            case 'y':
                if (n == 1)
                    salida += QString::number(m.fecha.dayOfYear());
                else if (n == 2)
                    salida += DosDigitos(m.fecha.year() % 100);
                else
                    salida += QStringLiteral("%1").arg(m.fecha.year(), 4, 10, QChar(u'0'));
                break;
            case 'h':
                salida += n == 1 ? QString::number(m.horas) : DosDigitos(m.horas);
                break;
            case 'n':
                salida += n == 1 ? QString::number(m.minutos) : DosDigitos(m.minutos);
                break;
            case 's':
                salida += n == 1 ? QString::number(m.segundos) : DosDigitos(m.segundos);
                break;
        }
    }
    return salida;
}

// Day zero of the classic date type, the date part of a bare time.
const QDate kFechaCero(1899, 12, 30);

// ---------------------------------------------------------------------------------------------
// Text to numbers

struct NumeroLeido {
    // Digits without separators or sign, leading zeros kept. One of the two strings may be empty,
    // as in ",5" with a decimal comma, but AnalizarNumero never returns both empty.
    bool negativo = false;
    std::string enteros;
    std::string fraccion;
};

// Whole text in the regional format; see LeerNumero.
std::optional<NumeroLeido> AnalizarNumero(const QString& texto) {
    // Read over views of the text: amounts are read many times over in a save.
    QStringView t = SinBlancosAlBorde(texto);
    if (t.isEmpty()) return std::nullopt;
    const Separadores sep = SeparadoresNumero();
    NumeroLeido r;
    // A sign may stand before or after the digits but not at both ends: "5-" is -5, while the
    // second sign of "-5-" is left unread and the final position check refuses it.
    if (t.front() == u'-' || t.front() == u'+') {
        r.negativo = t.front() == u'-';
        t = t.mid(1).trimmed();
    } else if (t.back() == u'-' || t.back() == u'+') {
        r.negativo = t.back() == u'-';
        t.chop(1);
        t = t.trimmed();
    }
    qsizetype pos = 0;
    auto leerDigitos = [&](std::string& destino) {
        const qsizetype inicio = pos;
        for (; pos < t.size() && EsDigito(t[pos]); ++pos)
            destino += static_cast<char>(t[pos].unicode());
        return pos - inicio;
    };
    // A first group of one to three digits, then groups of exactly three.
    qsizetype grupo = leerDigitos(r.enteros);
    bool primero = true;
    // If both separators are the same text it counts as the decimal one, so grouping is skipped.
    // With "." for thousands, "1.210" passes, "12.10" fails on a group of two and "1234.567" on a
    // first group of four.
    while (sep.miles != sep.decimal && Empieza(t, pos, sep.miles)) {
        if (primero && (grupo < 1 || grupo > 3)) return std::nullopt;
        pos += sep.miles.size();
        grupo = leerDigitos(r.enteros);
        if (grupo != 3) return std::nullopt;
        primero = false;
    }
    if (Empieza(t, pos, sep.decimal)) {
        pos += sep.decimal.size();
        leerDigitos(r.fraccion);
    }
    // Anything left unread refuses the whole text, as does a sign or separator with no digits. A
    // decimal separator at the end, as in "5,", is accepted when it is the regional one.
    if (pos != t.size() || (r.enteros.empty() && r.fraccion.empty())) return std::nullopt;
    return r;
}

// A text of plain digits, blanks around allowed, of at most `cifras` digits: its value; else -1.
// Days, months, voucher numbers and whole amounts are read this way without the regional
// analysis, which gives them the same value.
long long SoloCifras(const QString& texto, qsizetype cifras) {
    const QStringView t = SinBlancosAlBorde(texto);
    // The size limit also bounds the value: the callers pass 14 or 15 digits, which fit a long
    // long, so the loop needs no overflow check.
    if (t.isEmpty() || t.size() > cifras) return -1;
    long long v = 0;
    for (const QChar c : t) {
        if (!EsDigito(c)) return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// An amount as the grids write it ("1.210,00", "-640,5", "1210"), read in one pass in
// ten-thousandths: a leading minus, digits grouped by three with the regional thousands'
// separator or not grouped at all, the regional decimal separator and up to four decimals, no
// blanks. Nothing for any other text (blanks, a sign after the digits, five decimals or more,
// more than fourteen digits of units, separators of more than one character): the regional
// analysis reads it, and gives the same value to every text read here.
std::optional<long long> ImporteDirecto(QStringView t) {
    const ConfiguracionRegional& c = ConfiguracionRegionalVigente();
    if (c.separadorDecimal.size() != 1 || c.separadorMiles.size() != 1) return std::nullopt;
    const QChar decimal = c.separadorDecimal.front();
    const QChar miles = c.separadorMiles.front();
    const auto especial = [](QChar s) { return EsDigito(s) || s == u'-' || s == u'+'; };
    // Separators that are equal, a digit or a sign would make a one-pass reading ambiguous, so
    // those settings are left to AnalizarNumero.
    if (decimal == miles || especial(decimal) || especial(miles)) return std::nullopt;
    qsizetype pos = 0;
    const bool negativo = !t.isEmpty() && t.front() == u'-';
    if (negativo) ++pos;
    long long unidades = 0;
    int cifras = 0;          // digits of units read, leading zeros included
    int significativas = 0;  // digits of units from the first one that is not 0
    int grupo = 0;           // digits since the start or the last thousands' separator
    bool agrupado = false;
    for (; pos < t.size(); ++pos) {
        const QChar ch = t[pos];
        if (EsDigito(ch)) {
            unidades = unidades * 10 + (ch.unicode() - u'0');
            if (significativas > 0 || ch != u'0') ++significativas;
            // Fourteen digits of units times 10000 stay below 10^18, within a long long. Leading
            // zeros don't count, since they don't enlarge the value.
            if (significativas > 14) return std::nullopt;
            ++cifras;
            ++grupo;
        } else if (ch == miles) {
            // The first group may have one to three digits, the later ones exactly three. The last
            // group has no separator after it, so it is checked once the loop ends.
            if (agrupado ? grupo != 3 : grupo < 1 || grupo > 3) return std::nullopt;
            agrupado = true;
            grupo = 0;
        } else {
            break;
        }
    }
    if (agrupado && grupo != 3) return std::nullopt;
    long long fraccion = 0;
    int decimales = 0;
    if (pos < t.size() && t[pos] == decimal) {
        for (++pos; pos < t.size() && EsDigito(t[pos]); ++pos) {
            if (++decimales > 4) return std::nullopt;
            fraccion = fraccion * 10 + (t[pos].unicode() - u'0');
        }
    }
    if (pos != t.size() || cifras + decimales == 0) return std::nullopt;
    // Scales the decimals read to four places. With a decimal comma, "-640,5" has fraccion 5,
    // raised to 5000, and the result is -6405000.
    for (int i = decimales; i < 4; ++i) fraccion *= 10;
    const long long v = unidades * 10000 + fraccion;
    return negativo ? -v : v;
}

// "-123.45e6" in C notation for the locale-independent conversion.
double ADouble(bool negativo, const std::string& enteros, const std::string& fraccion,
               const std::string& exponente, bool* ok) {
    std::string s = negativo ? "-" : "";
    s += enteros.empty() ? "0" : enteros;
    if (!fraccion.empty()) s += "." + fraccion;
    s += exponente;
    return QByteArray::fromStdString(s).toDouble(ok);
}

}  // namespace

QString Formato(double valor, const QString& patron) {
    // A value that DescomponerDouble gives no digits for becomes an empty text.
    const auto d = DescomponerDouble(valor);
    return d ? FormatoDecimal(*d, patron) : QString();
}

QString Formato(const Importe& valor, const QString& patron) {
    return FormatoDecimal(DecimalDeImporte(valor), patron);
}

namespace {
// What Formato(valor, "#,##0.00") gives (or "0.00" without `agrupar`), without reading the
// pattern: the cents rounded half away from zero, the integer digits grouped by three, the
// regional separators.
QString ImporteDosDecimales(const Importe& valor, bool agrupar) {
    const long long v = valor.Diezmilesimos();
    const unsigned long long absoluto =
        v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    // Rounds on the magnitude, so half goes away from zero for both signs: 12.345 is 123450
    // ten-thousandths, which gives 1234 cents and a rest of 50, so 1235.
    const unsigned long long centavos = absoluto / 100 + (absoluto % 100 >= 50 ? 1 : 0);
    char enteros[24];
    int n = 0;
    // Stores the digits from the units up. The test n == 0 makes the loop run once for amounts
    // below one, so they show a "0" before the separator.
    for (unsigned long long e = centavos / 100; n == 0 || e > 0; e /= 10)
        enteros[n++] = static_cast<char>('0' + e % 10);
    const Separadores sep = SeparadoresNumero();
    // Sized once and written in place: every amount a grid or a report shows comes through here.
    const bool negativo = v < 0 && centavos != 0;
    // Four integer digits need one separator, three need none.
    const qsizetype grupos = agrupar ? (n - 1) / 3 : 0;
    // This length must match exactly what is written below: sign, integer digits, group
    // separators, decimal separator and two cents. The buffer starts uninitialized and the writes
    // aren't checked, so a change on either side has to be made on both.
    QString salida((negativo ? 1 : 0) + n + grupos * sep.miles.size() + sep.decimal.size() + 2,
                   Qt::Uninitialized);
    QChar* d = salida.data();
    const auto poner = [&d](const QString& texto) {
        std::copy(texto.cbegin(), texto.cend(), d);
        d += texto.size();
    };
    if (negativo) *d++ = u'-';
    for (int i = n - 1; i >= 0; --i) {
        *d++ = QChar::fromLatin1(enteros[i]);
        // i is the number of integer digits still to write, so a separator follows when that is a
        // multiple of three but not zero: in 1234 it comes after the 1.
        if (agrupar && i > 0 && i % 3 == 0) poner(sep.miles);
    }
    poner(sep.decimal);
    *d++ = QChar::fromLatin1(static_cast<char>('0' + centavos % 100 / 10));
    *d++ = QChar::fromLatin1(static_cast<char>('0' + centavos % 10));
    return salida;
}
}  // namespace

QString FormatoImporte(const Importe& valor) {
    return ImporteDosDecimales(valor, true);
}

QString FormatoImporteSinMiles(const Importe& valor) {
    return ImporteDosDecimales(valor, false);
}

QString FormatoFecha(const QDate& fecha, const QString& patron) {
    if (!fecha.isValid()) return QString();
    // The window's own pattern, written directly (the same text as the pattern's pieces give).
    if (const int anio = fecha.year(); anio > 0 && anio <= 9999 && patron == u"dd/mm/yyyy") {
        const int d = fecha.day(), m = fecha.month();
        const char16_t texto[10] = {char16_t(u'0' + d / 10),
                                    char16_t(u'0' + d % 10),
                                    u'/',
                                    char16_t(u'0' + m / 10),
                                    char16_t(u'0' + m % 10),
                                    u'/',
                                    char16_t(u'0' + anio / 1000),
                                    char16_t(u'0' + anio / 100 % 10),
                                    char16_t(u'0' + anio / 10 % 10),
                                    char16_t(u'0' + anio % 10)};
        // The array has no terminator, so the length is given explicitly.
        return QString(reinterpret_cast<const QChar*>(texto), 10);
    }
    return FormatoMomento({fecha, 0, 0, 0}, patron);
}

QString FormatoFecha(const QDateTime& momento, const QString& patron) {
    if (!momento.isValid()) return QString();
    const QTime h = momento.time();
    return FormatoMomento({momento.date(), h.hour(), h.minute(), h.second()}, patron);
}

QString FormatoHora(const QTime& hora, const QString& patron) {
    if (!hora.isValid()) return QString();
    return FormatoMomento({kFechaCero, hora.hour(), hora.minute(), hora.second()}, patron);
}

// Treats the seconds as a duration: hours don't wrap at a day, so 90000 gives 25 hours. The sign
// is taken off first and put in front of the finished text, so the parts are never negative: -5400
// under "hh:mm" is "-01:30".
QString FormatoHora(long long segundos, const QString& patron) {
    const long long absoluto = segundos < 0 ? -segundos : segundos;
    const QString texto =
        FormatoMomento({kFechaCero, absoluto / 3600, static_cast<int>(absoluto / 60 % 60),
                        static_cast<int>(absoluto % 60)},
                       patron);
    return segundos < 0 ? u'-' + texto : texto;
}

QString FechaCorta(const QDate& fecha) {
    if (!fecha.isValid()) return QString();
    // The regional setting decides the layout, but day and month names come from the fixed
    // Argentine locale. The setting goes to QLocale directly, not through FormatoMomento.
    return LocaleArgentino().toString(fecha, LeerConfiguracionRegional().fechaCorta);
}

QString FechaLarga(const QDate& fecha) {
    if (!fecha.isValid()) return QString();
    return LocaleArgentino().toString(fecha, LeerConfiguracionRegional().fechaLarga);
}

// Reads as much of the start as forms a number and ignores the rest; a text with no number at its
// start gives 0, so a caller can't tell it from a real zero. LeerNumero is the strict counterpart.
double Val(const QString& texto) {
    // Plain digits without blanks (voucher numbers and branches): the value the reading below
    // gives them.
    if (!texto.isEmpty() && texto.size() <= 15 &&
        std::all_of(texto.begin(), texto.end(), EsDigito)) {
        long long v = 0;
        for (const QChar c : texto) v = v * 10 + (c.unicode() - u'0');
        return static_cast<double>(v);
    }
    const Separadores sep = SeparadoresNumero();
    QString t;
    for (QChar c : texto) {
        // Blanks are dropped everywhere, not just at the ends: "1 234" reads as 1234.
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') t += c;
    }
    qsizetype pos = 0;
    bool negativo = false;
    if (pos < t.size() && (t[pos] == u'-' || t[pos] == u'+')) negativo = t[pos++] == u'-';
    std::string enteros;
    std::string fraccion;
    bool enFraccion = false;
    while (pos < t.size()) {
        if (EsDigito(t[pos])) {
            (enFraccion ? fraccion : enteros) += static_cast<char>(t[pos++].unicode());
        } else if (!enFraccion && Empieza(t, pos, sep.decimal)) {
            enFraccion = true;
            pos += sep.decimal.size();
        } else if (!enFraccion && Empieza(t, pos, sep.miles)) {
            pos += sep.miles.size();
        } else {
            break;
        }
    }
    if (enteros.empty() && fraccion.empty()) return 0;
    std::string exponente;
    // An exponent may be marked with e or d in either case, and is written as "e" for the
    // conversion. It counts only if a digit follows, so "5e" and "5e-" both give 5.
    if (pos < t.size() && QStringLiteral("eEdD").contains(t[pos])) {
        qsizetype p = pos + 1;
        std::string e = "e";
        if (p < t.size() && (t[p] == u'-' || t[p] == u'+'))
            e += static_cast<char>(t[p++].unicode());
        for (; p < t.size() && EsDigito(t[p]); ++p) e += static_cast<char>(t[p].unicode());
        if (e.size() > 1 && EsDigito(QChar::fromLatin1(e.back()))) exponente = e;
    }
    // Out of range gives an infinity (overflow) or 0 (underflow).
    bool ok = false;
    return ADouble(negativo, enteros, fraccion, exponente, &ok);
}

std::optional<double> LeerNumero(const QString& texto) {
    // Fifteen digits are exact in a double.
    if (const long long v = SoloCifras(texto, 15); v >= 0) return static_cast<double>(v);
    const auto n = AnalizarNumero(texto);
    if (!n) return std::nullopt;
    bool ok = false;
    const double v = ADouble(n->negativo, n->enteros, n->fraccion, {}, &ok);
    // Unlike Val, a number outside the range of a double is refused.
    if (!ok) return std::nullopt;
    return v;
}

bool EsNumerico(const QString& texto) {
    return LeerNumero(texto).has_value();
}

// Unreadable text becomes 0; a caller that must tell it from a typed zero needs EsNumerico or
// LeerNumero.
double CDbl(const QString& texto) {
    return LeerNumero(texto).value_or(0.0);
}

// Tries three readings from the cheapest to the most general: plain digits, the grid format in one
// pass, and the full regional analysis, which also takes blanks, a sign at the end and longer
// fractions.
std::optional<Importe> LeerImporte(const QString& texto) {
    // Fourteen digits of units stay within the ten-thousandths' range.
    if (const long long v = SoloCifras(texto, 14); v >= 0)
        return Importe::DesdeDiezmilesimos(v * 10000);
    if (const auto v = ImporteDirecto(texto)) return Importe::DesdeDiezmilesimos(*v);
    const auto n = AnalizarNumero(texto);
    if (!n) return std::nullopt;
    std::string enteros = n->enteros;
    // Leading zeros go first so that the limit on digits below measures the size of the amount and
    // not how it was typed.
    enteros.erase(0, enteros.find_first_not_of('0'));
    if (enteros.size() > 16) return std::nullopt;  // beyond 10^15 units: out of range anyway
    // Up to 16 digits of units and 4 decimals can exceed a long long, so the sum is made in 128
    // bits and its range checked at the end.
    __int128 v = 0;
    for (char c : enteros) v = v * 10 + (c - '0');
    for (size_t i = 0; i < 4; ++i) v = v * 10 + (i < n->fraccion.size() ? n->fraccion[i] - '0' : 0);
    // The fifth decimal alone decides the rounding: 1.23456 is 12345 ten-thousandths plus one,
    // 12346. The sign is applied afterwards, so half goes away from zero.
    if (n->fraccion.size() > 4 && n->fraccion[4] >= '5') ++v;
    if (n->negativo) v = -v;
    if (v > std::numeric_limits<long long>::max() || v < std::numeric_limits<long long>::min())
        return std::nullopt;
    return Importe::DesdeDiezmilesimos(static_cast<long long>(v));
}

// Reads day, month and year in that order with "/" between them, whatever the regional date
// setting. Text that doesn't fit, or a day the calendar lacks such as 31/02/2024, gives an invalid
// QDate.
QDate LeerFecha(const QString& texto) {
    // d/m/yyyy with one or two digits for day and month and blanks around: read by hand.
    const QStringView t = SinBlancosAlBorde(texto);
    int partes[3] = {0, 0, 0};
    int cifras[3] = {0, 0, 0};
    int p = 0;
    for (QChar c : t) {
        if (c == u'/') {
            if (++p > 2) return QDate();
        } else if (c >= u'0' && c <= u'9') {
            partes[p] = partes[p] * 10 + (c.unicode() - u'0');
            // Checked at each digit, so no part grows past four digits and the integers can't
            // overflow.
            if (++cifras[p] > (p == 2 ? 4 : 2)) return QDate();
        } else {
            return QDate();
        }
    }
    // The year needs exactly four digits: "5/3/2024" is read, "5/3/24" is refused.
    if (p != 2 || cifras[0] < 1 || cifras[1] < 1 || cifras[2] != 4) return QDate();
    const QDate fecha(partes[2], partes[1], partes[0]);
    return fecha.isValid() ? fecha : QDate();
}

bool EsFecha(const QString& texto) {
    return LeerFecha(texto).isValid();
}

namespace {
// `v` zero-padded to `ancho` as QString::arg pads it (a wider value keeps all its digits, a
// negative one its sign first), written backwards ending at `fin`; returns where it begins.
char* ConCeros(char* fin, long long v, int ancho) {
    // Nothing here checks the room before `fin`: the caller's buffer must hold `ancho` characters,
    // or 20 if that is more, for the longest long long with its sign.
    char* p = fin;
    const bool negativo = v < 0;
    unsigned long long a = negativo ? 0ULL - static_cast<unsigned long long>(v) : v;
    int k = 0;
    do {
        *--p = static_cast<char>('0' + a % 10);
        a /= 10;
        ++k;
    } while (a);
    // The sign counts towards the width: -5 in a width of 4 gives "-005".
    for (; k < ancho - (negativo ? 1 : 0); ++k) *--p = '0';
    if (negativo) *--p = '-';
    return p;
}
}  // namespace

QString NumeroComprobante(const QVariant& boca, const QVariant& numero) {
    const long long b = boca.isNull() ? 0 : boca.toLongLong();
    // The sign of the number is dropped, since a minus would look like the dash between the parts.
    // A null counts as 0, so two nulls give "0000-00000000".
    const long long n = numero.isNull() ? 0 : std::llabs(numero.toLongLong());
    // Each part zero-padded to its width (a wider value keeps all its digits, a negative point
    // of sale its sign, as QString::arg pads); written by hand: reports call it once per
    // voucher of the year.
    char t[48];
    // Filled from the end: first the number, then the dash, then the point of sale. Boca 3 and
    // numero 1234 give "0003-00001234". At their longest the parts take 19, 1 and 20 characters,
    // within the 48.
    char* p = ConCeros(t + sizeof t, n, 8);
    *--p = '-';
    p = ConCeros(p, b, 4);
    return QString::fromLatin1(p, static_cast<qsizetype>(t + sizeof t - p));
}

QString EnteroConCeros(long long valor, int ancho) {
    char t[24 + 64];
    // The cap keeps the padding inside the buffer; a larger width is cut to 64 without notice.
    ancho = std::min(ancho, 64);
    char* p = ConCeros(t + sizeof t, valor, ancho);
    return QString::fromLatin1(p, static_cast<qsizetype>(t + sizeof t - p));
}

void AgregarFechaInforme(std::string& destino, std::string_view guardada) {
    // The result packs the date as year, month and day in decimal: 20240305 splits into 2024, 3
    // and 5 and is appended as "05/03/2024". A result of 0 appends nothing.
    const int f = FechaDeTexto(reinterpret_cast<const unsigned char*>(guardada.data()),
                               static_cast<int>(guardada.size()));
    if (f == 0) return;
    const int anio = f / 10000, mes = f / 100 % 100, dia = f % 100;
    if (anio < 1000) {  // the pattern's own padding
        destino += FormatoFecha(QDate(anio, mes, dia)).toStdString();
        return;
    }
    const auto d = [](int v) { return static_cast<char>('0' + v); };
    const char t[10] = {d(dia / 10),    d(dia % 10),        '/',
                        d(mes / 10),    d(mes % 10),        '/',
                        d(anio / 1000), d(anio / 100 % 10), d(anio / 10 % 10),
                        d(anio % 10)};
    // The size is passed because the array has no terminator.
    destino.append(t, sizeof t);
}
