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
#include "grilla_comprobantes.h"

class QLabel;

class GrillaCtaCte : public GrillaComprobantes<FilaCtaCte> {
    Q_OBJECT
  public:
    // After "Borra", "Asiento" and "TC" (grilla_comprobantes.h).
    enum Columna : int { kL = 3, kSuc, kNumero, kDetalle, kMonto, kPendiente, kImporte, kColumnas };

    GrillaCtaCte(std::shared_ptr<BaseDatos> db, QWidget* padre);

    QLabel* lblTransportado = nullptr;  // "Sí" or "No" for the current row

    // ---- What the grid reads of its window (besides the account and the lookup flag)
    std::function<int()> operacion;
    std::function<long long()> asientoRecibo;  // the receipt's own entry (-1: none yet)
    std::function<Importe()> totalRecibo;      // lblImporte

    // ---- Keys (also reachable directly); any row naming a voucher carries a removal mark
    void TeclaF1() override;
    void TeclaF5() override;
    // The pending-voucher picker for a row.
    void BuscarComprobante(int fila);

  protected:
    Importe Total(const std::vector<FilaCtaCte>& filas) const override;
    void EnterCelda(int fila, int columna) override;
    // The amount's checks: within the voucher's pending amount, one row per voucher.
    bool ControlarImporte(int fila) override;
    // The indicator of the current row's origin.
    void FilaCambiada() override;

    bool Nueva(const FilaCtaCte& f) const override { return !f.Grabada(); }
    bool Marcable(const FilaCtaCte& f) const override { return !f.SinComprobante(); }
    long long AsientoPropio() const override { return asientoRecibo ? asientoRecibo() : 0; }
    void Blanquear(int fila) override;
    void Conservar(const FilaCtaCte& escrita, FilaCtaCte& leida) const override;

  private:
    void ProponerImporte(int fila);
};
