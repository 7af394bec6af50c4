#pragma once
// The receipt window's grid "IMPUTACION FINANCIERA" (object name "grdGrilla2") over the work
// table FinTmpCtaCte: the receipt's money allocated to result centres and financial accounts.
// The centre, the financial account and the amount are typed; Enter checks the centre (it must
// exist and take allocations) and the financial account and moves on; F1 (or Ctrl alone) looks
// them up, Insert opens their maintenance windows, F9 takes the amount from the calculator;
// Space or a click in "Borra" marks a row for removal.
//
// Columns: 0 "Borra", 1 "C.Res.", 2 "Centro de Resultados", 3 "C. Fin.", 4 "Cuenta
// Financiera", 5 "Importe".

#include <memory>
#include <vector>

#include "finanzas_recibo.h"
#include "grilla_recibo.h"

class BaseDatos;
class QLabel;

class GrillaFinanzas : public GrillaRecibo {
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

    GrillaFinanzas(std::shared_ptr<BaseDatos> db, QWidget* padre);

    // Reads the work table again; the cursor goes to the first row's centre.
    void Refrescar();
    int CantidadFilas() const { return static_cast<int>(filas_.size()); }
    const FilaFinanzas& Fila(int fila) const { return filas_.at(static_cast<size_t>(fila)); }
    bool CambiarFila(int fila, const FilaFinanzas& f);
    bool AgregarFilaEnBlanco();

    // The total of the rows not marked for removal, shown in lblTotal.
    Importe Totalizar();
    QLabel* lblTotal = nullptr;

    // ---- Keys (also reachable directly)
    void TeclaEnter();
    void TeclaF1();
    void TeclaF9();
    void TeclaInsert();
    void Marcar(int fila);

  protected:
    std::optional<QString> Admitir(int fila, int columna, const QString& base,
                                   const QString& actual, QChar c) override;
    bool Escribible(int fila, int columna) const override;
    bool GuardarCelda(int fila, int columna, const QString& texto) override;
    bool Tecla(int tecla) override;
    QString PistaColumna(int columna) const override;

  private:
    QString TextoCelda(const FilaFinanzas& f, int columna) const;
    void MostrarFila(int fila);
    void EnterCentro(int fila);
    void EnterCuentaFin(int fila);
    void EnterImporte(int fila);

    std::shared_ptr<BaseDatos> db_;
    std::vector<FilaFinanzas> filas_;
};
