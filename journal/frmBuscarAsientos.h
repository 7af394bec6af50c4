#pragma once
// "Buscar asientos": the entry lookup of the open fiscal year. The list holds every entry
// header (number and description shown; the voucher read for the voucher search), ordered by
// number, read once when the window opens. The text search looks for the typed text in the
// entry numbers or in the descriptions, the voucher search for type, letter, point of sale and
// number; both compare in memory with the rows read, so nothing typed becomes part of a query.
//
// Hand-over: the window empties gParamIntercambio when it opens; Enter or a double click on the
// list answers the current entry number (decimal text, no leading zeros) in it and closes; Esc
// closes with it empty. `BuscarAsiento` does the whole round.
//
// Controls: grdGrilla (columns "Asiento Nº", "Descripcion del Asiento"), txtBuscar,
// optBuscar_0 "Asiento", optBuscar_1 "Descripcion", cmdBuscar, Check1, txtTComp, txtLComp,
// txtBComp, txtNComp, cmdBuscar2.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class BaseDatos;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

inline const QString kTituloBuscarAsientos = QStringLiteral("Buscar asientos");  // 3050
inline const QString kMsgNoSeEncontroBusqueda = QStringLiteral("No se encontro la busqueda");
inline const QString kMsgBusquedaNoEncontrada = QStringLiteral("Búsqueda no encontrada");  // 3171

class frmBuscarAsientos : public QDialog {
    Q_OBJECT
  public:
    // Reads the entries of `db` (gDbEjercicio when null) under the retry rule.
    explicit frmBuscarAsientos(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});

    // "Buscar": the next entry after the current row that meets the text criterion, else the
    // nearest one before it, else the current row itself; true when one was found (it becomes
    // current, the list takes the focus); otherwise "No se encontro la busqueda" and the current
    // row stays.
    bool BuscarTexto();
    // "Buscar" of the voucher: the same walk with the voucher criterion; "Búsqueda no
    // encontrada" when none.
    bool BuscarComprobante();
    // Enter on the list: the current entry (empty for an empty list) and close.
    void Elegir();
    void Salir();

    int FilaActual() const;
    int CantidadFilas() const { return static_cast<int>(filas_.size()); }

    QTableWidget* grdGrilla = nullptr;
    QLineEdit* txtBuscar = nullptr;
    QRadioButton* optBuscar[2] = {};
    QPushButton* cmdBuscar = nullptr;
    QCheckBox* Check1 = nullptr;
    QLineEdit* txtTComp = nullptr;
    QLineEdit* txtLComp = nullptr;
    QLineEdit* txtBComp = nullptr;
    QLineEdit* txtNComp = nullptr;
    QPushButton* cmdBuscar2 = nullptr;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    struct Fila {
        long long asiento = 0;
        QString detalle;
        QVariant tComp;
        QVariant lComp;
        QVariant bComp;
        QVariant nComp;
    };
    bool Tecla(QWidget* origen, int tecla);
    bool Buscar(const std::function<bool(const Fila&)>& cumple);
    void SalirCampo(QWidget* campo);
    void EnterTipo();

    std::vector<Fila> filas_;
    QStringList tipos_;
    bool terminado_ = false;
};

// Empties gParamIntercambio, shows the lookup modally and returns the chosen entry number
// (decimal text), empty when nothing was chosen. The slot is left empty.
QString BuscarAsiento(QWidget* padre = nullptr, std::shared_ptr<BaseDatos> db = {});
