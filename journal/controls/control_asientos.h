#pragma once
// The control reports of the journal entries: for every entry of a range of entry numbers, its
// VAT codes (ContIVA.Rpt), its gross-income signs (ContIngB.Rpt), its balance (ContBala.Rpt) or
// its party account (ContCuen.Rpt). Each check is a function of the rows read; the runs share
// one frame:
//   1. the work tables Informe and Informe2 of the scratch database are dropped and made again;
//   2. one row per examined entry is written in entry order, a slice of entries at a time, each
//      slice its own committed work transaction (the poll runs between slices, with nothing
//      open; a cancelled run empties the work tables); with "problems only" the sound rows are
//      left out;
//   3. listed by entry, the rows went straight into Informe (what the template reads); in
//      another order they went into Informe2, and Informe is made from it in that order.
// The windows hand Informe to the report control (ImprimirInforme). Nothing of the
// company database is written.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class BaseDatos;

inline const QString kProcesandoAsiento = QStringLiteral("Procesando Asiento ");
inline const QString kOK = QStringLiteral("OK");

inline const QString kTituloControlIva = QStringLiteral("Control de Asientos con I.V.A.");  // 3068
inline const QString kTituloControlAsientosIB = QStringLiteral("Control de Asientos con I.B.");     // 3067
inline const QString kTituloControlBalanceo =
    QStringLiteral("Control de Balanceo de Asientos");  // 3069
inline const QString kTituloControlCuentas =
    QStringLiteral("Control de Cuentas de Asientos");  // 3066
inline const QString kPlantillaControlIva = QStringLiteral("ContIVA.Rpt");
inline const QString kPlantillaControlAsientosIB = QStringLiteral("ContIngB.Rpt");
inline const QString kPlantillaControlBalanceo = QStringLiteral("ContBala.Rpt");
inline const QString kPlantillaControlCuentas = QStringLiteral("ContCuen.Rpt");

// Findings.
inline const QString kErrTipoNoDefinido =
    QStringLiteral("Error: no está definido el tipo de comprobante: ");
inline const QString kErrTipoIlegible =
    QStringLiteral("Error: no se puede obtener el tipo de comprobante");
inline const QString kErrSinSubdiario1 = QStringLiteral("Error: el tipo de comprobante ");
inline const QString kErrSinSubdiario2 = QStringLiteral(" tiene nulo el tipo de subdiario");
inline const QString kErrSinAfectaIB2 = QStringLiteral(" tiene nulo si afecta I.B.");
inline const QString kErrFaltaBase =
    QStringLiteral("Error: Falta ingresar Gravado, No Gravado o Exento");
inline const QString kErrFaltaCuentaIva =
    QStringLiteral("Error: Falta ingresar la Cuenta de I.V.A.");
inline const QString kErrFaltaSignoIB =
    QStringLiteral("Error: Falta ingresar + ó - en el campo de I.B.");
inline const QString kErrSinCuerpo = QStringLiteral("Error: no se encontró el cuerpo del asiento");
inline const QString kErrSinSaldo = QStringLiteral("Error: no se puede obtener el saldo");
inline const QString kErrNoBalancea = QStringLiteral("Error: el asiento NO BALANCEA");
inline const QString kErrCuentaVacia =
    QStringLiteral("Error: La Cuenta del Cliente / Proveedor está vacía");

// The order options optOrden(0), (1), (2).
enum class OrdenControl { Fecha = 0, Comprobante = 1, Asiento = 2 };

enum class ResultadoControl { Listo, SinFilas, Cancelado };

// Runs before each examined row with its progress text ("Procesando Asiento 12"), and with an
// empty text between the steps; shows the progress and answers false to stop the run.
using SondeoControl = std::function<bool(const QString& progreso)>;

// A range of entry numbers; a missing bound is open.
struct RangoAsientos {
    std::optional<long long> desde;
    std::optional<long long> hasta;
};

// What the entry checks read of a voucher type.
struct TipoControl {
    QString codigo;
    QVariant subdiario;  // "C", "V", blank, Null
    QVariant afectaIB;   // "S", "N", Null
    QString ctaCte;      // "+", "-" or blank
};

// The voucher types by code, looked up as the database compares its keys (case folded, blanks
// at the end ignored).
class TablaTipos {
  public:
    static TablaTipos Leer(BaseDatos& db);  // throws ErrorOperacion
    void Agregar(const TipoControl& t);
    const TipoControl* Buscar(const QString& codigo) const;

  private:
    std::vector<TipoControl> tipos_;
    QHash<QString, int> indice_;            // position in tipos_ by key
    mutable QHash<QString, int> buscados_;  // by code as given; -1: not found
};

// One grouped line of an entry: its VAT code (or gross-income sign) and its account.
struct RenglonControl {
    QVariant codigo;
    QString cuenta;
};

// `ControlarIvaAsiento`: 0 nothing to report; 1 no line carries G, N, E or Z; 2 a line carries
// G or Y and no line is on one of the book's VAT accounts. `cuentasIva` are the book's
// accounts (nothing when its set-up row is missing: then 0).
int ControlarIvaAsiento(const std::vector<RenglonControl>& renglones,
                        const std::optional<QStringList>& cuentasIva);
// `ControlarIBAsiento`: true when a line carries "+" or "-".
bool ControlarIBAsiento(const std::vector<RenglonControl>& renglones);

// The VAT finding of an entry whose voucher type `tcomp` is `tipo` (nullptr: not found).
// `ventas` and `compras` are the VAT accounts of the two books (nothing: no set-up row). An
// empty result means the type's book is none the check knows: the state stays empty.
QString EstadoIva(const TipoControl* tipo, const QString& tcomp,
                  const std::vector<RenglonControl>& renglones,
                  const std::optional<QStringList>& ventas,
                  const std::optional<QStringList>& compras);
QString EstadoIngresosBrutos(const TipoControl* tipo, const QString& tcomp,
                             const std::vector<RenglonControl>& renglones);
// The balance finding from the entry's line totals (nothing: the entry has no lines; a Null
// total: unreadable). A difference that rounds to 0,00 balances.
QString EstadoBalanceo(bool hayRenglones, const QVariant& debe, const QVariant& haber);
// The account finding; nothing when the entry is not listed (type blank, unknown or without
// current-account effect).
std::optional<QString> EstadoCuentas(const TipoControl* tipo, const QString& tcomp,
                                     const QString& cuenta);

// The runs. Each throws ErrorOperacion (the caller runs it under the retry rule).
ResultadoControl GenerarControlIva(BaseDatos& db, const RangoAsientos& rango, bool soloProblemas,
                                   OrdenControl orden, const SondeoControl& sondeo);
ResultadoControl GenerarControlIngresosBrutos(BaseDatos& db, const RangoAsientos& rango,
                                              bool soloProblemas, OrdenControl orden,
                                              const SondeoControl& sondeo);
ResultadoControl GenerarControlBalanceo(BaseDatos& db, const RangoAsientos& rango,
                                        bool soloProblemas, OrdenControl orden,
                                        const SondeoControl& sondeo);
ResultadoControl GenerarControlCuentas(BaseDatos& db, const RangoAsientos& rango,
                                       bool soloProblemas, OrdenControl orden,
                                       const SondeoControl& sondeo);

// ---- What the entry and treasury controls share

// The entries or vouchers examined in one committed slice of a control run; the poll runs
// between slices, with nothing open.
inline constexpr size_t kTramoControl = 512;

// The work table Informe2 of one run: dropped with Informe and created with `columnas`
// (fixed text of the code); rows added through `Agregar` with the values in column order.
class TrabajoControl {
  public:
    TrabajoControl(BaseDatos& db, const QString& columnas);
    void Agregar(const std::vector<QVariant>& valores);
    int Filas() const { return filas_; }
    // Deletes the rows that `condicion` selects (fixed text of the code), then makes Informe
    // from Informe2 ordered by `orden` (fixed text; empty: as written), written order breaking
    // ties.
    void Cerrar(const QString& condicionBorrar, const QString& orden);

  private:
    BaseDatos& db_;
    QString columnas_;
    QString insertar_;
    int filas_ = 0;
};
