#pragma once
// Voucher header of the entry editor: texts of its fields and the database look-ups behind
// them (voucher type, jurisdictions, gross-income products, accounts, the duplicate-voucher
// test). Every look-up reads the company database when it runs, with bound values only, and
// throws ErrorOperacion on failure (callers run it under the retry rule). The window's own
// handlers for these fields are in cabecera_asiento.cpp.

#include <QString>
#include <functional>
#include <optional>

class BaseDatos;

// ---- Texts

inline const QString kTextoTeclas = QStringLiteral(
    "[F2] Grabar Asiento - [F3] Borrar Asiento - [F4] Imprimir Asiento - [F5] "
    "Borrar Imputación");  // 3216
inline const QString kPistaNumero =
    QStringLiteral("Ingresar el número del asiento - [F1] Buscar - [Esc] Salida");
inline const QString kPistaTipo =
    QStringLiteral("Ingresar el Tipo de Comprobante - [F1] Buscar - [Insert] Agregar");
inline const QString kPistaCuenta =
    QStringLiteral("Ingresar la Cuenta Contable - [F1] Buscar - [Insert] Agregar");
inline const QString kPistaJProd =
    QStringLiteral("Ingresar la Jurisdicción Productora - [F1] Buscar - [Insert] Agregar");
inline const QString kPistaJCom =
    QStringLiteral("Ingresar la Jurisdicción Comercializadora - [F1] Buscar - [Insert] Agregar");
inline const QString kPistaProd =
    QStringLiteral("Ingresar la Alícuota del Producto - [F1] Buscar - [Insert] Agregar");

inline const QString kMsgJurisdiccionInexistente = QStringLiteral("Juridicción Inexistente");
inline const QString kMsgProductoInexistente = QStringLiteral("Producto Inexistente");
inline const QString kMsgDebeIngresarVencimiento =
    QStringLiteral("Debe ingresar alguna fecha de vencimiento");
inline const QString kMsgComprobanteExistente =
    QStringLiteral("Tipo y Número de Comprobante Existentes en la Cuenta Corriente");  // 3219
inline const QString kMsgTipoComprobanteInexistente =
    QStringLiteral("Tipo de comprobante inexistente");                                      // 3198
inline const QString kMsgCuentaImputable = QStringLiteral("La cuenta debe ser imputable");  // 3192
inline const QString kMsgLetras = QStringLiteral(
    "[A] Facturas Tipo 'A' \n[M] Facturas Tipo 'M' \n[B] Facturas Tipo 'B' \n[C] Facturas Tipo "
    "'C' ");
// 3219, a blank and the account.
QString MensajeComprobanteExistente(const QString& cuenta);

// The fixed queries of the header lookups.
inline const QString kSqlBuscarTiposComp =
    QStringLiteral("SELECT CODIGO,NOMBRE FROM TIPOCOMP ORDER BY CODIGO");
inline const QString kSqlBuscarProvincias =
    QStringLiteral("SELECT CODIGO,NOMBRE FROM PROVINCIAS ORDER BY CODIGO");
// The products of one jurisdiction (bound value: the jurisdiction), each pair once.
inline const QString kSqlBuscarProductos = QStringLiteral(
    "SELECT DISTINCT Producto AS PRODUCTO, Nombre AS NOMBRE FROM IB_Alicuotas WHERE Provincia = "
    "? ORDER BY Producto");

// ---- Look-ups

// A voucher type as the header field uses it.
struct DatosTipoComp {
    QString nombre;          // empty when Null
    QString subdiario;       // trimmed; "" when Null
    bool afecta = false;     // AfectaIngresosBrutos: frame shown, gross-income checks apply
    bool afectaNulo = true;  // AfectaIB Null (or blank): frame hidden, fields left enabled
    bool afectaNo = false;   // AfectaIB "N": frame hidden, fields cleared and disabled
    bool ctaCte = false;     // CtaCte not blank
    int dh = 0;              // side of the counterparty account; Null read as 0
};
// The type whose trimmed code equals the trimmed text (any case); nullopt when missing. The one
// reader of a voucher type's facts for the editor.
std::optional<DatosTipoComp> LeerDatosTipoComp(BaseDatos& db, const QString& codigo);

// Name of a jurisdiction (trimmed code, any case); nullopt when missing. A Null name reads as
// empty.
std::optional<QString> NombreProvincia(BaseDatos& db, const QString& codigo);
// Name of the product of a jurisdiction; nullopt when that pair does not exist.
std::optional<QString> NombreProducto(BaseDatos& db, const QString& provincia,
                                      const QString& producto);

// An account of the chart as the editor reads it.
struct CuentaEditor {
    QString nombre;         // empty when Null
    bool imputable = true;  // IMPUTABLE 0 or Null
    QString tipo;           // TipoCuenta trimmed, "" when Null
    QString unidad;         // empty when Null
    QString unidad2;
    // The kind as the grid's one-character column holds it: "A" for kind 10.
    QString TipoGrilla() const;
};
std::optional<CuentaEditor> LeerCuentaEditor(BaseDatos& db, const QString& numero);
// The account check of the editor's counterparty field and lines: the account is read under the
// retry rule with the hourglass, and a missing or summary account is refused with its message
// ("Cuenta inexistente", "La cuenta debe ser imputable"); `datos` holds the account when valid.
enum class CuentaChequeada { Valida, Cancelada, Inexistente, Resumen };
CuentaChequeada ChequearCuentaEditor(BaseDatos& db, const QString& cuenta, CuentaEditor& datos);
// The same check of an account already read (`leida`, nothing when missing): its messages, no
// reading.
CuentaChequeada ChequearCuentaLeida(const std::optional<CuentaEditor>& leida, CuentaEditor& datos);
// The account has a supplier or a customer record (Proveedores, Deudores; a missing table has
// none).
bool EsCuentaClienteProveedor(BaseDatos& db, const QString& cuenta);

// An account of kind 2, 3, 4 or 9 (Null read as "0") that has neither a supplier nor a
// customer record. False for a missing account.
bool EsCuentaCtaCteSinFicha(BaseDatos& db, const QString& cuenta);

// The voucher that the duplicate test compares: all texts as typed.
struct ClaveComprobante {
    QString cuenta;
    long long asiento = 0;
    QString tComp;
    QString lComp;
    QString bComp;
    QString nComp;
};
// True when another entry (another number) carries the same voucher of the same counterparty
// account: type, letter (compared trimmed), point of sale and number (their numeric values).
bool ComprobanteDuplicado(BaseDatos& db, const ClaveComprobante& clave);
