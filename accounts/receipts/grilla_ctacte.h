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

class GrillaCtaCte : public GrillaRecibo {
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

    // Reads the work table again; the cursor goes to the first row's "Asiento".
    void Refrescar();
    int CantidadFilas() const { return static_cast<int>(filas_.size()); }
    const FilaCtaCte& Fila(int fila) const { return filas_.at(static_cast<size_t>(fila)); }
    const std::vector<FilaCtaCte>& Filas() const { return filas_; }
    // Changes a row and stores it in the work table; false when the retry prompt was cancelled.
    bool CambiarFila(int fila, const FilaCtaCte& f);
    bool AgregarFilaEnBlanco();

    // The total of the rows not marked for removal, shown in lblTotal.
    Importe Totalizar();
    QLabel* lblTotal = nullptr;
    QLabel* lblTransportado = nullptr;  // "Sí" or "No" for the current row

    // ---- What the grid reads of its window
    std::function<QString()> cuenta;
    std::function<int()> operacion;
    std::function<long long()> asientoRecibo;  // the receipt's own entry (-1: none yet)
    std::function<Importe()> totalRecibo;      // lblImporte
    std::function<void(bool)> busqueda;        // the window's lookup flag

    // ---- Keys (also reachable directly)
    void TeclaEnter();
    void TeclaF1();
    void TeclaF5();
    void TeclaF9();
    // The button of "Borra": toggles the removal mark; a row without a voucher is refused.
    void Marcar(int fila);
    // The pending-voucher picker for a row.
    void BuscarComprobante(int fila);

  protected:
    std::optional<QString> Admitir(int fila, int columna, const QString& base,
                                   const QString& actual, QChar c) override;
    bool Escribible(int fila, int columna) const override;
    bool GuardarCelda(int fila, int columna, const QString& texto) override;
    bool Tecla(int tecla) override;
    void ControlSolo() override;

  private:
    QString TextoCelda(const FilaCtaCte& f, int columna) const;
    void MostrarFila(int fila);
    void MostrarTransportado();
    void EnterAsiento(int fila);
    void EnterImporte(int fila);
    void Siguiente(int fila);
    void ProponerImporte(int fila);
    void Blanquear(int fila);

    std::shared_ptr<BaseDatos> db_;
    std::vector<FilaCtaCte> filas_;
};
