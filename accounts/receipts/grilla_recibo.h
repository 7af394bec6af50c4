#pragma once
// What the two grids of the receipt window share: cells typed without an editor (the first
// character after a cell became current replaces its text, the following ones are appended,
// Backspace removes the last one), the typed text stored into the grid's row when the cell is
// left, on Enter and before any command; F1 also by the Ctrl key pressed and released alone;
// the raised look and the hint while the grid has the focus; and the rows of a work table
// kept in step with it (GrillaFilas).

#include <QLabel>
#include <QString>
#include <QTableWidget>
#include <optional>
#include <vector>

#include "Calculator.h"
#include "formato.h"
#include "grilla_teclado.h"
#include "importe.h"
#include "reintento.h"

class GrillaRecibo : public GrillaTeclado {
    Q_OBJECT
  public:
    GrillaRecibo(int columnas, QWidget* padre);

    // The keys every grid has (also reachable directly). Space, or a click, in the mark
    // column (0) toggles the removal mark.
    virtual void TeclaEnter() = 0;
    virtual void TeclaF1() = 0;
    virtual void TeclaF9() = 0;
    virtual void Marcar(int fila) = 0;

    // Makes a cell current, storing the cell being typed first.
    void IrA(int fila, int columna);
    // Stores the cell being typed. False when the row could not be stored.
    bool ConfirmarEdicion();
    // The text shown in the status line while the grid has the focus.
    QString pistaFoco;

  signals:
    void Pista(const QString& texto);

  protected:
    // The text a typed character leaves in the cell, or nullopt to refuse it. `base` is what
    // the character is added to (empty for the first character typed into the cell), `actual`
    // the cell's text as it stands.
    virtual std::optional<QString> Admitir(int fila, int columna, const QString& base,
                                           const QString& actual, QChar c) = 0;
    virtual bool Escribible(int fila, int columna) const = 0;
    // Stores a typed text into the row; false when it could not be stored.
    virtual bool GuardarCelda(int fila, int columna, const QString& texto) = 0;
    // Enter, F1, F9, Space in the mark column, then the grid's own keys; true when the key was
    // consumed.
    bool Tecla(int tecla);
    virtual bool TeclaPropia(int) { return false; }
    // The Ctrl key pressed and released alone; by default as F1.
    void ControlSolo() override { TeclaF1(); }
    // The hint of a cell that became current (empty: no hint of its own).
    virtual QString PistaColumna(int columna) const;

    bool TeclaGrilla(QKeyEvent* k) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;

    // Shows a cell's text: amounts and numbers to the right, the mark in the middle; what
    // cannot be typed in the window colour.
    void MostrarCelda(int fila, int columna, const QString& texto);
    virtual bool AlineadaDerecha(int columna) const = 0;

    // Column widths in twips, each at least as wide as its heading.
    void FijarAnchos(const int* anchos);

    // Moves the cursor without storing (the grid rewrites its rows).
    void Mover(int fila, int columna);
    // Forgets the cell being typed (its row was rewritten).
    void OlvidarEdicion() { filaEdicion_ = columnaEdicion_ = -1; }
    bool EnEdicion(int fila, int columna) const {
        return filaEdicion_ == fila && columnaEdicion_ == columna;
    }

  private:
    bool Tipear(QKeyEvent* k);

    int filaEdicion_ = -1;
    int columnaEdicion_ = -1;
    int cambiando_ = 0;
};

// The rows of a grid over a work table of the scratch database, in the table's order; every
// change is stored in the table first, under the retry rule. The total of the amounts shows in
// lblTotal.
template <class T>
class GrillaFilas : public GrillaRecibo {
  public:
    int CantidadFilas() const { return static_cast<int>(filas_.size()); }
    const T& Fila(int fila) const { return filas_.at(static_cast<size_t>(fila)); }
    const std::vector<T>& Filas() const { return filas_; }
    QLabel* lblTotal = nullptr;

    // Reads the work table again; the cursor goes to the first row's first typed column.
    void Refrescar() {
        std::vector<T> nuevas;
        ConReintento([&] { nuevas = LeerTabla(); });
        OlvidarEdicion();
        filas_ = std::move(nuevas);
        setRowCount(CantidadFilas());
        for (int i = 0; i < CantidadFilas(); ++i) MostrarFila(i);
        if (CantidadFilas() > 0) Mover(0, columnaInicial_);
        FilaCambiada();
        Totalizar();
    }
    // Changes a row and stores it; false when the retry prompt was cancelled.
    bool CambiarFila(int fila, const T& f) {
        if (fila < 0 || fila >= CantidadFilas()) return false;
        if (!ConReintento([&] { GuardarEnTabla(f); })) {
            MostrarFila(fila);
            return false;
        }
        filas_[static_cast<size_t>(fila)] = f;
        if (EnEdicion(fila, currentColumn())) OlvidarEdicion();
        MostrarFila(fila);
        FilaCambiada();
        return true;
    }
    bool AgregarFilaEnBlanco() {
        T f{};
        if (!ConReintento([&] { f.item = AgregarEnTabla(f); })) return false;
        filas_.push_back(f);
        setRowCount(CantidadFilas());
        MostrarFila(CantidadFilas() - 1);
        return true;
    }
    // The total of the rows not marked for removal, into lblTotal.
    Importe Totalizar() {
        const Importe total = Total(filas_);
        if (lblTotal) lblTotal->setText(Formato(total, QStringLiteral("#############,##0.00")));
        return total;
    }

  protected:
    GrillaFilas(int columnas, int columnaInicial, QWidget* padre)
        : GrillaRecibo(columnas, padre), columnaInicial_(columnaInicial) {}

    virtual std::vector<T> LeerTabla() = 0;
    virtual void GuardarEnTabla(const T& f) = 0;
    virtual long long AgregarEnTabla(const T& f) = 0;
    virtual QString TextoCelda(const T& f, int columna) const = 0;
    virtual Importe Total(const std::vector<T>& filas) const = 0;
    // The current row or a row's contents changed.
    virtual void FilaCambiada() {}

    void MostrarFila(int fila) {
        if (fila < 0 || fila >= CantidadFilas()) return;
        for (int c = 0; c < columnCount(); ++c) MostrarCelda(fila, c, TextoCelda(Fila(fila), c));
    }
    // F9 in an amount cell: the calculator's answer into the row's amount.
    void Calculadora(int fila, QString T::*importe) {
        if (!ConfirmarEdicion()) return;
        const QString valor = ImporteDeCalculadora(window());
        setFocus(Qt::OtherFocusReason);
        if (valor.isEmpty()) return;
        T f = Fila(fila);
        f.*importe = valor;
        CambiarFila(fila, f);
    }
    // A removal mark put or taken away.
    void AlternarMarca(int fila) {
        T f = Fila(fila);
        f.borrar = f.Marcada() ? QString() : QStringLiteral("X");
        CambiarFila(fila, f);
        Totalizar();
    }

    std::vector<T> filas_;

  private:
    int columnaInicial_;
};
