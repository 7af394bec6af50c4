/*
 * Converts between UTF-16 text and three single-byte code pages by table lookup. iconv only serves
 * to fill a page's table of 256 characters; decoding then indexes that table, and encoding
 * searches a reverse map derived from it on first use. Both kinds of table sit in static maps
 * guarded by a mutex and are not removed while the program runs, so the references handed out stay
 * valid and threads can share them.
 */
#include "pagina_codigos.h"

#include <iconv.h>

#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace {

// Language drivers of dBASE files whose page is one of the three (national variants of the
// DOS pages included).
int PaginaConocida(unsigned char b) {
    switch (b) {
        case 0x00:
        case 0x02:
        case 0x0A:
        case 0x0E:
        case 0x10:
        case 0x12:
        case 0x14:
        case 0x16:
        case 0x1A:
        case 0x1D:
        case 0x25:
        case 0x37:
            return kPaginaDos850;
        case 0x01:
        case 0x09:
        case 0x0B:
        case 0x0D:
        case 0x0F:
        case 0x11:
        case 0x15:
        case 0x18:
        case 0x19:
        case 0x1B:
            return kPaginaDos437;
        case 0x03:
        case 0x57:
        case 0x58:
        case 0x59:
            return kPaginaAnsi1252;
        default:
            // Zero is no page number, which lets PaginaDeByteIdioma tell an unknown driver from a
            // byte that does name 850.
            return 0;
    }
}

const char* NombreIconv(int pagina) {
    switch (pagina) {
        case kPaginaDos437:
            return "CP437";
        case kPaginaAnsi1252:
            return "CP1252";
        default:
            return "CP850";
    }
}

int PaginaValida(int pagina) {
    // Applied before the number is used as a key in De, so 0 and 850 share one table. Its fallback
    // has to agree with the default of NombreIconv.
    return pagina == kPaginaDos437 || pagina == kPaginaAnsi1252 ? pagina : kPaginaDos850;
}

}  // namespace

int PaginaDeByteIdioma(unsigned char byteIdioma, bool* reconocido) {
    const int pagina = PaginaConocida(byteIdioma);
    if (reconocido) *reconocido = pagina != 0;
    return pagina != 0 ? pagina : kPaginaDos850;
}

unsigned char ByteIdiomaDePagina(int pagina) {
    // Not an exact inverse of PaginaDeByteIdioma: a file marked 0x09 is read as 437, but 437 is
    // recorded as 0x01.
    switch (PaginaValida(pagina)) {
        case kPaginaDos437:
            return 0x01;
        case kPaginaAnsi1252:
            return 0x03;
        default:
            return 0x02;
    }
}

PaginaCodigos::PaginaCodigos(int numero) : numero_(numero) {
    iconv_t cd = iconv_open("UTF-16LE", NombreIconv(numero));
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("No se puede convertir la página de códigos ") +
                                 NombreIconv(numero));
    // Bytes are converted one at a time, so one that the page leaves undefined does not stop the
    // rest.
    for (int b = 0; b < 256; ++b) {
        char entrada = static_cast<char>(b);
        char salida[4] = {};
        char* pe = &entrada;
        char* ps = salida;
        size_t quedan = 1;
        size_t lugar = sizeof salida;
        // Returns the converter to its initial state, so that a byte it refused has no effect on
        // the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(cd, &pe, &quedan, &ps, &lugar);
        // `lugar` starts at 4 and one UTF-16 unit uses 2, so any other remainder means the result
        // is not a single character.
        if (r == static_cast<size_t>(-1) || lugar != 2) {
            // A byte the page leaves undefined keeps its own code, as Windows reads it.
            caracteres_[b] = QChar(static_cast<char16_t>(b));
        } else {
            // The low byte comes first: 0xE9 in page 1252 gives E9 00, that is 0x00E9. The casts
            // keep a signed char from spreading its sign over the high bits.
            caracteres_[b] =
                QChar(static_cast<char16_t>(static_cast<unsigned char>(salida[0]) |
                                            (static_cast<unsigned char>(salida[1]) << 8)));
        }
    }
    iconv_close(cd);
}

const PaginaCodigos& PaginaCodigos::De(int pagina) {
    static std::mutex m;
    static std::unordered_map<int, std::unique_ptr<PaginaCodigos>> tablas;
    const int n = PaginaValida(pagina);
    std::lock_guard<std::mutex> l(m);
    auto& t = tablas[n];
    // Built under the lock, so two threads asking for the same page make one table. If the
    // constructor throws, the entry stays empty and the next call tries again.
    if (!t) t.reset(new PaginaCodigos(n));
    return *t;
}

QString PaginaCodigos::Texto(const char* bytes, qsizetype largo) const {
    QString s(largo, Qt::Uninitialized);
    QChar* d = s.data();
    // Without the cast, bytes above 0x7F would give a negative index where char is signed.
    for (qsizetype i = 0; i < largo; ++i) d[i] = caracteres_[static_cast<unsigned char>(bytes[i])];
    return s;
}

const std::unordered_map<char16_t, char>& PaginaCodigos::Inversa() const {
    // The reverse table is small: built on each call would be wasteful, so once per page.
    static std::mutex m;
    static std::unordered_map<int, std::unordered_map<char16_t, char>> inversas;
    std::lock_guard<std::mutex> l(m);
    auto& t = inversas[numero_];
    // Runs downwards so that, when two bytes give the same character, the lower one is stored last
    // and wins. Once filled the map is not changed again, so callers read it without the lock.
    if (t.empty())
        for (int b = 255; b >= 0; --b) t[caracteres_[b].unicode()] = static_cast<char>(b);
    return t;
}

QByteArray PaginaCodigos::Bytes(QStringView texto) const {
    const auto& inversa = Inversa();
    // One byte per UTF-16 unit: the result is as long as the text, and a character outside the
    // basic plane becomes two question marks.
    QByteArray r(texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const auto it = inversa.find(texto[i].unicode());
        r[i] = it != inversa.end() ? it->second : '?';
    }
    return r;
}

std::optional<QByteArray> PaginaCodigos::BytesExactos(QStringView texto,
                                                      qsizetype* faltante) const {
    const auto& inversa = Inversa();
    QByteArray r(texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const auto it = inversa.find(texto[i].unicode());
        // A NUL is refused although the page has it, because a reader that takes the field as a C
        // string, as TablaDbase::Texto does, would stop there.
        if (it == inversa.end() || it->second == '\0') {
            if (faltante) *faltante = i;
            return std::nullopt;
        }
        r[i] = it->second;
    }
    return r;
}
