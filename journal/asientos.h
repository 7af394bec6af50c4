#pragma once
// Journal entries as the entry editor handles them: the grid's work table AsieTmp, the
// header fields and window state of the entry being edited, the grid totals and the small
// database tests of an entry (reconciled lines, applications, balance). The save and delete
// chains that use them are in editor_asiento.h.

#include <QString>
#include <memory>
#include <vector>

#include "importe.h"

class BaseDatos;
class Transaccion;

// ---- Texts of the entry editor

inline const QString kModoAgregar = QStringLiteral("Agregar");
inline const QString kModoModificar = QStringLiteral("Modificar");
inline const QString kFechaVacia = QStringLiteral("  /  /    ");
inline const QString kCuitVacio = QStringLiteral("  -        - ");
inline const QString kDetalleApertura = QStringLiteral("ASIENTO DE APERTURA");

inline const QString kMsgNoGenerado = QStringLiteral(
    "Asiento no generado desde la registración contable. No podrá modificarse ni borrarse "
    "desde la registración contable");  // 3168
inline const QString kMsgFechaFueraDeEjercicio =
    QStringLiteral("La fecha no corresponde a las fechas del ejercicio");  // 3241
inline const QString kMsgFechasEjercicioSinDefinir =
    QStringLiteral("Debe verificar las fechas de ejercicio en los parámetros del sistema");
inline const QString kMsgOtroCampo =
    QStringLiteral("Asiento generado en otro campo. No podrá modificarse");  // 3225
inline const QString kMsgConciliado = QStringLiteral(
    "Este asiento tiene hechas conciliaciones y no podrá modificarse ni eliminarse");  // 3167
inline const QString kMsgNumeroNoPositivo =
    QStringLiteral("El número de asiento debe ser superior a cero");  // 3170
inline const QString kMsgImputacionesMonto = QStringLiteral(
    "Este comprobante tiene imputaciones asociadas y no se puede alterar el monto del "
    "comprobante");
inline const QString kMsgImputacionesBorrar =
    QStringLiteral("Este comprobante tiene imputaciones asociadas y no se puede eliminar");
inline const QString kMsgDebeBalancear =
    QStringLiteral("El asiento debe balancear para registrarse");
inline const QString kMsgEntradaNoValida =
    QStringLiteral("Entrada no válida en las imputaciones del asiento");
inline const QString kMsgFaltaRelacionar =
    QStringLiteral("Falta relacionar el asiento con la cuenta corriente");
inline const QString kMsgSinSignoIB = QStringLiteral(
    "El tipo de comprobante de este asiento afecta ingresos brutos, pero Ud. no especificó "
    "ninguna cuenta como que afecta ingresos brutos. Eso se consigue colocando + o - en la "
    "columna 'IB'.");
inline const QString kMsgSinBaseIva = QStringLiteral(
    "Debe ingresar algún importe como Gravado, No Gravado o Exento.\n¿Desea grabar el asiento "
    "de todas formas, omitiendo este control?");
inline const QString kMsgSinCuentaIva =
    QStringLiteral("Ud. ingresó importe gravado pero no agregó ninguna cuenta de IVA");
inline const QString kMsgFaltaJProd =
    QStringLiteral("Debe seleccionar una Jurisdiccion Productora");
inline const QString kMsgFaltaJCom =
    QStringLiteral("Debe seleccionar una Jurisdiccion Comercializadora");
inline const QString kMsgFaltaProd = QStringLiteral("Debe seleccionar un Producto");
inline const QString kMsgAsientoInexistente =
    QStringLiteral("Número de Asiento Inexistente");                                   // 3169
inline const QString kMsgBorrarAsiento = QStringLiteral("¿Desea borrar el asiento?");  // 3172

// "Debe ingresar la cuenta <cuenta> en los renglones del asiento"
QString MensajeCuentaEnRenglones(const QString& cuenta);
// The closed-VAT-period refusal for a date (all dates as dd/mm/yyyy).
QString MensajeIvaCerrado(const QString& fecha, const QString& desde, const QString& hasta);
// The campaign refusal for a kind-5 account.
QString MensajeCampania(const QString& cuenta);
// The refusal of lines written out of balance.
QString MensajeNoBalancea(const QString& numero, const Importe& diferencia);
// The duplicate-number message; the new number is written with eight digits.
QString MensajeNumeroDuplicado(const QString& numero, long long nuevo);
// "La cuenta <cuenta> está conciliada. El asiento no puede modificarse"
QString MensajeCuentaConciliada(const QString& cuenta);

// Entry numbers as shown: seven digits.
QString NumeroAsientoTexto(long long numero);

// ---- Work table AsieTmp: the lines of the entry being edited, all columns text, amounts as
// formatted text, read in written order. It is the editor's own buffer, never a report's, so
// it lives in the company connection's private schema "temp" rather than in the scratch
// database: typing a line and saving the entry take no lock and no page of any file for it.
// It goes with the connection, as the scratch database's tables go at every start.

struct RenglonAsiento {
    QString cuenta;
    QString nombre;
    QString tipoCuenta;
    QString cuenDesc;
    QString unidad;
    QString preUni;
    QString camp;
    QString iva;
    QString ib;
    QString dh;
    QString debe;
    QString haber;
};

// Drops and creates temp.AsieTmp on the company connection.
void CrearAsieTmp(BaseDatos& db);
void VaciarAsieTmp(BaseDatos& db);
void AgregarRenglonAsieTmp(BaseDatos& db, const RenglonAsiento& r);
std::vector<RenglonAsiento> LeerAsieTmp(BaseDatos& db);

// The read of AsieTmp for a caller that reads it at every save: the statement is prepared on
// the first read and kept (SQLite prepares it again itself after a schema change), and the
// columns are read straight from SQLite's storage. Throws ErrorSqlite.
class SentenciaPreparada;
class LectorAsieTmp {
  public:
    explicit LectorAsieTmp(BaseDatos& db);
    ~LectorAsieTmp();
    LectorAsieTmp(const LectorAsieTmp&) = delete;
    LectorAsieTmp& operator=(const LectorAsieTmp&) = delete;
    // The lines in written order, into `filas` (its storage reused).
    void Leer(std::vector<RenglonAsiento>& filas);

  private:
    BaseDatos& db_;
    std::unique_ptr<SentenciaPreparada> st_;
};

// ---- Values the editor reads from Parametros at load (texts as stored, "" when Null).

struct ParametrosAsientos {
    QString ejerFecha1;
    QString ejerFecha2;
    QString cierreIva1;
    QString cierreIva2;
    long long asiAper = 1;  // opening entry; 1 without a row or value
};
ParametrosAsientos LeerParametrosAsientos(BaseDatos& db);  // throws ErrorOperacion

// ---- Voucher type facts kept by the editor when the type field is left.

struct TipoComprobanteAsiento {
    bool existe = false;
    QString subdiario;      // trimmed: "V", "C" or ""
    bool afectaIB = false;  // AfectaIngresosBrutos (AfectaIB "S")
    bool ctaCte = false;    // CtaCte not blank
    int dh = 0;             // Null read as 0
};
TipoComprobanteAsiento LeerTipoComprobante(BaseDatos& db, const QString& codigo);  // throws

// ---- Header fields and window state of the entry being edited, as the editor shows them.

struct CabeceraAsiento {
    QString modo = kModoAgregar;
    QString numero;               // txtNumero
    QString fecha = kFechaVacia;  // medFecha, dd/mm/yyyy
    QString fComp = kFechaVacia;  // medFComp
    QString fVenc = kFechaVacia;  // medFVenc
    QString detalle;
    QString tComp;
    QString lComp;
    QString bComp;
    QString nComp;
    QString jProd;
    QString jCom;
    QString prod;
    QString cuenta;                          // txtCuenta
    bool cuentaHabilitada = true;            // txtCuenta enabled
    QString monto = QStringLiteral("0,00");  // lblMonto

    // Facts of the voucher type (see AplicarTipo).
    QString subdiario;
    bool afectaIB = false;  // the gross-income frame is shown
    bool ctaCte = false;

    // State of the loaded entry.
    QString fechaAlCargar;  // stored entry date ("" for a new entry)
    QString montoAlCargar;  // voucher amount shown at load
    bool tieneAplicaciones = false;
    bool imagenNoGenerado = false;  // status image 0
    bool imagenOtroCampo = false;   // status image 1

    // Copies the type's facts; a type without a current account clears and disables the
    // account field and zeroes the amount.
    void AplicarTipo(const TipoComprobanteAsiento& t);
};

// ---- Grid totals

struct TotalesAsiento {
    Importe debe;
    Importe haber;
    Importe Diferencia() const { return debe - haber; }
};
// Sums the Debe and Haber texts that read as numbers; others count as nothing.
TotalesAsiento CalcularTotales(const std::vector<RenglonAsiento>& renglones);
// The voucher amount: debit plus credit of every line whose trimmed account is the trimmed
// counterparty account; 0 without a counterparty account.
Importe CalcularMontoComprobante(const std::vector<RenglonAsiento>& renglones,
                                 const QString& cuenta);
// Totals and voucher amount as the editor's labels show them.
QString TextoTotal(const Importe& v);  // "##########0.00"
QString TextoMonto(const Importe& v);  // "##########,##0.00"
// An amount text of the grid or a label; 0 when it is not a number.
Importe ImporteDeTexto(const QString& texto);
// True when an amount reads 0 at two decimals (as its label shows it): an entry balances to
// the cent when its debits less its credits do.
bool CeroADosDecimales(const Importe& v);

// ---- Database tests of a stored entry

// Lines of the entry in reconciliation states 1 to 3: one exclamation message per line, then
// true. Under the retry rule; a cancelled prompt answers true.
bool EstaConciliado(BaseDatos& db, long long lAsiento);

// An application in which the entry takes part: the entry's role, the other voucher and, when
// that one was carried from an earlier year, its year. Read in role order (applying to a
// current-year voucher, applied by one, applying to a carried one), each role in written order.
struct AplicacionAsiento {
    enum class Papel { Aplicante, Aplicado, AplicanteTransportado };
    Papel papel = Papel::Aplicante;
    long long asiento = 0;  // the other voucher's entry number (0 when Null)
    bool transportado = false;
    long long ejercicio = 0;  // the carried voucher's year
};
std::vector<AplicacionAsiento> AplicacionesDelAsiento(BaseDatos& db, long long asiento);  // throws

// True when the entry has a header or lines. Throws.
bool AsientoGrabado(BaseDatos& db, long long asiento);

// Deletes the entry's header; the cascade takes its lines, occasional party and treasury
// rows. Lines and party of an entry without header (taken over from older systems) are
// deleted directly. A step of the caller's write transaction `t`; failures are thrown on.
void BorrarAsiento(Transaccion& t, long long asiento);

// Answers whether a stored entry balances: its lines' debits and credits differ by half a
// cent at most. No lines, or a failing query (its description shown, critical), give false.
bool ConfirmarAsiento(BaseDatos& db, long long lAsiento);
// The same test without a message, for a write transaction: a failing query throws.
bool AsientoBalancea(BaseDatos& db, long long lAsiento);

// The entry balance query as the adjusted balance sheet holds it, on gDbEjercicio.
class clsAsientos {
  public:
    clsAsientos() = default;
    explicit clsAsientos(std::shared_ptr<BaseDatos> db) : db_(std::move(db)) {}
    bool ConfirmarAsiento(long long lAsiento);

  private:
    std::shared_ptr<BaseDatos> db_;
};
