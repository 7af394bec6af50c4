#pragma once
// "Buscar asientos" of the applications report: every entry of the year (number, type,
// letter, point of sale, number, detail) ordered by voucher, read once when the window opens.
// "Buscar" seeks the next entry after the current row whose number ("Asiento") or detail
// ("Observacion") holds the text, else the nearest one before it, else the current row
// itself; nothing: "No se encontro la busqueda". The search runs over the rows read.
//
// Hand-over: gParamIntercambio is emptied when the window opens; Enter (in the window or the
// list) or a double click answers the current entry number and closes; Esc closes with it
// empty. Home and End go to the first and the last row.
//
// Controls: grdGrilla, lblBusqueda "Busqueda", optBuscar_0 "Asiento", optBuscar_1 "Observacion",
// txtBuscar, cmdBuscar.

#include <QDialog>
#include <QVariant>
#include <memory>
#include <vector>

class BaseDatos;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class ModeloAsientos2;

class frmBuscarAsientos2 : public QDialog {
    Q_OBJECT
  public:
    struct Fila {
        long long asiento = 0;
        QString tipo, letra, boca, numero, detalle;
    };

    // Reads the entries of `db` (gDbEjercicio when null) under the retry rule.
    explicit frmBuscarAsientos2(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});
    ~frmBuscarAsientos2() override;

    bool Buscar();
    void Elegir();
    void Salir();
    int FilaActual() const;
    void IrAFila(int fila);
    int CantidadFilas() const { return static_cast<int>(filas_.size()); }
    const Fila& Dato(int fila) const { return filas_[static_cast<size_t>(fila)]; }

    QTableView* grdGrilla = nullptr;
    QRadioButton* optBuscar[2] = {};
    QLineEdit* txtBuscar = nullptr;
    QPushButton* cmdBuscar = nullptr;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    bool Tecla(QWidget* origen, int tecla);

    std::vector<Fila> filas_;
    ModeloAsientos2* modelo_ = nullptr;
};

// Empties gParamIntercambio, shows the picker modally and returns the chosen entry number as
// text (empty when nothing was chosen).
QString BuscarAsiento2(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});
