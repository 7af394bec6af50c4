#pragma once
// The two-level account tree of the account lookups, built for the filter their callers give
// (filtro_cuentas.h).

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "filtro_cuentas.h"
#include "plancuentas.h"

class BaseDatos;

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
