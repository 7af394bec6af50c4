#pragma once
// The cash voucher window's line grid (object name "grdGrilla1") over the work table
// MovTmpContado: one row per line, each posted as an entry of its own. The date (day, month),
// the income or expense account, the document, the campaign and the amounts are typed; Enter
// computes and moves on (the VAT at the rate of the line's VAT account, the line total, the
// voucher total), and Enter in the last amount completes the line and goes to the next one
// (a new one carries the counterparty and the cheque). F1 (or Ctrl alone) looks the account up,
// Insert opens the chart, F9 the calculator, F5 removes a new line, F8 opens the line's
// allocation; Space or a click in "X" marks a saved line for deletion. A reconciled line takes
// no key.
//
// Columns: 0 "X", 1 "Día", 2 "Mes", 3 "Cta. Gto.", 4 "L", 5 "Suc.", 6 "Nro. Comp.", 7 "C",
// 8 "Gravado", 9 (N/E), 10 "No Gra./Ex.", 11 "IVA" (the rate + "% IVA"), 12 (R/P),
// 13 "Ret./Per.", 14 "Total". Columns 0 and 14 hold the program's values and take no typing.

#include <QDate>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "contado.h"
#include "grilla_recibo.h"

class BaseDatos;

class GrillaContado : public GrillaFilas<FilaContado> {
    Q_OBJECT
  public:
    enum Columna : int {
        kBorra = 0,
        kDia = 1,
        kMes = 2,
        kCuentaGto = 3,
        kLetra = 4,
        kSucursal = 5,
        kNumero = 6,
        kCampania = 7,
        kGravado = 8,
        kNE = 9,
        kNoGravado = 10,
        kIva = 11,
        kRP = 12,
        kRetPer = 13,
        kTotal = 14,
        kColumnas = 15
    };

    GrillaContado(std::shared_ptr<BaseDatos> db, QWidget* padre);

    // What the grid reads from its window: the voucher date, the rate shown in cboTasa, the
    // index of cboIVA, whether completing a line opens its allocation.
    std::function<QDate()> fechaComprobante;
    std::function<QString()> tasa;
    std::function<int()> alicuota;
    std::function<bool()> editarFinanzas;
    // F8 and the allocation after a completed line: the window opens it for the line.
    std::function<void(int fila)> abrirFinanzas;

    // ---- Keys (also reachable directly)
    void TeclaEnter() override;
    void TeclaF1() override;
    void TeclaF9() override;
    void TeclaF5();
    void TeclaF8();
    void TeclaInsert();
    void Marcar(int fila) override;
    // Stores a line changed outside the grid (the window's bound fields).
    bool CambiarLinea(int fila, const FilaContado& f) { return CambiarFila(fila, f); }
    // The caption of the VAT column: the rate followed by "% IVA".
    void RefrescarTituloIva();
    // What a character typed into a cell of the current line leaves in it, or nothing to refuse
    // it (the columns' delegates ask). `base` is what it is added to.
    std::optional<QString> Admitir(int fila, int columna, const QString& base, QChar c);

  signals:
    // The current line changed (or its contents): the bound fields follow it.
    void LineaActual(int fila);
    // A line was completed: the focus goes to the counterparty field.
    void LineaCompletada();

  protected:
    bool GuardarCelda(int fila, int columna, const QString& texto) override;
    bool SalirCelda(int fila, int columna) override;
    bool TeclaPropia(int tecla) override;
    bool TeclaGrilla(QKeyEvent* k) override;
    void ControlSolo() override;
    QString PistaColumna(int columna) const override;
    Importe Total(const std::vector<FilaContado>& filas) const override;
    void FilaCambiada() override;

  private:
    bool ValidarCuenta(int fila, const QString& texto);
    void EnterImporte(int fila, int columna);
    void CompletarLinea(int fila);
    bool Conciliada(int fila) const;
    QDate Fecha() const;
    // The year of the voucher date (the current one when there is none).
    int Anio() const;

    std::shared_ptr<BaseDatos> db_;
    int ultimaFila_ = -1;
};
