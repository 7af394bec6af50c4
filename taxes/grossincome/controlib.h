#pragma once
// Gross-income control report: every entry of a month whose voucher type counts for gross
// income (AfectaIB "S"), with its amount, voucher, the product's name and rate in the producing
// jurisdiction, and the gross-income amount of its lines - the Haber of the lines marked "+"
// less the Haber of those marked "-" - under Art2 when its producing and commercialising
// jurisdictions are equal (two empty ones are), else under Art13. The rows go into
// temporal.Informe in entry order and are printed through ContrIB.Rpt.

#include <QString>
#include <functional>

class BaseDatos;

inline const QString kMsgSinDatosControlIB = QStringLiteral("No hay datos para controlar");
inline const QString kPlantillaControlIB = QStringLiteral("ContrIB.Rpt");
inline const QString kTituloControlIB = QStringLiteral("Control de Ingresos Brutos");  // 3071

// The notices are called on the thread that builds the report (a run's worker).
struct AvisosControlIB {
    std::function<bool()> cancelado;  // the poll: true once the run was stopped
    std::function<void(const QString&)> estado;
};

enum class ResultadoControlIB {
    Armado,     // Informe holds the month's rows (perhaps none, when no entry counts)
    SinDatos,   // the month has no entries
    Cancelado,  // CANCELAR: no report
};

// Drops and creates temporal.Informe, then fills it. Throws ErrorOperacion; run it under the
// retry rule (a rerun starts again).
ResultadoControlIB ArmarInformeControlIB(BaseDatos& db, int mes, int anio,
                                         const AvisosControlIB& avisos);
