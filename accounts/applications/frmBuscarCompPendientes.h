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
// txtTComp, txtLComp, txtBComp, txtNComp, cmdBuscar2 (no Check1: the type always counts).

#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "buscar_comprobantes.h"
#include "comprobantes_pendientes.h"

class BaseDatos;

inline const QString kTituloBuscarComprobantes = QStringLiteral("Buscar comprobantes");  // 3051

// The voucher the picker returned.
struct EleccionPendiente {
    QString asiento;  // empty: nothing chosen
    bool transportado = false;
    QString ejercicio;  // the year of a carried voucher
};

class frmBuscarCompPendientes : public VentanaBuscarComprobantes {
    Q_OBJECT
  public:
    // Lists the vouchers of `cuenta` in `db` (gDbEjercicio when null) that `operacion` may
    // choose, or every one with `todos`.
    frmBuscarCompPendientes(QWidget* padre, std::shared_ptr<BaseDatos> db, const QString& cuenta,
                            OperacionPendiente operacion, bool todos);

    const EleccionPendiente& Eleccion() const { return eleccion_; }

    // Enter on the list: returns the current row when the operation may choose it.
    void Elegir() override;

    const ComprobantePendiente& Fila(int i) const { return filas_.at(static_cast<size_t>(i)); }

  protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void Descartar() override;
    bool TipoExiste(const QString& tipo) const override;
    // Enter in the window itself chooses, as on the list.
    bool EnterEnOtro(QWidget* origen) override;

  private:
    void Llenar();
    void Responder(const ComprobantePendiente* elegido);

    std::shared_ptr<BaseDatos> db_;
    OperacionPendiente operacion_ = OperacionPendiente::Cualquiera;
    std::vector<ComprobantePendiente> filas_;
    std::map<QString, QString> tipos_;  // voucher type (trimmed, upper case) -> CtaCte
    EleccionPendiente eleccion_;
};

// Shows the picker modally and gives its answer.
EleccionPendiente BuscarComprobantePendiente(QWidget* padre, const QString& cuenta,
                                             OperacionPendiente operacion, bool todos,
                                             std::shared_ptr<BaseDatos> db = {});
