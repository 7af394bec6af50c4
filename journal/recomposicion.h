#pragma once
// The applied amount `Pagado` of every voucher is derived from the applications between
// vouchers (esquema_aplicaciones.h):
//   - of a current-year voucher (AsiCabeza): the sum of MONTO over the APLIC_ACTUAL rows in
//     which it is the applicant or the applied voucher, and over the APLIC_ACTUALPEND rows in
//     which it is the applicant;
//   - of a carried voucher (SaldosPend, keyed by entry number and year): the sum of MONTO over
//     the APLIC_ACTUALPEND rows that name its entry number and its year.
// A missing MONTO counts as 0; sums are exact. The pending amount is Monto - Pagado, less
// PagadoOriginal for a carried voucher.

#include <QString>
#include <memory>
#include <optional>

class BaseDatos;
class Transaccion;

inline constexpr long long kTodosLosAsientos = -1;
// As the year of carried vouchers: every carried voucher, whatever its year.
inline constexpr long long kTodosLosEjercicios = -1;

inline const QString kMsgRecomponiendoSaldos = QStringLiteral("Recomponiendo saldos...");
// "Procesando Asiento N"
QString MensajeProcesandoAsiento(long long asiento);

// Recomputes Pagado from the application tables on the connection given: the open year's or
// another year's.
//   asiento:   the voucher's entry number, or kTodosLosAsientos.
//   ejercicio: nullopt for current-year vouchers (AsiCabeza); the year of carried vouchers
//              (SaldosPend), or kTodosLosEjercicios for carried vouchers of every year.
//   progreso:  shows the wait window meanwhile.
// Only rows whose Pagado changes are written. Under the retry rule, as one write transaction;
// false when the user cancelled the retry prompt, and then nothing was changed.
bool RecomponerSaldosPagados(BaseDatos& db, long long asiento, std::optional<long long> ejercicio,
                             bool progreso = false);
// The same as a step of the caller's write transaction `t` (a roll-back of the caller undoes
// it); a failure is thrown on to the caller's rule.
void RecomponerSaldosPagados(Transaccion& t, long long asiento, std::optional<long long> ejercicio);

// The recomposition of current-year vouchers one at a time, as RecomponerSaldosPagados does it,
// through its two statements prepared once on `db` and kept: for a save that recomposes several
// vouchers at each run. Each call runs inside the caller's write transaction. It must go before
// the connection.
class RecomposicionActual {
  public:
    explicit RecomposicionActual(BaseDatos& db);
    ~RecomposicionActual();
    RecomposicionActual(const RecomposicionActual&) = delete;
    RecomposicionActual& operator=(const RecomposicionActual&) = delete;
    void Recomponer(long long asiento);

  private:
    struct Sentencias;
    std::unique_ptr<Sentencias> s_;
};

// True when the year holds voucher headers or carried vouchers. Throws.
bool HayComprobantes(BaseDatos& db);
