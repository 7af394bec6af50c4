#pragma once
// The archive of the income-tax withholdings made on payments (Reten_Archivo) and their
// numbering: Numeros.RETENCION holds the next number to use, within the workstation's range
// "Retenciones Desde" / "Retenciones Hasta". At most one row per supplier is current ("N");
// filing a withholding marks the supplier's earlier rows "S".
//
// Routines read or write the database when they run and throw ErrorOperacion on failure
// (writers inside the caller's write transaction). Nothing here shows a message.

#include <QDate>
#include <QString>
#include <optional>

#include "importe.h"

class BaseDatos;

inline const QString kMsgErrorGrabarRetencion = QStringLiteral("Error al grabar la retención");

// A withholding to file: the receipt's date, the supplier (the destination account as typed),
// the receipt's entry and the amount.
struct RetencionPago {
    QDate fecha;
    QString proveedor;
    long long asiento = 0;
    Importe importe;
};

// True when the account has a supplier row with a withholding regime (CODRET not blank).
bool ProveedorUsaRetenciones(BaseDatos& db, const QString& cuenta);

// The number the next filing takes: the counter, or the range start when the counters row or
// the counter is missing.
long long ProximaRetencion(BaseDatos& db);

// Files the withholding on the open write transaction: the range is checked first, and a
// number outside it (returned in `fuera`) files nothing and changes nothing (nullopt). Else the
// supplier's earlier rows turn "S", the row is added "N", the counter moves to the number plus
// one, and the number filed is returned.
std::optional<long long> ArchivarRetencion(BaseDatos& db, const RetencionPago& r,
                                           long long* fuera = nullptr);

// NUMRET of the first archive row of the entry; -1 when there is none or it is empty.
long long NumeroRetencionDelAsiento(BaseDatos& db, long long asiento);
