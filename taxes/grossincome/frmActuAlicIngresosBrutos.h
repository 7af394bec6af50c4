#pragma once
// Jurisdictions and gross-income rates: a rate is typed against a jurisdiction code and a
// product code; confirming writes the jurisdiction (created when its code is new, its name
// rewritten otherwise) and the rate row of the pair in one transaction. Deleting removes the
// rate row at once and leaves the jurisdiction. The same window serves the main menu and the
// entry editor's Insert key (modally); Enter on a blank jurisdiction code closes it.

#include <optional>

#include "ingresosbrutos.h"
#include "ventanaabm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmActuAlicIngresosBrutos : public VentanaABM {
    Q_OBJECT
  public:
    explicit frmActuAlicIngresosBrutos(QWidget* padre = nullptr);

    void EnterProvincia();
    void EnterProducto();
    void EnterAlicuota();
    void Aceptar();   // cmdConfirma
    void Eliminar();  // cmdBorra
    void Editar();    // cmdModifica

    QLineEdit* txtProvincia;
    QLineEdit* txtNomPcia;
    QLineEdit* txtProducto;
    QLineEdit* txtNombre;
    QLineEdit* txtAlicuota;
    QPushButton* cmdBrow;
    QLabel* Estado;

  protected:
    bool Tecla(QWidget* origen, int tecla) override;
    void Escape(QWidget* origen) override;

  private:
    // Back to the idle state: names cleared, rate "0,00", no buttons, the focus in the
    // jurisdiction code; `codigos` clears both codes too.
    void Inactivo(bool codigos);
    void TeclaMenos();
    bool TeclaCifra(int tecla);

    std::optional<AlicuotaIB> hallada_;  // the rate row the product's Enter found
};
