#pragma once
// The vouchers a receipt settles: the work table CtaTmpCtaCte of the receipt window's grid
// "IMPUTACIÓN EN CTA. CTE" (one row per voucher, amounts as text), CtaTmpCtaCte2 (the rows set
// aside when the receipt's account is replaced), the loading of a receipt's applications, the
// look-up of a voucher typed in the grid and the writing of the grid into APLIC_ACTUAL and
// APLIC_ACTUALPEND with the recomposition of the applied amounts.
//
// Work-table routines and readers throw ErrorOperacion (callers run them under the retry rule);
// GrabarAplicacionesRecibo runs inside the save's write transaction. Nothing here shows a
// message.

#include <QString>
#include <optional>
#include <vector>

#include "importe.h"
#include "referencia_comprobante.h"

class BaseDatos;
class SentenciasRecibo;
class Transaccion;

inline const QString kTablaCtaCte = QStringLiteral("CtaTmpCtaCte");
inline const QString kTablaCtaCteReemplazada = QStringLiteral("CtaTmpCtaCte2");

// ---- Texts of the grid

inline const QString kTituloGrillaCtaCte = QStringLiteral("IMPUTACIÓN EN CTA. CTE");
inline const QString kPistaGrillasRecibo =
    QStringLiteral("[F2] Grabar - [F3] Borrar comprobante - [F4] Imprimir - [F5] Borra Imputación");
inline const QString kMsgSuperaTotalPendiente =
    QStringLiteral("El importe a aplicar no puede ser superior al total pendiente");
// "Ya hay hecha una imputación para el asiento N en este comprobante"
QString MensajeImputacionHecha(long long asiento);

// ---- Rows

inline const QString kMarcaX = QStringLiteral("X");

struct FilaCtaCte {
    long long item = 0;  // ITEM: the row's key and order
    QString borrar;      // "X": marked for removal
    long long asiento = -1;
    long long ejercicio = -1;  // the carried voucher's year; -1 for a current-year voucher
    QString tComp;
    QString lComp;
    QString bComp;
    QString nComp;
    QString detalle;
    QString monto = QStringLiteral("0");
    QString pendiente = QStringLiteral("0");
    QString importe = QStringLiteral("0");   // the amount applied, as typed
    Importe pago;                            // the amount applied as it was stored at load
    QString saldPend = QStringLiteral("N");  // "S": a voucher carried from an earlier year
    QString marca;                           // "X": loaded from the database

    bool Marcada() const { return borrar == kMarcaX; }
    bool Grabada() const { return marca == kMarcaX; }
    bool Transportada() const { return saldPend == u"S"; }
    bool SinComprobante() const { return asiento <= 0; }
    Importe Monto() const;            // 0 when the text is not a number
    Importe Pendiente() const;        // 0 when the text is not a number
    Importe ImporteAplicado() const;  // 0 when the text is not a number
    ReferenciaComprobante Referencia() const { return {asiento, Transportada(), ejercicio}; }
    // The same voucher (referencia_comprobante.h).
    bool MismoComprobante(const FilaCtaCte& otra) const;
};

// The blank row: no voucher, current-year, amounts 0.
FilaCtaCte FilaCtaCteEnBlanco();

// Drops and creates both work tables in the scratch database.
void CrearTablasCtaCte(BaseDatos& db);
// Empties the grid's table and adds one blank row (`asientoBlanco` as its entry number). The
// form with a transaction writes inside the caller's work transaction; the other in its own.
void ReiniciarCtaCte(BaseDatos& db, long long asientoBlanco = -1);
void ReiniciarCtaCte(Transaccion& t, long long asientoBlanco = -1);
void VaciarCtaCteReemplazada(BaseDatos& db);
std::vector<FilaCtaCte> LeerFilasCtaCte(BaseDatos& db, const QString& tabla = kTablaCtaCte);
// The receipt's own grid as the save reads it, through its kept statement: the rows with what
// the save uses of them (the voucher's letter, branch, description and pending amount, which only
// the grid shows, come empty).
std::vector<FilaCtaCte> LeerFilasCtaCte(BaseDatos& db, SentenciasRecibo& s);
// Adds a row to the grid's table; returns its ITEM.
long long AgregarFilaCtaCte(BaseDatos& db, const FilaCtaCte& f);
void GuardarFilaCtaCte(BaseDatos& db, const FilaCtaCte& f);
void QuitarFilaCtaCte(BaseDatos& db, long long item);
// Appends every row of the grid's table to CtaTmpCtaCte2.
void CopiarAplicacionesCtaCte(BaseDatos& db);

// The sum of the amounts of the rows not marked for removal.
Importe TotalAplicaciones(const std::vector<FilaCtaCte>& filas);

// ---- Reading

// Fills the grid's table with what the receipt `aplicante` has applied to vouchers of the
// account: its APLIC_ACTUAL rows, then its APLIC_ACTUALPEND rows, each in written order, with
// the voucher's identity and its pending amount (rows whose voucher no longer belongs to the
// account are left out); one blank row when there is none. The form with a transaction reads
// and writes inside the caller's work transaction; the other writes in its own.
void CargarPendientesCtaCte(BaseDatos& db, const QString& cuenta, long long aplicante);
void CargarPendientesCtaCte(Transaccion& t, const QString& cuenta, long long aplicante);

// The voucher of the account with that entry number, as a grid row (amounts as text, pending
// = Monto - Pagado, less PagadoOriginal for a carried one): current-year, or carried of the
// given year (the first of that number when the year is negative). nullopt when none.
std::optional<FilaCtaCte> LeerComprobanteCtaCte(BaseDatos& db, const QString& cuenta,
                                                long long asiento, bool transportado,
                                                long long ejercicio);

// ---- Writing (inside the save's transaction)

// A grid the save refuses: two rows not marked for removal name one voucher, or a row applies
// more than the voucher has pending as the database holds it at the save (what this receipt
// itself had applied to it counts as pending again). `asiento` is the voucher's entry.
struct RechazoAplicacion {
    enum Motivo { Repetida, SuperaPendiente } motivo = Repetida;
    long long asiento = 0;
};
// The checks of every row of the grid, against the database as it stands (run inside the
// save's transaction, so no other workstation changes the vouchers meanwhile).
std::optional<RechazoAplicacion> ControlarAplicacionesRecibo(BaseDatos& db, long long aplicante,
                                                             const QString& cuenta,
                                                             const std::vector<FilaCtaCte>& filas,
                                                             SentenciasRecibo& s);

// Writes the grid's rows `filas` (as LeerFilasCtaCte reads them) for the receipt's entry
// `aplicante` on `cuenta`, after checking every row
// (ControlarAplicacionesRecibo; a refusal writes nothing and is returned): removes the
// applications of the saved rows marked "X" and of the account that was replaced
// (CtaTmpCtaCte2), replaces those of the rows added since the receipt was read (a row whose
// voucher total or amount is 0 is not written, so a refused or emptied amount only removes),
// leaves the saved rows that are not marked as they are, and recomposes the applied amount of
// every voucher concerned and of the receipt. A transfer writes nothing.
std::optional<RechazoAplicacion> GrabarAplicacionesRecibo(
    Transaccion& t, int toper, long long aplicante, const QString& cuenta, bool cuentaReemplazada,
    const std::vector<FilaCtaCte>& filas, SentenciasRecibo& s);

// The vouchers the entry applies to, both tables (used by the deletion before the cascade
// takes the rows).
struct ComprobanteAplicado {
    long long asiento = 0;
    std::optional<long long> ejercicio;  // carried voucher's year
};
std::vector<ComprobanteAplicado> ComprobantesAplicados(BaseDatos& db, long long aplicante);
// Recomposes the applied amount of each voucher once, inside the caller's transaction.
void RecomponerComprobantes(Transaccion& t, const std::vector<ComprobanteAplicado>& comprobantes,
                            SentenciasRecibo& s);
// True when another voucher applies to the entry (an APLIC_ACTUAL row names it as applied).
bool TieneImputacionesRecibidas(BaseDatos& db, long long asiento);
