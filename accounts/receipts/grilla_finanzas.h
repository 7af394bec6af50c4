#pragma once
// The receipt window's grid "IMPUTACION FINANCIERA" (object name "grdGrilla2") over the work
// table FinTmpCtaCte: the receipt's money allocated to result centres and financial accounts.
// The centre, the financial account and the amount are typed; Enter checks the centre (it must
// exist and take allocations) and the financial account and moves on; F1 (or Ctrl alone) looks
// them up, Insert opens their maintenance windows, F9 takes the amount from the calculator;
// Space or a click in "Borra" marks a row for removal.
//
// The work table is a parameter (TablaFinanzas): the receipt's, or the rows of one cash voucher
// line, where F1 in the amount proposes what the line has left to allocate and only rows of a
// posted line can be marked.
//
// Columns: 0 "Borra", 1 "C.Res.", 2 "Centro de Resultados", 3 "C. Fin.", 4 "Cuenta
// Financiera", 5 "Importe".

#include <functional>
#include <memory>
#include <vector>

#include "finanzas_recibo.h"
#include "grilla_recibo.h"

class BaseDatos;
class QLabel;

class GrillaFinanzas : public GrillaFilas<FilaFinanzas> {
    Q_OBJECT
  public:
    enum Columna : int {
        kBorra = 0,
        kCentro = 1,
        kNombreCentro = 2,
        kCuentaFin = 3,
        kNombreCuentaFin = 4,
        kImporte = 5,
        kColumnas = 6
    };

    GrillaFinanzas(std::shared_ptr<BaseDatos> db, QWidget* padre, TablaFinanzas tabla = {});

    // The line's total (a cash voucher line): F1 in a zero amount proposes it less the amounts
    // already allocated.
    std::function<Importe()> totalLinea;

    // ---- Keys (also reachable directly)
    void TeclaF1() override;
    void TeclaInsert();
    void Marcar(int fila) override;

  protected:
    bool TeclaPropia(int tecla) override;
    QString PistaColumna(int columna) const override;
    Importe Total(const std::vector<FilaFinanzas>& filas) const override;
    void EnterCelda(int fila, int columna) override;
    // An amount that cannot be read becomes 0.
    bool ControlarImporte(int fila) override;

  private:
    void EnterCentro(int fila);
    void EnterCuentaFin(int fila);

    std::shared_ptr<BaseDatos> db_;
    TablaFinanzas tabla_;
};
