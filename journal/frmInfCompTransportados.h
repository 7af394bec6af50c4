#pragma once
// "Saldos Transportados": prints the vouchers carried into the open year (SaldosPend) with the
// balance each one carried, filtered by an account range and a date range
// (informe_transportados.h), through the report control with AsiTrans.Rpt. F1 or Ctrl alone in
// an account field opens the account lookup (customers and suppliers); Enter checks the account
// and moves on. While the listing is built "Cancelar impresión" shows and stops it without a
// report. Esc closes the window.
//
// Controls: med_0, lblCuenta_0, med_1, lblCuenta_1 (accounts), med_2, med_3 (dates), the frame
// Agrega with cmdBotones_0 "Aceptar" and cmdBotones_1 "Salir", cmdCancelPrn, Estado.

#include <QWidget>
#include <array>
#include <memory>

class BaseDatos;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
struct FiltroTransportados;

class frmInfCompTransportados : public QWidget {
    Q_OBJECT
  public:
    // Reads `db` (gDbEjercicio when null).
    explicit frmInfCompTransportados(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    // "Aceptar": builds the listing and prints it. True when the report was handed over.
    bool Aceptar();
    // Enter in an account field (med_0, med_1): false when the account is unknown (after its
    // message; the field and its name are emptied and it keeps the focus).
    bool ValidarCuenta(int i);
    // The filter of the fields as they stand.
    FiltroTransportados Filtro() const;

    std::array<QLineEdit*, 4> med{};
    std::array<QLabel*, 2> lblCuenta{};
    QFrame* Agrega = nullptr;
    std::array<QPushButton*, 2> cmdBotones{};
    QPushButton* cmdCancelPrn = nullptr;
    QLabel* Estado = nullptr;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    // While the listing is built, closing the window stops it instead.
    void closeEvent(QCloseEvent* evento) override;

  private:
    void ConstruirControles();
    void SalirFecha(int i);

    std::shared_ptr<BaseDatos> db_;
    bool cancelar_ = false;
    bool ejecutando_ = false;
};
