#pragma once
// The page "Conciliacion.htm" of a bank reconciliation, written into the program's Temporal
// folder and shown in the HTML viewer: the account and the period; the cheques not debited by
// the bank and the deposits not credited (the account's journal lines due in the period in
// state 2, credit less debit, and in state 3, debit less credit); the bank charges, VAT and
// bank tax sums; and every row of the cheques and the deposits not booked, whatever its date.
//
// UTF-8, declared in its head; well-formed (every element closed, attribute values quoted);
// every text from the data escaped; lines end with CR LF.

#include <QDate>
#include <QString>
#include <vector>

#include "importe.h"

class BaseDatos;
class QWidget;

inline const QString kArchivoPaginaConciliacion = QStringLiteral("Conciliacion.htm");
inline const QString kTituloConciliacion = QStringLiteral("Conciliación Bancaria");  // 3018

struct FilaPaginaConciliacion {
    QDate fecha;
    QString cheque;
    Importe importe;
};

struct DatosPaginaConciliacion {
    QString cuenta, nombre;
    QDate desde, hasta;
    std::vector<FilaPaginaConciliacion> chequesNoDebitados, depositosNoAcreditados;
    Importe gastos, iva, impuesto;
    std::vector<FilaPaginaConciliacion> chequesNoContabilizados, depositosNoContabilizados;
};

// Reads the page's data: journal lines from `empresa`, sums and lists from the reconciliation
// database `conciliacion`. Rows in due-date (list: written) order. Throws ErrorOperacion.
DatosPaginaConciliacion LeerPaginaConciliacion(BaseDatos& empresa, BaseDatos& conciliacion,
                                               const QString& cuenta, const QString& nombre,
                                               const QDate& desde, const QDate& hasta);

// The whole page.
QString HtmlConciliacion(const DatosPaginaConciliacion& datos);

// "<program folder>/Temporal/Conciliacion.htm".
QString RutaPaginaConciliacion();

// Reads, writes (through a temporary file) and shows the page modally over `padre` with the
// caption "Conciliación Bancaria". A failure shows a message naming the file and gives false.
bool ImprimirConciliacion(BaseDatos& empresa, BaseDatos& conciliacion, const QString& cuenta,
                          const QString& nombre, const QDate& desde, const QDate& hasta,
                          QWidget* padre);
