#pragma once
// The general ledger's work table frmInfMayor in the scratch database: per chosen account, in
// number order, one row per journal line of the period (date and entry order) with the
// voucher of its entry, the running and monthly balances, units and price columns, or one
// opening row for a postable account with an opening balance and no line in the period.
//
// The table is written in blocks, so a report can be handed over after the first block while
// the rest is written on demand (on another connection to the year when the first block was
// written by a run's worker: UsarConexion). A block is written in short slices, each its own
// committed work-table transaction; the poll runs between slices, with nothing open. The first
// lines are read account by account through the index on (Cuenta, Fecha); past a few thousand lines
// the rest of the period is read in one pass over the lines and sorted in memory, with the
// entry headers read once. Both roads take a line under its account without the blanks
// around the stored text, as the opening sums do, so the ledger does not depend on its size.
//
// For the text file (PedidoMayor::spoolex) only the columns its template prints are written,
// and an account's name, "Acumulado" caption and opening balance (its heading) on the account's
// first row only; the other columns are Null.
//
// Money columns (AcuDebe, AcuHaber, AcuSaldo, Debe, Haber, Saldo, SaldoMes) are INTEGER
// ten-thousandths, the stored amounts and their exact sums: the report rounds each figure once
// where it prints it, so an account's totals and final balance are those of the trial balance
// over the same dates. Units, prices and their averages are REAL.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

#include "mayor.h"

class BaseDatos;

// The columns of frmInfMayor, in order.
extern const char* const kColumnasMayor;

class ArmadoMayor {
  public:
    ArmadoMayor(BaseDatos& db, const PedidoMayor& pedido);
    ~ArmadoMayor();
    ArmadoMayor(const ArmadoMayor&) = delete;
    ArmadoMayor& operator=(const ArmadoMayor&) = delete;

    // Drops and creates frmInfMayor, reads the chosen accounts and their sums before the "from"
    // date. Throws ErrorOperacion; may run again after a failure.
    void Preparar();
    // Writes the next `filas` rows (fewer at the end) and answers whether rows remain. With
    // `sondeo` the block is written in committed slices of a few hundredths of a second and
    // `sondeo` runs between them: when it answers false the run is cancelled (Cancelado()) and
    // the rows it wrote are removed. A failure rolls the slice in hand back, puts the writing
    // and the reading back where they stood at the last commit, and throws ErrorOperacion; the
    // next call goes on from there.
    bool Escribir(long long filas, const std::function<bool()>& sondeo = {});
    // Writes the next `filas` rows as Escribir does without a poll, but ends the block after the
    // committed slice that passes `ms` milliseconds (at least one slice); answers whether rows
    // remain.
    bool EscribirDurante(long long filas, qint64 ms);
    // Writes the rest.
    bool Completar(const std::function<bool()>& sondeo = {});

    // From now on the armado works on `db` (another connection to the same year, with the same
    // scratch database attached): what it kept prepared on the old one is let go. Nothing may
    // be open on the old connection.
    void UsarConexion(BaseDatos& db);
    // Lets go of what the armado keeps prepared on its connection (before it closes).
    void SoltarConexion();

    // How many lines are read through the index before the rest is read in one pass (20,000
    // unless set; 0 reads everything in one pass).
    void FijarLineasPorIndice(long long lineas);
    // The most rows of one committed slice (5,000 unless set).
    void FijarFilasPorTramo(long long filas);

    bool Cancelado() const;
    bool Completo() const;
    long long FilasEscritas() const;
    int CuentasElegidas() const;
    // The account being written ("" once every account is written) and its position.
    QString CuentaActual() const;
    int IndiceCuentaActual() const;

  private:
    struct Datos;
    std::unique_ptr<Datos> d_;
};
