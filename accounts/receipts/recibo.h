#pragma once
// Current-account receipts: collections, payments and transfers, one FonCabeza row each, keyed
// by operation (TOper) and number (NumRec), each owning one journal entry of origin 2. This
// file holds the operations, the window's texts, the stored row and the numbering; the window's
// state and the save and delete chains are in editor_recibo.h.
//
// Every routine reads the database when it runs and throws ErrorOperacion on failure (callers
// run it under the retry rule or inside a write transaction). Nothing here shows a message.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "importe.h"
#include "numeracion.h"

class BaseDatos;

// ---- Operations

inline constexpr int kSinOperacion = -1;
inline constexpr int kCobro = 0;
inline constexpr int kPago = 1;
inline constexpr int kTransferencia = 2;

struct DatosOperacion {
    int toper;
    QString texto;         // entry of the operation list: "C - Cobro"
    QString palabra;       // "cobro", as the print question names it
    QString prefijoRango;  // "El nro. de cobro "
    QString ie;            // FonCabeza.IE: "I" collection, "E" payment or transfer
    Contador contador;     // counter and ranges of the operation
    int campoDefComp;      // index in kCamposDefComp of its voucher type
};
// The three operations; nullptr for any other code.
const DatosOperacion* Operacion(int toper);
// The operation list's entries in order, the blank one last (position 3, no operation).
const QStringList& TextosOperacion();

// ---- Texts of the receipt window

inline const QString kTituloCtaCte = QStringLiteral("Cobros/Pagos/Transferencias");  // 3132
inline const QString kMsgNumeroReciboInvalido = QStringLiteral("Número de comprobante inválido");
inline const QString kMsgFechaIncorrecta = QStringLiteral("La fecha es incorrecta");  // 3182
inline const QString kMsgElegirOperacion =
    QStringLiteral("Debe elegir un tipo de operación");  // 3200
inline const QString kMsgNumeroReciboIncorrecto =
    QStringLiteral("El nro. de comprobante es incorrecto");  // 3201
inline const QString kMsgFaltaCuentaFinanciera =
    QStringLiteral("Debe ingresar la cuenta financiera");  // 3202
inline const QString kMsgFaltaCuentaDestino =
    QStringLiteral("Debe ingresar la cuenta destino");  // 3203
inline const QString kMsgFaltaCuentaRetencion =
    QStringLiteral("Debe ingresar una cuenta de retención");  // 3204
inline const QString kMsgFaltaTipoComprobante =
    QStringLiteral("Debe ingresar un tipo de comprobante");
inline const QString kMsgFaltaNumeroComprobante =
    QStringLiteral("Debe ingresar un número de comprobante");
inline const QString kMsgFinanzasSuperanRecibo = QStringLiteral(
    "El importe total de la imputación financiera no puede superar al total del comprobante "
    "relacionado. Debe corregir los importes para que el total sea igual o menor al importe "
    "total del comprobante.");  // 3237
inline const QString kMsgAplicacionesSuperanRecibo =
    QStringLiteral("La aplicación en cta. cte. no puede ser superior al importe del comprobante");
inline const QString kMsgReciboConRetenciones = QStringLiteral(
    "Este comprobante tiene calculadas retenciones a las ganancias. De manera que para poder "
    "modificarlo debe eliminarlo y darle de alta nuevamente.");
inline const QString kMsgNumeroAsientoInvalido = QStringLiteral(
    "Número de asiento inválido. Confirmarlo en 'Herramientas\\Configuración\\Números de "
    "Comprobante'");
inline const QString kMsgReciboNoAgregado =
    QStringLiteral("No se puede eliminar un comprobante que todavía no ha sido agregado");
inline const QString kMsgReciboEliminado = QStringLiteral("El recibo ha sido eliminado");
inline const QString kMsgBorrarComprobante =
    QStringLiteral("¿Desea borrar el comprobante?");  // 3173
inline const QString kMsgChequeInexistente =
    QStringLiteral("Cheque inexistente en los comprobantes de cuenta corriente");  // 3034
inline const QString kMsgCuentaDebeSerFinanciera =
    QStringLiteral("La cuenta debe ser financiera");  // 3191
inline const QString kMsgIngresarDeTodasFormas =
    QStringLiteral("¿ Desea ingresar la Cuenta de todas formas ?");
inline const QString kMsgCuentaNoFinanciera = QStringLiteral("La Cuenta no debe ser Financiera");
inline const QString kMsgRealizacionAnterior =
    QStringLiteral("La fecha de realización no puede ser anterior a la de la operación");
inline const QString kMsgTransferenciaSinFinanzas =
    QStringLiteral("Transferencia entre cuentas financieras no tiene aplicación financiera.");
inline const QString kMsgCargarFinanzasAutomatico =
    QStringLiteral("¿Desea cargar las finanzas automáticamente?");
inline const QString kTextoAutomatico = QStringLiteral("Cargar Aplicación Financiera Automática");

// "Se ha generado el asiento nro. N"
QString MensajeAsientoGenerado(long long asiento);
// "El nro. de asiento de la contabilidad es N"
QString MensajeAsientoContabilidad(long long asiento);
// "El número de asiento N ya existe"
QString MensajeAsientoExistente(long long asiento);
// "El número de comprobante N ya existe. Intente grabar nuevamente"
QString MensajeReciboExistente(long long numero);
// "Ya existe un asiento para el  Cobro 000012" a line break and "Asiento: N"
QString MensajeComprobanteConAsiento(int toper, const QString& numero, long long asiento);
// The operation's prefix, the number as typed and "  no entra dentro del rango de numeración".
QString MensajeReciboFueraDeRango(int toper, const QString& numero);

// ---- Numbers

// A receipt number as shown: six digits.
QString NumeroReciboTexto(long long numero);
// The number proposed for a new receipt: the operation's counter plus one in six digits; a
// missing row or counter counts as 0, and past 999999 the numbering starts again at 000001.
QString ProponerNumeroRecibo(BaseDatos& db, int toper);
// The number after a six-digit counter: counter + 1, and 1 again past 999999.
long long ProximoEnSeisDigitos(long long contador);
// True when the number lies in the workstation's range of the operation.
bool ReciboEnRango(int toper, long long numero);

// ---- The stored row

struct ReciboCtaCte {
    long long asiento = -1;  // -1 when Null
    QString carga;           // as stored
    int toper = 0;
    long long numRec = 0;
    QDate fecha;
    QDate fComp;
    QString detalle;
    QString cuentaDisp;
    QString cuentaRet[3];  // CuentaRet1..3
    long long numRet = 0;
    QString cuentaDest;
    Importe impDisp;
    Importe impRet[3];  // ImpRet1..3
    int moneda = 0;
    QString cheque;
    QString banco;
    Importe impCheque;
    QString ie;

    Importe Total() const { return impDisp + impRet[0] + impRet[1] + impRet[2]; }
};

// The row of that operation and number; nullopt when there is none.
std::optional<ReciboCtaCte> LeerRecibo(BaseDatos& db, int toper, long long numero);
// True when a row of that operation and number exists.
bool ExisteRecibo(BaseDatos& db, int toper, long long numero);

// The voucher type DefComp names for the operation, trimmed; empty when the table has no row
// or the field is empty.
QString TipoComprobanteOperacion(BaseDatos& db, int toper);

// The entry that already carries the operation's voucher type and that number as its voucher
// (type and number); nullopt when there is none or the type is empty. `excluir` is left out.
std::optional<long long> AsientoConComprobante(BaseDatos& db, const QString& tipo, long long numero,
                                               long long excluir = -1);

// The first receipt, in operation and number order, whose cheque read as a number equals it.
std::optional<std::pair<int, long long>> BuscarCheque(BaseDatos& db, long long cheque);

// True when the withholding archive holds a row of the entry.
bool ComprobanteTieneRetenciones(BaseDatos& db, long long asiento);

// The generic lookup's query of the receipts of an operation ("NUMERO", "DETALLE").
QString SqlBuscarRecibos(int toper);
