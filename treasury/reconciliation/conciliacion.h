#pragma once
// The bank reconciliation of one account of the chart against the bank's statement, without
// its window: the account's journal lines with their reconciliation state (AsiReng.Conciliado),
// the total reconciled, the difference that must reach zero, and the change of one line's
// state.
//
// Lines are those of the account with a due date (FVenc); the opening entry's lines never
// take part. A line whose state is Null shows in neither list and counts nowhere.

#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

#include "base_conciliacion.h"
#include "importe.h"

class BaseDatos;

// AsiReng.Conciliado.
enum EstadoConciliacion {
    kNoConciliado = 0,
    kConciliado = 1,
    kChequeNoDebitado = 2,
    kDepositoNoAcreditado = 3,
};
// The chooser's captions and the help lines, 0 to 3.
inline const std::array<QString, 4> kOpcionesEstadoConciliacion{
    QStringLiteral("0 - No Conciliado"), QStringLiteral("1 - Conciliado"),
    QStringLiteral("2 - Cheque no debitado"), QStringLiteral("3 - Depósito no acreditado")};
inline const std::array<QString, 4> kAyudaEstadosConciliacion{
    QStringLiteral("0 - No Conciliado"), QStringLiteral("1 - Conciliado"),
    QStringLiteral("2 - Cheques no debitados"), QStringLiteral("3 - Depósitos no acreditados")};

// One journal line as the reconciliation lists it, with what identifies its AsiReng row (the
// table has no key and a save of an entry writes its lines again).
struct LineaConciliacion {
    long long rowid = 0;
    long long asiento = 0;
    QString cuenta;
    QDate fvenc;
    QString fvencGuardado;  // the due date as the row holds it
    QVariant unidad;        // the cheque number of a bank line
    QString cuendesc;
    Importe debe, haber;
    std::optional<int> estado;  // Null: nothing
};

// The number of the opening entry (Parametros.ASIAPER; 1 when Null or without a row). Throws
// ErrorOperacion.
long long AsientoAperturaConciliacion(BaseDatos& db);

// The lines of the account: without `soloConciliados` every line due up to `hasta` whose state
// is not 1 (however old); with it the lines of state 1 due from `desde` to `hasta`. In order
// of due date, entry and written order. Throws ErrorOperacion.
std::vector<LineaConciliacion> LeerLineasConciliacion(BaseDatos& db, const QString& cuenta,
                                                      const QDate& desde, const QDate& hasta,
                                                      bool soloConciliados,
                                                      long long asientoApertura);

// Debit less credit of the account's reconciled lines due up to `hasta` (not only those of the
// period). Throws ErrorOperacion.
Importe TotalConciliado(BaseDatos& db, const QString& cuenta, const QDate& hasta,
                        long long asientoApertura);

// (final − initial) + total reconciled + each adjustment list's sum with its sign: the bank
// tax, VAT, charges and deposits not booked add, the cheques not booked subtract.
Importe DiferenciaConciliacion(const Importe& saldoInicial, const Importe& saldoFinal,
                               const Importe& totalConciliado,
                               const std::array<Importe, kCantidadListasAjuste>& ajustes);

enum class CambioEstado {
    Cambiado,      // the row now holds the new state
    EnOtroPuesto,  // the row no longer holds what the list shows: nothing was written
    Cancelado,     // the user cancelled at the retry prompt
};
// Writes the new state into the line's AsiReng row, only while the row still holds the state
// shown (and its entry, account, due date and amounts), in one write transaction under the
// retry rule. On Cambiado `linea.estado` becomes the new state.
CambioEstado CambiarEstadoConciliacion(BaseDatos& db, LineaConciliacion& linea, int nuevo);

// The cheque number of a line as the lists show it: the number without decimals when it is
// whole, blank for Null and 0.
QString TextoChequeConciliacion(const QVariant& unidad);
