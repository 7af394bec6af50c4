#pragma once
// The balance sheets' work table Informe and its hierarchical rows, shared by the historical,
// summarised, inflation-adjusted and converted balance sheets:
// rows in chart order, a separator row before each summary account, each account indented
// under the row of its parent among the rows already written, summary accounts totalled from
// the deepest level upward, then the account-range filter.
//
// The rows are built in memory and written into temporal.Informe in one work-table
// transaction; the report reads them in written order.

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "arbol_listado.h"
#include "importe.h"
#include "numeracion.h"

class BaseDatos;

inline const QString kTablaBalance = QStringLiteral("Informe");
inline const QString kTextoFechasIncorrectas =
    QStringLiteral("Las fechas son incorrectas");  // 3057

// One account of a chart, as read in number order.
struct CuentaBalance {
    QString numero;  // trimmed
    QString nombre;
    bool imputable = true;  // IMPUTABLE 0 or empty
    QString sumariza;       // trimmed
};

// A row's balance. The historical and summarised sheets hold money and the adjusted sheet
// restated amounts (money times exact index ratios), all summed exactly and rounded once where
// printed; the converted sheet a quotient kept unrounded.
struct SaldoBalance {
    ImporteAmpliado exacto;           // money or restated money
    std::optional<double> calculado;  // converted: replaces `exacto`

    SaldoBalance() = default;
    SaldoBalance(ImporteAmpliado i) : exacto(i) {}  // NOLINT: money converts implicitly
    SaldoBalance(Importe i) : exacto(i) {}          // NOLINT
    static SaldoBalance Calculado(double valor) {
        SaldoBalance s;
        s.calculado = valor;
        return s;
    }
    // In pesos, as the work table's Saldo holds it (the nearest double).
    double Valor() const { return calculado ? *calculado : exacto.ADouble(); }
    // A sum stays exact while no term is converted.
    SaldoBalance& operator+=(const SaldoBalance& otro);
};

// One row of Informe. A separator row has only imputable "X".
struct FilaBalance {
    QString linea;
    QString linea2;
    QString cuenta;
    QString imputable;  // "S", "N" or "X"
    QString sumariza;
    int col = 0;
    SaldoBalance saldo;
    std::optional<double> unidad;  // nullopt: Null

    bool Separador() const { return imputable == QStringLiteral("X"); }
};

// The amount as the sheet prints it: "##########,##0.00" right-aligned in 19 characters, the
// width of -999.999.999.999,99; a longer text is kept whole.
QString TextoImporteBalance(double saldo);
QString TextoImporteBalance(const SaldoBalance& saldo);
// The blanks before a row's amount: Col / 2 rounded half to even (0, 4, 6, 10 … for Col 1,
// 7, 13, 19 …).
int DesplazamientoNivel(int col);
// Level shift followed by the amount text.
QString Linea2Balance(int col, const SaldoBalance& saldo);

// The account range: a blank bound is open; bounds compare as text, without regard to case.
struct RangoCuentas {
    QString desde, hasta;
    bool Dentro(const QString& cuenta) const;
    bool Vacio() const { return desde.isEmpty() && hasta.isEmpty(); }
};

// The period: an invalid bound is open.
struct Periodo {
    QDate desde, hasta;
};

// Reads a chart in number order: PlanCuentas or PlanCuentasResumen. Throws ErrorOperacion.
std::vector<CuentaBalance> LeerPlan(BaseDatos& db, bool resumen = false);

// separadorPrimera: a separator before a summary account in range that is the first account
// of the chart; sondeo: polled at each account, false cancels (the build answers nullopt).
using OpcionesFilas = OpcionesArbol;

// The rows of a chart with their balances and units (`saldos` gives them for one account;
// nullptr writes 0 and 0). The first account is always a level-1 row. Nullopt: cancelled.
std::optional<std::vector<FilaBalance>> ArmarFilasBalance(
    const std::vector<CuentaBalance>& plan, const RangoCuentas& rango,
    const std::function<void(const CuentaBalance&, FilaBalance&)>& saldos,
    const OpcionesFilas& opciones = {});

// Deepest first, each summary row's balance becomes the total of the rows whose Sumariza is
// its account (its own lines never count); with `unidades` its units become its children's
// total too. Linea2 is rebuilt. False: cancelled by `sondeo`.
bool SumarizarBalance(std::vector<FilaBalance>& filas, bool unidades,
                      const std::function<bool()>& sondeo = {});

// Drops the rows outside the range (separators stay) and the rows with a blank Linea.
void FiltrarRangoBalance(std::vector<FilaBalance>& filas, const RangoCuentas& rango);

// Drops and creates temporal.Informe and writes the rows in order, in one work-table
// transaction. Throws ErrorOperacion.
void EscribirInformeBalance(BaseDatos& db, const std::vector<FilaBalance>& filas);

// ---- Sources of amounts. Every one leaves out entry 9999998 and reads the lines through the
// account-ordered index of AsiReng. Amounts in pesos.

struct SumaCuenta {
    Importe saldo;      // sum of Debe - Haber
    double unidad = 0;  // sum of unidad
};
// Per account (key ClaveTexto), the lines of the period. Throws ErrorOperacion.
QHash<QString, SumaCuenta> SumasPorCuenta(BaseDatos& db, const Periodo& periodo);

// One (account, date) group of the period's lines.
struct GrupoCuentaFecha {
    QString cuenta;  // trimmed as stored; empty for Null
    bool cuentaNula = false;
    QDate fecha;      // invalid for Null
    Importe importe;  // sum of Debe - Haber
    double unidad = 0;
};
// Every (account, date) group of the period, in account order, passed to `cada` (false from it
// stops the read: cancelled, answers false). Throws ErrorOperacion.
bool GruposCuentaFecha(BaseDatos& db, const Periodo& periodo,
                       const std::function<bool(const GrupoCuentaFecha&)>& cada);

// A line whose account is not in the chart (lines without account are skipped).
struct LineaSinCuenta {
    long long asiento = 0;
    QString cuenta;
};
// Every line of every entry and date whose account the chart lacks, in entry order. Throws.
std::vector<LineaSinCuenta> LineasSinCuenta(BaseDatos& db);
// The question for one such line: "El asiento … tiene una imputación a una cuenta que no
// existe" … "¿Desea continuar de todos modos?".
QString PreguntaLineaSinCuenta(const LineaSinCuenta& l);
// Asks the question for every such line (OK / Cancel); false on the first Cancel. `antes`
// runs before the first question (the window puts the arrow pointer back).
bool ConfirmarLineasSinCuenta(const std::vector<LineaSinCuenta>& lineas,
                              const std::function<void()>& antes = {});

// The period text of the formula Fechas: a blank bound names the fiscal year's date
// ("Comienzo del Ejercicio" when the year has none).
QString TextoPeriodoBalance(const Periodo& periodo, const QDate& inicioEjercicio,
                            const QDate& finEjercicio);

// The template for the two options: Balance.Rpt, Balance2.Rpt (units), Balance3.Rpt
// (columns by level), Balance4.Rpt (both).
QString PlantillaBalance(bool unidades, bool columnas);
