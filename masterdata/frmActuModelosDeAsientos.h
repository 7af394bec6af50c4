#pragma once
// Entry templates ("Modelos de asiento"): per voucher type, the Debe and Haber accounts that
// the entry editor offers. The two grids "grdDebe" and "grdHaber" (column 0 the account,
// column 1 its name) are kept in the window; writing replaces the stored template in one
// transaction.

#include "modelo_grilla.h"
#include "ventanaabm.h"

class QLabel;
class QLineEdit;
class VistaGrilla;

// A row of a template grid: the account typed and its name.
struct CuentaModeloGrilla {
    QString cuenta;
    QString nombre;
};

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
    void AceptarCuenta(VistaGrilla* grilla);
    // The accounts of a grid, in grid order (blank ones included).
    QStringList Cuentas(VistaGrilla* grilla) const;

    QLineEdit* txtCodigo;
    QLabel* lblCodigo;
    VistaGrilla* grdDebe;
    VistaGrilla* grdHaber;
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
    void BuscarCuentaEn(VistaGrilla* grilla);
    void IrAGrilla(VistaGrilla* grilla);
    VistaGrilla* Grilla(QObject* o) const;

    static ModeloTabla<CuentaModeloGrilla>* Filas(VistaGrilla* grilla);
};
