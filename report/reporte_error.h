#pragma once
// Failures of the report engine: a template that cannot be found or read, a data file or
// table that cannot be opened, a formula the template rejects, a value that is not a number,
// an output that cannot be written. They are ErrorOperacion so that report windows handle
// them under the retry rule.

#include <QVariant>

#include "reintento.h"

// Numbers shown by the retry prompt.
inline constexpr int kErrorPlantillaFaltante = 20507;
inline constexpr int kErrorPlantillaInvalida = 20515;
inline constexpr int kErrorDatosInforme = 20525;
inline constexpr int kErrorValorInforme = 20535;
inline constexpr int kErrorFormulaInforme = 20510;
inline constexpr int kErrorSalidaInforme = 20545;

class ErrorInforme : public ErrorOperacion {
  public:
    ErrorInforme(int numero, const QString& descripcion)
        : ErrorOperacion(numero, descripcion, false, QStringLiteral("el informe")) {}
};

// A value of a row that should be a number and is not: names the template, the column (or
// computed field) and the row.
[[noreturn]] inline void FallarValorNoNumerico(const QString& plantilla, const QString& columna,
                                               long long fila, const QVariant& valor) {
    throw ErrorInforme(kErrorValorInforme,
                       QStringLiteral("Plantilla %1: la columna %2 de la fila %3 tiene \"%4\", "
                                      "que no es un número.")
                           .arg(plantilla, columna)
                           .arg(fila)
                           .arg(valor.toString()));
}
