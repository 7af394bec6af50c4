#pragma once
// The certificate of an income-tax withholding made on a payment ("Constancia de retención"):
// the template RetenImp.Rpt fed one row of the work table Informe (the company, the supplier,
// the regime, the receipt and the amounts). It goes to the preview when "Vista previa de
// comprobantes" is on, else to the printer.

#include <QString>

#include "importe.h"

class BaseDatos;

inline const QString kTituloConstancia = QStringLiteral("Constancia de retención");
inline const QString kPlantillaConstancia = QStringLiteral("RetenImp.Rpt");

// What the certificate prints of the payment.
struct PagoConstancia {
    QString fecha;      // the payment's date as shown (dd/mm/yyyy)
    QString proveedor;  // the supplier's account
    QString codRet;     // the regime on the payment; blank: the supplier's own
    long long recibo = 0;
    Importe total;      // the receipt's total
    Importe retencion;  // the amount withheld
};

// Writes the certificate's row of Informe for the withholding of that number. Throws
// ErrorOperacion.
void EscribirInformeConstancia(BaseDatos& db, const PagoConstancia& pago, long long numero);

// Writes the row and hands RetenImp.Rpt to the report control (preview or printer), under the
// retry rule. False when the user cancelled its prompt.
bool ImprimirConstancia(BaseDatos& db, const PagoConstancia& pago, long long numero);
