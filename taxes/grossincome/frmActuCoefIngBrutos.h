#pragma once
// "Coeficientes Art. 2": the multilateral-agreement coefficients of every jurisdiction for the
// two calendar years the fiscal year touches, edited in the grid grdGrilla over the work copy
// CoefTmp (one row per jurisdiction in code order) and saved whole into IB_COEF in one
// transaction once each year's coefficients add up to 1 or to 0.
//
// Grid: "Cód.", "Nombre", "P.Año", "Año <start year>", "P.Año", "Año <end year>". Code and name
// are read only. A coefficient is typed on the typed-grid view (digits and one comma, "." taken
// as ",", seven characters at most); Enter writes it with four decimals, as does leaving the
// cell.
// Space or a double click on a "P.Año" cell toggles the first-year mark ("Sí" sets that year's
// coefficient to "1,000"). The totals below count the rows not marked "Sí". F1 explains the
// cell, Esc closes without saving.

#include <QDialog>
#include <vector>

#include "coeficientes.h"
#include "modelo_grilla.h"

class QLabel;
class QPushButton;
class VistaGrilla;

inline const QString kTituloCoeficientesIB = QStringLiteral("Coeficientes Art. 2");  // 3042

class frmActuCoefIngBrutos : public QDialog {
    Q_OBJECT
  public:
    enum Columna : int {
        kCodigo = 0,
        kNombre = 1,
        kPA1 = 2,
        kAno1 = 3,
        kPA2 = 4,
        kAno2 = 5,
        kColumnas = 6
    };

    explicit frmActuCoefIngBrutos(QWidget* padre = nullptr);

    // cmdBotones(0): stores the cell being typed, checks both totals and rewrites IB_COEF; the
    // window closes once saved. False after the totals' message, or when the user cancelled the
    // retry prompt (IB_COEF is then as it was).
    bool GrabarCoeficientes();
    // The button of a "P.Año" cell: toggles the row's mark of that year.
    void AlternarMarca(int fila, int columna);
    // Enter in the grid.
    void EnterGrilla();

    const std::vector<FilaCoefTmp>& Filas() const { return filas_->Filas(); }

    VistaGrilla* grdGrilla;
    QLabel* lblTotAno1;
    QLabel* lblTotAno2;
    QPushButton* cmdBotones[2];
    QLabel* Estado;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

  private:
    bool Tecla(QObject* origen, int tecla);
    void CargarCoeficientes();
    void MostrarTotalesCoeficientes();
    // Stores a row into CoefTmp under the source-naming retry prompt; false when cancelled
    // (the grid then shows the row as stored).
    bool CambiarFila(int fila, const FilaCoefTmp& f);
    // Writes a coefficient as Enter does: read as a number, four decimals.
    bool GuardarCoeficiente(int fila, int columna, const QString& texto);
    void PistaColumna(int columna);

    ModeloTabla<FilaCoefTmp>* filas_;
    bool activada_ = false;
};
