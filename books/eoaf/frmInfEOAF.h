#pragma once
// "EOAF": the statement of sources and uses of funds, on the report-window frame with two date
// fields that stay empty until either is left (then both take the fiscal year's dates where
// they hold no date, and the field left is checked against the year). It writes one of three
// HTML pages into the program's Temporal folder (EOAF1.htm to EOAF3.htm) and shows it in the
// HTML viewer, modeless, beside the window.
//
// The funds accounts (cash and banks) are listed in EOAF_CuenTmp, copied from the chart when
// the window loads; marks there choose the accounts of a run (none marked: all of them) and
// live until the window closes.
//
// Keys: Enter in a date field checks it and moves on; Esc in "Desde Fecha" closes the window,
// elsewhere it goes to "Desde Fecha". In the list Space (or a double click) marks or unmarks,
// Home and End go to the first and last row, Enter goes to "Aceptar". Enter in the layout
// options, the currency and the search text moves on; "Buscar" finds the next account whose
// number begins with the text (or whose name holds it), from the row after the current one,
// starting again from the top.
//
// Controls (objectName): Frame1_0 "Rango de Impresión" with medFechaD, medFechaH; Label1_2
// with optTipo_0..2 in Frame1_4; Label1_3 and cboMoneda; the list (grdGrilla, lblContador);
// Frame1_3 "Búsquedas" with txtBuscar, optBuscar_0, optBuscar_1, cmdBuscar; Agrega with
// cmdBotones_0 and cmdBotones_1; Estado.

#include <QString>
#include <array>

#include "eoaf.h"
#include "ventana_informe.h"

class BusquedaCuentas;
class GrillaMarcas;
class QComboBox;
class QGroupBox;
class QRadioButton;

class frmInfEOAF : public VentanaInforme {
    Q_OBJECT
  public:
    explicit frmInfEOAF(QWidget* padre = nullptr);
    ~frmInfEOAF() override;

    TipoEOAF Tipo() const;
    // "Buscar": the next matching row of the list becomes current.
    void BuscarEnLista();
    // The page of the last run that showed one (empty before).
    QString UltimaPagina() const { return ultimaPagina_; }
    const ParametrosEOAF& Parametros() const { return parametros_; }

    QGroupBox* Frame1_0 = nullptr;
    QLineEdit* medFechaD = nullptr;
    QLineEdit* medFechaH = nullptr;
    std::array<QRadioButton*, 3> optTipo{};
    QComboBox* cboMoneda = nullptr;
    GrillaMarcas* grdCuentas = nullptr;
    BusquedaCuentas* Frame1_3 = nullptr;  // the list keeps the focus where it was
    std::array<QRadioButton*, 2> optBuscar{};
    QLineEdit* txtBuscar = nullptr;
    QPushButton* cmdBuscar = nullptr;

  protected:
    bool Generar() override;
    bool Tecla(QWidget* origen, QKeyEvent* tecla) override;
    void FocoEntra(QWidget* control) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    void ConstruirControles();
    void CargarMonedas();
    void PrepararTablas();
    PedidoEOAF Pedido(const QDate& desde, const QDate& hasta) const;

    ParametrosEOAF parametros_;
    QString ultimaPagina_;
};
