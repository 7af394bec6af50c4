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
#include <memory>

#include "marco_comprobante.h"

class BaseDatos;
class EditorRecibo;
class GrillaCtaCte;
class GrillaFinanzas;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct CabeceraRecibo;

// The quick-keys box of "Teclas rápidas".
QString TextoTeclasRecibo();

class frmActuCtaCte : public MarcoComprobante {
    Q_OBJECT
  public:
    // Works on `db` (gDbEjercicio when null), whose connection has the scratch database
    // attached as "temporal".
    explicit frmActuCtaCte(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});
    ~frmActuCtaCte() override;

    // ---- Controls (the menu bar, the panels, "Localizar cheque" and Estado are the frame's)
    QAction* mnuImprimirRetencion = nullptr;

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

    // ---- State
    EditorRecibo& Editor();
    const CabeceraRecibo& Cabecera() const;

    // ---- Actions (keys and menus call these; F2, F4 and Esc are the frame's)
    // Choosing an entry of the operation list (as a click does).
    void ElegirOperacion(int indice);
    void IrAGrilla() override;  // F6: the vouchers' grid
    void IrAGrilla2();          // F7: the allocations' grid
    void ImprimirConstancia();  // F11
    void CargarFinanzasAutomaticas();
    void TeclasRapidas() override;

  protected:
    bool Activo() const override { return editor_ != nullptr; }
    // Keys: the operation list takes Enter (to the number) and Esc (closes); F7 and F11 are
    // this window's own.
    QWidget* CampoEntrada() const override;
    bool EsTeclaFormulario(int tecla) const override;
    bool TeclaPropia(int tecla) override;
    bool TeclaCampo(QWidget* campo, QKeyEvent* k) override;
    // Fields: the hint on entering, the checks on leaving (campos_ctacte.cpp).
    void EntraCampo(QWidget* campo) override;
    void SalirCampo(QWidget* campo) override;
    PeriodoEjercicio Ejercicio() const override;
    // Clears the receipt for the next one of the same operation.
    void LimpiarComprobante() override;
    // Menus: "Localizar cheque" and "Imprimir constancia de retención" join the frame's.
    void MenuEdicion(QMenu* archivo) override;
    void MenuImpresion(QMenu* archivo) override;
    void MenuNuevo() override { ProximoRecibo(); }
    // Save: the field typed last, both grids and the header; the write, then the next receipt.
    bool ComprobarAntesDeGrabar() override;
    bool Escribir() override;
    void TrasGrabar() override { ProximoRecibo(); }
    void TrasCancelar() override { ProximoRecibo(); }
    // F3: both grids' edits confirmed; then the next receipt.
    bool ConfirmarEdiciones() override;
    void SincronizarCampos() override { SincronizarCabecera(); }
    bool BorrarComprobante() override;
    void TrasBorrar() override { ProximoRecibo(); }
    // The cheque search: the receipt whose cheque has the number typed.
    void AbrirCheque(const QString& texto) override;
    // Print: no question; nothing happens while no printing is provided.
    bool PrepararImpresion() override;
    void ImprimirComprobante() override;

  private:
    // frmActuCtaCte.cpp
    void ConstruirControles();
    void ConstruirMenus();
    void FormLoad();
    void MenusTrasLimpiar();
    void MenusConfirmado();
    void MostrarCabecera();
    void SincronizarCabecera();
    void MostrarFilaIva();
    void MostrarTotales();
    void MostrarAsiento();
    // After a save, a delete, a cancel or "Nuevo comprobante": the next receipt, with the
    // destination open again.
    void ProximoRecibo();

    // campos_ctacte.cpp
    void ConfirmarNumero();
    bool SalirRealizacion();
    bool SalirCuenta(int indice);
    bool SalirDestino();
    void SalirImporte();
    void SalirNumeroRetencion();
    QString BuscarNumero();
    // The check of a field typed and not yet left (before F2): false when it refused.
    bool ComprobarCampoActual();

    std::shared_ptr<BaseDatos> db_;
    std::unique_ptr<EditorRecibo> editor_;
    bool busqueda_ = false;  // a lookup of a field is open: leaving fields checks nothing
};
