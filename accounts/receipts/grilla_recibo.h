#pragma once
// What the two grids of the receipt window share, on the typed-grid view (vista_grilla.h): the
// keys Enter, F1 (also by the Ctrl key pressed and released alone), F9 and Space or a click in
// the mark column (0); the raised look and the hint while the grid has the focus; and the rows
// of a work table kept in step with it (GrillaFilas), with their total.

#include <QLabel>
#include <QString>
#include <optional>
#include <vector>

#include "Calculator.h"
#include "formato.h"
#include "importe.h"
#include "modelo_grilla.h"
#include "vista_grilla.h"

// The voucher totals of the receipt and cash windows and of their grids.
inline const QString kPatronTotal = QStringLiteral("#############,##0.00");

class GrillaRecibo : public VistaGrilla {
    Q_OBJECT
  public:
    // `pasaTab`: Tab and Shift+Tab move between cells.
    GrillaRecibo(ModeloGrilla* modelo, QWidget* padre, bool pasaTab = false);

    // The keys every grid has (also reachable directly). Space, or a click, in the mark
    // column (0) toggles the removal mark.
    virtual void TeclaEnter() = 0;
    virtual void TeclaF1() = 0;
    virtual void TeclaF9() = 0;
    virtual void Marcar(int fila) = 0;
    // F5, where the grid has it (conF5: the voucher grids remove a row with it).
    virtual void TeclaF5() {}

    // The text shown in the status line while the grid has the focus.
    QString pistaFoco;

  signals:
    void Pista(const QString& texto);

  protected:
    // Enter, F1, F5, F9, Space in the mark column, then the grid's own keys; true when consumed.
    bool TeclaGrilla(QKeyEvent* k) override;
    virtual bool TeclaPropia(int) { return false; }
    bool conF5 = false;
    // The Ctrl key pressed and released alone; by default as F1.
    void ControlSolo() override { TeclaF1(); }
    // The hint of a cell that became current (empty: no hint of its own).
    virtual QString PistaColumna(int columna) const;
    void CeldaActual(int fila, int columna, int filaAntes, int columnaAntes) override;
    void focusInEvent(QFocusEvent* evento) override;
};

// The rows of a grid over a work table of the scratch database, in the table's order; every
// change is stored in the table first, under the retry rule. The total of the amounts shows in
// lblTotal. Each row has an amount in one column, where Enter checks the row
// (ControlarImporte), moves to the next row when it is accepted and refreshes the total, and
// F9 takes the amount from the calculator; Enter in any other column is the grid's own
// (EnterCelda).
template <class T>
class GrillaFilas : public GrillaRecibo {
  public:
    void TeclaEnter() override {
        const int fila = FilaActual();
        const int columna = ColumnaActual();
        if (fila < 0 || columna < 0 || !ConfirmarEdicion()) return;
        if (columna != columnaImporte_) {
            EnterCelda(fila, columna);
            return;
        }
        const bool aceptado = ControlarImporte(fila);
        if (aceptado) Siguiente(fila);
        Totalizar();
    }
    void TeclaF9() override {
        const int fila = FilaActual();
        if (fila < 0 || ColumnaActual() != columnaImporte_ ||
            !Modelo()->Escribible(fila, columnaImporte_))
            return;
        Calculadora(fila, columnaImporte_);
    }
    const T& Fila(int fila) const { return modelo_->Fila(fila); }
    const std::vector<T>& Filas() const { return modelo_->Filas(); }
    QLabel* lblTotal = nullptr;

    // Reads the work table again; the cursor goes to the first row's first typed column.
    void Refrescar() {
        CancelarEdicion();
        modelo_->Refrescar();
        if (CantidadFilas() > 0) IrA(0, columnaInicial_);
        FilaCambiada();
        Totalizar();
    }
    // Changes a row and stores it; false when the retry prompt was cancelled.
    bool CambiarFila(int fila, const T& f) {
        if (EnEdicion(fila, ColumnaActual())) CancelarEdicion();
        if (!modelo_->CambiarFila(fila, f)) return false;
        FilaCambiada();
        return true;
    }
    bool AgregarFilaEnBlanco() { return modelo_->AgregarFila(T{}); }
    // The total of the rows not marked for removal, into lblTotal.
    Importe Totalizar() {
        const Importe total = Total(Filas());
        if (lblTotal) lblTotal->setText(Formato(total, kPatronTotal));
        return total;
    }

  protected:
    GrillaFilas(ModeloTabla<T>* modelo, int columnaInicial, int columnaImporte, QWidget* padre,
                bool pasaTab = false)
        : GrillaRecibo(modelo, padre, pasaTab),
          modelo_(modelo),
          columnaInicial_(columnaInicial),
          columnaImporte_(columnaImporte) {}

    virtual Importe Total(const std::vector<T>& filas) const = 0;
    // Enter in a column other than the amount's, its text confirmed (a grid with an Enter of
    // its own for every column has none).
    virtual void EnterCelda(int, int) {}
    // The checks of a row's amount, as Enter and leaving the amount cell run them; false,
    // after the message, when refused.
    virtual bool ControlarImporte(int) { return true; }
    // Leaving a row's amount cell: the checks of Enter, and the total refreshed.
    bool SalirImporte(int fila) {
        const bool aceptado = ControlarImporte(fila);
        Totalizar();
        return aceptado;
    }
    // The current row or a row's contents changed.
    virtual void FilaCambiada() {}
    void CeldaActual(int fila, int columna, int filaAntes, int columnaAntes) override {
        GrillaRecibo::CeldaActual(fila, columna, filaAntes, columnaAntes);
        FilaCambiada();
    }

    // F9 in an amount cell: the calculator's answer into the cell, as if typed.
    void Calculadora(int fila, int columna) {
        if (!ConfirmarEdicion()) return;
        const QString valor = ImporteDeCalculadora(window());
        setFocus(Qt::OtherFocusReason);
        if (valor.isEmpty()) return;
        if (GuardarCelda(fila, columna, valor)) FilaCambiada();
    }
    // The cursor to the next row's first typed column; after the last row a blank row is
    // appended first.
    void Siguiente(int fila) {
        if (fila + 1 >= CantidadFilas() && !AgregarFilaEnBlanco()) return;
        IrA(fila + 1, columnaInicial_);
    }
    // A removal mark put or taken away.
    void AlternarMarca(int fila) {
        T f = Fila(fila);
        f.borrar = f.Marcada() ? QString() : QStringLiteral("X");
        CambiarFila(fila, f);
        Totalizar();
    }

    ModeloTabla<T>* modelo_;

  private:
    int columnaInicial_;
    int columnaImporte_;
};
