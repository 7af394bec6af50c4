#pragma once
// The receipt of a cash voucher printed straight on the printer: a header with the company and
// the voucher's data, the lines grouped by counterparty, the financial allocation and a footer
// with "Recibimos de" or "Entregamos a", the total in words and the signature. It prints what
// is written: lines marked for deletion, lines without an amount and the allocations of lines
// that are not printed are left out. Positions are twips from the page's top-left corner.

#include <QString>
#include <vector>

#include "contado.h"
#include "finanzas_recibo.h"

class EditorContado;
class SuperficieImpresion;

// What the printout reads from the work tables.
struct DatosImpresionContado {
    std::vector<FilaContado> lineas;
    std::vector<std::pair<long long, FilaFinanzas>> finanzas;  // the row's line ITEM, the row
};
DatosImpresionContado LeerDatosImpresionContado(BaseDatos& db);

// Draws the voucher on the surface and ends the document.
void ImprimirContado(SuperficieImpresion& s, const CabeceraContado& c, const QString& empresa,
                     const DatosImpresionContado& d);
// ImprimirComprobanteDirecto: reads the work tables under the retry rule ("Imprimir
// Comprobante - ") and prints on the editor's printer. False when nothing was printed.
bool ImprimirComprobanteDirecto(EditorContado& ed);
