#pragma once
// "Transporte de Saldos Pendientes de Cuenta Corriente": carries the customer and supplier
// vouchers still pending at the end of the previous fiscal year into the open year's
// SaldosPend (transporte.h). The accounts are a range ("por Rango") or those marked in the list
// ("Individuales"). "Aceptar" checks, asks, recomposes the previous year's applied amounts, lists
// what is pending for a last confirmation and then, in one write transaction, carries it and
// recomposes the open year's applied amounts. Esc or "Salir" close the window.
//
// Controls: Frame1_1 "Ejercicio anterior" with lblLabels_0 (company) and lblLabels_1 (year);
// Label1_0 "Cuentas", Option1_0 "por Rango", Option1_1 "Individuales"; Frame1_3 with txtCuentaD,
// lblCuentaD, txtCuentaH, lblCuentaH; Frame1_2 with the marked-row list over CuenTmp
// (grdGrilla, lblContador, cmdAnularSel); cmdBotones_0 "Aceptar", cmdBotones_1 "Salir"; Estado.

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "transporte.h"

class BaseDatos;
class GrillaMarcas;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmTraerSaldos : public QWidget {
    Q_OBJECT
  public:
    // Writes into `db` (gDbEjercicio when null); the previous year comes from gDbRutas.
    explicit frmTraerSaldos(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    // "Aceptar". True when the carry was committed.
    bool Aceptar();
    // Enter in an account field: a blank field clears its name; an unknown account gives
    // "Cuenta inexistente", empties the field and keeps the focus (false).
    bool ValidarCuenta(QLineEdit* campo);
    // Shows the range frame (true) or the list.
    void ElegirModo(bool porRango);

    // Shows the listing of pending vouchers modally; true when the user confirmed. Tests may
    // replace it (the default is ConfirmarSaldosPendientes).
    std::function<bool(const QStringList& lineas)> confirmarPendientes;

    QGroupBox* Frame1_1 = nullptr;
    std::array<QLabel*, 2> lblLabels{};
    QLabel* Label1_0 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    QGroupBox* Frame1_3 = nullptr;
    QLineEdit* txtCuentaD = nullptr;
    QLabel* lblCuentaD = nullptr;
    QLineEdit* txtCuentaH = nullptr;
    QLabel* lblCuentaH = nullptr;
    QGroupBox* Frame1_2 = nullptr;
    GrillaMarcas* grdCuentas = nullptr;
    std::array<QPushButton*, 2> cmdBotones{};
    QLabel* Estado = nullptr;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    void ConstruirControles();
    void FormLoad();
    SeleccionCuentas Seleccion() const;
    bool Controlar();
    void Terminar(const QString& mensaje, bool informacion);

    std::shared_ptr<BaseDatos> db_;
    EjercicioAnterior anterior_;
};
