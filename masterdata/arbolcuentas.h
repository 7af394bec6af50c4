#pragma once
// The two-level account tree of the account lookups and the filter their callers give.
// The filter is a structured value of the code (never text typed by the user); the text
// form of the hand-over slot is read into it by a strict parser over a fixed column list.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "plancuentas.h"

class BaseDatos;

// Which accounts a lookup offers: empty `tipos` offers every kind.
struct FiltroCuentas {
    QStringList tipos;  // TipoCuenta values kept ("1", "2", ...); "9" keeps the legacy "A" too

    static FiltroCuentas Todas() { return {}; }
    static FiltroCuentas Financieras() { return {{QStringLiteral("1")}}; }
    static FiltroCuentas ClientesProveedores() {
        return {{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}};
    }
    static FiltroCuentas Clientes() {
        return {{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("9")}};
    }
    static FiltroCuentas Proveedores() {
        return {{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("9")}};
    }

    // Reads the hand-over form: blank for the whole chart, or a clause that begins with the
    // keyword "where" (any case) and keeps TipoCuenta values compared with "=" and joined with
    // "or", optionally inside one pair of parentheses, e.g. "where (TipoCuenta='3' or
    // tipocuenta = '4')". Anything else gives nullopt (the lookup then shows an empty tree).
    static std::optional<FiltroCuentas> DesdeTexto(const QString& texto);
};

// One node of the tree: a summary row or a postable row placed at the top level, with the
// postable rows that roll up into it.
struct NodoCuenta {
    QString numero;
    QString texto;         // "<numero> - <nombre>"
    bool resumen = false;  // drawn with the summary pictures (also for a postable top node)
    std::vector<NodoCuenta> hijos;
};

// Text of a node: the number, " - " and the name (only the number and " - " without a name).
QString TextoNodo(const QString& numero, const QString& nombre);

// Builds the tree of a chart: every summary row (IMPUTABLE 1), in number order, at the top
// level; every other row, in number order, under the summary node its trimmed Sumariza names,
// or at the top level, after the nodes already there, when that node is not in the tree
// (blank parent, missing, postable or left out by the filter). Two levels at most.
// The filter applies to PlanCuentas only (the summarised chart has no kinds).
std::vector<NodoCuenta> ArmarArbolCuentas(BaseDatos& db, TablaPlan tabla,
                                          const FiltroCuentas& filtro);
