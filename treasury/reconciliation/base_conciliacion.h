#pragma once
// The bank reconciliation's own database, "Conciliacion.db" in the Temporal folder of the
// fiscal year's folder, shared by every workstation that reconciles that year and protected
// with the database password: the window's last parameters (Campos) and the five lists of
// statement items that the books do not hold yet.
//
//   Campos                one row: FechaD, FechaH (dates), Cuenta, SaldoI, SaldoF (amounts)
//   "Impuesto al cheque"  Concepto, Importe     bank debit-and-credit tax
//   IVA                   Concepto, Importe     VAT charged by the bank
//   "Gastos bancarios"    Concepto, Importe     bank charges
//   Creditos              Fecha, Cheque, Concepto, Importe   cheques not booked
//   Debitos               Fecha, Cheque, Concepto, Importe   deposits not booked
//
// Dates are TEXT YYYY-MM-DD, amounts INTEGER ten-thousandths. The lists hold no account: they
// belong to the year's one reconciliation. Rows are identified by their rowid.

#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "importe.h"

class BaseDatos;

inline const QString kArchivoConciliacion = QStringLiteral("Conciliacion.db");

// The five adjustment lists, in the order of their buttons.
enum class ListaAjuste { ImpuestoCheque, Iva, GastosBancarios, Creditos, Debitos };
inline constexpr int kCantidadListasAjuste = 5;

struct DefinicionListaAjuste {
    ListaAjuste lista;
    QString tabla;     // the table's name (fixed text)
    QString etiqueta;  // the label beside its button
    QString titulo;    // the caption of its grid
    bool fechada;      // Fecha and Cheque columns (second panel)
    int signo;         // its sign in the difference
};
const std::array<DefinicionListaAjuste, kCantidadListasAjuste>& ListasAjuste();
const DefinicionListaAjuste& DefinicionAjuste(ListaAjuste lista);

// <carpetaEjercicio>/Temporal/Conciliacion.db (names matched without regard to case).
QString RutaBaseConciliacion(const QString& carpetaEjercicio);

// Opens the year's reconciliation database on a connection of its own, creating it (and the
// Temporal folder) with its six empty tables when the file does not exist. A new file is built
// under a temporary name and then put in place, so a workstation never sees it half made; when
// another workstation put its own in place first, that one is opened. A file another
// workstation holds is waited for under the retry rule. Throws ErrorOperacion naming the file
// (after a Cancel of the retry prompt, its error marked `cancelado`).
std::shared_ptr<BaseDatos> CrearBaseConciliacion(const QString& carpetaEjercicio,
                                                 const QString& clave);

// The reconciliation window's parameters.
struct CamposConciliacion {
    QDate desde, hasta;  // invalid when not stored
    QString cuenta;
    Importe saldoInicial, saldoFinal;
};
// The row of Campos, nothing when there is none. Throws ErrorOperacion.
std::optional<CamposConciliacion> LeerCamposConciliacion(BaseDatos& db);
// Replaces the row of Campos, in one write transaction under the retry rule. False when the
// user cancelled.
bool GuardarCamposConciliacion(BaseDatos& db, const CamposConciliacion& campos);

// The sum of every list, in button order (0 for an empty list). Throws ErrorOperacion.
std::array<Importe, kCantidadListasAjuste> SumasAjustes(BaseDatos& db);

// One row of a list.
struct FilaAjuste {
    long long rowid = 0;
    QDate fecha;  // dated lists only; invalid when empty
    QString cheque;
    QString concepto;
    std::optional<Importe> importe;  // nothing when Null
};
// The rows in written order. Throws ErrorOperacion.
std::vector<FilaAjuste> LeerAjustes(BaseDatos& db, ListaAjuste lista);

// The editable columns of a list's rows.
enum class ColumnaAjuste { Fecha, Cheque, Concepto, Importe };

// Each is one write transaction under the retry rule; false when the user cancelled (nothing
// changed). A new row has Importe 0; its rowid goes to `rowid`.
bool AgregarAjuste(BaseDatos& db, ListaAjuste lista, long long* rowid = nullptr);
bool BorrarAjuste(BaseDatos& db, ListaAjuste lista, long long rowid);
// `valor`: a QDate for Fecha, a QString for Cheque and Concepto, an Importe (as its
// ten-thousandths) for Importe.
bool ModificarAjuste(BaseDatos& db, ListaAjuste lista, long long rowid, ColumnaAjuste columna,
                     const QVariant& valor);
