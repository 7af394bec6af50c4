#pragma once
// "Retenciones a las Ganancias": the income-tax withholding regimes. A code not in Retenciones
// opens add mode with both scale buttons disabled (a regime is stored before its scales); a
// stored one is shown locked with its scale buttons enabled ("Escala Aplicable": the registered
// and the not-registered scale, frmActuEscalaAplicable, modally). Confirming needs a postable
// account of the chart; deleting removes the regime at once, without a question, and leaves its
// scales and the suppliers that name it. Esc in the code closes the window; elsewhere it goes
// back to the code. Action buttons carry pictures only (their hints as tooltips).
//
// Controls: txtCodigo, txtConcepto, txtInsc, txtNoInsc, txtMinimo, txtFields (the account, with
// lblCuenta, its name), txtRetMinima, cmdEscalaInsc, cmdEscalaNoInsc, the buttons of VentanaABM
// and the status line Estado.

#include <QString>

#include "retenciones.h"
#include "ventanaabm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmActuRetenciones : public VentanaABM {
    Q_OBJECT
  public:
    explicit frmActuRetenciones(QWidget* padre = nullptr);

    // Leaving the code: the regime is sought in the database as it is now.
    void SalirCodigo();
    void Confirmar();        // cmdConfirma
    void Borrar();           // cmdBorra
    void Modificar();        // cmdModifica
    void ModificarCuenta();  // cmdModiCuenta (back to editing)
    // The scale of the regime for registered (1) or not-registered (2) suppliers, modally.
    void AbrirEscala(int tipo);

    QLineEdit* txtCodigo;
    QLineEdit* txtConcepto;
    QLineEdit* txtInsc;
    QLineEdit* txtNoInsc;
    QLineEdit* txtMinimo;
    QLineEdit* txtFields;
    QLabel* lblCuenta;
    QLineEdit* txtRetMinima;
    QPushButton* cmdEscalaInsc;
    QPushButton* cmdEscalaNoInsc;
    QLabel* Estado;

  protected:
    bool Tecla(QWidget* origen, int tecla) override;
    void Escape(QWidget* origen) override;
    void CampoDejado(QWidget* campo) override;

  private:
    // The regime's values into the fields (MostrarRegimenRetencion).
    void MostrarRegimen(const RegimenRetencion& r);
    // Fields emptied (the code too when asked), no buttons, scales off.
    void Limpiar(bool codigo);
    void Inactivo();
    // The account's checks: a missing account (3180) and a summary one (3192) are refused and
    // the field emptied; a found one shows its name. False when refused or cancelled.
    bool ChequearCuenta();
    // A rate or amount field: a value that is not a number becomes 0, then it is formatted.
    void FormatearCifra(QLineEdit* campo);
    void EnterCifra(QLineEdit* campo);
    void FijarPistasCodigo();
    void Rechazar(QWidget* campo, const QString& mensaje);

    QString codigo_;  // the code of the last look-up
};
