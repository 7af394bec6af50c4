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

    // Current accounts, off unless asked for (the year of the other benchmarks stays as it
    // is): customer and supplier vouchers numbered after the entries, applications between
    // them and vouchers carried from two earlier years, some applied to. Every Pagado is left
    // at 0, as rows brought in without a recomposition would be.
    bool cuentasCorrientes = false;
    int facturas = 150000;      // sales and purchase invoices
    int recibos = 100000;       // collections and payments
    int aplicaciones = 300000;  // rows of both application tables
    int transportados = 5000;   // carried vouchers, half of each earlier year
    int cuentasPorLado = 200;   // customer accounts and supplier accounts
    // Current-account receipts, off unless asked for (needs cuentasCorrientes): the generated
    // collections and payments (`recibos`) get their FonCabeza rows through the first financial
    // account with two allocation rows each, and the year gets the automatic voucher types, the
    // counters at the highest numbers in use, two result centres and two financial accounts.
    bool recibosCtaCte = false;
    // Cash vouchers, none unless asked for: collections and payments (one in three a
    // collection) spread over the year in date order, each of 1 to 5 lines, written as the cash
    // voucher window saves them: every line its entry (two or three lines: the disposal account
    // against the expense or income account), its FonMovCon row and its occasional-party row,
    // then the FonContado header; through the second financial account, with the automatic
    // voucher types of `recibosCtaCte`, the entries numbered after every other one and the
    // counters at the highest numbers in use.
    int comprobantesContado = 0;
    // Entries become VAT vouchers (three of four sales, one of four purchases) with the VAT
    // set-up and rates, customers and suppliers with their CUIT, the book voucher types and the
    // lines' VAT letters; every 50th sale is to an occasional party. Off: the entries and the
    // data of the other benchmarks are exactly as before.
    bool comprobantesIva = false;

    // Gross income, off unless asked for: jurisdictions "01".. with their products, rates,
    // coefficients (the last jurisdiction in its first year) and accounts; voucher types "FV"
    // (counts) and "FC" (does not); every second entry made a sale "FV" with producing and
    // commercialising jurisdictions (different in one sale in ten) and a product on its header,
    // its credit lines marked "+" (the last one "-" in one sale in seventeen).
    bool ingresosBrutos = false;
    int jurisdicciones = 24;

    // Units and prices for the ledger, off unless asked for: the lines of the accounts of kind
    // 5 carry units (1 to 50) and a price (100 to 999), and those of every second such account
    // are not averaged (Promedia 0); the lines of the cash accounts (unit "CHEQUE") carry a
    // cheque number. Written after the entries, so the entries themselves stay as they are.
    bool unidadesYPrecios = false;
    int productosPorJurisdiccion = 10;
};

// The fiscal-year numbers of the earlier years the carried vouchers come from.
inline constexpr int kEjerciciosAnteriores[] = {1, 2};

// Fills an empty company database; every entry balances and every header has lines, so the
// start-up check finds nothing to report. Runs in one transaction.
void GenerarEjercicio(BaseDatos& db, const OpcionesGenerador& o = {});

// The gross-income data of `o` alone, on a year that GenerarEjercicio filled with the same
// options. One transaction.
void GenerarIngresosBrutos(BaseDatos& db, const OpcionesGenerador& o);

// The current-account data of `o` alone, on a year that GenerarEjercicio filled with the same
// options (the vouchers are numbered after its entries). One transaction.
void GenerarCuentasCorrientes(BaseDatos& db, const OpcionesGenerador& o);

// The cash vouchers of `o.comprobantesContado` alone, on a year already filled. One
// transaction.
void GenerarContado(BaseDatos& db, const OpcionesGenerador& o);

// The receipt rows of `recibosCtaCte` alone, on a year whose current accounts were generated. One
// transaction.
void GenerarRecibos(BaseDatos& db);
