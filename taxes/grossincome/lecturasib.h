#pragma once
// Readings shared by the monthly gross-income process and its control report.

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

class BaseDatos;

// Whether each voucher type counts for gross income (AfectaIB "S"), keyed by ClaveTexto of
// its code. A type missing from the answer does not count.
QHash<QString, bool> LeerTiposAfectaIB(BaseDatos& db);

// The entry dates of a month as stored: Fecha >= desde and Fecha < hasta.
struct RangoMesIB {
    QVariant desde;
    QVariant hasta;
};
RangoMesIB RangoDelMes(int mes, int anio);
