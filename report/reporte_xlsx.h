#pragma once
// The report as an Excel workbook (.xlsx): one sheet, one row per report line that holds a
// value, each element of the template in a column of its own (elements that start at the same
// character column share one). Numbers and amounts are written as numbers with their format;
// every other value as text. Throws ErrorInforme when the workbook cannot be written or the
// report has more rows than a sheet holds.

#include <QString>
#include <memory>

class Informe;

void EscribirXlsx(const std::shared_ptr<Informe>& informe, const QString& ruta);
