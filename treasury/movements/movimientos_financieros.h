#pragma once
// The financial movements report: how the treasury vouchers of a period were allocated. For
// every pair of a financial account and a result centre (those marked in the pick lists FinTmp
// and CenTmp, or all of them when none is marked) it lists the allocation rows (FonFinan) of
// current-account collections, payments and transfers (FonCabeza) and of cash collections and
// payments (FonContado with their lines in FonMovCon), each with the pair's running balance,
// into the work tables Informe2 (as built) and Informe (its copy, the template's data).
//
// A voucher and its allocation row both have to lie in the period and in the range of
// disposition accounts (CuentaDisp). Collections add to the balance; payments and transfers
// take from it; every pair starts from 0. An allocation row of a cash voucher without lines
// gives nothing.
//
// The run reads what it needs into memory, builds the rows there (polling between steps with
// no transaction open) and writes both tables at the end in one work-table transaction.

#include <QDate>
#include <QString>

#include "informe_ctacte.h"

class BaseDatos;

inline const QString kTituloMovFinan = QStringLiteral("Movimientos Financieros");  // 3083
inline const QString kPlantillaMovFinan = QStringLiteral("MovFinan.Rpt");
// The pick lists of the window and the two empty tables beside them.
inline const QString kTablaFinMovFinan = QStringLiteral("FinTmp");
inline const QString kTablaCenMovFinan = QStringLiteral("CenTmp");

struct PedidoMovFinan {
    QDate desde, hasta;        // both included; an invalid bound leaves that side open
    QString cuentaD, cuentaH;  // disposition accounts, compared as text; empty: open
};

// Drops and creates FinTmp and CenTmp (Marca, Numero, Nombre) with the financial accounts and
// the result centres in number order, none marked, and FinTmp2 and CenTmp2 (Numero, Nombre,
// Unidad) empty. Throws ErrorOperacion.
void CrearListasMovFinan(BaseDatos& db);

// Builds Informe2 and Informe from the company data on `db` (scratch database attached as
// "temporal"). SinMovimientos, without Informe, when neither a current-account nor a cash
// voucher lies in the range; Cancelado, without Informe, when `avance` answered false. Throws
// ErrorOperacion.
FinInformeCtaCte ArmarInformeMovFinan(BaseDatos& db, const PedidoMovFinan& pedido,
                                      const AvanceInforme& avance);

// Hands MovFinan.Rpt to the report control's preview. Throws ErrorOperacion.
void ImprimirMovFinan();

// The whole report without its window: builds it and, when it is complete, prints it.
FinInformeCtaCte GenerarMovimientosFinancieros(BaseDatos& db, const PedidoMovFinan& pedido,
                                               const AvanceInforme& avance);
