#pragma once
// "Proveedores": the contact and tax data of supplier accounts (table Proveedores), with the
// frame "Retención Ganancias": the income-tax withholding regime (txtCodRet: F1 or Ctrl alone
// opens the regime lookup, Insert the regime window, modally; a code not in Retenciones is
// refused) and whether the supplier is registered (cboInscripto: "Indefinido", "Sí", "No").
// The account lookup offers the accounts of kinds 2, 4 and 9. Enter in an empty account number
// closes the window.

#include "ventanaparte.h"

class QComboBox;
class QGroupBox;

class frmActuProveedores : public VentanaParte {
    Q_OBJECT
  public:
    explicit frmActuProveedores(QWidget* padre = nullptr);

    // Insert in the regime code: the regime window, modally.
    void AbrirRetenciones();

    QGroupBox* fraRetencion;
    QLineEdit* txtCodRet;
    QComboBox* cboInscripto;

  protected:
    void LimpiarExtra() override;
    void MostrarExtra(const DatosParte& d) override;
    void TomarExtra(DatosParte& d) override;
    bool ValidarExtra(QWidget*& campo, QString& mensaje) override;
    void EnterCuentaVacia() override;
    bool CierraConEscape(QWidget* campo) const override;
    bool Tecla(QWidget* origen, int tecla) override;
    void CampoDejado(QWidget* campo) override;
};
