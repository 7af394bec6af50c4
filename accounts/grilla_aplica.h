#pragma once
// The grid of the applications window (object name "grdGrilla2") over the scratch table
// ApliTmp. Each grid row is one ApliTmp row. Recorded applications cannot be edited; on a new
// row the entry number and the amount are typed without an editor (the first character
// replaces the cell, Backspace removes the last one) and stored in the row when the cell is
// left, on Enter and before any command. Enter looks the typed voucher up and checks the
// amount; F1 opens the pending-voucher picker or proposes the amount, F5 removes a new row, F9
// takes the amount from the calculator; Space or a click in "Borra" marks a recorded
// application for removal.
//
// Columns: 0 "Borra", 1 "Asiento", 2 "TC", 3 "Nº de Comp.", 4 "Detalle", 5 "Total Factura",
// 6 "Pendiente", 7 "Importe".

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "aplicaciones.h"
#include "grilla_teclado.h"

class BaseDatos;
class QLabel;

class GrillaAplica : public GrillaTeclado {
    Q_OBJECT
  public:
    enum Columna : int {
        kBorra = 0,
        kAsiento = 1,
        kTC = 2,
        kNComp = 3,
        kDetalle = 4,
        kMonto = 5,
        kPendiente = 6,
        kImporte = 7,
        kColumnas = 8
    };

    GrillaAplica(std::shared_ptr<BaseDatos> db, QWidget* padre);

    // ---- Rows
    // Reads ApliTmp again; the cursor goes to the first row's "Asiento".
    void Refrescar();
    int CantidadFilas() const { return static_cast<int>(filas_.size()); }
    const FilaAplicacion& Fila(int fila) const { return filas_.at(static_cast<size_t>(fila)); }
    const std::vector<FilaAplicacion>& Filas() const { return filas_; }
    // Changes a row and stores it in ApliTmp. False when the user cancelled the retry prompt.
    bool CambiarFila(int fila, const FilaAplicacion& f);
    bool AgregarFilaEnBlanco();
    // Makes a cell current, storing the cell being typed first.
    void IrA(int fila, int columna);
    // Stores the cell being typed.
    bool ConfirmarEdicion();
    // Before saving: stores the cell being typed; an amount typed on a new row is checked as
    // Enter checks it. False, after its message, when it exceeds the voucher's pending amount.
    bool ConfirmarParaGrabar();

    // ---- Totals
    QLabel* lblTotal = nullptr;
    // The total of the new rows' amounts into lblTotal.
    void SumarImportesNuevos();

    // ---- What the grid reads of its window
    std::function<QString()> cuenta;
    std::function<long long()> aplicante;  // the applicant field's numeric value
    std::function<Importe()> pendienteAplicante;
    std::function<void(bool)> busqueda;  // the window's lookup flag, set while the picker shows

    // ---- Keys (also reachable directly)
    void TeclaEnter();
    void TeclaF1();
    void TeclaF5();
    void TeclaF9();
    // Space or a click in "Borra": toggles the mark of a recorded application; a new one is
    // refused with its message.
    void Marcar(int fila);

  signals:
    void Pista(const QString& texto);

  protected:
    bool TeclaGrilla(QKeyEvent* k) override;
    void ControlSolo() override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;

  private:
    static QString& Campo(FilaAplicacion& f, int columna);
    QString TextoCelda(const FilaAplicacion& f, int columna) const;
    void MostrarFila(int fila);
    bool Tipear(QKeyEvent* k);
    void EnterAsiento(int fila);
    void EnterImporte(int fila);
    bool ImporteExcede(const FilaAplicacion& f) const;
    void Siguiente(int fila);
    void BuscarAplicado(int fila);
    void ProponerImporte(int fila);
    void QuitarFila(int fila);

    std::shared_ptr<BaseDatos> db_;
    std::vector<FilaAplicacion> filas_;
    // The cell being typed.
    int filaEdicion_ = -1;
    int columnaEdicion_ = -1;
    int cambiando_ = 0;  // the grid moves its own cursor
};
