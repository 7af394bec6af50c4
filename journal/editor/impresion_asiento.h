#pragma once
// Direct printing of the entry shown in the editor (F4): a header block on every page, one
// row per line of the grid's work table and the totals, in twips on a print surface. The
// entry need not be saved: what the window shows is printed.

#include <QString>
#include <vector>

class BaseDatos;
class SuperficieImpresion;

// A line of the work table as printed; `cuentaNula` lines are skipped.
struct RenglonImpresion {
    bool cuentaNula = false;
    QString cuenta;
    QString nombre;  // the account's name in the chart, empty when it is not there
    QString cuenDesc;
    QString unidad;
    QString preUni;
    QString camp;
    QString iva;
    QString ib;
    QString debe;
    QString haber;
};

// What the window shows, as printed.
struct DatosImpresionAsiento {
    QString empresa;
    QString numero;
    QString fecha;
    QString fComp;
    QString detalle;
    QString tComp;
    QString nombreTComp;
    QString lComp;
    QString bComp;
    QString nComp;
    QString fVenc;
    QString jProd;
    QString nombreJProd;
    QString jCom;
    QString nombreJCom;
    QString prod;
    QString nombreProd;
    QString cuenta;
    QString nombreCuenta;
    QString monto;  // the voucher amount as the window shows it
    std::vector<RenglonImpresion> renglones;
};

// The lines of AsieTmp in grid order, with their accounts' names. Throws ErrorOperacion.
std::vector<RenglonImpresion> LeerRenglonesImpresion(BaseDatos& db);

// Prints the page header of page `pagina`; returns the y at which the lines start.
double ImprimirEncabezadoAsiento(SuperficieImpresion& s, const DatosImpresionAsiento& d,
                                 int pagina);

// Prints the entry and ends the document. Each step runs under the retry rule with the prompt
// "Imprimir Comprobante - " and the error; false when the user cancelled it (what was sent
// stays sent).
bool ImprimirAsiento(SuperficieImpresion& s, const DatosImpresionAsiento& d);
