#pragma once
// "Buscar comprobantes": the pending-voucher picker. Lists the vouchers of one current account
// (current-year first, then those carried from earlier years) with their pending amounts,
// searches them by entry number or detail, or by voucher type, letter, point of sale and
// number, and returns the chosen one. The searches compare in memory with the rows listed;
// nothing typed becomes part of a query.
//
// In: the account, the operation and whether every voucher is listed (else only the pending
// ones). Out: Eleccion(), the chosen voucher (an empty entry number when nothing was chosen).
// `BuscarComprobantePendiente` does the round.
//
// Controls: grdGrilla, txtBuscar, optBuscar_0 "&Número", optBuscar_1 "&Detalle", cmdBuscar,
// txtTComp, txtLComp, txtBComp, txtNComp, cmdBuscar2.

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "comprobantes_pendientes.h"

class BaseDatos;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

inline const QString kTituloBuscarComprobantes = QStringLiteral("Buscar comprobantes");  // 3051

// The voucher the picker returned.
struct EleccionPendiente {
    QString asiento;  // empty: nothing chosen
    bool transportado = false;
    QString ejercicio;  // the year of a carried voucher
};

class frmBuscarCompPendientes : public QDialog {
    Q_OBJECT
  public:
    // Lists the vouchers of `cuenta` in `db` (gDbEjercicio when null) that `operacion` may
    // choose, or every one with `todos`.
    frmBuscarCompPendientes(QWidget* padre, std::shared_ptr<BaseDatos> db, const QString& cuenta,
                            OperacionPendiente operacion, bool todos);

    const EleccionPendiente& Eleccion() const { return eleccion_; }

    // The next row after the current one that meets the criterion, else the nearest before it,
    // else the current row itself: it becomes current and the grid takes the focus. None:
    // "Búsqueda no encontrada".
    bool BuscarTexto();
    bool BuscarComprobante();
    // Enter on the list: returns the current row when the operation may choose it.
    void Elegir();
    void Salir();

    int FilaActual() const;
    int CantidadFilas() const { return static_cast<int>(filas_.size()); }
    const ComprobantePendiente& Fila(int i) const { return filas_.at(static_cast<size_t>(i)); }

    QTableWidget* grdGrilla = nullptr;
    QLineEdit* txtBuscar = nullptr;
    QRadioButton* optBuscar[2] = {};
    QPushButton* cmdBuscar = nullptr;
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
    void ConstruirControles();
    void Llenar();
    bool Buscar(const std::function<bool(const ComprobantePendiente&)>& cumple);
    bool Tecla(QWidget* origen, int tecla);
    void EnterTipo();
    void Terminar(const ComprobantePendiente* elegido);

    std::shared_ptr<BaseDatos> db_;
    OperacionPendiente operacion_ = OperacionPendiente::Cualquiera;
    std::vector<ComprobantePendiente> filas_;
    std::map<QString, QString> tipos_;  // voucher type (trimmed, upper case) -> CtaCte
    bool terminado_ = false;
    EleccionPendiente eleccion_;
};

// Shows the picker modally and gives its answer.
EleccionPendiente BuscarComprobantePendiente(QWidget* padre, const QString& cuenta,
                                             OperacionPendiente operacion, bool todos,
                                             std::shared_ptr<BaseDatos> db = {});
