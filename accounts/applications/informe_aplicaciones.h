#pragma once
// The applications report ("Aplicaciones de Comprobantes"): the vouchers of one type (or one
// entry), account by account, each with the applications made to it and by it and running
// balances, written into the work table Informe of the scratch database. Two variants: the
// vouchers of the current year, or the vouchers carried in from earlier years (SaldosPend)
// with the current-year vouchers applied to them.
//
// Signs: a voucher type's side is its CtaCte ("+" for a type not found, none when CtaCte is
// missing); an amount keeps its sign on side "+" and is negated otherwise. The voucher's
// amount IMPCOMP is its Monto (carried: Monto - PagadoOriginal) signed by its own side; an
// application's IMPAPLI is its MONTO signed by the other voucher's side.
//
// Running totals: the balance B is set to 0 at each account, at each voucher and where the
// voucher's first list of applications has rows; the subtotal T at each account and where that
// list has rows. The first row written for a voucher adds IMPCOMP to both; every row takes
// SALDCOMP = B, SUBTCOMP = T, then adds IMPAPLI and takes SALDAPLI = B, SUBTAPLI = T.

#include <QDate>
#include <QString>

#include "informe_ctacte.h"

class BaseDatos;

inline const QString kTituloMovApli = QStringLiteral("Aplicaciones de Comprobantes");
inline const QString kPlantillaMovApli = QStringLiteral("MovApli.Rpt");
// The account list of the window.
inline const QString kTablaCuentasMovApli = QStringLiteral("CuenTmp");

struct PedidoAplicaciones {
    bool actual = true;     // "Ejercicio actual": current-year vouchers; else carried ones
    long long asiento = 0;  // one entry; 0: the vouchers of `tipo`
    QString tipo;
    QDate desde, hasta;  // current year only: entry dates, both included; an invalid bound is
                         // open, both invalid: no date condition
};

// The account kinds the report works over: customers, suppliers, both.
QStringList TiposCuentaAplicaciones();

// Drops and creates Informe and fills it for the accounts of kTablaCuentasMovApli (the marked ones,
// or all). Everything is read first; the rows are written in one work transaction, polling
// `avance` before each account and now and then inside it (a run's worker polls there; it lets
// no events run). Cancelado leaves Informe empty. Throws ErrorOperacion.
FinInformeCtaCte ArmarInformeAplicaciones(BaseDatos& db, const PedidoAplicaciones& p,
                                          const AvanceInforme& avance);
