#pragma once
// The withholdings listing ("Retenciones a las Ganancias"): the certificates of the archive
// (Reten_Archivo) dated in one month of one year, supplier by supplier over a range of
// accounts, in number order, superseded ones included, written into the work table INFORME of
// the scratch database.

#include <QString>

#include "informe_ctacte.h"

class BaseDatos;

inline const QString kTituloListadoRetenciones = QStringLiteral("Retenciones a las Ganancias");
inline const QString kPlantillaListadoRetenciones = QStringLiteral("Reten.Rpt");

struct PedidoRetenciones {
    QString cuentaD, cuentaH;  // an empty bound is open
    int mes = 1;               // 1 to 12
    int anio = 0;
};

// Each row: the account and its name, the date, the number, the voucher number of the
// withholding's entry (-1 when it has none; empty when the entry is not in AsiCabeza) and the
// amount. The rows are written in one work transaction, polling `avance` now and then inside it
// (a run's worker polls there; it lets no events run). Cancelado leaves INFORME empty. Throws
// ErrorOperacion.
FinInformeCtaCte ArmarListadoRetenciones(BaseDatos& db, const PedidoRetenciones& p,
                                         const AvanceInforme& avance);
