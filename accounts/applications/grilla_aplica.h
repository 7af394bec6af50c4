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
#include "grilla_recibo.h"

class BaseDatos;
class QLabel;

class GrillaAplica : public GrillaFilas<FilaAplicacion> {
    Q_OBJECT
  public:
    enum Columna : int {
        kBorra = 0,
        kAsiento = 1,
        kTC = 2,
        kNComp = 3,
        kDetalle = 4,
        kMonto = 5,
        kPendiente = 6,
        kImporte = 7,
        kColumnas = 8
    };

    GrillaAplica(std::shared_ptr<BaseDatos> db, QWidget* padre);

    // The total of the new rows' amounts into lblTotal.
    void SumarImportesNuevos();

    // ---- What the grid reads of its window
    std::function<QString()> cuenta;
    std::function<long long()> aplicante;  // the applicant field's numeric value
    std::function<Importe()> pendienteAplicante;
    std::function<void(bool)> busqueda;  // the window's lookup flag, set while the picker shows

    // ---- Keys (also reachable directly)
    void TeclaF1() override;
    void TeclaF5() override;
    // Space or a click in "Borra": toggles the mark of a recorded application; a new one is
    // refused with its message.
    void Marcar(int fila) override;

  protected:
    void ControlSolo() override;
    bool SalirCelda(int fila, int columna) override;
    void CeldaActual(int, int, int, int) override {}
    Importe Total(const std::vector<FilaAplicacion>& filas) const override;
    void EnterCelda(int fila, int columna) override;
    // The checks of a new row's amount: within the voucher's pending amount, no other new row
    // for the voucher.
    bool ControlarImporte(int fila) override;

  private:
    // Looks the row's voucher up; false (with its message) when it is the applicant itself or
    // not found.
    bool LeerAplicado(int fila);
    bool ImporteExcede(const FilaAplicacion& f) const;
    void BuscarAplicado(int fila);
    void ProponerImporte(int fila);

    std::shared_ptr<BaseDatos> db_;
};
