#pragma once
// What the receipt and the cash voucher print alike, straight on the printer: the text and
// amount helpers, the header band, the financial allocation ("IMPUTACION FINANCIERA"), the
// footer of collections and payments, and the round of reading, opening the printer and
// drawing. Positions are twips from the page's top-left corner.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "finanzas_recibo.h"
#include "importe.h"
#include "impresion.h"

class SuperficieImpresion;

inline const QString kFuenteTituloComprobante = QStringLiteral("Ms Sans Serif");
inline const QString kFuenteImportesComprobante = QStringLiteral("Courier New");

// A text right-aligned to end at x in Courier New 9.
void ImporteComprobante(SuperficieImpresion& s, int x, double y, const QString& texto,
                        bool negrita = false);

// "COBRO ", "PAGO ", "TRANSFERENCIA " by the first letter of the operation's list text; five
// blanks for any other.
QString PalabraComprobante(const QString& textoOperacion);

// The header band: the company underlined, the title "COMPROBANTE DE <palabra><clase>", the
// entry line when there is one, "<PALAB> Nro: <numero>", the dates, the description and the
// rule under them.
struct EncabezadoComprobante {
    QString empresa;
    QString palabra;  // from PalabraComprobante
    QString clase;    // "CTA.CTE.", "CONTADO"
    std::optional<QString> asiento;
    QString numero;
    QString fecha;
    QString fComp;
    QString detalle;
    int xDetalle = 6200;
    QString fuenteDetalle;  // empty: the default font
};
void ImprimirEncabezadoComprobante(SuperficieImpresion& s, const EncabezadoComprobante& e);

// The closing rule under a list and its sum, bold, ending at `fin`; y moves past them.
void ImprimirSumaComprobante(SuperficieImpresion& s, double& y, const Importe& total, int fin,
                             const QString& patron);

// "IMPUTACION FINANCIERA" 500 twips below y: the titles, one line per row (a row without a
// centre shows "***") with its amount ending at `fin` in `patron`, and the sum. y moves to the
// sum's line.
void ImprimirImputacionFinanciera(SuperficieImpresion& s, double& y,
                                  const std::vector<FilaFinanzas>& filas, int fin,
                                  const QString& patron);

// The footer of collections and payments, 2900 twips above the page's end: "Recibimos de" or
// "Entregamos a" and the name when there is one, the total in words, the signature rule when
// asked, and "Firma p/ <firma>" (its first 50 characters) when there is a signer.
struct PieComprobante {
    bool cobro = false;
    std::optional<QString> nombre;
    Importe total;
    QString moneda;  // the currency word after the number words; empty: none
    bool lineaFirma = false;
    std::optional<QString> firma;
};
void ImprimirPieComprobante(SuperficieImpresion& s, const PieComprobante& p);

// Reads what the printout needs under the retry rule ("Imprimir Comprobante - "), opens the
// printer ("No hay una impresora instalada" when none opens) and draws on it, with the wait
// cursor. False when nothing was printed.
bool ImprimirComprobanteLeido(
    const std::function<void()>& leer,
    const std::function<std::shared_ptr<SuperficieImpresion>()>& abrirImpresora,
    const std::function<void(SuperficieImpresion&)>& dibujar);
