#pragma once
// The gross-income reports' hand-over to the report control: the template of the program's
// Reports folder over the scratch database, with the company's name, on the preview window.

#include <QString>

// Throws ErrorOperacion; run it under the retry rule.
void ImprimirVistaPreviaIB(const QString& titulo, const QString& plantilla);
