#pragma once
// The view of the typed grids, over a ModeloGrilla with a delegate per column
// (delegados_grilla.h). One cell is current; rows are 285 twips high; the view keeps the
// keyboard.
//
// Typing: a printable key on a cell that takes typing opens the cell's editor with the
// character the column's delegate makes of it: the first character replaces the cell's text,
// the following ones are appended, Backspace removes the last one. The typed text is stored
// (GuardarCelda, by default the model's setData) when the cell is left, on Enter, before any
// key the grid handles and by ConfirmarEdicion (windows call it before their commands).
//
// Leaving a cell: whenever the cursor leaves a cell by the user's hand (arrow keys, Home, End,
// page keys, a click) the typed text is stored first and then the grid's check of the cell it
// left runs (SalirCelda); a refusal keeps or puts the cursor where the check says. Moves made
// by the grid's own code (IrA, after its own checks) store the typed text and run no check.
// ConfirmarParaGrabar stores and checks the current cell as leaving it would (F2).
//
// Keys: Ctrl pressed and released with no other key between calls ControlSolo(); any other key
// goes to TeclaGrilla() first (Enter, function keys, Space…); what that leaves is typed when it
// is a character or Backspace, copies the current cell's text as it shows when it is Copy
// (Ctrl+C), moves the cursor when it is an arrow, Home, End, Page Up or Page Down (Tab and
// Shift+Tab only when the grid lets them through) and is left to the window otherwise.
//
// The grid looks raised while it has the focus and flat otherwise. Clic reports a click on a
// cell only when the cursor could go there.

#include <QPersistentModelIndex>
#include <QString>
#include <QTableView>
#include <functional>
#include <vector>

class DelegadoCelda;
class ModeloGrilla;

class VistaGrilla : public QTableView {
    Q_OBJECT
  public:
    VistaGrilla(ModeloGrilla* modelo, bool pasaTab, QWidget* padre = nullptr);

    ModeloGrilla* Modelo() const { return modelo_; }
    int CantidadFilas() const;
    int FilaActual() const;
    int ColumnaActual() const;
    // The text a cell shows: what is being typed into it, else the model's display text (its
    // stored text as its column's delegate shows it).
    QString Texto(int fila, int columna) const;

    // Each column's delegate (owned by the view); a column without one shows its text plainly.
    void FijarDelegado(int columna, DelegadoCelda* delegado);
    DelegadoCelda* Delegado(int columna) const;
    // Column widths in twips, each at least as wide as its heading.
    void FijarAnchos(const std::vector<int>& anchos);

    // Makes a cell current: the typed text is stored first; no check of the cell left runs.
    void IrA(int fila, int columna);
    // Stores the text being typed (no-op when nothing is). False when it was not stored (the
    // grid's own handling may have refused it).
    bool ConfirmarEdicion();
    // Stores the text being typed and runs the check of the current cell, as leaving it would.
    // False, after the check's message, when it refused.
    bool ConfirmarParaGrabar();
    // Drops the text being typed.
    void CancelarEdicion();
    bool EnEdicion() const;
    bool EnEdicion(int fila, int columna) const;

    // Hooks for a window that uses the view as it is; each runs where the protected function of
    // the same name would (an empty hook does nothing, a check passes).
    std::function<bool(QKeyEvent*)> teclaGrilla;
    std::function<void()> controlSolo;
    std::function<bool(int fila, int columna)> salirCelda;
    std::function<bool(int fila, int columna, const QString& texto)> guardarCelda;
    std::function<void(int fila, int columna, int filaAntes, int columnaAntes)> celdaActual;

  signals:
    // A click that made its cell current (a click the check of the cell left refused is no
    // click on the cell).
    void Clic(int fila, int columna);

  protected:
    // A key other than Ctrl alone, before typing and moving; true when the grid took it.
    virtual bool TeclaGrilla(QKeyEvent* k) { return teclaGrilla && teclaGrilla(k); }
    // Ctrl pressed and released alone.
    virtual void ControlSolo() {
        if (controlSolo) controlSolo();
    }
    // Stores a typed text into a cell; by default the model's setData.
    virtual bool GuardarCelda(int fila, int columna, const QString& texto);
    // The check of a cell the user's hand left (its typed text already stored). False when
    // refused; the check may have moved the cursor itself, otherwise it goes back to the cell.
    virtual bool SalirCelda(int fila, int columna) {
        return !salirCelda || salirCelda(fila, columna);
    }
    // The cursor stands on another cell (after any move).
    virtual void CeldaActual(int fila, int columna, int filaAntes, int columnaAntes) {
        if (celdaActual) celdaActual(fila, columna, filaAntes, columnaAntes);
    }
    // The focus left the grid for another control of the window: by default the typed text
    // is stored. False keeps the focus in the grid.
    virtual bool SalirGrilla() { return ConfirmarEdicion(); }

    void keyPressEvent(QKeyEvent* evento) override;
    void keyReleaseEvent(QKeyEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;
    void mousePressEvent(QMouseEvent* evento) override;

    bool controlSolo_ = false;  // Ctrl is down and no other key came since

  private:
    bool Tipear(QKeyEvent* k);
    void AbrirEdicion(const QModelIndex& indice, const QString& texto);
    QWidget* Editor() const;

    ModeloGrilla* modelo_;
    bool pasaTab_;
    QPersistentModelIndex edicion_;  // the cell being typed
    int moviendo_ = 0;               // the grid moves its own cursor: no checks
};
