#pragma once
// Voucher types (TipoComp). Deleting acts at once, without a question, and is refused while
// an entry template carries the type. The book and current-account codes are checked on Enter
// and again when the type is written.

#include "ventanaabm.h"

class QComboBox;
class QLineEdit;

class frmActuTiposDeComprobante : public VentanaABM {
    Q_OBJECT
  public:
    explicit frmActuTiposDeComprobante(QWidget* padre = nullptr);

    void SalirCodigo();
    void Grabar();    // cmdConfirma
    void Eliminar();  // cmdBorra
    void Editar();    // cmdModifica

    QLineEdit* txtCodigo;
    QLineEdit* txtNombre;
    QLineEdit* txtSubdiario;
    QComboBox* cboAfectaIB;
    QLineEdit* txtCtaCte;
    QComboBox* cboDH;

  protected:
    bool Tecla(QWidget* origen, int tecla) override;
    void Escape(QWidget* origen) override;
    void CampoDejado(QWidget* campo) override;

  private:
    void LimpiarCampos();
    void Vaciar();  // empty state after write or delete
    void ActualizarDH();

    QString mostrado_;  // code of the row shown in "Modifica"
};
