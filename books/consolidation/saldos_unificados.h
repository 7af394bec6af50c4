#pragma once
// The unified balances by party: the customer balances of several company/year databases at a
// date, with the part of them overdue at a due-date cut-off, merged by customer name and
// filtered by amount.
//
// Rows are kept per account number while databases are added (the name is the one of the
// database added last); EscribirInformes numbers the names, writes Informe (one row per
// account, the name's sequence number in Cuenta) and Informe2 (one row per name, after the
// filters).

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "importe.h"

class BaseDatos;

struct PedidoUnificados {
    QDate fecha;        // balance date: entries dated on or before it
    QDate corte;        // due-date cut-off: strictly before it is overdue
    QString noIncluir;  // an account left out (blank: none)
};

// The filters of the totals per name.
struct FiltrosUnificados {
    // Totals whose overdue part lies between the two, both included, are left out (only when
    // both are given).
    std::optional<Importe> pendienteD, pendienteH;
    // "Saldos mayores o menores a": keep the totals above (mayores) or below the amount;
    // "Todo el listado": leave out the totals between desde and hasta, both included.
    bool mayoresOMenores = true;
    bool mayores = true;
    Importe saldo;
    Importe desde, hasta;
    // Names (compared trimmed, without regard to case) always left out.
    QStringList excluidos;
};

struct FilaUnificada {
    QString cuenta;
    std::optional<QString> nombre;  // none for a row only the overdue step met
    Importe saldo, pendiente;
};

struct TotalUnificado {
    QString nombre;
    Importe saldo, pendiente;
};

class SaldosUnificados {
  public:
    explicit SaldosUnificados(PedidoUnificados pedido) : pedido_(std::move(pedido)) {}

    // Adds the customer balances and the overdue amounts of one database, whole or not at all:
    // false when `sondeo` answered false; an ErrorOperacion leaves the rows as they were.
    bool AcumularEjercicio(BaseDatos& db, const std::function<bool()>& sondeo = {});

    const std::map<QString, FilaUnificada>& Filas() const { return filas_; }
    // The totals per name (rows without a name left out), in name order, after the filters.
    std::vector<TotalUnificado> Totales(const FiltrosUnificados& filtros) const;
    // Drops and creates temporal.Informe and temporal.Informe2 on `db` and writes them.
    void EscribirInformes(BaseDatos& db, const FiltrosUnificados& filtros) const;

  private:
    PedidoUnificados pedido_;
    // By account key (ClaveTexto: the accounts the database finds equal are one row); the keys
    // sort as the database sorts the accounts, the order of a name's accounts in Informe.
    std::map<QString, FilaUnificada> filas_;
};
