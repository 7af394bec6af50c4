#pragma once
// Income-tax withholding regimes (Retenciones) and their scales of brackets (Reten_Escala), one
// scale per regime and kind of supplier (1 registered, 2 not registered). The brackets of a
// scale are used in their stored order (rowid), which nothing here changes: a bracket is
// written in place, and new brackets go at the end.
//
// Codes are compared without blanks at either end and without regard to case. Every routine
// reads the database when it runs and throws ErrorOperacion on failure: readers run under the
// retry rule, writers inside EscribirConReintento. Nothing here shows a message.

#include <QString>
#include <optional>
#include <vector>

#include "importe.h"

class BaseDatos;

// ---- Texts of the regime and scale windows

inline const QString kTituloRetenciones = QStringLiteral("Retenciones a las Ganancias");  // 3092
inline const QString kTituloEscala = QStringLiteral("Escala aplicable");                  // 3047
inline const QString kMsgCuentaDebeSerImputable =
    QStringLiteral("La cuenta debe ser imputable");  // 3192
inline const QString kSqlBuscarRetenciones =
    QStringLiteral("select CODIGO,CONCEPTO from RETENCIONES order by CODIGO");
inline const QString kMsgBorrarTramo = QStringLiteral("¿Desea borrar el tramo de la escala?");

// ---- Regimes

struct RegimenRetencion {
    QString codigo;
    std::optional<QString> concepto;   // nullopt: Null
    std::optional<double> insc;        // rate in percent for registered suppliers
    std::optional<double> noInsc;      // rate in percent for not-registered suppliers
    std::optional<Importe> minimo;     // monthly amount not subject to withholding
    QString cuentaRet;                 // withholding account (empty when Null)
    std::optional<Importe> retMinima;  // minimum withholding
};

// The regime of that code; nullopt when there is none.
std::optional<RegimenRetencion> LeerRegimenRetencion(BaseDatos& db, const QString& codigo);
// Writes the regime: the stored row of its code is changed (its code kept as stored), or a new
// row added with the code trimmed. Missing values are written as 0 and an empty concept. Inside
// a write transaction.
void GrabarRegimenRetencion(BaseDatos& db, const RegimenRetencion& r);
// Deletes the regime; its scale rows and the suppliers that name it stay. Inside a write
// transaction.
void BorrarRegimenRetencion(BaseDatos& db, const QString& codigo);

// The text the regime window shows and stores for a rate or an amount field: a number in the
// regional format, 0 when it is not one. Rates are rounded to two decimals, amounts to cents.
double TasaTecleada(const QString& texto);
Importe ImporteTecleado(const QString& texto);

// ---- Scales

// The five values of a bracket in their grid order.
enum class ColumnaEscala { DeMasDe, Hasta, Importe, MasEl, Excedente };
inline constexpr int kColumnasEscala = 5;

struct TramoEscala {
    long long rowid = 0;
    // Amounts, except MasEl (a rate in percent, held as ten-thousandths of a percent point).
    std::optional<Importe> valores[kColumnasEscala];
};

// Makes the scale of a regime and kind ready to be typed into: removes the empty rows of every
// scale (all five values missing or not numbers) and, when the regime and kind are left
// without rows, adds one that carries only the code and kind. Inside a write transaction.
void PrepararEscala(BaseDatos& db, const QString& codigo, int tipo);
// The brackets of a regime and kind in their stored order.
std::vector<TramoEscala> LeerEscala(BaseDatos& db, const QString& codigo, int tipo);
// Writes one value of a bracket; returns the bracket's rowid. A bracket deleted meanwhile (by
// another workstation's scale window) is added again at the end with that value. Inside a
// write transaction.
long long GrabarValorEscala(BaseDatos& db, long long rowid, ColumnaEscala columna,
                            const Importe& valor, const QString& codigo, int tipo);
// Adds an empty bracket carrying the code and kind at the end; returns its rowid. Inside a
// write transaction.
long long AgregarTramoEscala(BaseDatos& db, const QString& codigo, int tipo);
// Deletes one bracket. Inside a write transaction.
void BorrarTramoEscala(BaseDatos& db, long long rowid);
