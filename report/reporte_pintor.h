#pragma once
// Paper outputs of a report: one painter that draws a laid-out page on any device (preview,
// printer, PDF), and the PDF file and printer runs built on it.

#include <QGlyphRun>
#include <QLineF>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "reporte_modelo.h"

class Informe;
class QPainter;
class QPrinter;

// A page set for paper once, whatever device draws it. Each field's text is shaped at a fixed
// high resolution with its font's design metrics and its glyphs are placed in points, so the
// screen at any zoom, the printer and the PDF draw the same glyphs at the same places, only
// scaled: a field whole on paper is whole on screen. Monospaced fonts put every character on
// its column; a field in another font that is wider than its box is condensed into the box.
class PaginaCompuesta {
  public:
    PaginaCompuesta() = default;
    PaginaCompuesta(const PaginaInforme& pagina, const Maquetacion& m,
                    const std::vector<FuenteInforme>& fuentes);

    // Draws the page with its top-left corner at the painter's origin; `escala` is device
    // pixels per point (the device's resolution / 72, times the zoom).
    void Pintar(QPainter& p, double escala) const;

  private:
    // The glyphs of one field or of one line's monospaced cells. `glifos` are in reference
    // units (kUnidadesPorPunto per point) from the text's top-left corner, `origen` is that
    // corner in points; `condensado` narrows the text into its box (1: as shaped).
    struct Texto {
        std::vector<QGlyphRun> glifos;
        QPointF origen;
        double condensado = 1;
    };
    std::vector<Texto> textos_;
    std::vector<QLineF> rayas_;  // in points
};

// Calls `hacer` for each line of the page with the line's top in points: the body from the top
// margin down, the footer at the foot of the page's lines.
void RecorrerLineas(const PaginaInforme& pagina, const Maquetacion& m,
                    const std::function<void(const LineaInforme&, double)>& hacer);

// Draws the page with its top-left corner at the painter's origin; `escala` is device pixels
// per point. Sets the page and draws it: a caller that draws one page often keeps a
// PaginaCompuesta instead.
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
