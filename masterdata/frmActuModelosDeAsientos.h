#pragma once
// Entry templates ("Modelos de asiento"): per voucher type, the Debe and Haber accounts that
// the entry editor offers. The two grids "grdDebe" and "grdHaber" (column 0 the account,
// column 1 its name) are kept in the window; writing replaces the stored template in one
// transaction.

#include "ventanaabm.h"

class QLabel;
class QLineEdit;
class QTableWidget;
class TecleoGrilla;

class frmActuModelosDeAsientos : public VentanaABM {
    Q_OBJECT
  public:
    explicit frmActuModelosDeAsientos(QWidget* padre = nullptr);

    void SalirCodigo();
    void Grabar();    // cmdConfirma
    void Eliminar();  // cmdBorra
    void Editar();    // cmdModifica
    // Enter in column 0 of a grid: checks the account, shows its name and moves to the next
    // row (a blank row is added after the last).
    void AceptarCuenta(QTableWidget* grilla);
    // The accounts of a grid, in grid order (blank ones included).
    QStringList Cuentas(QTableWidget* grilla) const;

    QLineEdit* txtCodigo;
    QLabel* lblCodigo;
    QTableWidget* grdDebe;
    QTableWidget* grdHaber;
    QLabel* Estado;

  protected:
    bool Tecla(QWidget* origen, int tecla) override;
    void Escape(QWidget* origen) override;
    void CampoDejado(QWidget* campo) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    void LimpiarGrillas();
    void Restablecer();              // reset: code enabled, name cleared, grids cleared
    void Vaciar(bool borrarCodigo);  // empty state after write, delete (code cleared) or Esc
    void BuscarCuentaEn(QTableWidget* grilla);
    void IrAGrilla(QTableWidget* grilla);
    QTableWidget* Grilla(QObject* o) const;

    bool controlSolo_ = false;
    TecleoGrilla* tecleo_[2] = {nullptr, nullptr};
};
