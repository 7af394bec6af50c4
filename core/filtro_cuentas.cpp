/*
 * Turns the text form of an account filter into a list of kinds. The text is first cut into words,
 * quoted literals and symbols, then one pass over those tokens checks the clause and collects the
 * values. Either stage answers nullopt at the first thing it does not accept, so a partly read
 * filter is never returned.
 */
#include "filtro_cuentas.h"

#include <vector>

namespace {

// Tokens of a hand-over filter: words, quoted literals and the symbols ( ) =.
struct Token {
    enum Tipo { Palabra, Literal, Simbolo } tipo;
    QString texto;
};

std::optional<std::vector<Token>> Tokens(const QString& s) {
    std::vector<Token> r;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'(' || c == u')' || c == u'=') {
            r.push_back({Token::Simbolo, QString(c)});
            ++i;
        } else if (c == u'\'' || c == u'"') {
            QString valor;
            ++i;
            bool cerrado = false;
            while (i < n) {
                if (s[i] == c) {
                    // 'a''b' is read as a'b: the pair adds one quote and the literal goes on.
                    if (i + 1 < n && s[i + 1] == c) {  // doubled quote inside the literal
                        valor += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    cerrado = true;
                    break;
                }
                valor += s[i++];
            }
            if (!cerrado) return std::nullopt;
            r.push_back({Token::Literal, valor});
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'[' || c == u'.') {
            QString palabra;
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'[' ||
                             s[i] == u']' || s[i] == u'.'))
                palabra += s[i++];
            r.push_back({Token::Palabra, palabra});
        } else {
            return std::nullopt;
        }
    }
    return r;
}

bool EsPalabra(const Token& t, const char* palabra) {
    return t.tipo == Token::Palabra &&
           t.texto.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0;
}

bool EsSimbolo(const Token& t, char c) {
    return t.tipo == Token::Simbolo && t.texto == QChar(c);
}

// The kind column, possibly bracketed or qualified with the table name.
bool EsColumnaTipo(const Token& t) {
    if (t.tipo != Token::Palabra) return false;
    QString nombre = t.texto;
    // The prefix is 12 characters long. It goes before the brackets are looked at, so
    // PlanCuentas.[TipoCuenta] matches too.
    if (nombre.startsWith(QStringLiteral("PlanCuentas."), Qt::CaseInsensitive))
        nombre = nombre.mid(12);
    if (nombre.startsWith(u'[') && nombre.endsWith(u']')) nombre = nombre.mid(1, nombre.size() - 2);
    return nombre.compare(QStringLiteral("TipoCuenta"), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<FiltroCuentas> FiltroCuentas::DesdeTexto(const QString& texto) {
    if (texto.trimmed().isEmpty()) return FiltroCuentas{};
    const auto tokens = Tokens(texto);
    if (!tokens || tokens->empty() || !EsPalabra(tokens->front(), "where")) return std::nullopt;
    const std::vector<Token>& t = *tokens;
    size_t i = 1;
    int abiertos = 0;
    FiltroCuentas f;
    // cond { or cond }, each condition and the whole list optionally in parentheses.
    for (;;) {
        while (i < t.size() && EsSimbolo(t[i], '(')) ++abiertos, ++i;
        // A condition takes three tokens; this keeps t[i + 1] and t[i + 2] in range and also
        // refuses a clause that ends in "or".
        if (i + 2 >= t.size()) return std::nullopt;
        if (!EsColumnaTipo(t[i]) || !EsSimbolo(t[i + 1], '=')) return std::nullopt;
        const Token& valor = t[i + 2];
        // A quoted value may be any text, but an unquoted one must be a single digit: TipoCuenta=3
        // passes, TipoCuenta=12 does not.
        if (valor.tipo != Token::Literal &&
            !(valor.tipo == Token::Palabra && valor.texto.size() == 1 && valor.texto[0].isDigit()))
            return std::nullopt;
        f.tipos << valor.texto.trimmed();
        i += 3;
        while (i < t.size() && EsSimbolo(t[i], ')')) {
            // The count may not drop below zero, so a ")" before its "(" is refused even if the
            // totals would match.
            if (--abiertos < 0) return std::nullopt;
            ++i;
        }
        if (i == t.size()) break;
        if (!EsPalabra(t[i], "or")) return std::nullopt;
        ++i;
    }
    if (abiertos != 0 || f.tipos.isEmpty()) return std::nullopt;
    return f;
}
