#pragma once
// The four journals: the work tables of the general journal ("Libro Diario"), the summarised
// journal (lines regrouped within each entry by the summary-chart account of PlanCuentas.Reflejo),
// the bound journal (entries renumbered from a typed number, the opening entry ASIAPER first)
// and the summarised bound journal (both).
//
// The general and bound journals write temporal.Informe (Asiento, Fecha dd/mm/yyyy text,
// Detalle, Cuenta, Nombre, CuenDesc, Debe, Haber) in the order the book prints. The summarised
// ones write temporal.Informe (Asiento, Fecha, Detalle, Cuenta, Nombre, VDebe, VHaber) with the
// lines grouped by entry, date, summary account and name in one INSERT ... SELECT ... GROUP BY
// (Cuenta the summary account), in the order of the entries' first lines and by summary account
// within each.
//
// Lines without an account are not printed; lines without an entry number (Null or 0) are
// skipped altogether. Under the bound journals an entry keeps one number: the entries are
// numbered in the order of their first line (first date, then entry number; "Sólo por
// Asiento": entry number) and their lines follow together.
//
// Money columns are INTEGER ten-thousandths.

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class BaseDatos;

enum class TipoDiario { General, Resumen, Copiativo, ResumenCopiativo };

inline const QString kTituloDiario = QStringLiteral("Libro Diario");               // 3076
inline const QString kTituloDiarioResumen = QStringLiteral("Diario Resumido");     // 3077
inline const QString kTituloDiarioCopiativo = QStringLiteral("Diario Copiativo");  // 3078
inline const QString kTextoNoHayAsientos = QStringLiteral("No hay asientos");      // 3064
inline const QString kTextoFaltaAsientoApertura =
    QStringLiteral("Falta definir el asiento de apertura en los parámetros del sistema");  // 3239
inline const QString kCuentaResumenInexistente = QStringLiteral("Cuenta Resumen Inexistente!!!");

struct PedidoDiario {
    TipoDiario tipo = TipoDiario::General;
    QDate desde;                        // invalid: open
    QDate hasta;                        // invalid: open
    std::optional<long long> asientoD;  // nullopt: open
    std::optional<long long> asientoH;
    int orden = 0;  // position in the window's order list (general 0-3, bound 0-4)
    bool descAdicional = false;
    bool legal = false;
    long long renumerar = 0;        // the bound journals' first number
    long long asientoApertura = 0;  // ASIAPER (the bound journal)
};

// The order lists of the general and the bound journal.
QStringList OrdenesDiario(TipoDiario tipo);
// The template for paper and remarks (the summarised journals ignore the remarks).
QString PlantillaDiario(TipoDiario tipo, bool legal, bool descAdicional);
// The window title and the report's title formula's value.
QString TituloDiario(TipoDiario tipo);
QString TituloLibroDiario(TipoDiario tipo);

// Builds the work tables, each statement its own committed step. `sondeo` runs between steps,
// with nothing open: false stops (nullopt) and empties the tables. Answers the
// rows of Informe. Throws ErrorOperacion.
std::optional<long long> ArmarDiario(BaseDatos& db, const PedidoDiario& pedido,
                                     const std::function<bool()>& sondeo = {});

// ASIAPER of Parametros: -1 without a row or with it empty.
long long LeerAsientoApertura(BaseDatos& db);
