#pragma once
// What the two grids of the receipt window share: cells typed without an editor (the first
// character after a cell became current replaces its text, the following ones are appended,
// Backspace removes the last one), the typed text stored into the grid's row when the cell is
// left, on Enter and before any command; F1 also by the Ctrl key pressed and released alone;
// the raised look and the hint while the grid has the focus.

#include <QString>
#include <QTableWidget>
#include <optional>

class GrillaRecibo : public QTableWidget {
    Q_OBJECT
  public:
    GrillaRecibo(int columnas, QWidget* padre);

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
    // The grid's own keys (Enter, F1, ...); true when the key was consumed.
    virtual bool Tecla(int tecla) = 0;
    // The Ctrl key pressed and released alone; by default as F1.
    virtual void ControlSolo() { Tecla(Qt::Key_F1); }
    // The hint of a cell that became current (empty: no hint of its own).
    virtual QString PistaColumna(int columna) const;

    void keyPressEvent(QKeyEvent* evento) override;
    void keyReleaseEvent(QKeyEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;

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
    bool controlSolo_ = false;
};
