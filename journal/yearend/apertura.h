#pragma once
// The opening entry of the open year, built from closing entry 9999999 of the previous year's
// database (opened read-only): every closing line on a balance-sheet account is posted again
// with its sides swapped, and the difference goes to one line on the opening account
// Parametros.CuentaAper. The entry takes the number Parametros.ASIAPER and the date
// Parametros.EjerFecha1 (the day of the run when it is empty), and is written in one write
// transaction that commits only an entry that balances.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "importe.h"

class BaseDatos;

inline const QString kTituloAsientoApertura = QStringLiteral("Asiento de apertura");  // 3037
inline const QString kCaptionApertura = QStringLiteral("Asiento Apertura");
inline const QString kCaptionVerificando = QStringLiteral("Verificando Cuenta: ");
inline const QString kTituloCuentasInexistentes = QStringLiteral("Cuentas inexistentes");
inline const QString kPlantillaApertura = QStringLiteral("AsiAper.Rpt");
inline const QString kMsgHayCuentasInexistentes = QStringLiteral(
    "Hay cuentas que no existen en el ejercicio actual. A continuacion se emitira un listado de "
    "las mismas");
inline const QString kMsgMismoEjercicio =
    QStringLiteral("No se puede seleccionar el mismo ejercicio con el que se está trabajando");
inline const QString kMsgComenzarApertura =
    QStringLiteral("¿Desea comenzar con el asiento de apertura?");
inline const QString kMsgSinAsientoCierre = QStringLiteral(
    "La base que Ud. seleccionó no tiene el asiento '9999999', el cual se utiliza como asiento "
    "de cierre, necesario para realizar el asiento de apertura. Recuerde que el número que el "
    "sistema asume como asiento de cierre es el '9999999', y como asiento de apertura el "
    "definido en los parámetros del sistema");
inline const QString kMsgFaltaCuentaAper =
    QStringLiteral("Falta definir la Cuenta de Apertura en los Parámetros del Sistema");
inline const QString kMsgCuentaAperIncorrecta = QStringLiteral(
    "La cuenta definida como Cuenta de Apertura en los Parámetros del Sistema es incorrecta");
inline const QString kMsgCuentaAperInexistente = QStringLiteral(
    "La cuenta definida como Cuenta de Apertura en los Parámetros del Sistema no existe");
inline const QString kMsgAsiAperIncorrecto = QStringLiteral(
    "El Número del Asiento de Apertura definido en los Parámetros del Sistema es incorrecto");
inline const QString kMsgAperturaNoBalancea =
    QStringLiteral("El asiento no balancea. No se ha realizado la apertura");
inline const QString kMsgAperturaCreada = QStringLiteral("El asiento de apertura ha sido creado");

// "La cuenta <cuenta> no existe en este ejercicio"
QString MensajeCuentaNoExisteEjercicio(const QString& cuenta);
// "El asiento de apertura <numero> ya existe"
QString MensajeAperturaExistente(long long numero);

// A line of the previous closing entry as the opening entry copies it.
struct RenglonCierre {
    QString cuenta;  // as stored ("" when Null)
    QVariant cuenDesc;
    QVariant unidad;
    QVariant preUni;
    QVariant camp;
    QVariant iva;
    QVariant ib;
    Importe debe;
    Importe haber;
};

// Closing entry 9999999 of the previous year: its header fields as the opening entry copies
// them and its lines in stored order.
struct AsientoCierreAnterior {
    QString tComp, lComp, jProd, jCom, prod, cuenta, codCampo;
    long long bComp = 0, nComp = 0, origen = 0;
    Importe monto, pagado;
    std::vector<RenglonCierre> renglones;
};

// Reads closing entry 9999999; nullopt when the database has no such header. Throws.
std::optional<AsientoCierreAnterior> LeerAsientoCierre(BaseDatos& anterior);

// The accounts of the closing lines that the open year's chart lacks, one per line (an account
// on two lines twice, a line without account as ""), in line order; `alVerificar` is told each
// account before it is looked up. Throws.
QStringList CuentasFaltantesApertura(
    BaseDatos& actual, const AsientoCierreAnterior& cierre,
    const std::function<void(const QString& cuenta)>& alVerificar = {});
// Re-creates the scratch table Informe (Numero) with those accounts, in order. Throws.
void CrearInformeApertura(BaseDatos& actual, const QStringList& faltantes);

struct ResultadoApertura {
    enum Estado {
        Creado,
        FaltaCuentaAper,
        CuentaAperIncorrecta,
        CuentaAperInexistente,
        AsiAperIncorrecto,
        Existente,
        CuentaInexistente,
        NoBalancea,
        Cancelado,
    };
    Estado estado = Cancelado;
    long long numero = 0;  // the opening entry's number
    QString cuenta;        // CuentaInexistente: the account
    Importe debe;
    Importe haber;
};
// The message of a result (empty for Cancelado) and whether it is information.
QString MensajeApertura(const ResultadoApertura& r);

// The refusals that need no writing, in order: the opening account (no Parametros row, empty,
// not in the chart), the opening entry's number (empty, not above zero, or the number of the
// closing or adjustment entry), an entry already holding that number, and a closing line
// whose account the chart lacks. Creado when none applies. Throws.
ResultadoApertura ControlarApertura(BaseDatos& actual, const AsientoCierreAnterior& cierre);

// Writes the opening entry in one write transaction under the retry rule, checking the refusals
// again inside it; commits only a balanced entry. `hoy` dates the load and stands in for an
// empty EjerFecha1. Shows nothing.
ResultadoApertura EscribirApertura(BaseDatos& actual, const AsientoCierreAnterior& cierre,
                                   const QDate& hoy);
