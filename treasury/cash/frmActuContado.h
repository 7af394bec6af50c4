#pragma once
// "Cobros/Pagos Contado": the window in which cash collections and payments are typed, changed
// and deleted. The user chooses the operation (the next number of the workstation's range is
// proposed), confirms or types a number (a saved voucher is loaded), types the date, the
// realisation date and the cash account, and the lines in the grid with the counterparty, CUIT,
// cheque, VAT account and description of each line in the fields above it. F2 saves (every
// line an entry of its own, in one transaction), F3 deletes, F4 prints the receipt, F6 goes to
// the grid, F8 allocates the current line, Esc cancels the voucher; Esc in the operation list
// closes the window.
//
// The logic is EditorContado's (editor_contado.h) and the grid's (grilla_contado.h); this class
// keeps the header and the current line's fields in step with them and runs the fields' checks.
//
// Controls: menuPrincipal (Archivo, Ayuda); Campos_0 with cboTOper, Med_0, Med_1, Med_3,
// Text_0 with lblCuentaDisp, Text_1, Text_2, Med_2, Text_3 with cmdBuscarCheque, cboIVA,
// cboTasa, Text_5, cmdEdit with Text_4, lblCtaRet, lblCtaPer; grdGrilla1; Campos_1 with
// lblTotMov, lblAsiento, lblCuentaGto and the status line Estado.

#include <QString>
#include <memory>

#include "marco_comprobante.h"

class BaseDatos;
class EditorContado;
class GrillaContado;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct CabeceraContado;

// The quick-keys box of "Teclas rápidas".
QString TextoTeclasContado();

class frmActuContado : public MarcoComprobante {
    Q_OBJECT
  public:
    // Works on `db` (gDbEjercicio when null), whose connection has the scratch database
    // attached as "temporal".
    explicit frmActuContado(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});
    ~frmActuContado() override;

    // ---- Controls (the menu bar, the panels, "Localizar cheque" and Estado are the frame's)
    QAction* mnuFinanzas = nullptr;

    QComboBox* cboTOper = nullptr;
    QLineEdit* Med[4] = {};   // number, date, CUIT, realisation date
    QLineEdit* Text[6] = {};  // cash account, counterparty, name, cheque, control, description
    QLabel* lblCuentaDisp = nullptr;
    QPushButton* cmdBuscarCheque = nullptr;
    QPushButton* cmdEdit = nullptr;
    QComboBox* cboIVA = nullptr;
    QComboBox* cboTasa = nullptr;
    QLabel* lblCtaRet = nullptr;
    QLabel* lblCtaPer = nullptr;
    GrillaContado* grdGrilla1 = nullptr;
    QLabel* lblTotMov = nullptr;
    QLabel* lblAsiento = nullptr;
    QLabel* lblCuentaGto = nullptr;

    // ---- State
    EditorContado& Editor();
    const CabeceraContado& Cabecera() const;

    // ---- Actions (keys and menus call these; F2, F4 and Esc are the frame's)
    void ElegirOperacion(int indice);
    void IrAGrilla() override;  // F6
    void EditarFinanzas();      // F8 and "Editar imputaciones financieras"
    void TeclasRapidas() override;
    // The allocation window for a line of the grid.
    void AbrirFinanzas(int fila);

  protected:
    bool Activo() const override;
    QWidget* CampoEntrada() const override;
    // Enter in the operation list: the realisation date emptied, to the number.
    void EnterEntrada() override;
    bool TeclaCampo(QWidget* campo, QKeyEvent* k) override;
    void EntraCampo(QWidget* campo) override;
    void DejaCampo(QWidget* campo) override;
    void SalirCampo(QWidget* campo) override;
    void LimpiarComprobante() override;  // "Nuevo comprobante"
    void MenuEdicion(QMenu* archivo) override;
    void MenuCancelar() override;
    bool ComprobarAntesDeGrabar() override;
    bool Escribir() override;
    void TrasGrabar() override;
    void TrasCancelar() override;
    // F3: the grid's edit and the line's fields first; then a new voucher.
    bool ConfirmarEdiciones() override;
    void SincronizarCampos() override;
    bool BorrarComprobante() override;
    void TrasBorrar() override;
    // The cheque search: the voucher of the first line that carries the cheque.
    void AbrirCheque(const QString& texto) override;
    bool PrepararImpresion() override;
    QString PreguntaImprimir() const override;
    Respuesta DefectoImprimir() const override;
    void ImprimirComprobante() override;

  private:
    void ConstruirControles();
    void ConstruirMenus();
    void FormLoad();
    void MenusAbiertos(bool abierto);
    void MostrarCabecera();
    void SincronizarCabecera();
    void MostrarListasIva();
    void MostrarLinea(int fila);
    void GuardarLinea();
    // The next voucher of the same operation, focus to cboTOper (NuevoComprobanteContado); with
    // `cabecera` the header is cleared too (LimpiarCabeceraContado), otherwise the dates and the
    // cash account stay.
    void Limpiar(bool cabecera);
    void RefrescarGrilla();

    // Leaving fields.
    void ConfirmarNumero();
    QString BuscarNombre();
    QString BuscarCuit();
    bool Ocasional();
    bool DialogoOcasional(const QString& foco);

    std::shared_ptr<BaseDatos> db_;
    std::unique_ptr<EditorContado> editor_;
    bool saltar_ = false;  // skip flag: the next exit of a Med field checks nothing
    int filaLinea_ = -1;   // the line the bound fields show
};
