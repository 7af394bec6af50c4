#pragma once
// Multilateral-agreement coefficients (IB_COEF): for every jurisdiction its coefficient and
// first-year mark for the calendar year in which the fiscal year starts (pa1, ANO1) and for the
// one in which it ends (pa2, ANO2). The coefficients window edits a work copy, temporal.CoefTmp,
// whose marks are "Sí"/"No" and whose coefficients are texts; the monthly process reads the
// coefficient and mark of a jurisdiction for a chosen year.
//
// Codes are matched without blanks at either end and without regard to case; where several
// IB_COEF rows match, the first in Pcia order counts. Routines throw ErrorOperacion on failure.

#include <QHash>
#include <QString>
#include <vector>

#include "importe.h"

class BaseDatos;

inline const QString kMarcaSi = QStringLiteral("Sí");
inline const QString kMarcaNo = QStringLiteral("No");
inline const QString kMsgTotalCoeficientes =
    QStringLiteral("El total de coeficientes debe ser 1,0000");
// What a first-year mark puts into its year's coefficient.
inline const QString kCoeficientePrimerAnio = QStringLiteral("1,000");

// One row of CoefTmp.
struct FilaCoefTmp {
    long long rowid = 0;
    QString codigo;
    QString nombre;
    QString pa1;  // "Sí" or "No"
    QString ano1;
    QString pa2;
    QString ano2;
};

// Drops and creates temporal.CoefTmp.
void CrearCoefTmp(BaseDatos& db);
// Fills CoefTmp with one row per jurisdiction in code order: marks "No" and empty coefficients
// for a jurisdiction without an IB_COEF row, else its marks and coefficients (0 for a Null).
void CargarCoefTmp(BaseDatos& db);
std::vector<FilaCoefTmp> LeerCoefTmp(BaseDatos& db);
// Rewrites the row with its rowid.
void GuardarFilaCoefTmp(BaseDatos& db, const FilaCoefTmp& fila);

// "##########,###0.0000": 0.35 -> "0,3500".
QString FormatoCoeficiente(double coeficiente);
// What Enter leaves in a coefficient cell: the text read as a number (0 when empty or not a
// number) in FormatoCoeficiente.
QString NormalizarCoeficiente(const QString& texto);

// Sum of each year's coefficients over the rows not marked "Sí" (a coefficient that is not a
// number counts 0), to four decimals.
struct TotalesCoeficientes {
    Importe ano1;
    Importe ano2;
};
TotalesCoeficientes SumarCoeficientes(const std::vector<FilaCoefTmp>& filas);
// "##########,###0.000": the total as the window shows it.
QString FormatoTotalCoeficientes(const Importe& total);
// A total passes when, as shown (three decimals), it is 1 or 0.
bool TotalCoeficientesValido(const Importe& total);

// Replaces every row of IB_COEF with one per CoefTmp row that has a code: marks 1 for "Sí",
// else 0; coefficients as numbers (0 when empty). Inside the caller's write transaction.
void GrabarCoeficientesIB(BaseDatos& db, const std::vector<FilaCoefTmp>& filas);

// ---- What the monthly process reads

struct CoeficienteIB {
    double coeficiente = 0;
    bool primerAnio = false;
};
// The coefficient and mark of each jurisdiction for `anio`: ANO1 and pa1 when it is the start
// year, else ANO2 and pa2 when it is the end year; a year that is neither gives no entries. A
// jurisdiction missing from the answer has coefficient 0 and no first-year mark.
QHash<QString, CoeficienteIB> LeerCoeficientesIB(BaseDatos& db, int anio, int anioInicio,
                                                 int anioFin);

// The calendar years of Parametros.EjerFecha1 and EjerFecha2; -1 for a missing date.
struct AniosEjercicioIB {
    int inicio = -1;
    int fin = -1;
};
AniosEjercicioIB LeerAniosEjercicioIB(BaseDatos& db);
