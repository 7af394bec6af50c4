#pragma once
// The composition of balances: for each customer or supplier account of a range, the vouchers
// whose amount is not yet fully applied up to a date - the entry headers of this year whose
// counterparty is the account, and the vouchers carried in from earlier years (SaldosPend,
// marked "T") - with each voucher type's sign. Writes the work tables INFORME2 (in the order
// the accounts are walked) and INFORME (by account, date and entry), which CompSald.Rpt reads.

#include <QDate>
#include <QString>
#include <functional>

class BaseDatos;

inline const QString kTituloComposicionSaldos = QStringLiteral("Composición de los Saldos");
inline const QString kPlantillaComposicionSaldos = QStringLiteral("CompSald.Rpt");

struct PedidoComposicion {
    QString cuentaD, cuentaH;  // a blank bound is open; both blank: every account
    QDate hasta;               // vouchers of this year dated after it are left out (invalid: none)
};

enum class ResultadoComposicion { Listo, SinCuentas, SinMovimientos, Cancelado };

// Builds INFORME2 and INFORME in the scratch database attached to `db`, an account at a time,
// each its own committed work transaction. `avance` is called before each account (with nothing
// open) with the account and 0, and answers false to stop: the tables are then emptied. Throws
// ErrorOperacion.
ResultadoComposicion ArmarComposicionSaldos(
    BaseDatos& db, const PedidoComposicion& p,
    const std::function<bool(const QString& cuenta, long long asiento)>& avance = {});
