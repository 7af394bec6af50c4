#include "reporte_expresion.h"

#include "reporte_error.h"

struct Expresion::Nodo {
    enum class Tipo { O, Y, No, Comparar, Valor };
    enum class Operando { Columna, Formula, Texto, Numero, Vacio, Pagina, Primera, Ultima };
    enum class Operador { Igual, Distinto, Menor, Mayor, MenorIgual, MayorIgual };
    struct Hoja {
        Operando tipo = Operando::Texto;
        QString nombre;
        QVariant valor;
        int indice = -1;
    };
    Tipo tipo = Tipo::Valor;
    std::vector<std::shared_ptr<Nodo>> hijos;
    Hoja a, b;
    Operador op = Operador::Igual;
};

namespace {
using Nodo = Expresion::Nodo;

struct Token {
    enum class Tipo { Nombre, Formula, Especial, Texto, Numero, Operador, Abre, Cierra, Fin };
    Tipo tipo;
    QString texto;
};

[[noreturn]] void Fallar(const QString& expr, const QString& motivo) {
    throw ErrorInforme(kErrorPlantillaInvalida,
                       QStringLiteral("Condición inválida \"%1\": %2").arg(expr, motivo));
}

std::vector<Token> Separar(const QString& s) {
    std::vector<Token> t;
    int i = 0;
    const int n = s.size();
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
        } else if (c.isDigit() || (c == u'-' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == u'.')) ++j;
            t.push_back({Token::Tipo::Numero, s.mid(i, j - i)});
            i = j;
        } else if (c == u'@' || c == u'#' || esNombre(c)) {
            int j = (c == u'@' || c == u'#') ? i + 1 : i;
            const int desde = j;
            while (j < n && esNombre(s[j])) ++j;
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
        } else if (QStringLiteral("=<>!").contains(c)) {
            QString op(c);
            if (i + 1 < n && QStringLiteral("=>").contains(s[i + 1]) && c != u'=') op += s[i + 1];
            if (op == QStringLiteral("!")) Fallar(s, QStringLiteral("operador \"!\" incompleto"));
            t.push_back({Token::Tipo::Operador, op});
            i += op.size();
        } else {
            Fallar(s, QStringLiteral("carácter inesperado '%1'").arg(c));
        }
    }
    t.push_back({Token::Tipo::Fin, {}});
    return t;
}

class Analizador {
  public:
    Analizador(const QString& s) : texto_(s), t_(Separar(s)) {}

    std::shared_ptr<Nodo> Todo() {
        auto n = Expr();
        if (Actual().tipo != Token::Tipo::Fin)
            Fallar(texto_, QStringLiteral("sobra \"%1\"").arg(Actual().texto));
        return n;
    }

  private:
    const Token& Actual() const { return t_[pos_]; }
    bool EsPalabra(const char* p) const {
        return Actual().tipo == Token::Tipo::Nombre &&
               Actual().texto.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
    }
    std::shared_ptr<Nodo> Union(Nodo::Tipo tipo, std::shared_ptr<Nodo> a, std::shared_ptr<Nodo> b) {
        auto n = std::make_shared<Nodo>();
        n->tipo = tipo;
        n->hijos = {std::move(a), std::move(b)};
        return n;
    }
    std::shared_ptr<Nodo> Expr() {
        auto n = Termino();
        while (EsPalabra("o")) {
            ++pos_;
            n = Union(Nodo::Tipo::O, n, Termino());
        }
        return n;
    }
    std::shared_ptr<Nodo> Termino() {
        auto n = Factor();
        while (EsPalabra("y")) {
            ++pos_;
            n = Union(Nodo::Tipo::Y, n, Factor());
        }
        return n;
    }
    std::shared_ptr<Nodo> Factor() {
        if (EsPalabra("no")) {
            ++pos_;
            auto n = std::make_shared<Nodo>();
            n->tipo = Nodo::Tipo::No;
            n->hijos = {Factor()};
            return n;
        }
        if (Actual().tipo == Token::Tipo::Abre) {
            ++pos_;
            auto n = Expr();
            if (Actual().tipo != Token::Tipo::Cierra) Fallar(texto_, QStringLiteral("falta \")\""));
            ++pos_;
            return n;
        }
        auto n = std::make_shared<Nodo>();
        n->a = Operando();
        if (Actual().tipo != Token::Tipo::Operador) return n;
        static const QStringList ops = {"=", "<>", "!=", "<", ">", "<=", ">="};
        static const Nodo::Operador tipos[] = {
            Nodo::Operador::Igual,     Nodo::Operador::Distinto, Nodo::Operador::Distinto,
            Nodo::Operador::Menor,     Nodo::Operador::Mayor,    Nodo::Operador::MenorIgual,
            Nodo::Operador::MayorIgual};
        const int k = ops.indexOf(Actual().texto);
        if (k < 0)
            Fallar(texto_, QStringLiteral("operador \"%1\" desconocido").arg(Actual().texto));
        n->op = tipos[k];
        ++pos_;
        n->tipo = Nodo::Tipo::Comparar;
        n->b = Operando();
        return n;
    }
    Nodo::Hoja Operando() {
        const Token tk = Actual();
        Nodo::Hoja h;
        switch (tk.tipo) {
            case Token::Tipo::Nombre:
                if (tk.texto.compare(QLatin1String("vacio"), Qt::CaseInsensitive) == 0 ||
                    tk.texto.compare(QStringLiteral("vacío"), Qt::CaseInsensitive) == 0)
                    h.tipo = Nodo::Operando::Vacio;
                else
                    h.tipo = Nodo::Operando::Columna;
                h.nombre = tk.texto;
                break;
            case Token::Tipo::Formula:
                h.tipo = Nodo::Operando::Formula;
                h.nombre = tk.texto;
                break;
            case Token::Tipo::Especial: {
                const QString e = tk.texto.toLower();
                if (e == QLatin1String("pagina") || e == QStringLiteral("página"))
                    h.tipo = Nodo::Operando::Pagina;
                else if (e == QLatin1String("primera_pagina"))
                    h.tipo = Nodo::Operando::Primera;
                else if (e == QLatin1String("ultima_pagina"))
                    h.tipo = Nodo::Operando::Ultima;
                else
                    Fallar(texto_, QStringLiteral("valor #%1 desconocido").arg(tk.texto));
                break;
            }
            case Token::Tipo::Texto:
                h.tipo = Nodo::Operando::Texto;
                h.valor = tk.texto;
                break;
            case Token::Tipo::Numero: {
                bool ok = false;
                const double d = tk.texto.toDouble(&ok);
                if (!ok) Fallar(texto_, QStringLiteral("número \"%1\" inválido").arg(tk.texto));
                h.tipo = Nodo::Operando::Numero;
                h.valor = d;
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

QVariant ValorHoja(const Nodo::Hoja& h, const ContextoExpresion& c) {
    switch (h.tipo) {
        case Nodo::Operando::Columna:
            return c.columna ? c.columna(h.indice) : QVariant();
        case Nodo::Operando::Formula:
            return c.formula ? c.formula(h.nombre) : QVariant();
        case Nodo::Operando::Pagina:
            return c.pagina;
        case Nodo::Operando::Primera:
            return c.primeraPagina ? 1 : 0;
        case Nodo::Operando::Ultima:
            return c.ultimaPagina ? 1 : 0;
        default:
            return h.valor;
    }
}

bool EsVacio(const QVariant& v) {
    return v.isNull() || !v.isValid() ||
           (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

bool Verdadero(const QVariant& v) {
    if (EsValorNumerico(v)) return v.toDouble() != 0.0;
    return !EsVacio(v);
}

bool Evaluar(const Nodo& n, const ContextoExpresion& c) {
    switch (n.tipo) {
        case Nodo::Tipo::O:
            return Evaluar(*n.hijos[0], c) || Evaluar(*n.hijos[1], c);
        case Nodo::Tipo::Y:
            return Evaluar(*n.hijos[0], c) && Evaluar(*n.hijos[1], c);
        case Nodo::Tipo::No:
            return !Evaluar(*n.hijos[0], c);
        case Nodo::Tipo::Valor:
            return Verdadero(ValorHoja(n.a, c));
        case Nodo::Tipo::Comparar:
            break;
    }
    const QVariant a = ValorHoja(n.a, c);
    const QVariant b = ValorHoja(n.b, c);
    int r;
    if (n.a.tipo == Nodo::Operando::Vacio || n.b.tipo == Nodo::Operando::Vacio) {
        const bool vacio = EsVacio(n.a.tipo == Nodo::Operando::Vacio ? b : a);
        r = vacio ? 0 : 1;
    } else {
        r = CompararValores(a, b);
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

template <typename F>
void Recorrer(Nodo& n, const F& f) {
    f(n.a);
    if (n.tipo == Nodo::Tipo::Comparar) f(n.b);
    for (auto& h : n.hijos) Recorrer(*h, f);
}
}  // namespace

bool EsValorNumerico(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Bool:
            return true;
        default:
            return false;
    }
}

int CompararValores(const QVariant& a, const QVariant& b) {
    const bool na = EsValorNumerico(a), nb = EsValorNumerico(b);
    if (na || nb) {
        bool oka = true, okb = true;
        const double x =
            a.isNull() ? 0.0 : (na ? a.toDouble() : a.toString().trimmed().toDouble(&oka));
        const double y =
            b.isNull() ? 0.0 : (nb ? b.toDouble() : b.toString().trimmed().toDouble(&okb));
        if (oka && okb) return x < y ? -1 : (x > y ? 1 : 0);
    }
    auto texto = [](const QVariant& v) {
        QString s = v.isNull() ? QString() : v.toString();
        while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
        return s;
    };
    return QString::compare(texto(a), texto(b), Qt::CaseInsensitive);
}

Expresion Expresion::Interpretar(const QString& texto) {
    Expresion e;
    e.texto_ = texto.trimmed();
    if (e.texto_.isEmpty()) Fallar(texto, QStringLiteral("está vacía"));
    e.raiz_ = Analizador(e.texto_).Todo();
    return e;
}

bool Expresion::Evaluar(const ContextoExpresion& c) const {
    return raiz_ ? ::Evaluar(*raiz_, c) : true;
}

QStringList Expresion::Columnas() const {
    QStringList l;
    if (raiz_)
        Recorrer(*raiz_, [&](const Nodo::Hoja& h) {
            if (h.tipo == Nodo::Operando::Columna && !l.contains(h.nombre, Qt::CaseInsensitive))
                l << h.nombre;
        });
    return l;
}

QStringList Expresion::Formulas() const {
    QStringList l;
    if (raiz_)
        Recorrer(*raiz_, [&](const Nodo::Hoja& h) {
            if (h.tipo == Nodo::Operando::Formula) l << h.nombre;
        });
    return l;
}

void Expresion::Vincular(const std::function<int(const QString&)>& resolver) {
    if (!raiz_) return;
    // The tree is shared between copies of a template; binding makes it this copy's own.
    std::function<std::shared_ptr<Nodo>(const Nodo&)> copiar = [&](const Nodo& n) {
        auto c = std::make_shared<Nodo>(n);
        for (auto& h : c->hijos) h = copiar(*h);
        return c;
    };
    raiz_ = copiar(*raiz_);
    Recorrer(*raiz_, [&](Nodo::Hoja& h) {
        if (h.tipo != Nodo::Operando::Columna) return;
        h.indice = resolver(h.nombre);
        if (h.indice < 0)
            throw ErrorInforme(kErrorPlantillaInvalida,
                               QStringLiteral("La condición \"%1\" usa la columna %2, que no "
                                              "existe en la tabla del informe.")
                                   .arg(texto_, h.nombre));
    });
}
