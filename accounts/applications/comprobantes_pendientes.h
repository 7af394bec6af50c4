#pragma once
// The vouchers of one current account as the pending-voucher picker lists them: the work table
// BuscTmp of the scratch database, its rows, and which vouchers an operation may choose.

#include <QString>
#include <QVariant>
#include <vector>

#include "importe.h"

class BaseDatos;

// What the choice is for.
enum class OperacionPendiente : int { Cualquiera = -1, Cobro = 0, Pago = 1, Transferencia = 2 };

struct ComprobantePendiente {
    long long asiento = 0;
    QVariant ejercicio;  // the year of a carried voucher; Null for a current-year one
    QString tComp;
    QString lComp;
    QVariant bComp;  // point of sale and number as numbers (Null when missing)
    QVariant nComp;
    QString detalle;
    QString cuenta;  // the party's name
    Importe monto;
    Importe pendiente;
    bool transportado = false;
};

// Drops and creates temporal.BuscTmp and fills it with the account's vouchers (an empty
// account has none, though entries without a counterparty store it empty): first the
// current-year ones (AsiCabeza), then the carried ones (SaldosPend), each part in voucher
// order (type, letter, point of sale, number). Without `todos` only the vouchers whose
// amounts, rounded to two decimals, leave something pending (either sign) are listed. The
// party's name goes beside each current-year voucher: the account's name for a customer or
// supplier account, else the entry's occasional party when it has one, else the account's
// name. Every step runs even after another failed; the description of the last failure is
// returned (empty when everything went well).
QString ArmarBuscTmp(BaseDatos& db, const QString& cuenta, bool todos);

// The rows of temporal.BuscTmp in written order. Throws.
std::vector<ComprobantePendiente> LeerBuscTmp(BaseDatos& db);

// Whether an operation may choose a voucher whose type has direction `ctaCte` ("+", "-" or
// empty): anything for Cualquiera, "+" vouchers for a collection, "-" vouchers for a payment,
// nothing for a transfer.
bool PuedeElegir(OperacionPendiente operacion, const QString& ctaCte);
