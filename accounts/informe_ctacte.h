#pragma once
// What the current-account reports share: how a run ended, the progress and cancel poll, the
// voucher number as the reports print it and the current-account side of a voucher type.

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formato.h"

class BaseDatos;

enum class FinInformeCtaCte {
    Listo,           // the work table is complete
    SinCuentas,      // the chart is empty
    SinMovimientos,  // nothing falls in the range
    Cancelado,       // "CANCELAR" was pressed
};

// Called with a progress text ("Procesando Cuenta ..."); false stops the run. The text is empty
// where the run only polls.
using AvanceInforme = std::function<bool(const QString& estado)>;

// The date of a stored text as the reports print it (dd/mm/yyyy); empty when missing.
QString FechaInforme(const QString& guardada);

// The voucher types with their current-account side (CtaCte trimmed; nullopt when Null), keyed
// by ClaveTipo of the code, its ClaveTexto. Throws ErrorOperacion.
using LadosTipos = QHash<QString, std::optional<QString>>;
LadosTipos LadosTiposComprobante(BaseDatos& db);
QString ClaveTipo(const QString& codigo);

