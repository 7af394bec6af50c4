/*
 * Turns the text of a template expression into a tree and works out its value for one row. Separar
 * cuts the text into tokens and Analizador builds the tree of Nodo from them; VincularFormulas and
 * Vincular then write into its leaves the index of each formula and column, and Evaluador walks it
 * with the values of a ContextoExpresion. Binding has to come before evaluating, since a column or
 * formula leaf without an index reads as Null. The mode decides the arithmetic: Importe works in
 * whole ten-thousandths, Simple in whole numbers or doubles. Copies of an Expresion share one tree
 * until one of them is bound.
 */
#include "reporte_expresion.h"

#include <limits>
#include <stdexcept>

#include "formato.h"
#include "reporte_error.h"
#include "reporte_valor.h"

// One struct serves every kind of node. Two-sided operations have two `hijos`, No and Negar have
// one, and a Hoja has none; `op` counts only in a Comparar, and the fields after it only in a
// Hoja.
struct Expresion::Nodo {
    enum class Tipo { O, Y, No, Comparar, Sumar, Restar, Multiplicar, Dividir, Negar, Hoja };
    enum class Operando { Columna, Formula, Texto, Numero, Vacio, Pagina, Primera, Ultima, Bloque };
    enum class Operador { Igual, Distinto, Menor, Mayor, MenorIgual, MayorIgual };
    Tipo tipo = Tipo::Hoja;
    std::vector<std::shared_ptr<Nodo>> hijos;
    Operador op = Operador::Igual;
    // Leaf:
    Operando operando = Operando::Texto;
    QString nombre;  // column or formula; the literal's text
    // Filled only for Texto and Numero leaves; the Importe mode reads a number from `nombre`
    // instead, to keep its exact digits.
    QVariant valor;  // literal
    // Position in the context's `valores` (Columna) or `formulas` (Formula), written by the
    // binding methods; while it is negative the leaf evaluates to Null.
    int indice = -1;
};

namespace {
using Nodo = Expresion::Nodo;

// Does not return, so the parser's checks need no way out after it: Comparacion, for one, indexes
// its table right after a failed search has been sent here.
[[noreturn]] void Fallar(const QString& expr, const QString& motivo) {
    throw ErrorInforme(kErrorPlantillaInvalida,
                       QStringLiteral("Expresión inválida \"%1\": %2").arg(expr, motivo));
}

// A piece of the text. `texto` comes without the marks that told its kind: "@total" is a Formula
// with "total", and 'abc' is a Texto with only abc.
struct Token {
    enum class Tipo {
        Nombre,
        Formula,
        Especial,
        Texto,
        Numero,
        Comparador,
        Aritmetico,
        Abre,
        Cierra,
        Fin
    };
    Tipo tipo;
    QString texto;
};

// Reads from left to right, the first character of each piece choosing its kind. "total - 1.5"
// gives Nombre, Aritmetico, Numero and Fin. Signs are only split here; whether they stand in a
// sensible place is for Analizador to tell.
std::vector<Token> Separar(const QString& s) {
    std::vector<Token> t;
    int i = 0;
    const int n = s.size();
    // Letters of any alphabet count, so accented column names work. A digit may be inside a name
    // but not begin a plain one, because the number branch is tried first: "2a" splits into the
    // number 2 and the name a.
    auto esNombre = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'' || c == u'"') {
            QString v;
            ++i;
            bool cerrado = false;
            while (i < n) {
                if (s[i] == c) {
                    // A doubled quote stands for one quote inside the text: 'D''Or' reads as D'Or.
                    // The other kind of quote needs no doubling, because only the one that opened
                    // the text (`c`) can close it.
                    if (i + 1 < n && s[i + 1] == c) {
                        v += c;
                        i += 2;
                        continue;
                    }
                    cerrado = true;
                    ++i;
                    break;
                }
                v += s[i++];
            }
            if (!cerrado) Fallar(s, QStringLiteral("falta cerrar un texto"));
            t.push_back({Token::Tipo::Texto, v});
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            // Only one point belongs to a number: "1.2.3" splits into "1.2" and ".3", and the
            // parser then refuses the second as left over.
            bool punto = false;
            while (j < n && (s[j].isDigit() || (s[j] == u'.' && !punto))) punto |= s[j++] == u'.';
            t.push_back({Token::Tipo::Numero, s.mid(i, j - i)});
            i = j;
        } else if (c == u'@' || c == u'#' || esNombre(c)) {
            int j = (c == u'@' || c == u'#') ? i + 1 : i;
            const int desde = j;
            while (j < n && esNombre(s[j])) ++j;
            // A lone @ or # has nothing to name; without this check it would become a token with
            // an empty name.
            if (j == desde) Fallar(s, QStringLiteral("falta un nombre después de %1").arg(c));
            const auto tipo = c == u'@'   ? Token::Tipo::Formula
                              : c == u'#' ? Token::Tipo::Especial
                                          : Token::Tipo::Nombre;
            t.push_back({tipo, s.mid(desde, j - desde)});
            i = j;
        } else if (c == u'(') {
            t.push_back({Token::Tipo::Abre, c});
            ++i;
        } else if (c == u')') {
            t.push_back({Token::Tipo::Cierra, c});
            ++i;
        } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == QChar(0x00D7) ||
                   c == QChar(0x00F7) || c == QChar(0x2212)) {
            // The typographic signs for times, divide and minus become their plain ones here, so
            // the parser has to know only + - * and /.
            const QChar op = c == QChar(0x00D7)   ? QChar(u'*')
                             : c == QChar(0x00F7) ? QChar(u'/')
                             : c == QChar(0x2212) ? QChar(u'-')
                                                  : c;
            t.push_back({Token::Tipo::Aritmetico, op});
            ++i;
        } else if (QStringLiteral("=<>!").contains(c)) {
            QString op(c);
            // Joins a second sign to "<", ">" or "!", giving "<=", ">=", "<>" and "!="; "=" stands
            // alone. Odd pairs such as ">>" also pass here and are refused by Comparacion.
            if (i + 1 < n && QStringLiteral("=>").contains(s[i + 1]) && c != u'=') op += s[i + 1];
            if (op == QStringLiteral("!")) Fallar(s, QStringLiteral("operador \"!\" incompleto"));
            t.push_back({Token::Tipo::Comparador, op});
            i += op.size();
        } else {
            Fallar(s, QStringLiteral("carácter inesperado '%1'").arg(c));
        }
    }
    // The closing mark lets the parser look at the current token without testing for the end of
    // the list: no rule steps past Fin.
    t.push_back({Token::Tipo::Fin, {}});
    return t;
}

// Recursive descent with one method per level of precedence, from the loosest to the tightest:
// Disyuncion, Conjuncion, Negacion, Comparacion, Suma, Producto, Unario, Operando. Each asks the
// next level for its operands. The loops join to the left, so "10 - 3 - 2" is (10 - 3) - 2 = 5.
class Analizador {
  public:
    explicit Analizador(const QString& s) : texto_(s), t_(Separar(s)) {}

    std::shared_ptr<Nodo> Todo() {
        auto n = Disyuncion();
        // A complete expression must use up all the tokens; otherwise "a b" would quietly be read
        // as just "a".
        if (Actual().tipo != Token::Tipo::Fin)
            Fallar(texto_, QStringLiteral("sobra \"%1\"").arg(Actual().texto));
        return n;
    }

  private:
    const Token& Actual() const { return t_[pos_]; }
    // The words o, y and no arrive as ordinary names and become operators only where the grammar
    // looks for them, in upper or lower case.
    bool EsPalabra(const char* p) const {
        return Actual().tipo == Token::Tipo::Nombre &&
               Actual().texto.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
    }
    bool EsAritmetico(char c) const {
        return Actual().tipo == Token::Tipo::Aritmetico && Actual().texto == QLatin1Char(c);
    }
    // With `b` left empty the node gets a single child, as No and Negar expect.
    static std::shared_ptr<Nodo> Union(Nodo::Tipo tipo, std::shared_ptr<Nodo> a,
                                       std::shared_ptr<Nodo> b = {}) {
        auto n = std::make_shared<Nodo>();
        n->tipo = tipo;
        n->hijos.push_back(std::move(a));
        if (b) n->hijos.push_back(std::move(b));
        return n;
    }
    std::shared_ptr<Nodo> Disyuncion() {
        auto n = Conjuncion();
        while (EsPalabra("o")) {
            ++pos_;
            n = Union(Nodo::Tipo::O, n, Conjuncion());
        }
        return n;
    }
    // Binds tighter than "o": "a o b y c" is read as a o (b y c).
    std::shared_ptr<Nodo> Conjuncion() {
        auto n = Negacion();
        while (EsPalabra("y")) {
            ++pos_;
            n = Union(Nodo::Tipo::Y, n, Negacion());
        }
        return n;
    }
    // Sits above the comparison, so "no a = b" denies the whole comparison and not just a. It
    // calls itself, which allows "no no a".
    std::shared_ptr<Nodo> Negacion() {
        if (EsPalabra("no")) {
            ++pos_;
            return Union(Nodo::Tipo::No, Negacion());
        }
        return Comparacion();
    }
    // Takes one comparison at most and does not loop: in "a < b < c" the second sign is left over
    // and refused. Parentheses allow it, as in "(a < b) = c".
    std::shared_ptr<Nodo> Comparacion() {
        auto a = Suma();
        if (Actual().tipo != Token::Tipo::Comparador) return a;
        // `ops` and `tipos` go in step: the position of the sign in the first picks the operator
        // in the second, so a new sign needs an entry in both. "<>" and "!=" are the same
        // operator.
        static const QStringList ops = {"=", "<>", "!=", "<", ">", "<=", ">="};
        static const Nodo::Operador tipos[] = {
            Nodo::Operador::Igual,     Nodo::Operador::Distinto, Nodo::Operador::Distinto,
            Nodo::Operador::Menor,     Nodo::Operador::Mayor,    Nodo::Operador::MenorIgual,
            Nodo::Operador::MayorIgual};
        const int k = ops.indexOf(Actual().texto);
        if (k < 0)
            Fallar(texto_, QStringLiteral("operador \"%1\" desconocido").arg(Actual().texto));
        ++pos_;
        auto n = Union(Nodo::Tipo::Comparar, a, Suma());
        n->op = tipos[k];
        return n;
    }
    std::shared_ptr<Nodo> Suma() {
        auto n = Producto();
        while (EsAritmetico('+') || EsAritmetico('-')) {
            const bool mas = EsAritmetico('+');
            ++pos_;
            n = Union(mas ? Nodo::Tipo::Sumar : Nodo::Tipo::Restar, n, Producto());
        }
        return n;
    }
    std::shared_ptr<Nodo> Producto() {
        auto n = Unario();
        while (EsAritmetico('*') || EsAritmetico('/')) {
            const bool por = EsAritmetico('*');
            ++pos_;
            n = Union(por ? Nodo::Tipo::Multiplicar : Nodo::Tipo::Dividir, n, Unario());
        }
        return n;
    }
    // The minus binds tighter than a product: "-a * b" is (-a) * b, and "2 * -3" is accepted.
    // There is no plus of this kind, so "+3" fails for lack of a value.
    std::shared_ptr<Nodo> Unario() {
        if (EsAritmetico('-')) {
            ++pos_;
            return Union(Nodo::Tipo::Negar, Unario());
        }
        if (Actual().tipo == Token::Tipo::Abre) {
            ++pos_;
            // Parentheses start again at the loosest level, so a condition may be used as a
            // number: "(a > 0) * b".
            auto n = Disyuncion();
            if (Actual().tipo != Token::Tipo::Cierra) Fallar(texto_, QStringLiteral("falta \")\""));
            ++pos_;
            return n;
        }
        return Operando();
    }
    std::shared_ptr<Nodo> Operando() {
        const Token tk = Actual();
        auto h = std::make_shared<Nodo>();
        h->nombre = tk.texto;
        switch (tk.tipo) {
            case Token::Tipo::Nombre:
                // Tested before the column names, so a column with this name cannot be reached
                // from an expression; the word works with or without its accent.
                if (tk.texto.compare(QLatin1String("vacio"), Qt::CaseInsensitive) == 0 ||
                    tk.texto.compare(QStringLiteral("vacío"), Qt::CaseInsensitive) == 0)
                    h->operando = Nodo::Operando::Vacio;
                else if (EsPalabra("y") || EsPalabra("o") || EsPalabra("no"))
                    Fallar(texto_, QStringLiteral("falta un valor antes de \"%1\"").arg(tk.texto));
                else
                    h->operando = Nodo::Operando::Columna;
                break;
            case Token::Tipo::Formula:
                h->operando = Nodo::Operando::Formula;
                break;
            case Token::Tipo::Especial: {
                const QString e = tk.texto.toLower();
                if (e == QLatin1String("pagina") || e == QStringLiteral("página"))
                    h->operando = Nodo::Operando::Pagina;
                else if (e == QLatin1String("primera_pagina"))
                    h->operando = Nodo::Operando::Primera;
                else if (e == QLatin1String("ultima_pagina"))
                    h->operando = Nodo::Operando::Ultima;
                else if (e == QLatin1String("bloque"))
                    h->operando = Nodo::Operando::Bloque;
                else
                    Fallar(texto_, QStringLiteral("valor #%1 desconocido").arg(tk.texto));
                break;
            }
            case Token::Tipo::Texto:
                h->operando = Nodo::Operando::Texto;
                h->valor = tk.texto;
                break;
            case Token::Tipo::Numero: {
                h->operando = Nodo::Operando::Numero;
                // A point makes the literal a double, otherwise it stays a whole number, and that
                // decides which arithmetic the Simple mode uses. A whole number too big for 64
                // bits is refused while parsing, whatever the mode used later.
                if (tk.texto.contains(u'.')) {
                    h->valor = tk.texto.toDouble();
                } else {
                    bool ok = false;
                    h->valor = tk.texto.toLongLong(&ok);
                    if (!ok) Fallar(texto_, QStringLiteral("número \"%1\" inválido").arg(tk.texto));
                }
                break;
            }
            default:
                Fallar(texto_, QStringLiteral("falta un valor"));
        }
        ++pos_;
        return h;
    }

    QString texto_;
    std::vector<Token> t_;
    size_t pos_ = 0;
};

// ---- Evaluation

// A number written in the expression ("12", "0.105"), exactly, in ten-thousandths; digits past
// the fourth decimal are rounded half away from zero.
long long DiezmilesimosDeLiteral(const QString& t, bool* desborde) {
    // 128 bits leave room for the later scaling: the digits are held under the 64-bit maximum as
    // they come in, and multiplying by up to 10000 then fits.
    __int128 v = 0;
    // -1 until the point is seen, then the number of decimals read. For "0.10567" four decimals
    // give v = 1056, the fifth (7) asks to round up, and the result is 1057.
    int decimales = -1;
    bool subir = false;
    for (QChar c : t) {
        if (c == u'.') {
            decimales = 0;
            continue;
        }
        if (decimales >= 4) {
            // Only the fifth decimal decides the rounding; the count then goes past 4 and the
            // remaining digits are skipped.
            if (decimales == 4) subir = c >= u'5';
            ++decimales;
            continue;
        }
        v = v * 10 + (c.unicode() - u'0');
        if (decimales >= 0) ++decimales;
        if (v > std::numeric_limits<long long>::max()) {
            *desborde = true;
            return 0;
        }
    }
    // Fills in the missing decimals with zeros: "12" is multiplied by 10 four times and gives
    // 120000.
    for (int d = std::max(decimales, 0); d < 4; ++d) v *= 10;
    if (subir) ++v;
    // `desborde` is only ever set to true here, so the caller starts it as false, and ignores the
    // result when it is set.
    if (v > std::numeric_limits<long long>::max()) *desborde = true;
    return static_cast<long long>(v);
}

// `tipo` says which field holds the value: `entero` for Entero and Dinero, `real` for Real,
// `texto` for Texto. A default one is Null.
struct Valor {
    enum class Tipo { Nulo, Entero, Real, Dinero, Texto };
    Tipo tipo = Tipo::Nulo;
    long long entero = 0;  // Entero; Dinero in ten-thousandths
    double real = 0;
    QString texto;
    const Nodo* origen = nullptr;  // the leaf it came from, for messages

    static Valor DeEntero(long long v) { return Nuevo(Tipo::Entero, v, 0); }
    static Valor DeDinero(long long v) { return Nuevo(Tipo::Dinero, v, 0); }
    static Valor DeReal(double v) { return Nuevo(Tipo::Real, 0, v); }
    static Valor Nuevo(Tipo t, long long e, double r) {
        Valor v;
        v.tipo = t;
        v.entero = e;
        v.real = r;
        return v;
    }
    // False for Null as well as for texts; Orden depends on this to compare two Nulls as two empty
    // texts.
    bool EsNumero() const {
        return tipo == Tipo::Entero || tipo == Tipo::Real || tipo == Tipo::Dinero;
    }
};

// Made for a single evaluation: it keeps references to the context and to the expression's text,
// which must outlive it.
class Evaluador {
  public:
    Evaluador(const ContextoExpresion& c, ModoCalculo m, const QString& texto)
        : c_(c), modo_(m), texto_(texto) {}

    Valor Eval(const Nodo& n) {
        switch (n.tipo) {
            case Nodo::Tipo::Hoja:
                return Hoja(n);
            case Nodo::Tipo::O:
                // The right side is not evaluated once the left one has decided, here and in Y, so
                // an error it would raise (a text that is not a number, an overflow) does not
                // appear then.
                return Logico(Verdadero(Eval(*n.hijos[0])) || Verdadero(Eval(*n.hijos[1])));
            case Nodo::Tipo::Y:
                return Logico(Verdadero(Eval(*n.hijos[0])) && Verdadero(Eval(*n.hijos[1])));
            case Nodo::Tipo::No:
                return Logico(!Verdadero(Eval(*n.hijos[0])));
            case Nodo::Tipo::Comparar:
                return Logico(Comparar(n));
            case Nodo::Tipo::Negar: {
                Valor v = Numero(Eval(*n.hijos[0]));
                if (v.tipo == Valor::Tipo::Real) return Valor::DeReal(-v.real);
                // The lowest 64-bit number has no positive counterpart, so changing its sign would
                // overflow.
                if (v.entero == std::numeric_limits<long long>::min()) Desborde();
                v.entero = -v.entero;
                return v;
            }
            default:
                return Aritmetica(n.tipo, Numero(Eval(*n.hijos[0])), Numero(Eval(*n.hijos[1])));
        }
    }

    // Null, zero and blank texts are false. A text is judged by having something written in it,
    // not by its number, so the text "0" is true.
    static bool Verdadero(const Valor& v) {
        switch (v.tipo) {
            case Valor::Tipo::Nulo:
                return false;
            case Valor::Tipo::Real:
                return v.real != 0.0;
            case Valor::Tipo::Texto:
                return !v.texto.trimmed().isEmpty();
            default:
                return v.entero != 0;
        }
    }

  private:
    // In Importe true is 10000, that is 1 in ten-thousandths, so "(a > 0) * b" gives exactly b or
    // 0: 10000 * b / 10000.
    Valor Logico(bool b) const {
        return modo_ == ModoCalculo::Importe ? Valor::DeDinero(b ? 10000 : 0) : Valor::DeEntero(b);
    }

    [[noreturn]] void Desborde() const {
        throw ErrorInforme(kErrorValorInforme,
                           QStringLiteral("Plantilla %1: la expresión \"%2\" excede el máximo "
                                          "en la fila %3.")
                               .arg(Plantilla(), texto_)
                               .arg(c_.fila));
    }
    QString Plantilla() const { return c_.plantilla ? *c_.plantilla : QString(); }

    Valor Hoja(const Nodo& h) const {
        Valor v;
        v.origen = &h;
        QVariant q;
        switch (h.operando) {
            case Nodo::Operando::Columna: {
                // No row or an unbound column gives Null, not an error.
                if (!c_.valores || h.indice < 0) return v;
                const QVariant& x = c_.valores[h.indice];
                // A whole number (the money columns) read in place, as below.
                if (TipoNoNulo(x) == QMetaType::LongLong) {
                    const long long e = *static_cast<const qlonglong*>(x.constData());
                    // The stored integer is not scaled in either mode: 15000 is 1.5 in Importe and
                    // plain 15000 in Simple.
                    return modo_ == ModoCalculo::Importe ? Valor::DeDinero(e) : Valor::DeEntero(e);
                }
                q = x;
                break;
            }
            case Nodo::Operando::Formula:
                if (!c_.formulas || h.indice < 0) return v;
                q = (*c_.formulas)[h.indice];
                break;
            case Nodo::Operando::Pagina:
                // Goes through Numero to get the scale of the mode: page 3 is 30000 in Importe,
                // the same as the literal 3 it may be compared with.
                return Numero(Valor::DeEntero(c_.pagina));
            case Nodo::Operando::Primera:
                return Logico(c_.primeraPagina);
            case Nodo::Operando::Ultima:
                return Logico(c_.ultimaPagina);
            case Nodo::Operando::Vacio:
                return v;
            case Nodo::Operando::Bloque:
                v.tipo = Valor::Tipo::Texto;
                if (c_.bloque) v.texto = *c_.bloque;
                return v;
            case Nodo::Operando::Numero:
                if (modo_ == ModoCalculo::Importe) {
                    bool desborde = false;
                    // Read again from its digits and not from the double in `valor`, so that 0.1
                    // is exactly 1000.
                    const long long tt = DiezmilesimosDeLiteral(h.nombre, &desborde);
                    if (desborde) Desborde();
                    return Valor::DeDinero(tt);
                }
                q = h.valor;
                break;
            case Nodo::Operando::Texto:
                q = h.valor;
                break;
        }
        if (q.isNull() || !q.isValid()) return v;
        // A text stays a text at this point, even when it looks like a number: a comparison may
        // need it as written, and arithmetic converts it later in Numero.
        if (q.typeId() == QMetaType::QString || q.typeId() == QMetaType::QByteArray) {
            v.tipo = Valor::Tipo::Texto;
            v.texto = q.toString();
            return v;
        }
        if (modo_ == ModoCalculo::Importe) {
            // A column's INTEGER is ten-thousandths; a formula's number is pesos.
            if (h.operando == Nodo::Operando::Columna && EsValorNumerico(q) &&
                q.typeId() != QMetaType::Double)
                return Valor::DeDinero(q.toLongLong());
            // Doubles from a column and numbers from a formula get here as whole units with
            // decimals; any state other than Valido is reported as an overflow.
            const ImporteLeido i = LeerImporteValor(q.toDouble());
            if (i.estado != ImporteLeido::Estado::Valido) Desborde();
            return Valor::DeDinero(i.importe.Diezmilesimos());
        }
        if (q.typeId() == QMetaType::Double) return Valor::DeReal(q.toDouble());
        return Valor::DeEntero(q.toLongLong());
    }

    // A text read as a number; `estricto` makes a text that is not one an error.
    std::optional<Valor> DeTexto(const Valor& v, bool estricto) const {
        // A blank text counts as zero even when `estricto`, as Null does in Numero, so empty cells
        // do not stop a sum.
        if (v.texto.trimmed().isEmpty())
            return modo_ == ModoCalculo::Importe ? Valor::DeDinero(0) : Valor::DeEntero(0);
        if (modo_ == ModoCalculo::Importe) {
            if (const auto i = LeerImporte(v.texto)) return Valor::DeDinero(i->Diezmilesimos());
        } else if (const auto d = LeerNumero(v.texto)) {
            // A Real even for a text such as "5", so in Simple any arithmetic with it goes on in
            // doubles.
            return Valor::DeReal(*d);
        }
        // Lets Orden fall back to comparing as texts instead of failing.
        if (!estricto) return std::nullopt;
        const Nodo* o = v.origen;
        // `origen` lets the message name the column and row that hold the bad text, rather than
        // only the expression.
        if (o && o->operando == Nodo::Operando::Columna)
            FallarValorNoNumerico(Plantilla(), o->nombre, c_.fila, v.texto);
        throw ErrorInforme(kErrorValorInforme,
                           QStringLiteral("Plantilla %1: en la expresión \"%2\", %3 vale \"%4\", "
                                          "que no es un número.")
                               .arg(Plantilla(), texto_,
                                    o && o->operando == Nodo::Operando::Formula
                                        ? QStringLiteral("la fórmula ") + o->nombre
                                        : QStringLiteral("un texto"),
                                    v.texto));
    }

    // The value as a number of the mode (Null is 0).
    Valor Numero(const Valor& v) const {
        switch (v.tipo) {
            case Valor::Tipo::Nulo:
                return modo_ == ModoCalculo::Importe ? Valor::DeDinero(0) : Valor::DeEntero(0);
            case Valor::Tipo::Texto:
                // When `estricto` is true DeTexto gives a value or throws, so there is one to take
                // out here.
                return *DeTexto(v, true);
            case Valor::Tipo::Entero:
                if (modo_ == ModoCalculo::Importe) {
                    long long r;
                    // From units to ten-thousandths: 3 becomes 30000. The product leaves 64 bits
                    // at about 922 million million units.
                    if (__builtin_mul_overflow(v.entero, 10000LL, &r)) Desborde();
                    return Valor::DeDinero(r);
                }
                return v;
            case Valor::Tipo::Real:
                if (modo_ == ModoCalculo::Importe) {
                    const ImporteLeido i = LeerImporteValor(v.real);
                    if (i.estado != ImporteLeido::Estado::Valido) Desborde();
                    return Valor::DeDinero(i.importe.Diezmilesimos());
                }
                return v;
            case Valor::Tipo::Dinero:
                return v;
        }
        return v;
    }

    // Divides rounding halves away from zero: -5 / 2 truncates to -2 with remainder 1, and as 2 *
    // 1 >= 2 it goes to -3. `den` must not be zero; Aritmetica passes 10000 or a divisor it has
    // already tested.
    static long long Redondear(__int128 num, __int128 den, bool* desborde) {
        if (den < 0) num = -num, den = -den;
        __int128 q = num / den, r = num % den;
        if (r < 0) r = -r;
        // The sign comes from `num` because the quotient may have been cut to 0 and lost it: -1 /
        // 2 has to give -1.
        if (2 * r >= den) q += num < 0 ? -1 : 1;
        if (q > std::numeric_limits<long long>::max() || q < std::numeric_limits<long long>::min())
            *desborde = true;
        return static_cast<long long>(q);
    }

    Valor Aritmetica(Nodo::Tipo op, const Valor& a, const Valor& b) const {
        // Both operands come through Numero in the same mode, so when one is Dinero the other is
        // too, and `entero` can be read from both.
        if (a.tipo == Valor::Tipo::Dinero || b.tipo == Valor::Tipo::Dinero) {
            const long long x = a.entero, y = b.entero;
            long long r = 0;
            bool desborde = false;
            switch (op) {
                case Nodo::Tipo::Sumar:
                    desborde = __builtin_add_overflow(x, y, &r);
                    break;
                case Nodo::Tipo::Restar:
                    desborde = __builtin_sub_overflow(x, y, &r);
                    break;
                case Nodo::Tipo::Multiplicar:
                    // The product of two amounts carries the scale twice, so one is divided out:
                    // 2.5 * 1.5 is 25000 * 15000 / 10000 = 37500, that is 3.75. The step in
                    // between needs 128 bits.
                    r = Redondear(static_cast<__int128>(x) * y, 10000, &desborde);
                    break;
                default:
                    // Dividing by zero gives Null, not an error, so the result comes out empty;
                    // within a larger sum it counts as 0.
                    if (y == 0) return {};
                    // The dividend is scaled up first, as the division cancels the scale: 10 / 3
                    // is 100000 * 10000 / 30000 = 33333, or 3.3333.
                    r = Redondear(static_cast<__int128>(x) * 10000, y, &desborde);
                    break;
            }
            if (desborde) Desborde();
            return Valor::DeDinero(r);
        }
        // Whole numbers stay whole except in a division, where 7 / 2 has to be 3.5 and so is done
        // in doubles.
        if (a.tipo == Valor::Tipo::Entero && b.tipo == Valor::Tipo::Entero &&
            op != Nodo::Tipo::Dividir) {
            long long r;
            bool desborde = op == Nodo::Tipo::Sumar ? __builtin_add_overflow(a.entero, b.entero, &r)
                            : op == Nodo::Tipo::Restar
                                ? __builtin_sub_overflow(a.entero, b.entero, &r)
                                : __builtin_mul_overflow(a.entero, b.entero, &r);
            // In Simple an overflow is not an error: the operation is done again below in doubles,
            // with their loss of precision.
            if (!desborde) return Valor::DeEntero(r);
        }
        const double x = a.tipo == Valor::Tipo::Real ? a.real : static_cast<double>(a.entero);
        const double y = b.tipo == Valor::Tipo::Real ? b.real : static_cast<double>(b.entero);
        switch (op) {
            case Nodo::Tipo::Sumar:
                return Valor::DeReal(x + y);
            case Nodo::Tipo::Restar:
                return Valor::DeReal(x - y);
            case Nodo::Tipo::Multiplicar:
                return Valor::DeReal(x * y);
            default:
                if (y == 0.0) return {};
                return Valor::DeReal(x / y);
        }
    }

    bool Comparar(const Nodo& n) {
        const Nodo& ia = *n.hijos[0];
        const Nodo& ib = *n.hijos[1];
        int r;
        const bool va = ia.tipo == Nodo::Tipo::Hoja && ia.operando == Nodo::Operando::Vacio;
        const bool vb = ib.tipo == Nodo::Tipo::Hoja && ib.operando == Nodo::Operando::Vacio;
        if (va || vb) {
            // Against `vacio` only the other side is evaluated, and it matches when it is Null or
            // a blank text; a zero is not empty. Two `vacio` are equal.
            const Valor otro = va ? (vb ? Valor{} : Eval(ib)) : Eval(ia);
            const bool vacio = otro.tipo == Valor::Tipo::Nulo ||
                               (otro.tipo == Valor::Tipo::Texto && otro.texto.trimmed().isEmpty());
            r = vacio ? 0 : 1;
        } else {
            r = Orden(Eval(ia), Eval(ib));
        }
        switch (n.op) {
            case Nodo::Operador::Igual:
                return r == 0;
            case Nodo::Operador::Distinto:
                return r != 0;
            case Nodo::Operador::Menor:
                return r < 0;
            case Nodo::Operador::Mayor:
                return r > 0;
            case Nodo::Operador::MenorIgual:
                return r <= 0;
            case Nodo::Operador::MayorIgual:
                return r >= 0;
        }
        return false;
    }

    // Gives the sign of the order, negative, zero or positive. One number is enough to try both
    // sides as numbers, Null counting as 0; if a text cannot be read as one, both are compared as
    // texts. Two texts are compared as texts even if they hold digits, so "10" comes before "9".
    int Orden(Valor a, Valor b) const {
        if (a.EsNumero() || b.EsNumero()) {
            std::optional<Valor> x = a.tipo == Valor::Tipo::Texto ? DeTexto(a, false) : Numero(a);
            std::optional<Valor> y = b.tipo == Valor::Tipo::Texto ? DeTexto(b, false) : Numero(b);
            if (x && y) {
                // Whole values of the same kind are compared as they are: above 2^53 a double can
                // no longer tell neighbouring numbers apart.
                if (x->tipo != Valor::Tipo::Real && y->tipo != Valor::Tipo::Real &&
                    x->tipo == y->tipo)
                    return x->entero < y->entero ? -1 : (x->entero > y->entero ? 1 : 0);
                // Brings amounts back to units before comparing them with a double: 15000
                // ten-thousandths is 1.5.
                auto d = [](const Valor& v) {
                    return v.tipo == Valor::Tipo::Real     ? v.real
                           : v.tipo == Valor::Tipo::Dinero ? static_cast<double>(v.entero) / 10000
                                                           : static_cast<double>(v.entero);
                };
                const double p = d(*x), q = d(*y);
                return p < q ? -1 : (p > q ? 1 : 0);
            }
        }
        // Spaces at the end are dropped, so a value padded to a fixed width equals the same one
        // without padding.
        auto texto = [](const Valor& v) {
            QString s = v.tipo == Valor::Tipo::Texto  ? v.texto
                        : v.tipo == Valor::Tipo::Real ? QString::number(v.real, 'g', 15)
                        : v.tipo == Valor::Tipo::Nulo ? QString()
                                                      : QString::number(v.entero);
            while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
            return s;
        };
        return QString::compare(texto(a), texto(b), Qt::CaseInsensitive);
    }

    const ContextoExpresion& c_;
    ModoCalculo modo_;
    const QString& texto_;
};

// Calls `f` on the leaves only, from left to right as they are written in the expression; `f` may
// change them, which is how binding works.
template <typename F>
void Recorrer(Nodo& n, const F& f) {
    if (n.tipo == Nodo::Tipo::Hoja) f(n);
    for (auto& h : n.hijos) Recorrer(*h, f);
}

std::shared_ptr<Nodo> Copiar(const Nodo& n) {
    // Copying a node copies only the pointers to its children, so each child is then replaced by a
    // copy of its own; otherwise binding would write into the shared tree.
    auto c = std::make_shared<Nodo>(n);
    for (auto& h : c->hijos) h = Copiar(*h);
    return c;
}
}  // namespace

// The trimmed text is kept for the messages of later errors. The columns and formulas of the
// result still have no index.
Expresion Expresion::Interpretar(const QString& texto) {
    Expresion e;
    e.texto_ = texto.trimmed();
    if (e.texto_.isEmpty()) Fallar(texto, QStringLiteral("está vacía"));
    e.raiz_ = Analizador(e.texto_).Todo();
    return e;
}

bool Expresion::Evaluar(const ContextoExpresion& c) const {
    // An Expresion that was never parsed has no tree and counts as a condition that is met.
    if (!raiz_) return true;
    return Evaluador::Verdadero(Evaluador(c, ModoCalculo::Simple, texto_).Eval(*raiz_));
}

bool Expresion::CalcularEntero(const ContextoExpresion& c, long long* r) const {
    // The sum or difference of two whole-number columns (money in ten-thousandths) without the
    // evaluator: the same value in either mode; an overflow takes the long road.
    if (!raiz_ || !c.valores ||
        (raiz_->tipo != Nodo::Tipo::Sumar && raiz_->tipo != Nodo::Tipo::Restar))
        return false;
    const Nodo& a = *raiz_->hijos[0];
    const Nodo& b = *raiz_->hijos[1];
    if (a.tipo != Nodo::Tipo::Hoja || b.tipo != Nodo::Tipo::Hoja ||
        a.operando != Nodo::Operando::Columna || b.operando != Nodo::Operando::Columna ||
        a.indice < 0 || b.indice < 0)
        return false;
    // A cell that gives no pointer to a whole number sends the sum to the evaluator, which knows
    // how to treat the other kinds.
    const long long* m = EnteroCelda(c.valores[a.indice]);
    const long long* n = m ? EnteroCelda(c.valores[b.indice]) : nullptr;
    if (!n) return false;
    // `r` is written even when the operation overflows, so it means something only if this returns
    // true.
    return !(raiz_->tipo == Nodo::Tipo::Sumar ? __builtin_add_overflow(*m, *n, r)
                                              : __builtin_sub_overflow(*m, *n, r));
}

QVariant Expresion::Calcular(const ContextoExpresion& c, ModoCalculo modo) const {
    if (!raiz_) return {};
    if (long long r; CalcularEntero(c, &r)) return QVariant(static_cast<qlonglong>(r));
    Evaluador ev(c, modo, texto_);
    Valor v = ev.Eval(*raiz_);
    switch (v.tipo) {
        case Valor::Tipo::Nulo:
            return {};
        case Valor::Tipo::Texto:
            // A text can only come from an expression that is a single leaf, as every operation
            // gives a number or Null. Importe requires it to read as an amount; Simple hands it
            // back as it is.
            if (modo == ModoCalculo::Importe) {
                const auto i = LeerImporte(v.texto);
                if (!i) {
                    if (v.origen && v.origen->operando == Nodo::Operando::Columna)
                        FallarValorNoNumerico(c.plantilla ? *c.plantilla : QString(),
                                              v.origen->nombre, c.fila, v.texto);
                    throw ErrorInforme(
                        kErrorValorInforme,
                        QStringLiteral("Plantilla %1: la expresión \"%2\" vale "
                                       "\"%3\", que no es un importe.")
                            .arg(c.plantilla ? *c.plantilla : QString(), texto_, v.texto));
                }
                return i->Diezmilesimos();
            }
            return v.texto;
        case Valor::Tipo::Real:
            return v.real;
        default:
            // For Importe this is in ten-thousandths (1.5 comes out as 15000), so the caller must
            // remember the mode it asked for.
            return v.entero;
    }
}

// Each column once, whatever its case, in order of appearance and with its first spelling. Names
// that VincularFormulas has turned into formulas are no longer among them.
QStringList Expresion::Columnas() const {
    QStringList l;
    if (raiz_)
        Recorrer(*raiz_, [&](const Nodo& h) {
            if (h.operando == Nodo::Operando::Columna && !l.contains(h.nombre, Qt::CaseInsensitive))
                l << h.nombre;
        });
    return l;
}

QStringList Expresion::Formulas() const {
    QStringList l;
    if (raiz_)
        Recorrer(*raiz_, [&](const Nodo& h) {
            // Unlike Columnas, a formula used twice is listed twice.
            if (h.operando == Nodo::Operando::Formula) l << h.nombre;
        });
    return l;
}

// With `nombresSonFormulas` plain names are formulas too and change kind here. In that case this
// has to run before Vincular, which would look for them among the table's columns and fail.
void Expresion::VincularFormulas(const std::function<int(const QString&)>& resolver,
                                 bool nombresSonFormulas) {
    if (!raiz_) return;
    raiz_ = Copiar(*raiz_);
    Recorrer(*raiz_, [&](Nodo& h) {
        if (nombresSonFormulas && h.operando == Nodo::Operando::Columna)
            h.operando = Nodo::Operando::Formula;
        if (h.operando != Nodo::Operando::Formula) return;
        h.indice = resolver(h.nombre);
        if (h.indice < 0)
            throw ErrorInforme(
                kErrorPlantillaInvalida,
                QStringLiteral("la fórmula %1 no está declarada en [formulas]").arg(h.nombre));
    });
}

void Expresion::Vincular(const std::function<int(const QString&)>& resolver) {
    if (!raiz_) return;
    // The tree is shared between copies of a template; binding makes it this copy's own.
    raiz_ = Copiar(*raiz_);
    // Formula leaves are left alone, and the copy keeps the indexes already set, so the two
    // bindings add up. `resolver` is called for each use of a column, repeated ones included, and
    // answers with a negative number when there is none.
    Recorrer(*raiz_, [&](Nodo& h) {
        if (h.operando != Nodo::Operando::Columna) return;
        h.indice = resolver(h.nombre);
        if (h.indice < 0)
            throw ErrorInforme(kErrorPlantillaInvalida,
                               QStringLiteral("La expresión \"%1\" usa la columna %2, que no "
                                              "existe en la tabla del informe.")
                                   .arg(texto_, h.nombre));
    });
}
