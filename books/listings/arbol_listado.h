#pragma once
// The indented rows of a chart listed as a tree: each account after the summary account it
// rolls up into. An account is a level-1 row (column 1, no parent) when it is the first one,
// when its parent is blank, or when its parent is not among the rows written before it (missing,
// left out, or later in number order); otherwise it is a child, its column the parent's plus 6.
// Every summary account after the first one is preceded by a separator row.

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct CuentaArbol {
    QString numero;
    QString nombre;
    QString sumariza;
    bool resumen = false;  // a summary account
};

struct RenglonArbol {
    bool separador = false;
    int cuenta = -1;   // index of the account in the list given; -1 on a separator
    QString linea;     // Col blanks (none at level 1), number, two blanks, name; at most 100
    QString sumariza;  // the parent's number as the account names it; empty at level 1
    int col = 0;
};

inline constexpr int kLargoLineaArbol = 100;

// Places a chart's accounts one after another by the rule above (the separators are the
// caller's): the column, parent and line of each row. Numbers and parents are trimmed here;
// the key of an account ignores case, and a repeated key keeps the column of its first row.
class SangriaArbol {
  public:
    struct Lugar {
        int col = 1;
        QString sumariza;  // the parent's number as the account names it; empty at level 1
        QString linea;
    };
    Lugar Colocar(const QString& numero, const QString& nombre, const QString& sumariza);

  private:
    QHash<QString, int> columnas_;
    bool primera_ = true;
};

struct OpcionesArbol {
    // A separator before the first account too, when it is a summary account.
    bool separadorPrimera = false;
    // Polled at each account; false cancels (the build answers nullopt).
    std::function<bool()> sondeo;
};

// The rows for the accounts in the order given (the chart's number order): the listings' and
// the balance sheets' tree. Nullopt: cancelled.
std::optional<std::vector<RenglonArbol>> ArmarRenglonesArbol(
    const std::vector<CuentaArbol>& cuentas, const OpcionesArbol& opciones);
inline std::vector<RenglonArbol> ArmarRenglonesArbol(const std::vector<CuentaArbol>& cuentas) {
    return *ArmarRenglonesArbol(cuentas, {});
}
