#pragma once
// Voucher numbering: the single row of counters `Numeros` of the fiscal year, the
// workstation's fourteen numbering ranges and `RecalcularNumeros`.

#include <QString>
#include <optional>

class BaseDatos;

// Kinds of `RecalcularNumeros`.
enum TipoRecalculo : int {
    kRecalculoAsiento = 0,  // after an entry number has been taken or freed
    kRecalculoContado = 1,  // after cash vouchers
    kRecalculoCtaCte = 2,   // after current-account vouchers
};

// Entry numbers reserved for the closing entry and the inflation-adjustment entry; they never
// count as "highest number in use".
inline constexpr long long kAsientoCierre = 9999999;
inline constexpr long long kAsientoAjuste = 9999998;

// Brings the counters of gDbEjercicio up to date (see the kinds above); `numero` is read by
// kind 2 only. Reads gProximoAsientoSiguiente. The entry counter never ends below the highest
// entry in use, and a missing row or an empty counter is never written as -1 (kind 0 with
// "Siguiente" counts it as 0 and writes 1 at least). Never writes RETENCION; any other kind
// writes nothing. False when the user cancelled the retry prompt (counters written so far stay).
// Runs inside the caller's transaction when there is one.
bool RecalcularNumeros(int tipo, long long numero = 0);
// The same on a given database (tests, import).
bool RecalcularNumeros(BaseDatos& db, int tipo, long long numero = 0);

// The counters of `Numeros`, in column order; the index of each also picks its two ranges.
enum class Contador : int {
    Asiento = 0,       // ASIENTO, ranges "Asiento Desde/Hasta"
    CobroCtaCte = 1,   // COBRO_CC, "Cobro Cta. Cte. Desde/Hasta"
    PagoCtaCte = 2,    // PAGO_CC, "Pago Cta. Cte. Desde/Hasta"
    TransCtaCte = 3,   // TRANS_CC, "Transferencia Cta. Cte. Desde/Hasta"
    CobroContado = 4,  // COBRO_CON, "Cobro Contado Desde/Hasta"
    PagoContado = 5,   // PAGO_CON, "Pago Contado Desde/Hasta"
    Retencion = 6,     // RETENCION (the NEXT number), "Retenciones Desde/Hasta"
};
QString ColumnaContador(Contador c);  // "ASIENTO", "COBRO_CC", ...

// The stored counter; -1 when the row is missing or the value is Null. Throws
// ErrorOperacion (callers run it under their retry rule).
long long LeerContador(BaseDatos& db, Contador c);
// Writes one counter into the single row (added when the table is empty). Throws.
void FijarContador(BaseDatos& db, Contador c, long long valor);

// The number a window proposes (throws like LeerContador):
// - Asiento: ASIENTO + 1; 2 when the row is missing, the value is Null or the sum is 0.
// - the five treasury counters: counter + 1 (1 when missing or Null).
// - Retencion: the stored value itself; "Retenciones Desde" when missing or Null.
long long ProximoNumero(BaseDatos& db, Contador c);
long long ProximoNumero(Contador c);  // on gDbEjercicio
// The same read once, with nothing when the counters' row is missing.
std::optional<long long> ProximoNumeroConFila(BaseDatos& db, Contador c);

// The workstation's range of a counter ("… Desde" and "… Hasta" read with
// LeerOpcionNumerica; a missing value gives its default 0 / 99999999).
struct RangoNumeracion {
    long long desde = 0;
    long long hasta = 99999999;
};
RangoNumeracion LeerRango(Contador c);
QString ClaveRangoDesde(Contador c);  // "Asiento Desde", ...
QString ClaveRangoHasta(Contador c);  // "Asiento Hasta", ...
// True when desde <= numero <= hasta.
bool NumeroEnRango(Contador c, long long numero);
// "El nro. de asiento " + numero + "  no entra dentro del rango de numeración" (the kind
// word per counter: asiento, cobro, pago, transferencia, retención).
QString MensajeFueraDeRango(Contador c, long long numero);
// Checks the range and, outside it, shows the message above (exclamation). True when inside.
bool ControlarRango(Contador c, long long numero);

// Highest entry number in use in AsiCabeza, the reserved closing and adjustment entries
// left out; -1 when there is none. Throws ErrorOperacion.
long long MayorAsientoEnUso(BaseDatos& db);
// Highest receipt number in use of a treasury counter's operation (FonCabeza or FonContado
// with its TOper); nullopt when there is none or for ASIENTO and RETENCION. Throws.
std::optional<long long> MayorReciboEnUso(BaseDatos& db, Contador c);
