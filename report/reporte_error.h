#pragma once
// Failures of the report engine: a template that cannot be found or read, a data file or
// table that cannot be opened, a formula the template rejects, an output that cannot be
// written. They are ErrorOperacion so that report windows handle them under the retry rule.

#include "reintento.h"

// Numbers shown by the retry prompt.
inline constexpr int kErrorPlantillaFaltante = 20507;
inline constexpr int kErrorPlantillaInvalida = 20515;
inline constexpr int kErrorDatosInforme = 20525;
inline constexpr int kErrorFormulaInforme = 20510;
inline constexpr int kErrorSalidaInforme = 20545;

class ErrorInforme : public ErrorOperacion {
  public:
    ErrorInforme(int numero, const QString& descripcion)
        : ErrorOperacion(numero, descripcion, false, QStringLiteral("el informe")) {}
};
