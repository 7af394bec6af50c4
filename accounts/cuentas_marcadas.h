#pragma once
// The marked-account list of the current-account reports: a work table of the eligible
// accounts of the chart (Marca, Numero, Nombre) shown in a GrillaMarcas, the search frame
// beside it, and the accounts a run takes (the marked ones when at least one is marked,
// every eligible account otherwise).

#include <QString>
#include <QStringList>
#include <vector>

#include "busqueda_cuentas.h"

class BaseDatos;

struct CuentaElegida {
    QString numero;
    QString nombre;
};

// Drops and creates `tabla` (Marca, Numero, Nombre) in the scratch database and fills it with
// the chart accounts whose TipoCuenta is one of `tipos`, in number order, none marked. `tabla`
// and `tipos` are fixed texts of the code. Throws ErrorOperacion.
void CrearCuentasMarcadas(BaseDatos& db, const QString& tabla, const QStringList& tipos);

// The accounts a run takes, in number order: the chart accounts of `tipos` marked "X" in
// `tabla` when there is at least one, every chart account of `tipos` otherwise. Accounts
// without a number are left out. Throws ErrorOperacion.
std::vector<CuentaElegida> CuentasDelInforme(BaseDatos& db, const QString& tabla,
                                             const QStringList& tipos);
