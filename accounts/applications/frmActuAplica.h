#pragma once
// "Aplicaciones": applies vouchers of one customer or supplier account to each other outside a
// receipt. The user chooses the account and one current-year voucher of it, the applicant; the
// grid lists the applicant's recorded applications, takes new ones to other vouchers of the
// account (current-year or carried) with an amount each, and marks recorded ones for removal.
// F2 or "Aceptar" checks, asks and saves: the applicant's application rows are rewritten and
// the applied amounts of every voucher involved recomposed, all in one transaction. Esc goes
// back to the account; Esc in the account field, or "Salir", closes the window.
//
// Controls: Campos_0 (upper panel) with Text_0 (account), cmdBrow_0 ("..."), lblCuenta,
// Text_1 (applicant), lblTC, lblLComp, lblBComp, lblNComp, lblPendiente; grdGrilla2 (the grid,
// grilla_aplica.h); Campos_1 (lower panel) with lblTotal, cmdBotones_0 "Aceptar",
// cmdBotones_1 "Salir" and the status line Estado.

#include <QString>
#include <QWidget>
#include <map>
#include <memory>

#include "aplicaciones.h"

class BaseDatos;
class GrillaAplica;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmActuAplica : public QWidget {
    Q_OBJECT
  public:
    // Works on `db` (gDbEjercicio when null), whose connection has the scratch database
    // attached as "temporal".
    explicit frmActuAplica(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    QFrame* Campos[2] = {};
    QLineEdit* Text[2] = {};
    QPushButton* cmdBrow[1] = {};
    QLabel* lblCuenta = nullptr;
    QLabel* lblTC = nullptr;
    QLabel* lblLComp = nullptr;
    QLabel* lblBComp = nullptr;
    QLabel* lblNComp = nullptr;
    QLabel* lblPendiente = nullptr;
    GrillaAplica* grdGrilla2 = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* cmdBotones[2] = {};
    QLabel* Estado = nullptr;

    // ---- Actions (keys and buttons call these)
    // F2 / "Aceptar": the checks, the question and the save.
    void Aceptar();
    // Esc: back to the account, the grid with one blank row.
    void Reiniciar();
    // The account lookup ("..." or F1 in the account field).
    void BuscarCuentaAplica();

    // The applicant whose applications the grid holds (0: none).
    long long AplicanteCargado() const { return cargado_; }

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

  private:
    struct CuentaAplica {
        QString numero;
        QString nombre;
    };
    void ConstruirControles();
    void FormLoad();
    bool TeclaFormulario(QWidget* origen, int tecla);
    void SalirCuenta();
    void SalirAplicante();
    // ArmarApliTmp, then the focus to the grid, or back to the applicant field.
    void LeerAplicante();
    // Reads the applicant of the fields into the grid. False when it is not a current-year
    // voucher of the account (after its message) or the user cancelled a retry prompt.
    bool ArmarApliTmp();
    void LimpiarCamposAplica();
    bool GrabarAplicaciones();
    long long NumeroAplicante() const;
    void Enfocar(QWidget* campo);

    std::shared_ptr<BaseDatos> db_;
    std::map<QString, CuentaAplica> cuentas_;  // the accounts that may be chosen, by number
    Importe pendiente_;                        // the applicant's pending amount
    QString cuentaCargada_;
    long long cargado_ = 0;
    bool busqueda_ = false;  // the lookup flag: leaving a field checks nothing
    int transicion_ = 0;     // the window moves the focus itself
};
