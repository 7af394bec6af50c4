#pragma once
// "Sumas y Saldos Unificados": the trial balance of the party accounts of several company/year
// databases merged by party name (sumas_consolidado.h), printed through the report control
// with SumasUnif.Rpt and the formulas RangoEmpresas and Rango. No menu item opens it.
//
// The user gives the period (both dates required), the account range (the first and the last
// account of the open chart, put back when a field is left empty), the due-date cut-off
// (required) and marks the years in the list of every company's years (Space or a double
// click; the counter says how many). The run opens each marked year read only, in list order;
// a year that cannot be opened is named and left out. "Cancelar impresión" ends the run
// without a report.
//
// Keys: Enter moves from "Desde Fecha" to "Hasta Fecha", the accounts, the cut-off (or, from
// an empty "Hasta Cuenta", the list) and from the list to "Aceptar". Esc closes the window
// from "Desde Fecha" and the account fields, elsewhere goes to "Desde Fecha".
//
// Controls: Frame1_0 "Rango de Impresión" with medFechaD, medFechaH, medCuentaD, lblCuentaD,
// medCuentaH, lblCuentaH, medFechaVencidos; the list grdEjer (grdGrilla, lblContador); the
// frame Agrega with cmdBotones_0 "Aceptar" and cmdBotones_1 "Salir"; cmdCancelPrn "Cancelar
// impresión"; Estado.

#include <memory>

#include "ejercicios_consolidar.h"
#include "sumas_consolidado.h"

class QGroupBox;

inline const QString kTituloSumasConsolidado = QStringLiteral("Sumas y Saldos Unificados");
inline const QString kTituloInformeSumas = QStringLiteral("Sumas y Saldos");
inline const QString kPlantillaSumasConsolidado = QStringLiteral("SumasUnif.Rpt");
inline const QString kMsgFechaValida = QStringLiteral("Debe ingresar una fecha válida");

class frmInfSumasConsolidado : public VentanaEjerciciosConsolidar {
    Q_OBJECT
  public:
    // Reads `db` (gDbEjercicio when null) and the routes database gDbRutas.
    explicit frmInfSumasConsolidado(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    // Both period dates and the cut-off must be dates (the message, the focus, false).
    bool ValidarFechasConsolidado();
    // The request of the fields as they stand.
    PedidoConsolidado Pedido() const;
    // The formula elements "RangoEmpresas" (the years added) and "Rango".
    QString FormulaRango() const;
    static QString FormulaRangoEmpresas(const QStringList& ejercicios);

    QGroupBox* Frame1_0 = nullptr;
    QLineEdit* medFechaD = nullptr;
    QLineEdit* medFechaH = nullptr;
    QLineEdit* medCuentaD = nullptr;
    QLineEdit* medCuentaH = nullptr;
    QLabel* lblCuentaD = nullptr;
    QLabel* lblCuentaH = nullptr;
    QLineEdit* medFechaVencidos = nullptr;

  protected:
    bool Generar() override;
    QWidget* SiguienteDe(QLineEdit* campo) override;
};
