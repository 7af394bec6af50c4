#pragma once
// The customer and supplier windows are twins: an account number is typed (F1 or Ctrl alone
// opens the account lookup of the window's kinds); an account without a party row opens add
// mode, one with a row shows it locked with the buttons to change or delete it. Any existing
// account of the chart is taken, whatever its kind. Confirming writes the row and goes back to
// the idle state; deleting removes the row at once, without a question, and leaves the account
// and its vouchers. Esc in the number or the province closes the window; elsewhere it goes back
// to the idle state. Buttons carry pictures only (their hints as tooltips).
//
// Controls: txtCuenta (with lblNombre, the account's name), txtContacto, txtDomicilio,
// txtLocalidad, txtCodPos, txtProvincia (with lblProvincia), medCUIT (mask "##-########-#",
// blanks as prompt), txtCondIVA, txtTelefonos, txtTelefax, txtEMAIL and the buttons of
// VentanaABM. The supplier window adds its frame (frmActuProveedores.h).

#include <QString>

#include "partes.h"
#include "ventanaabm.h"

class QGridLayout;
class QLabel;
class QLineEdit;

class VentanaParte : public VentanaABM {
    Q_OBJECT
  public:
    // Leaving the account number: the account is sought in the chart and its party row in the
    // table, both in the database as they are now.
    void SalirCuenta();
    void Confirmar();        // cmdConfirma
    void Borrar();           // cmdBorra
    void Modificar();        // cmdModifica
    void ModificarCuenta();  // cmdModiCuenta

    QLineEdit* txtCuenta;
    QLabel* lblNombre;
    QLineEdit* txtContacto;
    QLineEdit* txtDomicilio;
    QLineEdit* txtLocalidad;
    QLineEdit* txtCodPos;
    QLineEdit* txtProvincia;
    QLabel* lblProvincia;
    QLineEdit* medCUIT;
    QLineEdit* txtCondIVA;
    QLineEdit* txtTelefonos;
    QLineEdit* txtTelefax;
    QLineEdit* txtEMAIL;

  protected:
    VentanaParte(TablaPartes tabla, const QString& titulo, QWidget* padre);
    // After the window's own controls exist: the buttons, tab order, field look, keys and size.
    // `extra` is placed below the common fields; `orden` are its fields in Enter order.
    void Completar(QWidget* extra, const QList<QWidget*>& orden);

    // What the supplier window adds to clearing, showing, confirming and leaving fields.
    virtual void LimpiarExtra() {}
    virtual void MostrarExtra(const DatosParte& d) { Q_UNUSED(d); }
    virtual void TomarExtra(DatosParte& d) { Q_UNUSED(d); }
    // Inside the confirm's transaction: false (with `campo` and `mensaje` set) when a code the
    // window adds does not exist.
    virtual bool ValidarExtra(QWidget*& campo, QString& mensaje) {
        Q_UNUSED(campo);
        Q_UNUSED(mensaje);
        return true;
    }
    // Enter in an empty account number: the customer window stays in the field.
    virtual void EnterCuentaVacia();
    // Fields besides the number and the province whose Esc closes the window.
    virtual bool CierraConEscape(QWidget* campo) const;

    bool Tecla(QWidget* origen, int tecla) override;
    void Escape(QWidget* origen) override;
    void CampoDejado(QWidget* campo) override;

    // Shows a refused code: its message and the focus back in its field.
    void Rechazar(QWidget* campo, const QString& mensaje);

    const TablaPartes tabla_;
    QGridLayout* grilla_;

  private:
    void Limpiar();
    void MostrarDatos(const DatosParte& d);
    // Back to the idle state: fields empty and enabled, no buttons, the focus in the number.
    void Inactivo();
    void SalirProvincia();

    QString cuenta_;  // the account's number as the chart stores it
};
