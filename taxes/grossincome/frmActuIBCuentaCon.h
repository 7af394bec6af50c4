#pragma once
// Gross-income accounts per jurisdiction (IB_Cuentas): the account of the withholdings suffered
// and the account of the balance in favour. Only jurisdictions of Provincias are taken; a stored
// row is shown locked until an edit button is pressed; deleting acts at once, without a
// question, and leaves the jurisdiction. Buttons carry pictures only.

#include <QString>

#include "ventanaabm.h"

class QLabel;
class QLineEdit;

class frmActuIBCuentaCon : public VentanaABM {
    Q_OBJECT
  public:
    explicit frmActuIBCuentaCon(QWidget* padre = nullptr);

    void EnterProvincia();
    // Enter in an account field (0 withholdings, 1 balance in favour).
    void EnterCuenta(int indice);
    void Aceptar();   // cmdConfirma
    void Eliminar();  // cmdBorra
    void Editar();    // cmdModiCuenta and cmdModifica

    QLineEdit* txtProvincia;
    QLabel* lblProvincia;
    QLineEdit* medCuenta[2];
    QLabel* lblCuenta[2];
    QLabel* Estado;

  protected:
    bool Tecla(QWidget* origen, int tecla) override;
    void Escape(QWidget* origen) override;

  private:
    // The stored accounts into the fields, each named as its Enter would.
    void MostrarCuentasIB(const QString& ret, const QString& favor);
    // The account's name beside it; an account not in the chart is refused ("Cuenta
    // inexistente") and blanked. False when it was refused or the look-up cancelled.
    bool NombrarCuenta(int indice);
    // Fields and names cleared, every field enabled, no buttons, the focus in the code.
    void Inactivo(bool borrarCodigo);

    QString provincia_;  // the code the Enter found
};
