#pragma once
// Cash vouchers: collections and payments settled in cash or by cheque, one FonContado row per
// voucher (TOper, NumRec) and one FonMovCon row per line, each line posted as a journal entry
// of its own. This file holds the window's texts, the voucher's header as the editor shows it,
// the lines' work table MovTmpContado and the allocations' work table FinTmpContado, loading a
// saved voucher into them, the line arithmetic, and the deletion of a voucher.
//
// Every routine reads the database when it runs and throws ErrorOperacion on failure (callers
// run it under the retry rule or inside a write transaction). Nothing here shows a message.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "importe.h"
#include "numeracion.h"

class BaseDatos;
class SentenciaPreparada;

// ---- Operations: the list index of cboTOper.

inline constexpr int kContadoCobro = 0;
inline constexpr int kContadoPago = 1;
inline constexpr int kContadoSinOperacion = 2;  // the blank entry

// "C - Cobro", "P - Pago" and the blank entry, in list order.
const QStringList& TextosOperacionContado();
// The counter and ranges of an operation (nullopt for the blank one).
std::optional<Contador> ContadorContado(int toper);

// ---- Texts

inline const QString kTituloContado = QStringLiteral("Cobros/Pagos Contado");  // 3131
inline const QString kMsgNumeroContadoInvalido = QStringLiteral("Número de recibo inválido");
inline const QString kMsgCuentaInexistenteContado = QStringLiteral("Cuenta inexistente");  // 3180
inline const QString kMsgCuentaImputableContado =
    QStringLiteral("La cuenta debe ser imputable");  // 3192
inline const QString kMsgCuentaFinancieraContado =
    QStringLiteral("La cuenta debe ser financiera");  // 3191
inline const QString kMsgCuentaDeTodasFormas =
    QStringLiteral("¿ Desea ingresar la Cuenta de todas formas ?");
inline const QString kMsgGastoFinanciera = QStringLiteral(
    "La cuenta de gasto no puede ser una cuenta financiera. No se pueden hacer transferencias "
    "desde C/P Contado");  // 3236
inline const QString kMsgConciliadoContado = QStringLiteral(
    "Este comprobante tiene hechas conciliaciones, no podrá modificarse ni eliminarse");  // 3206
inline const QString kMsgAlicuotaIncorrecta =
    QStringLiteral("¡La alícuota definida para este comprobante es incorrecta!");  // 3254
inline const QString kMsgDiaInvalido = QStringLiteral("Día de fecha inválido");
inline const QString kMsgFaltaCuentaGasto = QStringLiteral("Debe ingresar la cuenta de gasto");
inline const QString kMsgDebeIngresarImporte = QStringLiteral("Debe ingresar un importe");
inline const QString kMsgCampaniaContado =
    QStringLiteral("No se puede ingresar la campaña. Es solo para cuentas de resultado agrícola");
inline const QString kMsgF5SoloNuevas = QStringLiteral(
    "Utilizar [F5] solo para borrar una imputación nueva. Para eliminar una imputación ya "
    "grabada hacer 'click' con el mouse sobre la columna 'Borra' de la imputación a borrar y "
    "luego grabar la operación");  // 3193
inline const QString kMsgContadoNoGrabado =
    QStringLiteral("No se puede eliminar un comprobante que todavía no ha sido grabado");
inline const QString kMsgBorrarContado = QStringLiteral("¿Desea borrar el comprobante?");  // 3173
inline const QString kMsgChequeInexistenteContado =
    QStringLiteral("Cheque inexistente en los comprobantes de contado");  // 3033
inline const QString kMsgImprimirContado =
    QStringLiteral("¿Desea imprimir el comprobante?");  // 3186
inline const QString kMsgFechaEjercicioContado =
    QStringLiteral("La fecha no corresponde a las fechas del ejercicio");  // 3241
inline const QString kCuitVacioContado = QStringLiteral("  -        - ");
inline const QString kFechaVaciaContado = QStringLiteral("  /  /    ");
inline const QString kModoContadoAgregar = QStringLiteral("Agregar");
inline const QString kModoContadoModificar = QStringLiteral("Modificar");

// "AVISO: El movimiento <L> <B>-<N> no tiene un asiento relacionado!"
QString MensajeLineaSinAsiento(const QString& lComp, const QString& bComp, const QString& nComp);
// "Error: El movimiento <L> <B>-<N> fue modificado desde otro puesto. ..." (the save is refused
// and the voucher loaded again).
QString MensajeMovimientoCambiado(const QString& lComp, const QString& bComp, const QString& nComp);
// The closed-VAT-period refusal of a cash voucher.
QString MensajeIvaCerradoContado(const QString& fecha, const QString& desde, const QString& hasta);

// ---- Header of the voucher shown

struct CabeceraContado {
    int operacion = kContadoSinOperacion;  // cboTOper
    QString numero;                        // Med(0)
    QString fecha = kFechaVaciaContado;    // Med(1)
    QString fComp = kFechaVaciaContado;    // Med(3): realisation date
    QString cuentaDisp;                    // Text(0)
    QString nombreDisp;                    // lblCuentaDisp
    QString control;                       // Text(4): control amount
    QString modo;                          // empty, Agregar or Modificar
    QString fechaReferencia;               // the date saved with, or last typed
    QString tipoComp;                      // DefComp.CobroCo / PagoCo

    bool Existente() const { return modo == kModoContadoModificar; }
    bool Abierto() const { return !modo.isEmpty(); }
    long long Numero() const;  // numeric value of Med(0); 0 when none
};

// ---- Lines: the work table MovTmpContado

struct FilaContado {
    long long item = 0;  // ITEM: key and order
    QString nuevo = QStringLiteral("S");
    QString borrar;
    QString dia;
    QString mes;
    QString cuentaGto;
    QString nombre;
    QString lComp;
    QString bComp;
    QString nComp;
    QString camp;
    QString grav = QStringLiteral("0");
    QString ne;
    QString noGravEx = QStringLiteral("0");
    QString iva = QStringLiteral("0");
    QString total = QStringLiteral("0");
    QString rp;
    QString retPer = QStringLiteral("0");
    long long asiento = -1;
    int alicuota = -1;  // -1 also for Null
    QString detalle;
    QString cuentaCon;
    QString nombreCon;
    QString numDoc;
    QString cheque;
    int conciliado = 0;
    // The content of the FonMovCon row a saved line was loaded from (kHuellaMovCon; empty for
    // a new line): how a stored line that names no entry is found again when saving.
    QString huellaMov;

    bool Marcada() const { return borrar == u"X"; }
    bool Nueva() const { return nuevo == u"S"; }
    // A saved line that names no entry (0 or Null, as older data stores it).
    bool GuardadaSinAsiento() const { return !Nueva() && asiento <= 0 && !huellaMov.isEmpty(); }
    // The amounts as numbers (0 when not a number), unrounded.
    Importe Monto(const QString& texto) const;
    // Grav + NoGravEx + IVA, minus RetPer for "R", plus it for "P".
    Importe TotalCalculado() const;
    Importe TotalGuardado() const { return Monto(total); }
};

// Whether a line's day and month (typed text) form a date of that year. A blank month is not
// known yet: the day then only has to be 1 to 31; a blank day leaves the month to be 1 to 12.
bool DiaDeLineaValido(const QString& dia, const QString& mes, int anio);

// A blank new line dated on the voucher date (today's when that is not a date).
FilaContado LineaContadoEnBlanco(const QString& fechaComprobante, const QDate& hoy);

// Every column of a FonMovCon row quoted into one text (SQL over FonMovCon's columns). A row's
// rowid is no key (compaction renumbers it); its content is, for rows without an entry, and
// identical rows are interchangeable.
inline const QString kHuellaMovCon = QStringLiteral(
    "quote(TOper)||'|'||quote(NumRec)||'|'||quote(Asiento)||'|'||quote(Fecha)||'|'||quote(dd)||"
    "'|'||quote(CuentaDisp)||'|'||quote(CuentaGto)||'|'||quote(LComp)||'|'||quote(BComp)||'|'||"
    "quote(NComp)||'|'||quote(Camp)||'|'||quote(Grav)||'|'||quote(NE)||'|'||quote(NoGravEx)||'|'"
    "||quote(IVA)||'|'||quote(Total)||'|'||quote(RP)||'|'||quote(RetPer)||'|'||quote(Alicuota)||"
    "'|'||quote(Detalle)||'|'||quote(CuentaCon)||'|'||quote(NombreCon)||'|'||quote(NumDoc)||'|'||"
    "quote(Cheque)||'|'||quote(Carga)");

inline const QString kTablaLineasContado = QStringLiteral("MovTmpContado");
inline const QString kTablaFinanzasContado = QStringLiteral("FinTmpContado");

// Drops and creates MovTmpContado and FinTmpContado in the scratch database.
void CrearTablasTmpContado(BaseDatos& db);
// Empties both and adds one blank line.
void VaciarLineasContado(BaseDatos& db, const FilaContado& enBlanco);
std::vector<FilaContado> LeerLineasContado(BaseDatos& db);
// The same through a statement the caller keeps, prepared at its first use (the save's).
std::vector<FilaContado> LeerLineasContado(BaseDatos& db,
                                           std::optional<SentenciaPreparada>& sentencia);
long long AgregarLineaContado(BaseDatos& db, const FilaContado& f);
void GuardarLineaContado(BaseDatos& db, const FilaContado& f);
// The checked lines written back, and the blank allocation amounts made 0, on the caller's work
// or write transaction, through a statement the caller keeps (prepared at its first use). Only
// what the checks, the totals' recalculation and the posting change is written: the mark, day
// and month, the amounts, the total and the entry.
void GuardarLineasContado(BaseDatos& db, const std::vector<FilaContado>& lineas,
                          std::optional<SentenciaPreparada>& sentencia);
// The line as LeerLineasContado reads it back once GuardarLineaContado wrote it (day and month
// go through the table's whole-number columns; BORRAR is read trimmed).
FilaContado LineaContadoComoGuardada(FilaContado f);
// Removes a line and its allocation rows in one work transaction.
void QuitarLineaContado(BaseDatos& db, long long item);

// The amount as the lines table shows it: "##########,##0.00".
QString TextoImporteLinea(const Importe& v);

// RecalcularTotalesContado: every line not marked gets its total (a mark other than R or P is
// emptied with its amount); returns the voucher total.
Importe RecalcularTotalesContado(BaseDatos& db);
// The same on lines in memory (the caller writes them).
Importe RecalcularTotalesLineas(std::vector<FilaContado>& lineas);
// The voucher total of the lines as they stand (lines marked "X" left out).
Importe TotalLineasContado(const std::vector<FilaContado>& lineas);
// TotalIvaLineasContado: the VAT of the lines not marked.
Importe TotalIvaLineasContado(const std::vector<FilaContado>& lineas);

// ---- Stored vouchers

// The stored header: dates and cash account; nullopt when there is none.
struct ComprobanteContado {
    QDate fecha;
    QDate fComp;
    QString cuentaDisp;
};
std::optional<ComprobanteContado> LeerComprobanteContado(BaseDatos& db, int toper,
                                                         long long numero);

// CargarComprobanteContado: the voucher's FonMovCon rows replace the lines (one blank line when
// there is none). Returns, for the window to show: the warnings of lines without an entry and
// the accounts of reconciled entry lines (MensajeCuentaConciliada), in loading order.
QStringList CargarComprobanteContado(BaseDatos& db, int toper, long long numero,
                                     const FilaContado& enBlanco);
// CargarImputacionesFinancieras: the voucher's FonFinan rows (Origen 1) replace the allocations.
void CargarImputacionesFinancieras(BaseDatos& db, int toper, long long numero);
// Whether the number has rows either of those would load (lines or allocations), even without
// its FonContado header.
bool HayFilasComprobanteContado(BaseDatos& db, int toper, long long numero);

// The number proposed for a new voucher: the counter plus one in six digits; no row or a Null
// counter counts as 0; past 999999 it starts again at 000001; no operation gives "000001".
QString ProponerNumeroContado(BaseDatos& db, int toper);

// The first voucher whose line carries exactly that cheque number.
std::optional<std::pair<int, long long>> BuscarChequeContado(BaseDatos& db, const QString& cheque);

// The generic lookup's query of the vouchers of an operation ("NUMERO", "DETALLE").
QString SqlBuscarContado(int toper);

// The accounts of the entry's lines in reconciliation states 1 to 3.
QStringList CuentasConciliadas(BaseDatos& db, long long asiento);

// ---- Deletion

struct BorradoContado {
    enum Resultado { Borrado, Conciliado } resultado = Borrado;
};
// Deletes the voucher on the caller's open write transaction: refused (nothing written) when a
// line's entry has reconciled lines now; otherwise the header, every entry of its lines (the
// cascade takes their rows), its FonMovCon and FonFinan rows left without an entry, and the
// counters rebuilt for cash vouchers.
BorradoContado BorrarComprobanteContado(BaseDatos& db, int toper, long long numero,
                                        const std::vector<long long>& asientos);

// ---- Accounts of the chart as the window checks them

struct CuentaContado {
    QString numero;
    QString nombre;
    int imputable = 0;
    QString tipoCuenta;  // trimmed; empty when Null
    bool tipoNulo = true;
};
std::optional<CuentaContado> LeerCuentaContado(BaseDatos& db, const QString& numero);

// EsCuentaOcasional: true when the account is neither a supplier nor a customer.
bool EsCuentaOcasional(BaseDatos& db, const QString& cuenta);
// The CUIT of the counterparty: the customer's when it is one, else the supplier's; the blank
// mask when the party has none; nullopt when it is neither.
std::optional<QString> CuitDeContraparte(BaseDatos& db, const QString& cuenta);

// The names typed in the lines of the voucher (blank ones left out), in line order, with their
// accounts: the name picker's list.
std::vector<std::pair<QString, QString>> NombresDeLineas(BaseDatos& db);
