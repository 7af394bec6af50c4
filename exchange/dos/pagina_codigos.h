#pragma once
// The single-byte code pages of the older DOS systems' dBASE files: the byte of a file's
// header that names its language driver, and the conversion of each byte to a character and
// back. The tables are built once per page through iconv.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <unordered_map>

// Code pages the dBASE files are read and written in.
inline constexpr int kPaginaDos437 = 437;     // US MS-DOS
inline constexpr int kPaginaDos850 = 850;     // multilingual MS-DOS: the default of the DOS files
inline constexpr int kPaginaAnsi1252 = 1252;  // Windows ANSI

// The code page a language-driver byte names; a byte of another page (or one unknown) gives
// 850 with `reconocido` false. The byte 0 (no driver recorded) is 850, recognised.
int PaginaDeByteIdioma(unsigned char byteIdioma, bool* reconocido = nullptr);
// The language-driver byte to record for a page (437 → 0x01, 850 → 0x02, 1252 → 0x03).
unsigned char ByteIdiomaDePagina(int pagina);

class PaginaCodigos {
  public:
    // The table of 437, 850 or 1252 (any other number gives 850's). Throws std::runtime_error
    // when the system cannot convert the page.
    static const PaginaCodigos& De(int pagina);

    int Numero() const { return numero_; }
    QChar Caracter(unsigned char b) const { return caracteres_[b]; }
    // Bytes of the page to text.
    QString Texto(const char* bytes, qsizetype largo) const;
    // Text to bytes of the page; a character the page lacks becomes '?'.
    QByteArray Bytes(QStringView texto) const;
    // Text to bytes of the page, every character kept: nullopt when one is not in the page (or
    // is NUL), its position in `faltante`.
    std::optional<QByteArray> BytesExactos(QStringView texto, qsizetype* faltante = nullptr) const;

  private:
    explicit PaginaCodigos(int numero);
    const std::unordered_map<char16_t, char>& Inversa() const;
    int numero_;
    std::array<QChar, 256> caracteres_{};
};
