#pragma once
// Keys of account numbers and codes as the database compares its NOCASE key columns: the
// spaces (U+0020) around the text dropped, as SQL trim() drops them, the ASCII letters A-Z
// folded to a-z, every other character (ñ, á, Ñ, a tab, a no-break space, …) kept as it is. Two
// texts have the same key exactly when the database, comparing trim() of both COLLATE NOCASE,
// finds them equal; keys sort as the database sorts them. "1101\t" and "1101\u00A0" are keys
// of their own, on both sides.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

// A value's text (not a key: SinEspaciosAlBorde) without the blanks around it, as
// QStringView::trimmed leaves it; the text itself, without the library's call, when it neither
// begins nor ends with a blank (the usual case: texts are read many times over in a save).
inline QStringView SinBlancosAlBorde(QStringView texto) {
    if (texto.isEmpty() || (!texto.front().isSpace() && !texto.back().isSpace())) return texto;
    return texto.trimmed();
}

// The text without the spaces around it, as SQL trim() leaves it (the keys' rule); the text
// itself when there are none.
inline QStringView SinEspaciosAlBorde(QStringView texto) {
    while (!texto.isEmpty() && texto.front() == u' ') texto = texto.sliced(1);
    while (!texto.isEmpty() && texto.back() == u' ') texto.chop(1);
    return texto;
}
inline std::string_view SinEspaciosAlBorde(std::string_view texto) {
    while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
    while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
    return texto;
}

// The key of a text (hash look-ups, sets, equality).
QString ClaveTexto(QStringView texto);
// The same over UTF-8 text (the fold only ever changes ASCII bytes).
std::string ClaveTexto(std::string_view texto);
// The key as a view without allocating: the text itself when it already is its key (the usual
// case), else its key written into `bufer`.
std::string_view ClaveTexto(std::string_view texto, std::string& bufer);
// The key parties are merged by, by name, in the reports that gather several years: the name
// without the blanks around it and every letter upper-cased (ñ and Ñ, á and Á are one), as
// those reports have always matched names. Not a key of the files: account numbers and codes
// take ClaveTexto.
QString ClaveNombre(QStringView nombre);
// A UTF-8 value's text (not a key) without the blanks around it, as QString::trimmed leaves it:
// a view of the text itself, or of `bufer` when a blank beyond ASCII had to go.
std::string_view Recortado(std::string_view texto, std::string& bufer);

// Negative, 0 or positive as the database orders two texts as they stand (BINARY: by their UTF-8
// bytes, i.e. by code point; with `sinCaso`, NOCASE: the ASCII letters folded first).
int CompararComoLaBase(QStringView a, QStringView b, bool sinCaso = false);
// The same over UTF-8 texts.
int CompararComoLaBase(std::string_view a, std::string_view b, bool sinCaso = false);

// Negative, 0 or positive as the key of `a` sorts before, equal to or after that of `b`
// (character code by character code, as the database compares UTF-8 bytes).
int CompararClaves(const QString& a, const QString& b);
// Whether the two keys are equal (CompararClaves(a, b) == 0), told without ordering them.
bool MismaClave(const QString& a, const QString& b);
