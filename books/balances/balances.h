#pragma once
// The four balance sheets' builds: each reads its chart and amounts, asks about lines on
// missing accounts, writes temporal.Informe (balance.h) and tells how the run ended. The
// windows hand the table to the report; the adjusted build also keeps the restated balance
// of every postable account for the R.E.I. entry (asiento_rei.h).
//
// Messages of a refused or empty run are shown here (never inside a write transaction);
// database steps run under one retry rule, whose Cancel abandons the run.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "balance.h"

inline const QString kTituloBalanceHistorico = QStringLiteral("Balance Histórico");       // 3055
inline const QString kTituloBalanceResumido = QStringLiteral("Balance Resumido");         // 3056
inline const QString kTituloBalanceAjustado = QStringLiteral("Balance Ajustado");         // 3161
inline const QString kTituloBalanceConvertido = QStringLiteral("Balance Convertido");     // 3220
inline const QString kTextoIndiceCero = QStringLiteral("Debe ingresar algún índice");     // 3163
inline const QString kTextoElegirMoneda = QStringLiteral("Elegir la moneda a utilizar");  // 3221
inline const QString kTextoFechasConvertido = QStringLiteral("Ingrese fechas correctas");
inline const QString kTextoSinCotizacion = QStringLiteral("No hay cotización para las fechas: ");
inline const QString kTextoCuentaNula =
    QStringLiteral("AVISO: Se ha hallado un registro con el número de cuenta nulo");

struct AvisosBalance {
    // Polled at each account, group and row: false cancels (no report, no message).
    std::function<bool()> sondeo;
    // Before a message or question shows (the window puts the arrow pointer back).
    std::function<void()> antesDeMostrar;
};

enum class FinBalance {
    Armado,     // Informe is written
    Vacio,      // no accounts or no movements (its message shown)
    Cancelado,  // the cancel button, or Cancel at the question on a missing account
    Abandonado  // Cancel at a retry prompt
};

// The fiscal year's dates of Parametros (invalid when missing), under the retry rule.
Periodo LeerEjercicioBalance(BaseDatos& db);

// "AVISO: En la cuenta <cuenta>, el tipo de ajuste es nulo".
QString AvisoTipoAjusteNulo(const QString& cuenta);

// Historical: the full chart, plain sums per account.
FinBalance ArmarBalanceHistorico(BaseDatos& db, const Periodo& periodo, const RangoCuentas& rango,
                                 const AvisosBalance& avisos = {});

// Summarised: the summarised chart, each postable row the sum of the accounts of the full
// chart whose Reflejo names it.
FinBalance ArmarBalanceResumido(BaseDatos& db, const Periodo& periodo, const RangoCuentas& rango,
                                const AvisosBalance& avisos = {});

struct PedidoAjustado {
    Periodo periodo;
    RangoCuentas rango;
    double indiceCierre = 1;  // taken to four decimals, as indices are kept
    QString cuentaREI;        // its row shows its plain balance, entry 9999998 included
};
// What the R.E.I. entry needs of an adjusted build, by account key (ClaveTexto), for every
// account of the chart whatever the range.
struct SaldosREI {
    // Restated balance of each postable account's row: the double nearest to the exact value.
    QHash<QString, double> reexpresados;
    QHash<QString, Importe> historicos;  // sum of Debe - Haber of the period's lines
};
// Adjusted: the movements of accounts "Por Indices" (TipoAjuste 1) restated by
// closing index / index of their month, exactly: every row's balance is rounded once, where
// printed.
FinBalance ArmarBalanceAjustado(BaseDatos& db, const PedidoAjustado& pedido,
                                SaldosREI* rei = nullptr, const AvisosBalance& avisos = {});

// Converted: each (account, date) group divided by the rate of currency `moneda` (1 to 5) on
// its date; `sinCotizacion` receives the dates that had no usable rate (converted at 1).
FinBalance ArmarBalanceConvertido(BaseDatos& db, const Periodo& periodo, const RangoCuentas& rango,
                                  int moneda, QList<QDate>* sinCotizacion = nullptr,
                                  const AvisosBalance& avisos = {});
// "No hay cotización para las fechas: dd/mm/yyyy, …" (the first 30 dates, then "…").
QString MensajeSinCotizacion(const QList<QDate>& fechas);

// The formulas 1 to 4 of the balance sheets' templates (0 is the company).
struct FormulasBalance {
    QString fechas, titulo, subtitulo, linea;
    // "Fechas", "Titulo", "Subtitulo" and "Linea", in slot order from 1.
    QStringList Lista() const;
    void Aplicar(std::array<QString, 51>& formulas) const;
};
// Hands Informe to the main window's report control (the preview) under the retry rule.
// False when Cancel was chosen at the retry prompt.
bool ImprimirBalanceControl(const QString& tituloVentana, const QString& plantilla,
                            const FormulasBalance& formulas);
