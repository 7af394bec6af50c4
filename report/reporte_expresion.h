#pragma once
// The expression language of report templates. One language serves the selection of rows,
// the "suprimir si" / "blanquear si" conditions, computed fields and the first page number.
// Grammar (words without regard to case):
//   expresion   := conjuncion { "o" conjuncion }
//   conjuncion  := negacion { "y" negacion }
//   negacion    := "no" negacion | comparacion
//   comparacion := suma [ operador suma ]          operador := = | <> | != | < | > | <= | >=
//   suma        := producto { ("+" | "-") producto }
//   producto    := unario { ("*" | "/") unario }    (also × and ÷)
//   unario      := "-" unario | "(" expresion ")" | operando
//   operando    := Columna | @Formula | #pagina | #primera_pagina | #ultima_pagina | #bloque
//                | 'texto' | "texto" | número | vacio
// Numbers are written with a decimal point (12.5). A condition is true when its value is a
// non-zero number or a non-blank text; a comparison is 1 or 0.
//
// Computed values come in two modes. In money mode every column value is an amount (INTEGER
// ten-thousandths, REAL pesos, text in the regional format), numbers written in the expression
// and formula values are pesos, and the arithmetic is exact: sums and differences to the
// ten-thousandth, products and quotients rounded half away from zero to the ten-thousandth;
// the result is ten-thousandths. In plain mode values are read as they are stored (texts in
// arithmetic with the regional number parser). In both, Null counts as 0 in arithmetic and a
// division by zero gives Null (an empty value). A text used in arithmetic that is not a
// number is an error naming the template, the column and the row.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// The values an expression reads while a row or a band is laid out.
struct ContextoExpresion {
    const QVariant* valores = nullptr;                // the row, by bound column index
    long long fila = 0;                               // its rowid, for messages
    const std::vector<QVariant>* formulas = nullptr;  // by formula index
    const QString* plantilla = nullptr;               // the template's name, for messages
    const QString* bloque = nullptr;                  // the data block laid out ("" the main)
    int pagina = 0;
    bool primeraPagina = false;
    bool ultimaPagina = false;
};

enum class ModoCalculo { Simple, Importe };

class Expresion {
  public:
    // Throws ErrorInforme (kErrorPlantillaInvalida) on a syntax error.
    static Expresion Interpretar(const QString& texto);

    // True when the value is a non-zero number or a non-blank text.
    bool Evaluar(const ContextoExpresion& c) const;
    // The value: in money mode ten-thousandths (qlonglong); otherwise qlonglong, double or
    // text; Null when empty.
    QVariant Calcular(const ContextoExpresion& c, ModoCalculo modo) const;
    // The value as Calcular gives it when it is the sum or difference of two whole-number
    // columns that holds in a whole number, read without the evaluator; false otherwise.
    bool CalcularEntero(const ContextoExpresion& c, long long* r) const;

    // Column names the expression reads (as written, each once).
    QStringList Columnas() const;
    // Names of the formulas it reads.
    QStringList Formulas() const;
    // Binds formula names to indexes; `resolver` returns -1 for an unknown name, which throws
    // ErrorInforme naming it. With `nombresSonFormulas` a bare name is a formula too (where
    // there is no row, as in the first page number).
    void VincularFormulas(const std::function<int(const QString&)>& resolver,
                          bool nombresSonFormulas = false);
    // Binds column names to indexes; `resolver` returns -1 for an unknown column, which
    // throws ErrorInforme naming it. The tree becomes this copy's own.
    void Vincular(const std::function<int(const QString&)>& resolver);
    const QString& Texto() const { return texto_; }

    struct Nodo;

  private:
    std::shared_ptr<Nodo> raiz_;
    QString texto_;
};
