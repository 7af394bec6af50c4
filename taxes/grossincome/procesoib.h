#pragma once
// The monthly gross-income process: for every jurisdiction named as producing or
// commercialising jurisdiction by an entry of the year, one HTML page (IBTmp<n>.htm) with the
// month's base and tax per product, the credit balance, the withholdings, other payments and
// the balance to pay or in favour.
//
// An entry counts when its voucher type has AfectaIB "S"; its amount is the sum of
// (Haber - Debe) over its lines marked "+" less the same over those marked "-". The Art. 2 base
// of a product is the sum over the month's entries whose producing and commercialising
// jurisdictions are equal (entries of a jurisdiction in its first year count only on its own
// page, and a first-year jurisdiction counts only its own), times the jurisdiction's
// coefficient. The Art. 13 base takes 85 % of each entry produced in the jurisdiction and 15 %
// of each one sold in it. Currency results are rounded to four decimals half to even; the page
// shows two decimals and its totals add the figures as shown.
//
// Writes nothing into the company database; its work table is temporal.Alicuotas.

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "importe.h"

class BaseDatos;

inline const QString kMsgSinProvinciasIB = QStringLiteral("No hay provincias para listar");
inline const QString kMsgProcesoFinalizadoIB = QStringLiteral("Proceso finalizado");

struct PedidoProcesoIB {
    int mes = 0;
    int anio = 0;
    std::optional<Importe> otrosPagos;  // nullopt: the field was left empty
    int anioInicio = -1;                // calendar years of the fiscal year's first and last day
    int anioFin = -1;
    QString carpeta;    // where the pages are written (the program's Temporal folder)
    QDateTime momento;  // the date and time the pages show
};

// The notices are called on the thread that runs the process (a run's worker).
struct AvisosProcesoIB {
    std::function<bool()> cancelado;  // the poll: true once the run was stopped
    std::function<void(const QString&)> estado;
    std::function<void(int)> barraJurisdicciones;  // per cent, 0 to 100
    std::function<void(int)> barraProductos;
    // A jurisdiction with movement in the month and the file name of its page.
    std::function<void(const QString& nombre, const QString& archivo)> conMovimiento;
};

enum class FinProcesoIB {
    Finalizado,
    SinProvincias,  // nothing written
    Cancelado,      // CANCELAR: the page being written is closed with what it holds
    Interrumpido    // the retry prompt was cancelled, or a page could not be written (`error`)
};

struct ResultadoProcesoIB {
    FinProcesoIB fin = FinProcesoIB::Finalizado;
    QString error;
    int paginas = 0;
};

// "IBTmp" followed by the page number and ".htm".
QString ArchivoPaginaIB(int numero);

// The whole run. Database steps run under the retry rule (whose prompt may show); no other
// message is shown.
ResultadoProcesoIB ProcesarIngresosBrutos(BaseDatos& db, const PedidoProcesoIB& pedido,
                                          const AvisosProcesoIB& avisos);
