#pragma once
// "Cobros/Pagos/Transferencias": the window in which collections, payments and transfers on
// current account are typed, changed and deleted. The user chooses the operation (the next
// number is proposed and confirmed at once), or types another number (a stored receipt is
// loaded); types the dates, the financial account and the withholdings with their amounts, the
// destination account, cheque and bank; lists the vouchers the receipt settles in the first
// grid and allocates its money in the second. F2 saves (entry and receipt in one transaction),
// F3 deletes, Esc cancels the receipt; Esc in the operation list closes the window.
//
// The logic is EditorRecibo's (editor_recibo.h); this class keeps its header in step with the
// fields and runs the fields' checks.
//
// Controls: menuPrincipal (Archivo, Ayuda); Campos_0 with cboTOper, txtNumero, medFecha,
// medFComp, txtDetalle, txtCuentas_0..3 with lblCuentas_0..2, txtImp_0..3, txtNumRet,
// txtCuentaDest with lblCuentaDest and lblImporte, cboMoneda, txtCheque, cmdCheque, txtBanco;
// grdGrilla1 with lblTotCtaCte and lblTransportado; grdGrilla2 with lblTotFinan; Campos_1 with
// lblAsiento_1, cmdCargarFinAutom and the status line Estado.

#include <QString>
#include <QWidget>
#include <memory>

class BaseDatos;
class EditorRecibo;
class GrillaCtaCte;
class GrillaFinanzas;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
struct CabeceraRecibo;

// The quick-keys box of "Teclas rápidas".
QString TextoTeclasRecibo();

class frmActuCtaCte : public QWidget {
    Q_OBJECT
  public:
    // Works on `db` (gDbEjercicio when null), whose connection has the scratch database
    // attached as "temporal".
    explicit frmActuCtaCte(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});
    ~frmActuCtaCte() override;

    // ---- Controls
    QMenuBar* menuPrincipal = nullptr;
    QAction* mnuNuevo = nullptr;
    QAction* mnuGrabar = nullptr;
    QAction* mnuCancelar = nullptr;
    QAction* mnuLocalizarCheque = nullptr;
    QAction* mnuImprimir = nullptr;
    QAction* mnuImprimirRetencion = nullptr;
    QAction* mnuEliminar = nullptr;
    QAction* mnuSalir = nullptr;
    QAction* mnuTeclas = nullptr;

    QFrame* Campos[2] = {};
    QComboBox* cboTOper = nullptr;
    QLineEdit* txtNumero = nullptr;
    QLineEdit* medFecha = nullptr;
    QLineEdit* medFComp = nullptr;
    QLineEdit* txtDetalle = nullptr;
    QLineEdit* txtCuentas[4] = {};
    QLabel* lblCuentas[3] = {};
    QLineEdit* txtImp[4] = {};
    QLineEdit* txtNumRet = nullptr;
    QLabel* lblNumRet = nullptr;
    QLineEdit* txtCuentaDest = nullptr;
    QLabel* lblCuentaDest = nullptr;
    QLabel* lblImporte = nullptr;
    QComboBox* cboMoneda = nullptr;
    QLineEdit* txtCheque = nullptr;
    QPushButton* cmdCheque = nullptr;
    QLineEdit* txtBanco = nullptr;
    GrillaCtaCte* grdGrilla1 = nullptr;
    QLabel* lblTotCtaCte = nullptr;
    QLabel* lblTransportado = nullptr;
    GrillaFinanzas* grdGrilla2 = nullptr;
    QLabel* lblTotFinan = nullptr;
    QLabel* lblAsiento[2] = {};  // caption "Asiento generado:" and the entry number
    QPushButton* cmdCargarFinAutom = nullptr;
    QLabel* Estado = nullptr;

    // ---- State
    EditorRecibo& Editor();
    const CabeceraRecibo& Cabecera() const;

    // ---- Actions (keys and menus call these)
    // Choosing an entry of the operation list (as a click does).
    void ElegirOperacion(int indice);
    // Clears the receipt for the next one of the same operation.
    void NuevoComprobante();
    void Grabar();      // F2
    void Borrar();      // F3
    void Cancelar();    // Esc: asks, then clears
    void IrAGrilla1();  // F6
    void IrAGrilla2();  // F7
    void LocalizarCheque();
    void CargarFinanzasAutomaticas();
    void TeclasRapidas();

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    // frmActuCtaCte.cpp
    void ConstruirControles();
    void ConstruirMenus();
    void FormLoad();
    bool TeclaFormulario(int tecla);
    void MenusTrasLimpiar();
    void MenusConfirmado();
    void Enfocar(QWidget* campo);
    void EnfocarControl(const QString& nombre);
    void MostrarCabecera();
    void SincronizarCabecera();
    void MostrarFilaIva();
    void MostrarTotales();
    void MostrarAsiento();

    // campos_ctacte.cpp
    bool TeclaCampo(QWidget* campo, QKeyEvent* k);
    void MostrarPista(QWidget* campo);
    void SalirCampo(QWidget* campo);
    void ConfirmarNumero();
    void EnterFecha();
    void EnterRealizacion();
    bool SalirRealizacion();
    bool SalirCuenta(int indice);
    bool SalirDestino();
    void SalirImporte();
    void SalirNumeroRetencion();
    bool TeclaImporte(QLineEdit* campo, QKeyEvent* k);
    QString BuscarNumero();
    // The check of a field typed and not yet left (before F2): false when it refused.
    bool ComprobarCampoActual();

    std::shared_ptr<BaseDatos> db_;
    std::unique_ptr<EditorRecibo> editor_;
    bool busqueda_ = false;  // a lookup of a field is open: leaving fields checks nothing
    int transicion_ = 0;     // the window moves the focus itself: leave checks are quiet
};
