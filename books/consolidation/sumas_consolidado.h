#pragma once
// The consolidated trial balance of the party accounts (customers, suppliers, other
// receivables and payables) of several company/year databases, merged by party name: per
// party the opening balance, the debits and credits of a period, the balance and the amount
// overdue at a due-date cut-off.
//
// A party is found by its name upper-cased and trimmed. An account with a customer or supplier
// record is a party of its own (its name); an account of occasional parties (a party kind
// without either record in its own database) gives each entry to the occasional party named on
// it, or to the account when the entry names none. The rows live in memory while databases
// are added, one after the other; EscribirInforme writes the work table Informe at the end.

#include <QDate>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "importe.h"

class BaseDatos;

// What the window asks for.
struct PedidoConsolidado {
    QDate desde, hasta;        // the period, both included
    QString cuentaD, cuentaH;  // account range compared as text; a blank bound is open
    QDate corte;               // due-date cut-off: due strictly before it is overdue
};

// One row of Informe: one party.
struct FilaConsolidado {
    QString linea;   // the name, two blanks and the last account added
    QString nombre;  // the name as last written: an account's own padded to 40, a party's trimmed
    QString cuenta;  // the last account added
    QString imputable;  // "S" postable, "N" summary
    QString sumariza;
    Importe saldoIni, debe, haber, saldo, pendiente;
};

// The kinds of party account.
bool EsTipoCuentaParte(const QString& tipoCuenta);

// True when `numero` is a party account of `db`'s chart with neither a supplier nor a customer
// record in `db`: its movements belong to the occasional parties named on its entries.
// Throws ErrorOperacion.
bool EsCuentaDeOcasionales(BaseDatos& db, const QString& numero);

class SumasConsolidado {
  public:
    explicit SumasConsolidado(PedidoConsolidado pedido) : pedido_(std::move(pedido)) {}

    // Adds one company/year database. `sondeo` is called at each account with its number and
    // answers false to stop. The database is added whole or not at all: false when stopped,
    // and a failure (ErrorOperacion) leaves the rows as they were, so the step can be run
    // again.
    bool AcumularEjercicio(BaseDatos& db,
                           const std::function<bool(const QString& cuenta)>& sondeo = {});

    // The rows by party key.
    const std::map<QString, FilaConsolidado>& Filas() const { return filas_; }
    // The rows in the order of their names.
    std::vector<FilaConsolidado> FilasOrdenadas() const;

    // Drops and creates temporal.Informe on `db` and writes the rows in name order.
    void EscribirInforme(BaseDatos& db) const;

  private:
    PedidoConsolidado pedido_;
    std::map<QString, FilaConsolidado> filas_;
};
