#pragma once
// The receipt window's grid "IMPUTACIÓN EN CTA. CTE" (object name "grdGrilla1") over the work
// table CtaTmpCtaCte: one row per voucher of the receipt's account that the receipt settles.
// Rows loaded from the database (applications already saved) cannot be changed, only marked
// for removal. On another row the entry number and the amount are typed; Enter in "Asiento"
// looks the voucher up, Enter in the amount checks it against the voucher's pending amount and
// against the other rows; F1 (or Ctrl alone) in "Asiento" opens the pending-voucher picker, F1
// in the amount proposes it, F9 takes it from the calculator, F5 removes a row added since the
// receipt was read; Space or a click in "Borra" marks a row for removal.
//
// Leaving a cell by any other way runs the same checks: an entry number typed and not looked up
// is looked up, an amount is checked as Enter checks it (ControlarFila); the save checks every
// row again inside its transaction.
//
// Columns: 0 "Borra", 1 "Asiento", 2 "TC", 3 "L", 4 "Suc.", 5 "Número", 6 "Detalle",
// 7 "Saldo Factura", 8 "Saldo Pendiente", 9 "Aplic/Aplicado". The voucher's identity and
// amounts come from the voucher found and are not typed.

#include <functional>
#include <memory>
#include <vector>

#include "aplicaciones_recibo.h"
#include "grilla_recibo.h"

class BaseDatos;
class QLabel;

// The grid's messages.
inline const QString kMsgAplicarASiMismoCtaCte =
    QStringLiteral("No se puede aplicar el comprobante a sí mismo");
inline const QString kMsgMovimientoInexistenteCtaCte = QStringLiteral("Movimiento inexistente");
inline const QString kMsgBorrarGrabadaCtaCte = QStringLiteral(
    "Utilizar [F5] solo para borrar una imputación nueva. Para eliminar una imputación ya "
    "grabada hacer 'click' con el mouse sobre la columna 'Borra' de la imputación a borrar y "
    "luego grabar la operación");
inline const QString kMsgNoAgregadaAunCtaCte =
    QStringLiteral("Esta imputación no ha sido agregada aún");

class GrillaCtaCte : public GrillaFilas<FilaCtaCte> {
    Q_OBJECT
  public:
    enum Columna : int {
        kBorra = 0,
        kAsiento = 1,
        kTC = 2,
        kL = 3,
        kSuc = 4,
        kNumero = 5,
        kDetalle = 6,
        kMonto = 7,
        kPendiente = 8,
        kImporte = 9,
        kColumnas = 10
    };

    GrillaCtaCte(std::shared_ptr<BaseDatos> db, QWidget* padre);

    QLabel* lblTransportado = nullptr;  // "Sí" or "No" for the current row

    // ---- What the grid reads of its window
    std::function<QString()> cuenta;
    std::function<int()> operacion;
    std::function<long long()> asientoRecibo;  // the receipt's own entry (-1: none yet)
    std::function<Importe()> totalRecibo;      // lblImporte
    std::function<void(bool)> busqueda;        // the window's lookup flag

    // ---- Keys (also reachable directly)
    void TeclaF1() override;
    void TeclaF5() override;
    // The button of "Borra": toggles the removal mark; a row without a voucher is refused.
    void Marcar(int fila) override;
    // The pending-voucher picker for a row.
    void BuscarComprobante(int fila);

  protected:
    void ControlSolo() override;
    bool SalirCelda(int fila, int columna) override;
    Importe Total(const std::vector<FilaCtaCte>& filas) const override;
    void EnterCelda(int fila, int columna) override;
    // The amount's checks: within the voucher's pending amount, one row per voucher.
    bool ControlarImporte(int fila) override;
    // The indicator of the current row's origin.
    void FilaCambiada() override;

  private:
    // Looks the row's voucher up; false (the row blanked, the cursor on "Asiento") when it is
    // the receipt itself or not found.
    bool LeerComprobante(int fila);
    void ProponerImporte(int fila);
    void Blanquear(int fila);

    std::shared_ptr<BaseDatos> db_;
};
