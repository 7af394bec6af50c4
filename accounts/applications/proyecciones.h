#pragma once
// The due-date projection ("Vencimientos de Ventas/Compras"): the vouchers entered in the
// journal (Origen 1) that fall due in a date range and are not fully applied, account by
// account in due-date order, written into the work table Informe of the scratch database.

#include <QDate>
#include <QString>

#include "informe_ctacte.h"

class BaseDatos;

inline const QString kTituloProyecciones = QStringLiteral("Vencimientos de Ventas/Compras");
inline const QString kPlantillaProyecciones = QStringLiteral("Proyec.Rpt");

struct PedidoProyecciones {
    QDate desde, hasta;        // due dates, both included (an invalid date leaves that side open)
    bool ventas = false;       // "+" vouchers (sales); otherwise "-" vouchers (purchases)
    QString cuentaD, cuentaH;  // account range; an empty bound is open
};

// Drops and creates Informe and fills it. A voucher whose account is not in the chart is left
// out; the side of its type (CtaCte) chooses it ("+" when the type is unknown or has no side
// recorded); purchase vouchers are listed with their total and pending amount negated. The rows
// are written in one work transaction, polling `avance` now and then inside it (a run's worker
// polls there; it lets no events run). Cancelado leaves Informe empty. Throws ErrorOperacion.
FinInformeCtaCte ArmarProyecciones(BaseDatos& db, const PedidoProyecciones& p,
                                   const AvanceInforme& avance);
