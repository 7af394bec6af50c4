#pragma once
// Loading a stored entry into the entry editor: its header as the header fields show it, its
// lines as the grid's work table holds them, and the applications between vouchers that tie
// it. The window's CargarAsiento (carga_asiento.cpp) applies what LeerAsientoEditor reads.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "asientos.h"

class BaseDatos;

struct AsientoEditor {
    bool tieneCabecera = false;
    // Header fields as shown: dates "dd/mm/yyyy" or the empty mask, point of sale "0000" and
    // number "00000000" (empty when Null), amount "###########,##0.00".
    QString fecha = kFechaVacia;
    QString fComp = kFechaVacia;
    QString fVenc = kFechaVacia;
    QString detalle;
    QString tComp;
    QString lComp;
    QString bComp;
    QString nComp;
    QString jProd;
    QString jCom;
    QString prod;
    QString cuenta;
    QString monto = QStringLiteral("0,00");
    QVariant origen;
    QString codCampo;
    // Lines in stored order (by account with `ordenarPorCuenta`): units unformatted on lines of
    // financial accounts (a cheque number) and "#######,##0.00" on the others, "0" when empty;
    // price "#####,##0.00"; amounts "###############,##0.00", empty when zero; name and kind of
    // the account when it is in the chart.
    std::vector<RenglonAsiento> renglones;
    // The warnings about applications, each as shown.
    QStringList avisos;
};

// "Este asiento tiene aplicaciones relacionadas con el asiento [transportado ]N" + line break +
// "No podrá modificarle ni la cuenta de cuenta corriente ni el saldo".
QString MensajeAplicacion(long long otro, bool transportado);

// Reads the entry. Throws ErrorOperacion.
AsientoEditor LeerAsientoEditor(BaseDatos& db, long long numero, bool ordenarPorCuenta);

// The empty line of a new entry: units, price and amounts "0".
RenglonAsiento RenglonVacio();
