#pragma once
// Financial accounts window (CuentasFin). Buttons carry pictures only; deleting acts at once,
// without a question, and is refused while an allocation names the account.

#include "ventanaabm.h"

class QLineEdit;

class frmActuCuentasFinancieras : public VentanaABM {
    Q_OBJECT
  public:
    explicit frmActuCuentasFinancieras(QWidget* padre = nullptr);

    void SalirNumero();
    void Aceptar();   // cmdConfirma
    void Eliminar();  // cmdBorra
    void Editar();    // cmdModifica

    QLineEdit* txtNumero;
    QLineEdit* txtDescrip;

  protected:
    bool Tecla(QWidget* origen, int tecla) override;
    void Escape(QWidget* origen) override;
    void CampoDejado(QWidget* campo) override;

  private:
    void Inactivo();

    QString mostrada_;
};
