#pragma once
// Chart of accounts window. A typed number that is not in the chart starts a new account; an
// existing one is shown with its fields locked until "Editar". Every database step runs under
// the retry rule and reads the chart when it runs. Controls carry their documented names;
// the two button rows are "Frame1_0" and "Frame1_1" (see VentanaABM), the toolbar "Toolbar1"
// with the actions "Copiar" and "Pegar".

#include <QStringList>

#include "plancuentas.h"
#include "ventanaabm.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;

class frmActuPlanDeCuentas : public VentanaABM {
    Q_OBJECT
  public:
    explicit frmActuPlanDeCuentas(QWidget* padre = nullptr);

    // Leaving the number field: add mode for a new number, change mode (account shown, fields
    // locked, focus on "Editar") for an existing one; a blank number keeps the focus.
    void SalirNumero();
    // Shows the account of the number field; false when it is not in the chart.
    bool MostrarCuenta();
    // The parent check before saving; shows the refusal and focuses the parent field.
    bool ValidarSumariza();
    void Aceptar();       // cmdConfirma
    void Eliminar();      // cmdBorra
    void Editar();        // cmdModifica
    void EditarCampos();  // cmdModiCuenta
    // "Copiar" (pegar false) or "Pegar" (pegar true) of the eleven attribute values.
    void CopiarPegarCampos(bool pegar);

    QLineEdit* txtNumero;
    QLineEdit* txtNombre;
    QComboBox* cboTipoCuenta;
    QComboBox* cboImputable;
    QComboBox* cboTipoAjuste;
    QLineEdit* medSumariza;
    QLineEdit* medReflejo;
    QLineEdit* medCenCos;
    QLineEdit* txtCuentaFin;
    QLineEdit* txtUnidad;
    QLineEdit* txtUnidad2;
    QComboBox* cboPromedia;
    QComboBox* cboImputaAsientos;
    QLabel* lblSumariza;
    QLabel* lblReflejo;
    QLabel* lblCenCos;
    QLabel* lblCuentaFin;
    QLabel* lblAviso;  // why a blank number keeps the focus
    QToolBar* Toolbar1;
    QAction* actCopiar;
    QAction* actPegar;

  protected:
    bool Tecla(QWidget* origen, int tecla) override;
    void Escape(QWidget* origen) override;
    void CampoDejado(QWidget* campo) override;

  private:
    void Construir();
    void Limpiar();
    void Inactivo();       // idle state: fields enabled and empty, no buttons
    void Alta();           // add mode for the typed number
    void AplicarReglas();  // kind and Imputable rules on the enabled state
    void CambioTipo();
    void CambioImputable();
    void ChequearSumariza();
    void ChequearReflejo();
    void ChequearCenCos();
    void ChequearCuentaFin();
    void ChequearCampos();  // the rules and every code check, after the fields were filled
    void FijarCombo(QComboBox* combo, int indice);  // without running the change handlers
    CuentaPlan Leer() const;

    QStringList copia_;
    bool cargando_ = false;
};
