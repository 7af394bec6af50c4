#pragma once
// The carry of the customer and supplier vouchers still pending at the end of the previous
// fiscal year into the open year's SaldosPend (one row per voucher, key Ejercicio and Asiento;
// pending = Monto - Pagado - PagadoOriginal).
//
// What is pending in the previous year, for the selected accounts (amounts compared at two
// decimals, rounded half away from zero):
//   A: its vouchers (AsiCabeza) whose Monto and Pagado differ, except those of the cash types
//      DefComp.CobroCo and DefComp.PagoCo and those without a voucher type, by date;
//   C: the rows it had carried from earlier years whose Monto differs from Pagado +
//      PagadoOriginal.
// The listing shown before the carry is exactly A and C. The carry refreshes the open year's
// rows of the selected accounts (from A or C; a row of the previous year no longer pending
// there, or gone, is deleted; a carried row no longer in C is deleted), then adds what it
// lacks: vouchers of A with Ejercicio = the previous year and PagadoOriginal = their Pagado,
// rows of C with their own Ejercicio and PagadoOriginal = their PagadoOriginal + Pagado. It
// never writes Pagado, which belongs to the open year's applications.

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "importe.h"

class BaseDatos;

inline const QString kTituloTraerSaldos =
    QStringLiteral("Transporte de Saldos Pendientes de Cuenta Corriente");           // 3096
inline const QString kTituloSaldosPendientes = QStringLiteral("Saldos Pendientes");  // 3097
inline const QString kInexistente = QStringLiteral("[Inexistente]");
inline const QString kMsgSinEjercicioAnterior =
    QStringLiteral("No hay un ejercicio anterior del cual transportar");  // 3242
inline const QString kMsgFaltaNumeroCuenta =
    QStringLiteral("Falta ingresar el número de cuenta");  // 3126
inline const QString kMsgDebeSeleccionarCuenta =
    QStringLiteral("Debe seleccionar una cuenta");  // 3197
inline const QString kMsgNoHaySaldosPendientes = QStringLiteral("No hay saldos pendientes");
inline const QString kMsgConfirmaTransporte = QStringLiteral("¿Confirma el transporte?");
inline const QString kMsgTransporteFinalizado = QStringLiteral("Transporte finalizado");
inline const QString kMsgTransporteCancelado = QStringLiteral("Transporte cancelado");
inline const QString kNotaSaldosPendientes = QStringLiteral(
    "Estos son los asientos con saldo pendiente. Pulse Confirmar para comenzar con el "
    "transporte");
inline const QString kPistaDesdeCuentaTransporte =
    QStringLiteral("Ingresar desde que cuenta transportar - [F1] Ayuda");
inline const QString kPistaHastaCuentaTransporte =
    QStringLiteral("Ingresar hasta que cuenta transportar - [F1] Ayuda");
inline const QString kPistaConfirmarTransporte = QStringLiteral("Confirmar Transporte");

// The question before the carry.
QString PreguntaTransporte(const QString& ejercicio, bool porRango, const QString& desde,
                           const QString& hasta);

// ---- The previous year

struct EjercicioAnterior {
    QString empresa = kInexistente;  // as RUTAS holds it
    QString nombre = kInexistente;
    bool Existe() const { return empresa != kInexistente && nombre != kInexistente; }
};
// The company's year (RUTAS rows whose trimmed company name equals `empresa` without regard to
// case) that comes just before the year `numero` in year-number order; both names
// "[Inexistente]" when `numero` is not among them or is the first. Throws.
EjercicioAnterior BuscarEjercicioAnterior(BaseDatos& rutas, const QString& empresa, int numero);

// ---- Accounts

// Re-creates the scratch table CuenTmp (Marca, Numero, Nombre) with the customer and supplier
// accounts (kinds 3, 2 and 4) of the open year's chart, in account order, none marked. Throws.
void CargarCuentasTransporte(BaseDatos& db);

// The accounts of a run: a range (both ends included, compared as text without regard to case,
// on the accounts of kinds 2 to 4 of the chart at hand) or the accounts marked in CuenTmp.
struct SeleccionCuentas {
    bool porRango = true;
    QString desde;
    QString hasta;
    QStringList marcadas;
};
// The selected accounts of a chart, trimmed and upper-cased. Throws.
QSet<QString> CuentasSeleccionadas(BaseDatos& db, const SeleccionCuentas& s);

// ---- Pending vouchers

struct ComprobanteTransporte {
    long long asiento = 0;
    long long ejercicio = 0;  // the year of a carried row (set C); the previous year's for A
    bool transportado = false;
    QVariant fecha;  // as stored
    QVariant cuenta;
    QString detalle;
    QString tComp;
    QString lComp;
    long long bComp = 0;
    long long nComp = 0;
    Importe monto;
    Importe pagado;
    Importe pagadoOriginal;  // rows of C
    long long origen = 1;
    // Monto - Pagado, less PagadoOriginal for a carried row.
    Importe Pendiente() const { return monto - pagado - pagadoOriginal; }
    // PagadoOriginal of the carried row: Pagado, plus PagadoOriginal for a row of C.
    Importe PagadoAnterior() const { return pagado + pagadoOriginal; }
};

struct PendientesAnterior {
    int ejercicio = -1;                               // the previous year's number
    std::vector<ComprobanteTransporte> asientos;       // A, by date
    std::vector<ComprobanteTransporte> transportados;  // C
    bool Vacio() const { return asientos.empty() && transportados.empty(); }
};
// Reads A and C of the previous year's database for the selected accounts (the previous year's
// chart decides a range). Throws.
PendientesAnterior LeerPendientesAnterior(BaseDatos& anterior, int ejercicio,
                                          const SeleccionCuentas& s);

// A line of the listing: the date "dd/mm/yy", the entry "0000000", the description in 30
// characters, the amount and the pending amount in 16 characters each.
QString LineaPendiente(const ComprobanteTransporte& c);

// The number of open-year rows of the selected accounts (the open year's chart decides a range).
int FilasTransportadas(BaseDatos& actual, const SeleccionCuentas& s);

struct ResultadoTransporte {
    int actualizadas = 0;
    int borradas = 0;
    int agregadas = 0;
};
// Writes the carry into the open year's SaldosPend on the caller's write transaction (reads
// only from `anterior`). `progreso` is told "Transportando Saldo del Asiento..." texts.
// Throws.
ResultadoTransporte TransportarSaldos(BaseDatos& actual, BaseDatos& anterior,
                                      const PendientesAnterior& p, const SeleccionCuentas& s,
                                      const std::function<void(const QString&)>& progreso = {});
