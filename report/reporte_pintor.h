#pragma once
// Paper outputs of a report: one painter that draws a laid-out page on any device (preview,
// printer, PDF), and the PDF file and printer runs built on it.

#include <QString>
#include <memory>
#include <vector>

#include "reporte_modelo.h"

class Informe;
class QPainter;
class QPrinter;

// Draws the page with its top-left corner at the painter's origin; `escala` is device pixels
// per point (the device's resolution / 72, times the zoom).
void PintarPagina(QPainter& p, const PaginaInforme& pagina, const Maquetacion& m,
                  const std::vector<FuenteInforme>& fuentes, double escala);

// Pages `desde` to `hasta` (ordinals from 1; `hasta` 0: to the last). The pages before the
// range are laid out without drawing, so its totals are those of the whole report.
struct RangoPaginas {
    int desde = 1;
    int hasta = 0;
};

// Writes the pages of the range as a PDF, whole or not at all. Throws ErrorInforme when the
// file cannot be written or the report cannot be laid out.
void EscribirPdf(const std::shared_ptr<Informe>& informe, const QString& ruta,
                 const QString& titulo = {}, RangoPaginas rango = {});
// Prints on the printer with the report's paper and orientation: every page, or the range the
// printer was given (QPrinter::fromPage/toPage). The report is laid out once before, so one
// that fails (a value that is not a number) sends nothing to the printer. Throws ErrorInforme
// when it fails or printing cannot start.
void ImprimirInforme(const std::shared_ptr<Informe>& informe, QPrinter& impresora,
                     const QString& titulo = {});
