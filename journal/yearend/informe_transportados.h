#pragma once
// The listing of the vouchers carried into the open year (SaldosPend), with the balance each
// carried: the work tables INFORME2 (rows in date and entry order) and INFORME (the report's
// feed, by account, date and entry) of the scratch database. A blank bound of either range is
// open; a date bound that is not a date counts as blank.

#include <QDate>
#include <QString>
#include <functional>

class BaseDatos;

inline const QString kTituloSaldosTransportados = QStringLiteral("Saldos Transportados");  // 3063
inline const QString kPlantillaTransportados = QStringLiteral("AsiTrans.Rpt");
inline const QString kMsgNoHayAsientos = QStringLiteral("No hay asientos");  // 3064
inline const QString kTextoCancelarImpresion = QStringLiteral("Cancelar impresión");
inline const QString kPistaDesdeCuentaListado =
    QStringLiteral("Ingresar la cuenta desde la cual comenzar a listar");
inline const QString kPistaHastaCuentaListado =
    QStringLiteral("Ingresar la cuenta hasta la cual comenzar a listar");
inline const QString kPistaDesdeFechaListado =
    QStringLiteral("Ingresar la fecha desde la cual comenzar a listar");
inline const QString kPistaHastaFechaListado =
    QStringLiteral("Ingresar la fecha hasta la cual comenzar a listar");

struct FiltroTransportados {
    QString desdeCuenta;  // blank: from the first account
    QString hastaCuenta;  // blank: to the last
    QDate desde;          // invalid: 01/01/1900
    QDate hasta;          // invalid: 31/12/2900
};

enum class ResultadoListado { Listo, SinFilas, Cancelado };

// Drops INFORME and INFORME2, fills INFORME2 with one row per selected carried voucher (CUENTA,
// ASIENTO, FECHA, DETALLE, TCOMP, LCOMP, BCOMP "0000", NCOMP "00000000", MONTO and SALDO =
// MONTO - PagadoOriginal: what was pending when it was carried) and builds INFORME from it.
// The vouchers are read into memory and written a slice at a time, each slice its own committed
// work transaction: `porFila` runs before each slice with its first voucher's entry, with
// nothing open (it shows the progress), and answers false to stop:
// the listing is then Cancelado and INFORME2 emptied. Throws ErrorOperacion.
ResultadoListado ArmarListadoTransportados(
    BaseDatos& db, const FiltroTransportados& f,
    const std::function<bool(long long asiento)>& porFila = {});
