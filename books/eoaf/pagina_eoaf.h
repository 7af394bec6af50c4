#pragma once
// The HTML page of the statement of sources and uses of funds: the company, the layout's
// title with the period (and the currency of the layout by financial account), a table whose
// first column holds the row labels, one column per entry of the page's column list and a
// last column "Total Cuenta Financiera". UTF-8, declared in the head; every name from the
// database is HTML-escaped; lines end with CR LF.
//
// Amounts in the regional format, every one with the thousands point: 1.234,50, 0,00, and a
// negative amount between parentheses, (1.234,50).

#include <QString>

#include "eoaf.h"

class Importe;

QString FormatoImporteEOAF(const Importe& valor);

struct EncabezadoEOAF {
    QString empresa;
    QString desde, hasta;  // the date fields' texts
    QString moneda;        // the layout by financial account only
};

// The whole page.
QString HtmlEOAF(const PaginaEOAF& pagina, const EncabezadoEOAF& encabezado);

// "<program folder>/Temporal/EOAF1.htm" (2, 3 for the other layouts).
QString RutaPaginaEOAF(TipoEOAF tipo);

// Writes the page, replacing the file (through a temporary file, so a failed write leaves the
// previous page whole). False with the reason on failure.
bool GuardarPaginaEOAF(const QString& ruta, const QString& html, QString* error);
