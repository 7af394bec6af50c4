#pragma once
// Result centres window (CenCos). Buttons carry pictures only. A blank code, left or entered,
// closes the window. A centre cannot roll up into itself or into one of its own descendants.

#include "centros.h"
#include "ventanaabm.h"

class QComboBox;
class QLabel;
class QLineEdit;

class frmActuCentrosDeResultados : public VentanaABM {
    Q_OBJECT
  public:
    explicit frmActuCentrosDeResultados(QWidget* padre = nullptr);

    void SalirCodigo();
    // Leaving the parent: its name in the label, or the message and the focus back.
    void SalirSumariza();
    void Aceptar();   // cmdConfirma
    void Eliminar();  // cmdBorra
    void Editar();    // cmdModifica

    QLineEdit* medCodigo;
    QLineEdit* txtNombre;
    QLineEdit* medSumariza;
    QComboBox* cboImputable;
    QLabel* lblSumariza;

  protected:
    bool Tecla(QWidget* origen, int tecla) override;
    void Escape(QWidget* origen) override;
    void CampoDejado(QWidget* campo) override;

  private:
    void Limpiar();
    void Inactivo();

    QString mostrado_;  // code of the centre shown or edited
};
