#pragma once
// Text outputs of a report. Every file is written whole or not at all (a failed run leaves
// any earlier file of that name as it was). On a long run's worker a stop ends the writing
// within a block of the file, with no file, by CorridaDetenida (hilo_corrida.h).
//
// Plain text is the dot-matrix contract: single-byte text (characters outside Latin-1 become
// '?'), every line ended by CR LF, no form feeds nor other control characters, blanks at the
// end of a line dropped. With the template's "lineas_texto" at 0 the report is one continuous
// page (the page header once at the top, the page footer once at the end), so that the spooler
// can cut the pages; otherwise every page has exactly that many lines.

#include <QString>
#include <memory>

#include "reporte_modelo.h"

class Informe;

// A line of the report as fixed-column text (without its line end).
QString TextoLineaInforme(const LineaInforme& linea);

// Throws ErrorInforme when the file cannot be written.
void EscribirTextoPlano(const std::shared_ptr<Informe>& informe, const QString& ruta);
// One line per report line that holds a value, its cells separated by `separador` (a tab by
// default); blank lines and rules are left out. Single byte, CR LF.
void EscribirTextoSeparado(const std::shared_ptr<Informe>& informe, const QString& ruta,
                           const QString& separador = QStringLiteral("\t"));
// A Word document (RTF): the pages of the paper layout, each line in a monospaced font.
void EscribirRtf(const std::shared_ptr<Informe>& informe, const QString& ruta);
