#pragma once
// Conditions of report templates: the selection of rows and the "suprimir si" / "blanquear si"
// of bands and lines. Grammar (words without regard to case):
//   expresion := termino { "o" termino }
//   termino   := factor { "y" factor }
//   factor    := "no" factor | "(" expresion ")" | operando [ operador operando ]
//   operador  := = | <> | != | < | > | <= | >=
//   operando  := Columna | @Formula | #pagina | #primera_pagina | #ultima_pagina
//              | 'texto' | "texto" | número | vacio
// A lone operand is true when it is a non-zero number or a non-blank text.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// The values a condition reads while a band is laid out.
struct ContextoExpresion {
    std::function<QVariant(int indice)> columna;      // bound column value
    std::function<QVariant(const QString&)> formula;  // named formula value
    int pagina = 0;
    bool primeraPagina = false;
    bool ultimaPagina = false;
};

class Expresion {
  public:
    // Throws ErrorInforme (kErrorPlantillaInvalida) on a syntax error.
    static Expresion Interpretar(const QString& texto);

    bool Evaluar(const ContextoExpresion& c) const;
    // Column names the condition reads (as written).
    QStringList Columnas() const;
    // Names of the formulas it reads.
    QStringList Formulas() const;
    // Binds column names to indexes; `resolver` returns -1 for an unknown column, which
    // throws ErrorInforme naming it.
    void Vincular(const std::function<int(const QString&)>& resolver);
    const QString& Texto() const { return texto_; }

    struct Nodo;

  private:
    std::shared_ptr<Nodo> raiz_;
    QString texto_;
};

// Compares two report values as the conditions do: numbers numerically, texts without regard
// to case or trailing blanks; Null counts as 0 beside a number and as "" beside a text.
// Returns <0, 0, >0.
int CompararValores(const QVariant& a, const QVariant& b);
bool EsValorNumerico(const QVariant& v);
