#pragma once
// "Saldos Unificados": the customers' balances at a date over several company/year databases,
// merged by name, with the part overdue at a due-date cut-off (saldos_unificados.h), filtered
// by amount and printed through the report control with SaldosUnificados.Rpt (the totals per
// name of Informe2). No menu item opens it.
//
// The user gives the balance date (today when left holding no date), the cut-off, an account
// to leave out (F1 or Ctrl alone looks it up), the amount filters and marks the years in the
// list of every company's years (Space or a double click). Enter in any control moves to the
// next one, as Tab does. A cut-off that is not a date keeps its text until the run refuses it;
// an excluded account that the chart lacks gets "Cuenta inexistente" and keeps its text. A year
// that cannot be opened is named and left out; "Cancelar impresión" ends the run without a report;
// a database error stops the run with its message.
//
// Controls: Frame1_0 "Rango de Impresión" with medFechaH, medFechaVencidos, optListado_0,
// optListado_1, Frame2_0 (optSaldos_0, optSaldos_1, txtSaldo), Frame2_1 "Excluir Saldos"
// (txtDesde, txtHasta); frExcluirPendiente (txtDesdePendiente, txtHastaPendiente);
// txtNoIncluir with lblNoIncluir; the list grdEjer (grdGrilla, lblContador); the frame Agrega
// with cmdBotones_0 and cmdBotones_1; cmdCancelPrn "Cancelar impresión"; Estado.

#include <array>
#include <memory>
#include <optional>

#include "ejercicios_consolidar.h"
#include "saldos_unificados.h"

class QGroupBox;
class QRadioButton;

inline const QString kTituloSaldosUnificados = QStringLiteral("Saldos Unificados");
inline const QString kPlantillaSaldosUnificados = QStringLiteral("SaldosUnificados.Rpt");
inline const QString kMsgIngresarFecha = QStringLiteral("Debe ingresar una fecha");
inline const QString kMsgValorCorrecto = QStringLiteral("Debe ingresar un valor correcto");

class frmInfSaldosUnificados : public VentanaEjerciciosConsolidar {
    Q_OBJECT
  public:
    // Reads `db` (gDbEjercicio when null) and the routes database gDbRutas.
    explicit frmInfSaldosUnificados(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    // The checks before a run (the message, the focus, false).
    bool ValidarDatosUnificados();
    PedidoUnificados Pedido() const;
    // The filters of the fields (after ValidarDatosUnificados).
    FiltrosUnificados Filtros() const;
    // Leaving "No incluir la cuenta:": the account's name, or "Cuenta inexistente".
    void ComprobarNoIncluir();
    // An amount typed in a filter field ("." read as the decimal comma); none when not a number.
    static std::optional<Importe> LeerMonto(const QString& texto);

    QGroupBox* Frame1_0 = nullptr;
    QLineEdit* medFechaH = nullptr;
    QLineEdit* medFechaVencidos = nullptr;
    std::array<QRadioButton*, 2> optListado{};
    std::array<QGroupBox*, 2> Frame2{};
    std::array<QRadioButton*, 2> optSaldos{};
    QLineEdit* txtSaldo = nullptr;
    QLineEdit* txtDesde = nullptr;
    QLineEdit* txtHasta = nullptr;
    QGroupBox* frExcluirPendiente = nullptr;
    QLineEdit* txtDesdePendiente = nullptr;
    QLineEdit* txtHastaPendiente = nullptr;
    QLineEdit* txtNoIncluir = nullptr;
    QLabel* lblNoIncluir = nullptr;

  protected:
    bool Generar() override;
    bool Tecla(QWidget* origen, QKeyEvent* tecla) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    void MostrarListado();
};
