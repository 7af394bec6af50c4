#pragma once
// The inflation-adjustment entry 9999998 ("ASIENTO R.E.I."), dated the last day of the
// adjusted balance sheet's period: for every account "Por Indices" (TipoAjuste 1) of the
// chart, the difference between its restated balance (0 for a summary account, which has no
// postable row) and its historical balance in the period, each rounded once to cents, halves
// to the even cent, and one counter line on the R.E.I. account of Parametros. Header, lines and the
// balance check are one write transaction: the entry is written whole and balanced, or not at
// all. An existing entry 9999998 is never replaced.

#include <QDate>
#include <QHash>
#include <QString>

#include "balances.h"

class BaseDatos;

inline const QString kDetalleREI = QStringLiteral("ASIENTO R.E.I.");
inline const QString kTextoFaltaREI =
    QStringLiteral("Falta definir la cuenta R.E.I.  en los Parámetros del Sistema");  // 3250
inline const QString kTextoREIExiste =
    QStringLiteral("El asiento 9999998 ya existe. No se puede generar el asiento R.E.I.");  // 3251
inline const QString kTextoSinAjustables =
    QStringLiteral("No hay ninguna cuenta definida como ajustable");  // 3252
inline const QString kTextoREINoGrabado = QStringLiteral("No se pudo grabar el asiento R.E.I.");
inline const QString kTextoVerBalanceREI =
    QStringLiteral("Para poder ver el balance, debe destildar la opción de Generar asiento R.E.I.");
// "Asiento R.E.I. 9999998 generado".
QString MensajeREIGenerado();

// The R.E.I. account of Parametros, trimmed ("" without a row or value). Throws.
QString LeerCuentaREI(BaseDatos& db);

enum class FinREI { Generado, SinCuentaREI, Existe, SinAjustables, NoBalancea, Abandonado };

// Writes entry 9999998 on `db`, dated `fecha`, from the restated and historical balances of
// an adjusted build. Shows the outcome's message (after the transaction); `antesDeMostrar`
// runs first. Right before the write, its point of no return, the input already sent to the
// window is handled (PuntoSinRetorno): a stop asked by then writes nothing and answers
// Abandonado without a message. From then on a stop waits for the write (hilo_corrida.h): the
// retry rule keeps trying within its limit, and a write it could not do is said plainly and
// answers Abandonado. `grabando`, when given, runs the write it is handed (on a run's worker,
// while the window says that the write cannot be interrupted).
FinREI GenerarAsientoREI(BaseDatos& db, const QDate& fecha, const SaldosREI& saldos,
                         const std::function<void()>& antesDeMostrar = {},
                         const std::function<void(const std::function<void()>&)>& grabando = {});
