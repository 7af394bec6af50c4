#pragma once
// The line grid of the entry editor (object name "grdGrilla") over the work table AsieTmp, on
// the typed-grid view (vista_grilla.h). Each grid row is one AsieTmp row; the first character
// typed replaces the cell, Backspace removes the last one, and the typed text is stored in the
// row when the cell is left, on Enter and before any command (an account typed is checked
// then). The key handler moves along a line with Enter, checks each cell, works out units ×
// price, fills the balancing amount (F1), removes lines (F5), takes amounts from the calculator
// (F9) and adds lines.
//
// Columns: 0 account, 1 units, 2 unit price, 3 campaign, 4 VAT code, 5 gross-income sign,
// 6 debit, 7 credit. The campaign column shows while some line is of an account of kind "5"
// or carries a campaign. Units, price and amounts are held as text, as typed or formatted.

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "asientos.h"
#include "modelo_grilla.h"
#include "vista_grilla.h"

class BaseDatos;
struct CuentaEditor;
class QLabel;

// Hints of the status line per column.
inline const QString kPistaGrillaCuenta = QStringLiteral(
    "[F1] Buscar - [F2] Grabar Asiento - [F3] Borrar Asiento - [F4] Imprimir "
    "Asiento - [F5] Borrar Imputación");
inline const QString kPistaUnidades = QStringLiteral("Ingresar las unidades físicas");
inline const QString kPistaPrecio = QStringLiteral("Ingresar el precio unitario");
inline const QString kPistaCampania = QStringLiteral("Ingresar la campaña agrícola");
inline const QString kPistaIva = QStringLiteral(
    "[G] Gravado [N] No Gravado [E] Exento [X] Otros Gastos (-) [Y] Otros Gastos Grav. [Z] Otros "
    "Gastos (+)");
inline const QString kPistaIB =
    QStringLiteral("[+] Ventas y Bonificaciones    [-] Descuentos y Deducciones");
inline const QString kMsgBorrarImputacion = QStringLiteral("¿Desea borrar la imputación?");
inline const QString kTituloBorrarImputacion = QStringLiteral("Borrar Imputación");

// Formats of the totals: after editing, and right after an entry was loaded.
inline const QString kPatronTotales = QStringLiteral("##########0.00");
inline const QString kPatronTotalesCarga = QStringLiteral("###############,##0.00");

// A line of the grid: its AsieTmp row and its columns.
struct LineaGrilla {
    long long rowid = 0;
    RenglonAsiento r;
};

class GrillaAsiento : public VistaGrilla {
    Q_OBJECT
  public:
    enum Columna : int {
        kCuenta = 0,
        kUnidad = 1,
        kPreUni = 2,
        kCamp = 3,
        kIva = 4,
        kIb = 5,
        kDebe = 6,
        kHaber = 7,
        kColumnas = 8
    };

    GrillaAsiento(std::shared_ptr<BaseDatos> db, QWidget* padre);

    // ---- Rows
    // Reads AsieTmp again; the current row stays where it was (within the new rows).
    void Refrescar();
    int CantidadRenglones() const { return CantidadFilas(); }
    const RenglonAsiento& Renglon(int fila) const { return lineas_->Fila(fila).r; }
    // Changes a line and stores it in AsieTmp. False when the user cancelled the retry prompt.
    bool CambiarRenglon(int fila, const RenglonAsiento& r);
    // Adds an empty line at the end (account empty, units, price and amounts "0").
    bool AgregarRenglonVacio();
    // True when some line holds an account, a remark or an amount.
    bool TieneRenglonesEscritos() const;
    // Makes a cell current (visible column); the cell being typed is stored first.
    void IrA(int fila, int columna);

    // Stores the remark and the cell being typed. An account is checked first: a missing or
    // summary account is refused with its message, the cell emptied and made current again;
    // false then.
    bool ConfirmarEdicion();
    // The line-removal of F5 without its question.
    void BorrarRenglon();

    // ---- Totals: the labels the grid writes.
    QLabel* lblTotalDebe = nullptr;
    QLabel* lblTotalHaber = nullptr;
    QLabel* lblDiferencia = nullptr;
    TotalesAsiento Totales() const;
    void CalcularTotales();  // "##########0.00"
    void MostrarTotales(const QString& patron);

    // ---- Header facts
    // Book of the voucher type: "V" puts units × price in the credit, "C" in the debit.
    void FijarSubdiario(const QString& subdiario) { subdiario_ = subdiario.trimmed(); }
    // Locks the gross-income column (types whose AfectaIB is "N").
    void BloquearIB(bool bloquear);
    // Captions and locks of the units and price columns as when the window opened.
    void ReiniciarColumnas();
    bool ColumnaBloqueada(int columna) const;
    // The column chosen after the account of a line was confirmed with Enter.
    int ColumnaElegida() const { return elegida_; }

    // The remark of the current line (txtCuentaDesc), kept in the line at once and stored in
    // AsieTmp by GuardarObservacion (called by ConfirmarEdicion and before the cursor moves).
    void FijarObservacion(const QString& texto);
    bool GuardarObservacion();

    // ---- Key handler (also reachable directly)
    void TeclaEnter();
    void TeclaF1();
    void TeclaF5();
    void TeclaF9();
    void TeclaInsert();

    // True while the upper panel is enabled (hints show only then).
    std::function<bool()> panelHabilitado;

  signals:
    // The account of the line was confirmed with Enter: the remark field takes the focus.
    void IrAObservaciones();
    // Status-line text.
    void Pista(const QString& texto);
    // The current line changed (or its name or remark did).
    void RenglonActual(const QString& nombre, const QString& observacion);

  protected:
    bool TeclaGrilla(QKeyEvent* k) override;
    void ControlSolo() override;
    bool GuardarCelda(int fila, int columna, const QString& texto) override;
    void CeldaActual(int fila, int columna, int filaAntes, int columnaAntes) override;
    bool SalirGrilla() override;
    void focusInEvent(QFocusEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

  private:
    using Bloqueos = std::array<bool, kColumnas>;
    GrillaAsiento(std::shared_ptr<BaseDatos> db, std::shared_ptr<Bloqueos> bloqueos,
                  QWidget* padre);
    bool Escribir(int fila, int columna, const QString& valor);
    bool ValidarCuenta(int fila, const QString& cuenta);
    // The editor's account check on a line; a refused account is emptied and made current.
    bool AceptarCuenta(int fila, const QString& cuenta, CuentaEditor& datos);
    void EnterCuenta(int fila);
    void EnterUnidades(int fila, int columna);
    void EnterImporte(int fila, int columna);
    void EnterHaber(int fila);
    void Balancear(int fila, int columna);
    void ActualizarColumnaCampania();
    void AplicarBloqueos();
    void AnchoImportes();
    QWidget* Ventana() const { return window(); }

    std::shared_ptr<BaseDatos> db_;
    std::shared_ptr<Bloqueos> bloqueada_;
    ModeloTabla<LineaGrilla>* lineas_;
    QString subdiario_;
    int elegida_ = kIva;
    QString tipoUltimaCuenta_;       // kind of the account looked up last with Enter
    int observacionPendiente_ = -1;  // the line whose remark is not stored yet
};
