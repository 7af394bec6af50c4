#pragma once
// Summarised chart window (PlanCuentasResumen): the add, show and edit pattern of the chart
// window over number, description, Imputable and parent. Buttons carry pictures only.

#include "plancuentas.h"
#include "ventanaabm.h"

class QComboBox;
class QLabel;
class QLineEdit;

class frmActuPlanDeCuentasReflejo : public VentanaABM {
    Q_OBJECT
  public:
    explicit frmActuPlanDeCuentasReflejo(QWidget* padre = nullptr);

    void SalirNumero();
    bool MostrarCuenta();
    bool ValidarSumariza();
    void Aceptar();   // cmdConfirma
    void Eliminar();  // cmdBorra
    void Editar();    // cmdModifica and cmdModiCuenta
    // Parent label: blank, the parent's name or "Cuenta inexistente".
    void EtiquetaSumariza();

    QLineEdit* txtNumero;
    QLineEdit* txtNombre;
    QComboBox* cboImputable;
    QLineEdit* medSumariza;
    QLabel* lblSumariza;

  protected:
    bool Tecla(QWidget* origen, int tecla) override;
    void Escape(QWidget* origen) override;
    void CampoDejado(QWidget* campo) override;

  private:
    void Limpiar();
    void Inactivo();
    void InactivoEnBlanco();  // idle, the number field blank-filled and selected after a change
    void Alta();

    QString mostrada_;  // number of the row shown or edited
};
