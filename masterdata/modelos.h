#pragma once
// Entry templates (`Modelos`): per voucher type, the accounts an entry of that type usually
// moves on the Debe side (DH 0) and on the Haber side (DH 1).

#include <QString>
#include <QStringList>
#include <vector>

class BaseDatos;

struct LineaModelo {
    QString cuenta;
    QString nombre;  // the account's name in the chart; empty when it is not there
};

struct Modelo {
    std::vector<LineaModelo> debe;
    std::vector<LineaModelo> haber;
};

// True when a template row carries the code (any case).
bool ExisteModelo(BaseDatos& db, const QString& codigo);
// The template's lines in stored order, Debe and Haber apart, each with its account's name.
Modelo LeerModelo(BaseDatos& db, const QString& codigo);
// Replaces every row of the code (whatever its letter case) by the non-blank accounts given,
// Debe lines first then Haber lines, each in the order given, in one transaction: on any
// failure the stored template stays as it was. Throws ErrorOperacion.
void GrabarModelo(BaseDatos& db, const QString& codigo, const QStringList& debe,
                  const QStringList& haber);
// Deletes every row of the code (any case). Throws ErrorOperacion.
void BorrarModelo(BaseDatos& db, const QString& codigo);
