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

// Blanks as QString::trimmed drops them (the ASCII ones: UTF-8 text).
constexpr bool EsBlanco(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
std::string_view Recortada(std::string_view s) {
    while (!s.empty() && EsBlanco(s.front())) s.remove_prefix(1);
    while (!s.empty() && EsBlanco(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

QString ClaveTexto(QStringView texto) {
    QString r = texto.trimmed().toString();
    for (QChar& c : r) c = QChar(Plegar(c.unicode()));
    return r;
}

std::string ClaveTexto(std::string_view texto) {
    std::string r(Recortada(texto));
    for (char& c : r) c = Plegar(c);
    return r;
}

std::string_view ClaveTexto(std::string_view texto, std::string& bufer) {
    const std::string_view r = Recortada(texto);
    if (std::none_of(r.begin(), r.end(), EsMayusculaAscii<char>)) return r;
    bufer = ClaveTexto(r);
    return bufer;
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
    return CompararComoLaBase(ClaveTexto(a), ClaveTexto(b));
}
