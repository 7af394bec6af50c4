#pragma once
// "Mayor": the general ledger's window, on the report-window frame with preset dates and
// accounts that are put back when a field is left empty or not a date. The ledger runs over
// the account range or over the accounts marked in the pick list (Mayor_CuenTmp: every
// account of the chart, copied at load); it shows the ledger in the viewer or writes it as
// "MAYOR.TXT <computer>" into the spooler folder (kept in ConfigPrinter.ini, section "MAYOR").
//
// The mode comes from the hand-over slot at load: "Mayor-REI" adds the closing-index controls
// (caption "Mayor-R.E.I."), "Cotizado" the currency whose rates replace the prices; anything
// else is the plain ledger.
//
// Keys: Esc closes from "Desde Fecha" and the account fields, elsewhere goes to "Desde Fecha".
// Enter in "Hasta Cuenta" goes to the list; in the list Space (or a double click) marks or
// unmarks an account, Home and End go to the first and last, Enter goes to "Aceptar".
// Enter in the search text goes to "Buscar", which finds the next account whose number
// begins with the text or whose name holds it (starting again from the top) and gives the
// list the focus. F1 or Ctrl in the year of the closing index looks the years of Indices up.
//
// Controls (objectName): medFechaD, medFechaH, medCuentaD, lblCuentaD, medCuentaH,
// lblCuentaH, the list (grdGrilla, lblContador, cmdAnularSel "X"), Frame1_3 "Búsquedas" with
// optBuscar_0 "Nº Cuenta", optBuscar_1 "Nombre Cuenta", txtBuscar, cmdBuscar; chkHoja,
// chkSinPU, chkMov, chkSpoolex, txtCarpetaSpooler (Label1_7); Label1_2, cboMes, medYear,
// Label1_5 (mode "Mayor-REI"); Label1_6, cboMoneda (mode "Cotizado"); Agrega with cmdBotones_0
// and cmdBotones_1, cmdCancelPrn "CANCELAR", Estado.

#include <QString>
#include <array>
#include <memory>

#include "mayor.h"
#include "ventana_informe.h"

class BusquedaCuentas;
class CampoIndiceCierre;
class GrillaMarcas;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;

class frmInfMayor : public VentanaInforme {
    Q_OBJECT
  public:
    // Reads its mode from gParamIntercambio.
    explicit frmInfMayor(QWidget* padre = nullptr);
    ~frmInfMayor() override;

    ModoMayor Modo() const { return modo_; }

    // Mayor_CuenTmp dropped and created, then filled with the chart and shown in the list.
    void CrearMayorCuenTmp();
    bool CargarMayorCuenTmp();
    // "Buscar": the next matching row of the list (see the header); the list gets the focus.
    void BuscarEnLista();
    // Leaving the year of the closing index: four digits and the month's index in Label1_5.
    void MostrarIndiceCierre();
    // The ledger the fields ask for (the dates as typed must already be dates).
    PedidoMayor Pedido(const QDate& desde, const QDate& hasta, bool marcadas) const;
    FinMayor UltimoFin() const { return ultimoFin_; }

    QLineEdit* medFechaD = nullptr;
    QLineEdit* medFechaH = nullptr;
    QLineEdit* medCuentaD = nullptr;
    QLineEdit* medCuentaH = nullptr;
    QLabel* lblCuentaD = nullptr;
    QLabel* lblCuentaH = nullptr;
    GrillaMarcas* grdCuentas = nullptr;
    BusquedaCuentas* Frame1_3 = nullptr;  // nothing found: the first row
    std::array<QRadioButton*, 2> optBuscar{};
    QLineEdit* txtBuscar = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QCheckBox* chkHoja = nullptr;
    QCheckBox* chkSinPU = nullptr;
    QCheckBox* chkMov = nullptr;
    QCheckBox* chkSpoolex = nullptr;
    QLineEdit* txtCarpetaSpooler = nullptr;
    QLabel* Label1_2 = nullptr;
    QComboBox* cboMes = nullptr;
    QLineEdit* medYear = nullptr;
    QLabel* Label1_5 = nullptr;
    QLabel* Label1_6 = nullptr;
    QComboBox* cboMoneda = nullptr;

  protected:
    bool Generar() override;
    bool Tecla(QWidget* origen, QKeyEvent* tecla) override;
    QWidget* SiguienteDe(QLineEdit* campo) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    void ConstruirControles();
    void MostrarControlesREI();
    void CargarMonedas();

    ModoMayor modo_ = ModoMayor::Normal;
    FinMayor ultimoFin_ = FinMayor::Cancelado;
    std::unique_ptr<CampoIndiceCierre> indice_;
};
