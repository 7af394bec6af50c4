#include "clave_texto.h"

#include <algorithm>
#include <cstring>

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

int CompararClaves(const QString& a, const QString& b) {
    // The database compares UTF-8 bytes; their order is that of the code points.
    const QByteArray x = ClaveTexto(a).toUtf8(), y = ClaveTexto(b).toUtf8();
    const int n = std::min(x.size(), y.size());
    const int r = n ? std::memcmp(x.constData(), y.constData(), static_cast<size_t>(n)) : 0;
    if (r != 0) return r;
    return static_cast<int>(x.size() - y.size());
}
