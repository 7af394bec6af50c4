#pragma once
// The receipt printed straight on the printer, one page: header (company, title, entry,
// number, dates, description), the money and withholding lines with the destination and the
// total, the vouchers it applies to (CtaTmpCtaCte), its financial allocation (FinTmpCtaCte) and,
// for collections and payments, a footer with the party, the amount in words and a signature
// line. Positions are twips from the page's top-left corner.

#include <QString>
#include <vector>

#include "aplicaciones_recibo.h"
#include "finanzas_recibo.h"

class BaseDatos;
class EditorRecibo;
class SuperficieImpresion;
struct CabeceraRecibo;

inline const QString kMsgSinComprobanteActivo = QStringLiteral("No hay ningún comprobante activo");

// What the printout needs beyond the receipt's header: the accounts' names and the grids' rows.
struct DatosImpresionRecibo {
    QString nombreCuentas[3];  // financial, income-tax withholding, other withholding
    QString nombreDestino;
    std::vector<FilaCtaCte> aplicaciones;
    std::vector<FilaFinanzas> finanzas;
};
// Reads them (throws ErrorOperacion).
DatosImpresionRecibo LeerDatosImpresionRecibo(BaseDatos& db, const CabeceraRecibo& c);

// Draws the receipt on the surface and ends the document.
void ImprimirReciboDirecto(SuperficieImpresion& s, const CabeceraRecibo& c,
                           const DatosImpresionRecibo& d);
// Reads what it needs under the retry rule ("Imprimir Comprobante - ") and prints on the
// printer of `ed.abrirImpresora` ("No hay una impresora instalada" when there is none). False
// when nothing was printed.
bool ImprimirReciboDirecto(EditorRecibo& ed);

// F4 and the question at the end of a save: "No hay ningún comprobante activo" before any
// receipt was started, else the question "¿Desea imprimir el comprobante de <pago>?" (No
// preselected) and the printout.
void ImprimirComprobanteRecibo(EditorRecibo& ed);
