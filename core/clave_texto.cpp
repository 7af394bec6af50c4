#include "clave_texto.h"

#include <algorithm>

namespace {

template <typename C>
constexpr bool EsMayusculaAscii(C c) {
    return c >= C('A') && c <= C('Z');
}
template <typename C>
constexpr C Plegar(C c) {
    return EsMayusculaAscii(c) ? C(c + (C('a') - C('A'))) : c;
}

// Blanks as QString::trimmed drops them (the ASCII ones: UTF-8 text; see BordeBlancoNoAscii).
constexpr bool EsBlanco(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
std::string_view Recortada(std::string_view s) {
    while (!s.empty() && EsBlanco(s.front())) s.remove_prefix(1);
    while (!s.empty() && EsBlanco(s.back())) s.remove_suffix(1);
    return s;
}

// Whether the text begins or ends with a blank beyond ASCII that QString::trimmed drops too
// (a no-break space, an ideographic space, …): such a text takes the QString way.
bool BordeBlancoNoAscii(std::string_view s) {
    if (s.empty()) return false;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // The code point of the sequence from `i` (U+FFFD when broken).
    const auto punto = [&](size_t i) -> char32_t {
        const unsigned char b = byte(i);
        const int largo = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (largo == 1 || i + static_cast<size_t>(largo) > s.size()) return 0xFFFD;
        char32_t c = b & (0x7F >> largo);
        for (int k = 1; k < largo; ++k) c = (c << 6) | (byte(i + static_cast<size_t>(k)) & 0x3F);
        return c;
    };
    if (byte(0) >= 0x80 && QChar::isSpace(punto(0))) return true;
    if (byte(s.size() - 1) < 0x80) return false;
    size_t inicio = s.size() - 1;
    while (inicio > 0 && s.size() - inicio < 4 && (byte(inicio) & 0xC0) == 0x80) --inicio;
    return QChar::isSpace(punto(inicio));
}

}  // namespace

QString ClaveTexto(QStringView texto) {
    QString r = SinEspaciosAlBorde(texto).toString();
    for (QChar& c : r) c = QChar(Plegar(c.unicode()));
    return r;
}

QString ClaveNombre(QStringView nombre) {
    return nombre.trimmed().toString().toUpper();
}

std::string_view Recortado(std::string_view texto, std::string& bufer) {
    const std::string_view r = Recortada(texto);
    if (!BordeBlancoNoAscii(r)) return r;
    bufer = QString::fromUtf8(r.data(), static_cast<qsizetype>(r.size())).trimmed().toStdString();
    return bufer;
}

std::string ClaveTexto(std::string_view texto) {
    std::string bufer;
    return std::string(ClaveTexto(texto, bufer));
}

std::string_view ClaveTexto(std::string_view texto, std::string& bufer) {
    const std::string_view r = SinEspaciosAlBorde(texto);
    if (std::none_of(r.begin(), r.end(), EsMayusculaAscii<char>)) return r;
    bufer.assign(r);
    for (char& c : bufer) c = Plegar(c);
    return bufer;
}

int CompararComoLaBase(std::string_view a, std::string_view b, bool sinCaso) {
    // UTF-8 bytes are in code point order already.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (sinCaso) {
            x = Plegar(x);
            y = Plegar(y);
        }
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompararComoLaBase(QStringView a, QStringView b, bool sinCaso) {
    // UTF-16 units put in code point order: the units after the surrogates move down, the
    // surrogates (characters beyond the basic plane) go last.
    const auto unidad = [sinCaso](char16_t u) -> char32_t {
        if (sinCaso && EsMayusculaAscii(u)) return Plegar(u);
        if (u >= 0xE000) return u - 0x800;
        if (u >= 0xD800) return u + 0x2000;
        return u;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t x = unidad(a[i].unicode()), y = unidad(b[i].unicode());
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompararClaves(const QString& a, const QString& b) {
    // The keys compared in place: the texts without their spaces around, with the ASCII letters
    // folded as they are read, which orders them as their keys order.
    return CompararComoLaBase(SinEspaciosAlBorde(a), SinEspaciosAlBorde(b), true);
}

bool MismaClave(const QString& a, const QString& b) {
    const QStringView x = SinEspaciosAlBorde(a), y = SinEspaciosAlBorde(b);
    // Folding keeps the length: texts of different lengths never have one key.
    if (x.size() != y.size()) return false;
    for (qsizetype i = 0; i < x.size(); ++i) {
        const char16_t u = x[i].unicode(), v = y[i].unicode();
        if (u != v && Plegar(u) != Plegar(v)) return false;
    }
    return true;
}
