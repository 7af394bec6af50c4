#pragma once
// Moving a block of numbers to a new start, keeping their gaps and order: journal entries
// (their header; the lines and every row that hangs on the entry follow through the cascades)
// and the receipt numbers of treasury vouchers of one kind. Each runs in one write transaction
// that first checks again that every target number is free, and rebuilds the counters.
//
// Entries 9999998 (inflation adjustment), 9999999 (closing) and the opening entry
// (Parametros.ASIAPER) are never moved and never become targets.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class BaseDatos;

inline const QString kTituloRenumerarAsientos = QStringLiteral("Renumerar asientos");  // 3207
inline const QString kTituloRenumerarComprobantes =
    QStringLiteral("Renumerar Comprobantes");  // 3227
inline const QString kMsgRangoOcupado = QStringLiteral(
    "No se puede realizar la renumeración de los asientos porque actualmente existen asientos "
    "cuyos numeros entran en el rango de la nueva numeración que se intenta definir");  // 3208
inline const QString kMsgComienzaRenumeracion = QStringLiteral("¿Comienza con la renumeración?");
inline const QString kMsgProcesoFinalizado = QStringLiteral("Proceso finalizado");           // 3195
inline const QString kPistaDesdeHasta = QStringLiteral("Ingresar desde / hasta");            // 3228
inline const QString kTextoComenzarProceso = QStringLiteral("Comenzar con el proceso");      // 3038
inline const QString kPistaTipoOperacion = QStringLiteral("Ingresar el tipo de operación");  // 3008

inline const QString kMsgAsientosExcedidos = QStringLiteral(
    "No se puede realizar la renumeración: los asientos pasarían del número 9999999");
inline const QString kMsgComprobantesExcedidos = QStringLiteral(
    "No se puede realizar la renumeración: los comprobantes pasarían del número 999999");
// The highest number each kind can take: entries have seven digits (the last two, reserved, are
// refused as targets in use); receipt numbers have six (the cash vouchers' entries quote them
// in six).
inline constexpr long long kMayorAsientoRenumerable = 9999999;
inline constexpr long long kMayorComprobanteRenumerable = 999999;

// desde .. hasta move to nuevo .. nuevo + (hasta - desde). Nothing moves when hasta < desde.
struct RangoRenumeracion {
    long long desde = 0;
    long long hasta = 0;
    long long nuevo = 0;
    long long Desplazamiento() const { return nuevo - desde; }
    bool Vacio() const { return hasta < desde; }
    long long UltimoDestino() const { return nuevo + (hasta - desde); }
};

// Called for each number the run reaches, with its target, before that number is checked or
// moved (the windows show it in their status line).
using AvanceRenumeracion = std::function<void(long long numero, long long destino)>;

// True when every target number is free: no entry header or line (lines taken over without a
// header count as an entry) holds it, counting the entries being moved, and it is not a
// reserved number. Throws ErrorOperacion.
// The entries of the block are reported one by one.
bool ControlarRangoLibre(BaseDatos& db, const RangoRenumeracion& r,
                         const AvanceRenumeracion& avance = {});

// FueraDeRango: a target past the kind's highest number (nothing moves).
enum class ResultadoRenumeracion { Hecho, Ocupado, FueraDeRango, Cancelado };
// Moves the entries one by one in ascending order, reporting each; the entry counter follows:
// with "Próximo Asiento" "Ultimo" it becomes the highest number in use (RecalcularNumeros), with
// "Siguiente" a counter inside the moved block moves with it. Shows nothing.
ResultadoRenumeracion RenumerarAsientos(BaseDatos& db, const RangoRenumeracion& r,
                                        const AvanceRenumeracion& avance = {});

// ---- Treasury vouchers

// The kinds of the list "Tipo de Operación", by list index (3 is the separator).
inline constexpr int kSeparadorComprobantes = 3;
QStringList TextosClasesComprobante();
struct ClaseComprobante {
    QString texto;
    bool contado = false;  // FonContado with FonMovCon; else FonCabeza
    int tOper = 0;
};
// The kind of a list index; nullopt for the separator or no choice.
std::optional<ClaseComprobante> ClaseComprobanteDeIndice(int indice);
// The lookup of the kind's receipts (bound value: TOper) with its answer column "NUMERO"; empty
// when the year holds no such vouchers' table.
QString SqlBuscarComprobantes(BaseDatos& db, const ClaseComprobante& c);

// True when no voucher of the kind (TOper and NumRec compared) holds a target number; a year
// without the kind's tables passes. Throws ErrorOperacion.
bool ControlarRangoLibreComprobantes(BaseDatos& db, const ClaseComprobante& c,
                                     const RangoRenumeracion& r,
                                     const AvanceRenumeracion& avance = {});
// Moves the receipt numbers of the kind. Current-account vouchers: FonCabeza.NumRec, the
// allocations of FonFinan (Origen 0) and the voucher number NComp of the voucher's entry when
// it equals the receipt number. Cash vouchers: FonContado.NumRec, the lines of FonMovCon, the
// allocations of FonFinan (Origen 1) and the six digits at the head of the description of the
// lines' entries when they quote the receipt number. Tables and columns the year lacks are
// passed over. The kind's counters are rebuilt (RecalcularNumeros). A target past 999999 is
// refused (FueraDeRango). The vouchers moved are reported one by one. Shows nothing.
ResultadoRenumeracion RenumerarComprobantes(BaseDatos& db, const ClaseComprobante& c,
                                            const RangoRenumeracion& r,
                                            const AvanceRenumeracion& avance = {});
