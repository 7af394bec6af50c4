#pragma once
// The VAT accounts by rate of a cash voucher: the sales set-up (DatosIvaVentas) for
// collections, and for payments the sales withholding account with the purchase set-up's VAT
// accounts, rates and perception account (DatosIvaCompras). Each of the five slots becomes a
// text (the account, nine blanks and its name; a text beginning with "*" names an account that
// is missing) and a rate; the withholding and perception accounts become captions.

#include <QString>
#include <QStringList>

class BaseDatos;

inline constexpr int kSlotsIvaContado = 5;

struct CuentasIvaContado {
    QStringList textos;  // cboIVA, slot order
    QStringList textosPorSlot;  // the table of VAT account texts by position (0 to 4)
    QStringList tasas;   // cboTasa, parallel
    QString ctaRet;      // lblCtaRet
    QString ctaPer;      // lblCtaPer

    // The account of a VAT text or caption: its first 8 characters, trimmed; empty for a text
    // that names a missing account ("*").
    static QString Cuenta(const QString& texto);
    // The VAT account of a line's Alicuota; empty when the index is out of the list or names a
    // missing account.
    QString CuentaIva(int alicuota) const;
};

// TasaDeCuentaIva: the Tasa of the TasasIva row of the account, trimmed; 0 without a row or
// with an empty rate. Throws ErrorOperacion.
double TasaDeCuentaIva(BaseDatos& db, const QString& cuenta);

// CargarCuentasIvaVentas: the sales set-up into the lists and both captions.
void CargarCuentasIvaVentas(BaseDatos& db, CuentasIvaContado& c);
// CargarCuentasIvaCompras: the purchase set-up into the lists and the perception caption (the
// withholding caption stays).
void CargarCuentasIvaCompras(BaseDatos& db, CuentasIvaContado& c);
// What choosing the operation loads: sales for a collection; sales, then purchases, for a
// payment; nothing for the blank operation.
CuentasIvaContado CargarCuentasIvaOperacion(BaseDatos& db, int toper);
