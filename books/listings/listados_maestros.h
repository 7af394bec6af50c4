#pragma once
// The listings of the master data: what each one reads from the company database and the rows
// it writes into the work table Informe of the scratch database.
//
//   result centres      Cuenta, Nombre, Sumariza             by number
//   financial accounts  Cuenta, Nombre                       by name (Spanish order)
//   summarised chart    Linea, Cuenta, Sumariza, Col         indented tree, number order
//   complete chart      Cuenta, Nombre, Reflejo, CenCos, CenCosNom, CuentaFin, CuentaFinNom
//   exchange rates      Fecha (dd/mm/yyyy), Moneda1..Moneda5 by date; rows without a date out
//   voucher types       Codigo, Nombre, Subdiario, AfectaIB, Signo, DH, IVA (in words)
//   chart of accounts   short: Linea, NewPage, Imputable, Cuenta, Sumariza, Col, Unidad,
//                       Unidad2, Reflejo (indented tree); full: one row per account with its
//                       attributes as letters
//
// The readers throw ErrorOperacion; EscribirListado writes the table in one work-table
// transaction, so a retried step starts again from an empty table.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "basedatos.h"

struct TablaListado {
    QString columnas;     // the work table's columns, as CREATE TABLE takes them
    QStringList nombres;  // the columns written by each row, in order
    std::vector<Parametros> filas;
    QStringList progreso;      // what each row shows in the status line ("" nothing)
    bool fuenteVacia = false;  // the source table had no row at all
    QStringList formulas;      // further formulas for the template (slots 1, 2, ...)
};

enum class FinListado { Listo, Cancelado };

// Drops and creates Informe and writes the rows a slice at a time, each slice its own committed
// work transaction. Before each slice `progreso` gets its first row's status text and `sondeo`
// runs, with nothing open (false stops: the run is cancelled and Informe emptied).
FinListado EscribirListado(BaseDatos& db, const TablaListado& t,
                           const std::function<bool()>& sondeo = {},
                           const std::function<void(const QString&)>& progreso = {});

TablaListado LeerListadoCentrosDeResultados(BaseDatos& db);
TablaListado LeerListadoCuentasFinancieras(BaseDatos& db);
TablaListado LeerPlanDeCuentasReflejo(BaseDatos& db);
TablaListado LeerPlanDeCuentasIntegrado(BaseDatos& db);
// The currency names go as formulas Moneda1..Moneda5: "SIN NOMBRE" for a currency without a
// name, all empty when Monedas has no row.
TablaListado LeerListadoCotizaciones(BaseDatos& db);
TablaListado LeerListadoTiposDeComprobantes(BaseDatos& db);

// The accounts from `desde` to `hasta` (trimmed; a blank bound is open at its end).
// `completo`: the full layout; else the indented one. In the indented layout Imputable is
// "S" for a postable account and "N" for a summary account (also when IMPUTABLE is Null).
TablaListado LeerPlanDeCuentasGlobal(BaseDatos& db, const QString& desde, const QString& hasta,
                                     bool completo);
