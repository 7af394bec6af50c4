#pragma once
// Generator of a large fiscal year for the benchmarks: a chart of accounts, balanced entries
// spread over the year and the general parameters, written into a company database made from
// the template.

#include <QDate>

class BaseDatos;

struct OpcionesGenerador {
    int cuentas = 2000;           // chart rows (summary and postable)
    int asientos = 200000;        // entry headers
    int renglonesPorAsiento = 5;  // lines per entry (1,000,000 in all by default)
    QDate inicio{2025, 1, 1};     // fiscal year
    QDate fin{2025, 12, 31};
    unsigned semilla = 20250101;  // same data on every run
    // Entries become VAT vouchers (three of four sales, one of four purchases) with the VAT
    // set-up and rates, customers and suppliers with their CUIT, the book voucher types and the
    // lines' VAT letters; every 50th sale is to an occasional party. Off: the entries and the
    // data of the other benchmarks are exactly as before.
    bool comprobantesIva = false;
};

// Fills an empty company database; every entry balances and every header has lines, so the
// start-up check finds nothing to report. Runs in one transaction.
void GenerarEjercicio(BaseDatos& db, const OpcionesGenerador& o = {});
