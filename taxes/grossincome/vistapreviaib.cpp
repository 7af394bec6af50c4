/*
 * Points the shared report control at a gross-income template and prints it.
 */
#include "vistapreviaib.h"

#include "cryReport.h"
#include "ventana_informe.h"

void ImprimirVistaPreviaIB(const QString& titulo, const QString& plantilla) {
    cryReport& r = ControlInforme();
    PrepararControlInforme(r, titulo, plantilla);
    r.PrintReport();
}
