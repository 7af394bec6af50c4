#pragma once
// The VAT accounts of the sales and purchase books' set-up rows (DatosIvaVentas,
// DatosIvaCompras): the accounts the entry editor accepts as a VAT line when saving, and the
// VAT control report of the entries checks against the same lists.

#include <QString>
#include <QStringList>
#include <optional>

class BaseDatos;

// The set-up columns of each book, in the order the checks read them.
const QStringList& CuentasIvaVentas();
const QStringList& CuentasIvaCompras();

// The accounts of the set-up row, trimmed (a Null field as empty text); nothing when the table
// or its row is missing. Throws ErrorOperacion.
std::optional<QStringList> LeerCuentasIva(BaseDatos& db, const QString& tabla,
                                          const QStringList& columnas);

// The accounts of the book "V" (sales) or "C" (purchases); nothing for another book or a
// missing set-up row.
std::optional<QStringList> LeerCuentasIvaLibro(BaseDatos& db, const QString& subdiario);
