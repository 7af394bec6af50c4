#pragma once
// The grid of the applications window (object name "grdGrilla2") over the scratch table
// ApliTmp, on the typed-grid view. Each grid row is one ApliTmp row. Recorded applications
// cannot be edited; on a new row the entry number and the amount are typed. Enter looks the
// typed voucher up and checks the amount; F1 opens the pending-voucher picker or proposes the
// amount, F5 removes a new row, F9 takes the amount from the calculator; Space or a click in
// "Borra" marks a recorded application for removal.
//
// Leaving a cell by any other way runs the same checks: an entry number typed and not looked up
// is looked up, the amount of a new row is checked against the voucher's pending amount, and
// two new rows may not name one voucher; the checks before saving and the save itself (inside
// its transaction) go over every row again.
//
// Columns: 0 "Borra", 1 "Asiento", 2 "TC", 3 "Nº de Comp.", 4 "Detalle", 5 "Total Factura",
// 6 "Pendiente", 7 "Importe".

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "aplicaciones.h"
#include "grilla_comprobantes.h"

class BaseDatos;

class GrillaAplica : public GrillaComprobantes<FilaAplicacion> {
    Q_OBJECT
  public:
    // After "Borra", "Asiento" and "TC" (grilla_comprobantes.h).
    enum Columna : int { kNComp = 3, kDetalle, kMonto, kPendiente, kImporte, kColumnas };

    GrillaAplica(std::shared_ptr<BaseDatos> db, QWidget* padre);

    // The total of the new rows' amounts into lblTotal.
    void SumarImportesNuevos();

    // ---- What the grid reads of its window (besides the account and the lookup flag)
    std::function<long long()> aplicante;  // the applicant field's numeric value
    std::function<Importe()> pendienteAplicante;

    // ---- Keys (also reachable directly); only a recorded application carries a removal mark
    void TeclaF1() override;
    void TeclaF5() override;

  protected:
    void CeldaActual(int, int, int, int) override {}
    Importe Total(const std::vector<FilaAplicacion>& filas) const override;
    void EnterCelda(int fila, int columna) override;
    // The checks of a new row's amount: within the voucher's pending amount, no other new row
    // for the voucher.
    bool ControlarImporte(int fila) override;

    bool Nueva(const FilaAplicacion& f) const override { return f.Nueva(); }
    bool Marcable(const FilaAplicacion& f) const override { return !f.Nueva(); }
    long long AsientoPropio() const override { return aplicante ? aplicante() : 0; }
    void Blanquear(int fila) override;
    // The applicant itself loses only the entry number; a voucher not found, what was read.
    void Rechazar(int fila, bool inexistente) override;
    void Conservar(const FilaAplicacion& escrita, FilaAplicacion& leida) const override;

  private:
    bool ImporteExcede(const FilaAplicacion& f) const;
    void BuscarAplicado(int fila);
    void ProponerImporte(int fila);
};
