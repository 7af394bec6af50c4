#pragma once
// "Escala aplicable": the brackets of one regime's scale for registered (1) or not-registered
// (2) suppliers, handed over in gParamIntercambio (the code) and gParamIntercambio2 ("1" or
// "2"), which the window copies and clears when it opens. Opening removes the empty brackets of
// every scale and offers one line when the scale has none. Cells are typed on the typed-grid
// view; Enter stores the cell at once (a value that is not a number as 0) and moves right, from the
// last column to the next row, on the last row to a new bracket. A cell typed into and left
// another way is stored too. F5 deletes the current bracket after a question. Esc or "&Cerrar"
// closes; nothing is handed back.
//
// Controls: grdGrilla (columns "De más de $", "Hasta $", "$", "Más el %", "Sobre el excedente de
// $", one row per bracket in stored order) and cmdCerrar.

#include <QDialog>
#include <QString>
#include <array>
#include <optional>

#include "modelo_grilla.h"

class QPushButton;
class VistaGrilla;

// A bracket as the grid shows it: its Reten_Escala row and the five values as texts.
struct TramoGrilla {
    long long rowid = 0;
    std::array<QString, 5> valores;
};

class frmActuEscalaAplicable : public QDialog {
    Q_OBJECT
  public:
    explicit frmActuEscalaAplicable(QWidget* padre = nullptr);

    // Enter in the current cell.
    void EnterCelda();
    // F5: the current bracket, after the question.
    void BorrarTramo();

    const QString& Codigo() const { return codigo_; }
    int Tipo() const { return tipo_; }

    VistaGrilla* grdGrilla;
    QPushButton* cmdCerrar;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    void Cargar();
    // Stores a cell's value; false when the user cancelled at the retry prompt.
    bool GuardarCelda(int fila, int columna, const QString& texto);

    QString codigo_;
    int tipo_ = 1;
    ModeloTabla<TramoGrilla>* tramos_;
    bool activada_ = false;
};
