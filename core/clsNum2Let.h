#pragma once
// An amount of money in Spanish words for printed vouchers: the caller sets Numero (and
// Moneda), reads ALetra and trims the result. "Un mil doscientos treinta y cuatro pesos con
// 56/100". The words carry no written accents, except the singular scale words "millón" and
// "billón".

#include <QString>

#include "importe.h"

class clsNum2Let {
  public:
    // The amount. A text is read in the regional format; one that is not a number, or a double
    // that is not finite or out of the money type's range (15 whole digits), is ignored and the
    // previous value stays.
    void setNumero(const Importe& numero) { numero_ = numero; }
    void setNumero(double numero);
    void setNumero(const QString& numero);
    Importe Numero() const { return numero_; }

    // The currency word, written in lower case after the number words ("Pesos" gives "pesos").
    void setMoneda(const QString& moneda) { moneda_ = moneda; }
    QString Moneda() const { return moneda_; }

    // The whole part in words, the currency word and " con " with the cents over 100. Numero is
    // replaced by its absolute value. The cents are rounded half away from zero; cents that
    // round to 100 carry into the whole part (1,999 reads as 2 con 00/100). A whole part of 0
    // reads "Cero".
    QString ALetra();

  private:
    Importe numero_;
    QString moneda_;
};

// The number words of a whole number (non-negative), each followed by one blank, before the
// case is adjusted: "Un mil Doscientos Treinta y Cuatro ". Empty for 0.
QString PalabrasNumero(long long entero);
