#pragma once
// The VAT set-up of the fiscal year: the single rows DatosIvaVentas (sales) and
// DatosIvaCompras (purchases), whose account slots say which chart accounts carry each VAT
// item, and TasasIva, the rate in percent of each VAT account (one rate per account, whichever
// row names it). Readers compare accounts trimmed and without regard to case; a missing row is
// a set-up with every slot empty and a missing rate is 0.

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "importe.h"

class BaseDatos;

enum class LibroIva { Ventas, Compras };

// One account slot of a set-up row, in the order the window loads and saves them.
struct RanuraIva {
    QString campo;    // column of the row ("DebFiscal1")
    QString control;  // object name of the window's account field ("medDebFiscal_0")
    int tasa = 0;     // index of the window's rate field txtTasa(i)
    int grupo = 0;    // frame of the window that holds it (GruposIva)
};
const std::vector<RanuraIva>& RanurasIva(LibroIva libro);
// Frame titles of the window, by RanuraIva::grupo.
const QStringList& GruposIva(LibroIva libro);
QString TablaDatosIva(LibroIva libro);  // "DatosIvaVentas" / "DatosIvaCompras"
inline const QString kCampoSumaResta = QStringLiteral("PerComprasSumaResta");

// The stored row as it is: one value per slot (Null kept), and the purchases' perception flag.
struct FilaDatosIva {
    std::vector<QVariant> cuentas;
    QVariant sumaResta;
};
// The first row; nothing when the table has none.
std::optional<FilaDatosIva> LeerFilaDatosIva(BaseDatos& db, LibroIva libro);

// The accounts of the set-up, trimmed, per slot ("" for Null); all empty without a row.
std::vector<QString> CuentasDatosIva(BaseDatos& db, LibroIva libro);

// The TasasIva row of an account, matched on trimmed texts without regard to case: nothing
// when there is none, a Null QVariant when its Tasa is Null.
std::optional<QVariant> LeerTasaIva(BaseDatos& db, const QString& cuenta);

// Every rate by account (ClaveTexto); a Null Tasa reads as 0. Rates are percentages
// carried as amounts (21,00 is 21 %).
QHash<QString, Importe> TasasIvaPorCuenta(BaseDatos& db);

// What the window confirms: the account fields as typed and the rate fields' texts, per slot;
// for purchases the first letter of the perception drop-down ("S", "R" or "").
struct DatosIvaEditados {
    std::vector<QString> cuentas;
    std::vector<QString> tasas;
    QString sumaResta;
};

// Writes the row (the first one, or a new one) and then, slot by slot, the rate of every slot
// whose account is not blank (the first TasasIva row of that account, or a new one; a text
// that is not a number stores 0), all in one write transaction under the retry rule. A blank
// slot is stored as an empty text and leaves TasasIva alone. False when the user cancelled
// at the retry prompt (nothing written).
bool GrabarDatosIva(BaseDatos& db, LibroIva libro, const DatosIvaEditados& datos);
