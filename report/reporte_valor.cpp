/*
 * Turns the variants of report rows into money, numbers, dates and finally text cut to an
 * element's width. There are two roads to that text: the `UnByte` functions write single bytes
 * into the caller's buffer and return false for what they do not take, and TextoValorInforme then
 * gives the full answer as a QString. Both roads write simple amounts through DigitosImporteCon,
 * which works on integers from the end of a buffer backwards. Nothing is kept between calls, so
 * the separators travel as a parameter, obtained once through SeparadoresInforme::Actuales.
 */
#include "reporte_valor.h"

#include <QDate>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "clsNum2Let.h"
#include "formato.h"
#include "regional.h"
#include "reporte_plantilla.h"

namespace {
// Bool counts as whole, so true reads as 1. The function takes the type id rather than the
// variant, so that callers which already found it with TipoNoNulo do not ask again.
bool EsTipoEntero(int tipo) {
    switch (tipo) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            return true;
        default:
            return false;
    }
}

// Looks at the type alone: a Null that carries an integer type still answers true.
bool EsEntero(const QVariant& v) {
    return EsTipoEntero(v.typeId());
}

// The whole number of a value of an integer type (rows hold qlonglong: read in place).
long long Entero(const QVariant& v, int tipo) {
    // Reading through the pointer is valid only when the stored type is exactly qlonglong; the
    // other integer types are converted.
    return tipo == QMetaType::LongLong ? *static_cast<const qlonglong*>(v.constData())
                                       : v.toLongLong();
}

// Accepts ASCII digits only. QChar::isDigit would also take digits of other scripts, for which the
// subtraction of u'0' in FechaIsoInforme would give a wrong value.
bool EsDigito(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A date pattern (days, years or months without number digits) rather than a number pattern.
bool PatronDeFecha(const QString& f) {
    // One number digit settles it: "#,##0.00" on a text column is not used for the dates found
    // there.
    if (f.contains(u'#') || f.contains(u'0')) return false;
    return f.contains(u'd', Qt::CaseInsensitive) || f.contains(u'y', Qt::CaseInsensitive) ||
           f.contains(QLatin1String("mm"), Qt::CaseInsensitive);
}
}  // namespace

// The stored type decides the unit. Null leaves through the first return with the default state,
// Vacio.
ImporteLeido LeerImporteValor(const QVariant& v) {
    ImporteLeido r;
    const int tipo = TipoNoNulo(v);
    if (tipo == QMetaType::UnknownType) return r;
    if (EsTipoEntero(tipo)) {
        r.estado = ImporteLeido::Estado::Valido;
        // No scaling here: a stored 12345 is 1.2345 pesos, while the real 12345.0 below is 12345
        // pesos.
        r.importe = Importe::DesdeDiezmilesimos(Entero(v, tipo));
        return r;
    }
    if (tipo == QMetaType::Double) {
        try {
            // A real too large for an amount throws, and is reported as NoNumero instead of
            // letting the exception stop the report.
            r.importe = Importe::DesdeDouble(v.toDouble(), Redondeo::MitadLejosDeCero);
            r.estado = ImporteLeido::Estado::Valido;
        } catch (const std::overflow_error&) {
            r.estado = ImporteLeido::Estado::NoNumero;
        }
        return r;
    }
    const QString t = v.toString();
    // Only a real text can be blank. Another type whose conversion gives "" goes on to the parser
    // and is judged there.
    if (t.trimmed().isEmpty() && v.typeId() == QMetaType::QString) return r;
    const auto leido = LeerImporte(t);
    r.estado = leido ? ImporteLeido::Estado::Valido : ImporteLeido::Estado::NoNumero;
    if (leido) r.importe = *leido;
    return r;
}

// Unlike LeerImporteValor, whole numbers stay unscaled: a money cell of 12345 gives 12345 here,
// not 1.2345.
NumeroLeido LeerNumeroValor(const QVariant& v) {
    NumeroLeido r;
    const int tipo = TipoNoNulo(v);
    if (tipo == QMetaType::UnknownType) return r;
    if (EsTipoEntero(tipo)) {
        r.estado = NumeroLeido::Estado::Entero;
        r.entero = Entero(v, tipo);
        return r;
    }
    if (v.typeId() == QMetaType::Double) {
        r.estado = NumeroLeido::Estado::Real;
        r.real = v.toDouble();
        return r;
    }
    const QString t = v.toString();
    if (t.trimmed().isEmpty() && v.typeId() == QMetaType::QString) return r;
    const auto leido = LeerNumero(t);
    r.estado = leido ? NumeroLeido::Estado::Real : NumeroLeido::Estado::NoNumero;
    // A text that does not parse leaves 0 in `real`, so ADouble alone cannot tell it from a true
    // zero; callers look at `estado`.
    r.real = leido.value_or(0);
    return r;
}

// Judges by type, not content: the text "12" is not numeric here, although CompararValores may
// still read it as a number.
bool EsValorNumerico(const QVariant& v) {
    return EsEntero(v) || v.typeId() == QMetaType::Double;
}

// A zero is a value, not an empty one.
bool EsValorVacio(const QVariant& v) {
    return v.isNull() || !v.isValid() ||
           (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

int CompararValores(const QVariant& a, const QVariant& b) {
    const bool na = EsValorNumerico(a), nb = EsValorNumerico(b);
    if (na || nb) {
        // LeerNumeroValor would give Vacio for Null, which fails the test below; the whole 0 built
        // here makes Null against 5 return -1.
        const auto x = a.isNull() ? NumeroLeido{NumeroLeido::Estado::Entero} : LeerNumeroValor(a);
        const auto y = b.isNull() ? NumeroLeido{NumeroLeido::Estado::Entero} : LeerNumeroValor(b);
        // A blank text or one that is not a number leaves its flag false, and the pair is then
        // compared as text.
        const bool okx =
            x.estado == NumeroLeido::Estado::Entero || x.estado == NumeroLeido::Estado::Real;
        const bool oky =
            y.estado == NumeroLeido::Estado::Entero || y.estado == NumeroLeido::Estado::Real;
        if (okx && oky) {
            // Two whole numbers are compared without passing through double, which cannot tell
            // 9007199254740993 from 9007199254740992.
            if (x.estado == NumeroLeido::Estado::Entero && y.estado == NumeroLeido::Estado::Entero)
                return x.entero < y.entero ? -1 : (x.entero > y.entero ? 1 : 0);
            const double p = x.ADouble(), q = y.ADouble();
            return p < q ? -1 : (p > q ? 1 : 0);
        }
    }
    // Only trailing blanks are dropped, so "ab  " equals "AB" but " ab" does not. Null becomes "",
    // which makes two Nulls equal.
    auto texto = [](const QVariant& v) {
        QString s = v.isNull() ? QString() : v.toString();
        while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
        return s;
    };
    return QString::compare(texto(a), texto(b), Qt::CaseInsensitive);
}

// Checks the shape by fixed positions before reading digits. Whatever follows the blank or "T" at
// position 10 is not looked at, so "2024-03-05 xx" is still 5 March 2024.
QDate FechaIsoInforme(const QString& s) {
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-') return {};
    if (s.size() > 10 && s[10] != u' ' && s[10] != u'T') return {};
    int n[3] = {0, 0, 0};
    // Start and length of year, month and day within the text.
    const int desde[3] = {0, 5, 8}, largo[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (int i = desde[k]; i < desde[k] + largo[k]; ++i) {
            if (!EsDigito(s[i])) return {};
            n[k] = n[k] * 10 + (s[i].unicode() - u'0');
        }
    // QDate checks the calendar: "2024-02-30" has the right shape but gives an invalid date, so
    // callers test isValid().
    return QDate(n[0], n[1], n[2]);
}

// True when the text has no control character and does not end in a blank.
bool LimpioInforme(const QString& s) {
    const QChar* d = s.constData();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i)
        if (d[i].unicode() < 32 || d[i].unicode() == 127) return false;
    return n == 0 || !d[n - 1].isSpace();
}

QString SinControlesInforme(QString s) {
    // Most texts have nothing to change: they are returned without a copy.
    const QChar* d = s.constData();
    const qsizetype n = s.size();
    // `d` keeps giving the right characters after a write: if `s` shared its buffer, the first
    // write moves `s` to its own copy and `d` still reads the old one; if not, only positions
    // already passed have changed.
    for (qsizetype i = 0; i < n; ++i)
        if (d[i].unicode() < 32 || d[i].unicode() == 127) s[i] = u' ';
    // Trimming comes after the replacement, so control characters at the end go too: "abc\r\n"
    // ends as "abc".
    qsizetype fin = s.size();
    while (fin > 0 && s.at(fin - 1).isSpace()) --fin;
    if (fin < s.size()) s.truncate(fin);
    return s;
}

SeparadoresInforme SeparadoresInforme::Actuales() {
    const ConfiguracionRegional c = LeerConfiguracionRegional();
    SeparadoresInforme s;
    // The two must differ, and the thousands separator may be empty. When this is false, `decimal`
    // and `miles` keep their defaults, not the regional ones, so `simples` has to be tested before
    // using them.
    s.simples = c.separadorDecimal.size() == 1 && c.separadorMiles.size() <= 1 &&
                c.separadorDecimal != c.separadorMiles;
    if (s.simples) {
        s.decimal = c.separadorDecimal.at(0);
        // The null character means no grouping to DigitosImporteCon.
        s.miles = c.separadorMiles.isEmpty() ? QChar() : c.separadorMiles.at(0);
    }
    return s;
}

namespace {
// The character of a separator: itself, or as single-byte text ('?' outside Latin-1).
inline char16_t CaracterDe(QChar c, char16_t*) {
    // The pointer is never read; its type picks the overload that matches the buffer being
    // written.
    return c.unicode();
}
inline char CaracterDe(QChar c, char*) {
    return c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?';
}

// Two digits written backwards ending at `d`, from the pairs "00" to "99"; the new end.
template <typename Caracter>
inline Caracter* DosDigitos(Caracter* d, unsigned v) {
    // Requires `v` below 100. For 37 the pair starts at index 74; the 7 is stored first and the 3
    // before it, because the pointer moves down.
    static constexpr char kPares[] =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243"
        "4445464748495051525354555657585960616263646566676869707172737475767778798081828384858687"
        "888990919293949596979899";
    static_assert(sizeof kPares == 201);
    *--d = static_cast<Caracter>(kPares[2 * v + 1]);
    *--d = static_cast<Caracter>(kPares[2 * v]);
    return d;
}

// The amount with `Decimales` decimals (0 to 4), its thousands grouped or not (separators of
// one character), written backwards ending at `fin` (48 characters of room, UTF-16 or
// single-byte); returns how many characters. The divisors are constants of each count of
// decimals (no division instruction).
template <int Decimales, typename Caracter>
int DigitosImporteCon(long long v, bool miles, const SeparadoresInforme& sep, Caracter* fin) {
    static constexpr unsigned long long kPotencias[] = {1, 10, 100, 1000, 10000};
    // `paso` is how many ten-thousandths make one unit of the last decimal shown, and `escala` how
    // many of those units make a peso. With two decimals both are 100; with none they are 10000
    // and 1.
    constexpr unsigned long long paso = kPotencias[4 - Decimales];
    constexpr unsigned long long escala = kPotencias[Decimales];
    // The sign is removed in unsigned arithmetic, because the lowest long long has no positive
    // counterpart.
    const unsigned long long absoluto =
        v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    unsigned long long q = absoluto / paso;
    // Rounds halves away from zero, since it works on the magnitude: 12350 with two decimals gives
    // 123 and remainder 50, so 124 (1.24), and -12350 gives -1.24; 12345 leaves 45 and stays 1.23.
    // With four decimals the remainder is 0 and nothing is rounded.
    if (2 * (absoluto % paso) >= paso) ++q;
    // Splitting after the rounding lets the carry reach the whole part: 99950 becomes 1000
    // hundredths, shown as 10.00 and not 9.100.
    unsigned long long entero = q / escala;
    unsigned long long fraccion = q % escala;
    Caracter* d = fin;
    if constexpr (Decimales == 2) {
        d = DosDigitos(d, static_cast<unsigned>(fraccion));
    } else {
        // Runs a fixed number of times rather than until the fraction is 0, so leading zeros of
        // the decimals are kept.
        for (int k = 0; k < Decimales; ++k) {
            *--d = static_cast<Caracter>('0' + fraccion % 10);
            fraccion /= 10;
        }
    }
    if constexpr (Decimales > 0) *--d = CaracterDe(sep.decimal, fin);
    // Groups of three digits with their separator while more digits follow, then the rest.
    if (miles && !sep.miles.isNull()) {
        const Caracter separador = CaracterDe(sep.miles, fin);
        // 1234567 writes 567 and a separator, then 234 and a separator, and leaves 1 for the code
        // below. Each group is written with three digits, so 1005 becomes 1, separator, 005.
        while (entero >= 1000) {
            const unsigned grupo = static_cast<unsigned>(entero % 1000);
            entero /= 1000;
            d = DosDigitos(d, grupo % 100);
            *--d = static_cast<Caracter>('0' + grupo / 100);
            *--d = separador;
        }
    }
    // Takes all the digits when there is no grouping, or what is left of the first group.
    while (entero >= 100) {
        d = DosDigitos(d, static_cast<unsigned>(entero % 100));
        entero /= 100;
    }
    // A pair is used only for two real digits, which avoids a leading zero; a whole part of 0
    // still writes its single "0".
    if (entero >= 10)
        d = DosDigitos(d, static_cast<unsigned>(entero));
    else
        *--d = static_cast<Caracter>('0' + entero);
    // The sign depends on the rounded value: -40 with two decimals rounds to 0 and shows no minus.
    if (v < 0 && q != 0) *--d = '-';
    return static_cast<int>(fin - d);
}

// The same for `decimales` given at run time (0 to 4).
template <typename Caracter>
int DigitosImporte(const Importe& valor, bool miles, int decimales, const SeparadoresInforme& sep,
                   Caracter* fin) {
    // The switch turns the count into a template argument. Anything outside 0 to 3 is treated as
    // 4, so callers must keep to the range.
    const long long v = valor.Diezmilesimos();
    switch (decimales) {
        case 0:
            return DigitosImporteCon<0>(v, miles, sep, fin);
        case 1:
            return DigitosImporteCon<1>(v, miles, sep, fin);
        case 2:
            return DigitosImporteCon<2>(v, miles, sep, fin);
        case 3:
            return DigitosImporteCon<3>(v, miles, sep, fin);
        default:
            return DigitosImporteCon<4>(v, miles, sep, fin);
    }
}

// The characters of FormatoImporteBreve written backwards ending at `fin` (48 characters of
// room); returns how many, or -1 for a pattern it does not take.
template <typename Caracter>
int DigitosImporteBreve(const Importe& valor, QStringView patron, const SeparadoresInforme& sep,
                        Caracter* fin) {
    if (!sep.simples) return -1;
    // "#,##0" or "0", then "." and up to four "0".
    QStringView p = patron;
    bool miles = false;
    // The longer prefix sets grouping; a plain "0" does not. "#,##0.00" leaves ".00", which is two
    // decimals, while "00" is refused because its second character is not a point.
    if (p.startsWith(u"#,##0")) {
        miles = true;
        p = p.mid(5);
    } else if (p.startsWith(u'0')) {
        p = p.mid(1);
    } else {
        return -1;
    }
    int decimales = 0;
    if (!p.isEmpty()) {
        // The limit of 5 is the point and four zeros, the most decimals a ten-thousandth can fill.
        if (p.front() != u'.' || p.size() > 5) return -1;
        for (QChar c : p.mid(1))
            if (c != u'0') return -1;
        decimales = static_cast<int>(p.size()) - 1;
    }
    return DigitosImporte(valor, miles, decimales, sep, fin);
}
}  // namespace

bool FormatoImporteBreve(const Importe& valor, const QString& patron, const SeparadoresInforme& sep,
                         QString* texto) {
    // The longest amount, about 922 million million with four decimals, four separators and a
    // sign, takes 25 characters.
    char16_t bufer[48];
    const int n = DigitosImporteBreve(valor, patron, sep, bufer + 48);
    // `texto` has not been touched yet, so the caller can fall back to Formato.
    if (n < 0) return false;
    texto->resize(n);
    char16_t* d = reinterpret_cast<char16_t*>(texto->data());
    for (int k = 48 - n; k < 48; ++k) *d++ = bufer[k];  // a few characters: no call to memmove
    return true;
}

namespace {
char UnByte(char16_t c) {
    return c < 256 ? static_cast<char>(c) : '?';
}
}  // namespace

namespace {
// Ends a number's `n` characters, which lie at `r->datos`: a number wider than the element
// shows as asterisks.
inline void CortarNumero(const ElementoPlantilla& e, int n, TextoUnByte* r) {
    r->esNumero = true;
    // An amount of 8 characters in a width of 5 becomes five asterisks. They are fewer than the
    // digits they replace, so they fit in `texto`; a negative width gives none.
    if (n > e.ancho) {
        n = std::max(0, e.ancho);
        std::fill(r->texto, r->texto + n, '*');
        r->datos = r->texto;
    }
    r->largo = n;
}
}  // namespace

bool TextoEnteroUnByte(long long x, const ElementoPlantilla& e, const SeparadoresInforme& sep,
                       TextoUnByte* r) {
    // The result is reset before any return, so one `r` can serve many cells.
    r->datos = r->texto;
    r->largo = 0;
    r->esNumero = false;
    // The characters are written backwards from the end of `r->texto`.
    char* const fin = r->texto + sizeof r->texto;
    int n;
    if (e.importe) {
        if (e.letras) return false;
        r->esNumero = true;
        // An empty text that is still marked as a number.
        if (e.blancoSiCero && x == 0) return true;
        // The default "#,##0.00" without reading the pattern.
        const Importe importe = Importe::DesdeDiezmilesimos(x);
        // DigitosImporte does not test `simples`, so it is tested here; DigitosImporteBreve tests
        // it itself.
        n = e.formato.isEmpty() ? (sep.simples ? DigitosImporte(importe, true, 2, sep, fin) : -1)
                                : DigitosImporteBreve(importe, e.formato, sep, fin);
        if (n < 0) return false;
    } else {
        // A whole number with a format needs Formato, which only the long road calls.
        if (!e.formato.isEmpty()) return false;
        if (e.blancoSiCero && x == 0) {
            r->esNumero = true;
            return true;
        }
        char* d = fin;
        unsigned long long a =
            x < 0 ? 0ULL - static_cast<unsigned long long>(x) : static_cast<unsigned long long>(x);
        // The test comes last so that 0 still writes one digit.
        do {
            *--d = static_cast<char>('0' + a % 10);
            a /= 10;
        } while (a);
        if (x < 0) *--d = '-';
        n = static_cast<int>(fin - d);
    }
    // The characters end exactly at the end of `texto`, so their start follows from their count.
    r->datos = fin - n;
    CortarNumero(e, n, r);
    return true;
}

bool TextoValorUnByte(const QVariant& v, const ElementoPlantilla& e, const SeparadoresInforme& sep,
                      TextoUnByte* r) {
    // The money columns and whole numbers: read in place.
    if (const long long* x = EnteroCelda(v); x && (e.importe || e.formato.isEmpty()))
        return TextoEnteroUnByte(*x, e, sep, r);
    r->datos = r->texto;
    r->largo = 0;
    r->esNumero = false;
    const int tipo = TipoNoNulo(v);
    // Null is fully answered by the empty text, with no need for the long road.
    if (tipo == QMetaType::UnknownType) return true;
    if (e.importe) {
        const ImporteLeido imp = LeerImporteValor(v);
        // TextoUnByte has no mark for an invalid value, so the caller must go to
        // TextoValorInforme, which sets `invalido`.
        if (imp.estado == ImporteLeido::Estado::NoNumero || e.letras) return false;
        if (imp.estado == ImporteLeido::Estado::Vacio) return true;
        r->esNumero = true;
        if (e.blancoSiCero && imp.importe.EsCero()) return true;
        char* const fin = r->texto + sizeof r->texto;
        const int n = e.formato.isEmpty()
                          ? (sep.simples ? DigitosImporte(imp.importe, true, 2, sep, fin) : -1)
                          : DigitosImporteBreve(imp.importe, e.formato, sep, fin);
        if (n < 0) return false;
        r->datos = fin - n;
        CortarNumero(e, n, r);
        return true;
    }
    // Reals, and whole numbers that EnteroCelda does not recognise, leave here.
    if (tipo != QMetaType::QString) return false;
    const QString& s = *static_cast<const QString*>(v.constData());
    // Dates and texts with control characters or blanks at the end take the long road.
    if (s.size() >= 10 && FechaIsoInforme(s).isValid()) return false;
    if (!LimpioInforme(s)) return false;
    // Only the characters that will show are converted. The width may exceed the buffer, hence the
    // test that follows.
    const qsizetype n = std::min<qsizetype>(s.size(), std::max(0, e.ancho));
    if (n > static_cast<qsizetype>(sizeof r->texto)) return false;
    const char16_t* t = reinterpret_cast<const char16_t*>(s.constData());
    for (qsizetype k = 0; k < n; ++k) r->texto[k] = UnByte(t[k]);
    r->largo = static_cast<int>(n);
    return true;
}

void TextoValorInforme(const QVariant& v, const ElementoPlantilla& e, std::optional<double>* numero,
                       bool* esNumero, bool* invalido, const SeparadoresInforme& sep,
                       QString* texto) {
    *esNumero = false;
    *invalido = false;
    // `numero` is written only where a number is shown. For Null, text, a blanked zero or an
    // amount in words it keeps what the caller put there.
    QString& t = *texto;
    const int tipo = TipoNoNulo(v);
    if (tipo == QMetaType::UnknownType) {
        t.clear();
        return;
    }
    if (e.importe) {
        const ImporteLeido imp = LeerImporteValor(v);
        // Three cases show nothing, and the flags tell them apart: NoNumero sets `invalido`, a
        // blanked zero sets `esNumero`, and an empty value sets neither.
        if (imp.estado != ImporteLeido::Estado::Valido ||
            (e.blancoSiCero && imp.importe.EsCero())) {
            *invalido = imp.estado == ImporteLeido::Estado::NoNumero;
            *esNumero = imp.estado == ImporteLeido::Estado::Valido;
            t.clear();
            return;
        }
        if (e.letras) {
            clsNum2Let palabras;
            palabras.setNumero(imp.importe);
            palabras.setMoneda(e.moneda.isEmpty() ? QStringLiteral("Pesos") : e.moneda);
            t = palabras.ALetra().trimmed();
            t.truncate(e.ancho);
            // Leaves before `esNumero` is set: words are cut at the width like any text, not
            // replaced by asterisks.
            return;
        }
        *esNumero = true;
        *numero = imp.importe.ADouble();
        const QString patron = e.formato.isEmpty() ? QStringLiteral("#,##0.00") : e.formato;
        // The short writer takes the common patterns; Formato handles the rest.
        if (!FormatoImporteBreve(imp.importe, patron, sep, &t)) t = Formato(imp.importe, patron);
    } else if (EsTipoEntero(tipo) || tipo == QMetaType::Double) {
        *esNumero = true;
        const double d = v.toDouble();
        if (e.blancoSiCero && d == 0.0) {
            t.clear();
            return;
        }
        *numero = d;
        // Without a format a whole number is written from the integer and not from `d`, which
        // would lose digits beyond 2^53.
        if (!e.formato.isEmpty())
            t = Formato(d, e.formato);
        else if (tipo == QMetaType::Double)
            t = Formato(d, QString());
        else
            t = QString::number(Entero(v, tipo));
    } else if (tipo == QMetaType::QString) {
        const QString& s = *static_cast<const QString*>(v.constData());
        // Dates arrive as text, so every text is tried as one first. A number pattern on the
        // element is ignored for them and dd/mm/yyyy used.
        const QDate f = FechaIsoInforme(s);
        if (f.isValid())
            t = FormatoFecha(f, e.formato.isEmpty() || !PatronDeFecha(e.formato)
                                    ? QStringLiteral("dd/mm/yyyy")
                                    : e.formato);
        else if (LimpioInforme(s))
            t = s;
        else
            t = SinControlesInforme(s);
    } else {
        t = SinControlesInforme(v.toString());
    }
    // A number is never cut, since "1.234,50" cut to 5 characters would read as the different
    // amount "1.234".
    if (t.size() > e.ancho) {
        if (*esNumero)
            t.fill(u'*', e.ancho);
        else
            t.truncate(e.ancho);
    }
}

bool TextoUtf8UnByte(const char* datos, int bytes, int ancho, TextoUnByte* r) {
    r->datos = r->texto;
    r->largo = 0;
    r->esNumero = false;
    // A date as FechaIsoInforme reads one takes the long road.
    if (bytes >= 10 && datos[4] == '-' && datos[7] == '-') return false;
    const auto* t = reinterpret_cast<const unsigned char*>(datos);
    const int maximo = std::min<int>(std::max(0, ancho), static_cast<int>(sizeof r->texto));
    // Printable ASCII (no byte below a blank, DEL or above), eight bytes at a time: copied as
    // it is.
    constexpr uint64_t kUnos = 0x0101010101010101ULL;
    const auto malo = NoImprimibles;
    // Gathers the marks of every block and is tested once at the end, instead of branching for
    // each block.
    uint64_t malos = 0;
    if (bytes >= 8) {
        int k = 0;
        // For 13 bytes the loop reads 0 to 7 and the step after it reads 5 to 12, so nothing past
        // the end is touched.
        for (; k + 8 <= bytes; k += 8) {
            uint64_t x;
            std::memcpy(&x, t + k, 8);
            malos |= malo(x);
        }
        // The last eight bytes again (they overlap what was read).
        if (k < bytes) {
            uint64_t x;
            std::memcpy(&x, t + bytes - 8, 8);
            malos |= malo(x);
        }
    } else {
        // A short text padded with blanks, which pass.
        uint64_t x = 0x20 * kUnos;
        std::memcpy(&x, t, static_cast<size_t>(std::max(0, bytes)));
        malos = malo(x);
    }
    if (!malos) {
        if (bytes > 0 && t[bytes - 1] == ' ') return false;
        // With a width up to the buffer size the text is simply cut; only a wider element with a
        // longer text is given up.
        if (ancho > maximo && bytes > maximo) return false;
        r->largo = std::min(bytes, maximo);
        // The result points into the caller's bytes, which must outlive the use of `r`.
        r->datos = datos;
        return true;
    }
    // Some byte was not printable ASCII: the text is read again character by character, now
    // copying it.
    int n = 0;
    for (int i = 0; i < bytes;) {
        const unsigned c = t[i];
        unsigned u;
        if (c < 0x80) {
            if (c < 32 || c == 127) return false;
            u = c;
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF && i + 1 < bytes && (t[i + 1] & 0xC0) == 0x80) {
            // "ñ" is C3 B1: 3 shifted by six bits plus 31 hexadecimal gives F1, its Latin-1 code.
            // Lead bytes C0 and C1 are refused because they only occur in overlong forms.
            u = ((c & 0x1F) << 6) | (t[i + 1] & 0x3F);
            i += 2;
        } else {
            return false;
        }
        // The loop goes on once the width is full, because a control character further along must
        // still send the text to the long road.
        if (n < maximo) r->texto[n++] = UnByte(static_cast<char16_t>(u));
    }
    // A blank at the end (the last character is ASCII here or the text is given up above).
    if (bytes > 0 && (t[bytes - 1] >= 0x80 || t[bytes - 1] == ' ')) return false;
    if (ancho > maximo && bytes > maximo) return false;  // wider than the room here
    r->largo = n;
    return true;
}
