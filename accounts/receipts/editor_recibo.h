#pragma once
// The receipt window's logic without its screen: the header state (CabeceraRecibo), choosing
// the operation and proposing the number, confirming a number (load or add mode, with the
// grids' work tables), the totals, the save (F2) and the deletion (F3).
//
// The save writes, in one write transaction, the entry (its number chosen there), its lines,
// the FonCabeza row, the applications with the recomposition of the applied amounts, the
// allocation and the counters; any refusal leaves the database as it was and its message shows
// after the roll-back. The deletion removes applications, entry (the cascade takes lines,
// receipt, allocation and withholding rows), the month's withholding mark and the counters in
// one transaction too.
//
// Messages go through the message service; the focus moves some refusals ask for go through
// `enfocar` with the control's name ("cboTOper", "txtNumero", "medFecha", "medFComp",
// "txtCuentas_0", "txtCuentas_1", "txtCuentas_2", "txtCuentaDest", "grdGrilla1",
// "grdGrilla2").

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "asiento_recibo.h"
#include "basedatos.h"
#include "importe.h"

class SentenciasRecibo;
class SuperficieImpresion;
struct FilaCtaCte;

class EditorRecibo {
  public:
    // Reads the fiscal-year dates and the VAT-withholding option ("Retención de IVA en Cobros
    // Cta Cte", written "No" when missing) and creates the work tables. Throws ErrorOperacion.
    explicit EditorRecibo(std::shared_ptr<BaseDatos> db);
    EditorRecibo();  // on gDbEjercicio
    ~EditorRecibo();

    CabeceraRecibo cabecera;
    QDate ejercicioDesde;  // invalid when the parameter is empty
    QDate ejercicioHasta;
    bool retencionIva = false;  // the VAT-withholding row of collections is shown

    std::function<void(const QString& control)> enfocar;
    std::function<QDate()> hoy;
    // The withholding and printing of receipts, installed by whoever provides them (empty:
    // not available). After a committed save: `pasoRetencion` for a payment while the
    // income-tax withholdings option is on (false ends the save there), then `imprimirRecibo`
    // (which asks first). The window's F4 runs `imprimirRecibo` and F11 `imprimirConstancia`.
    std::function<bool(EditorRecibo&)> pasoRetencion;
    std::function<void(EditorRecibo&)> imprimirRecibo;
    std::function<void(EditorRecibo&)> imprimirConstancia;
    // The printer the receipt goes to; nullptr when the system has none.
    std::function<std::shared_ptr<SuperficieImpresion>()> abrirImpresora;

    BaseDatos& Db() { return *db_; }
    // The statements the saves run, kept for the editor's life.
    SentenciasRecibo& Sentencias() { return *sentencias_; }
    const std::shared_ptr<BaseDatos>& DbCompartida() const { return db_; }

    // ---- Operation and number
    // Takes the operation and its voucher type (DefComp). False when the retry prompt was
    // cancelled.
    bool ElegirOperacion(int toper);
    // Clears the receipt keeping its operation: proposes the next number, today's dates, empty
    // accounts and amounts, one blank row in each grid. False when a retry prompt was
    // cancelled.
    bool Nuevo();
    enum class Confirmacion { Invalido, Cancelado, Agregar, Modificar };
    // Confirms the number: 0 is refused ("Número de comprobante inválido", the number becomes
    // "000000"); a stored receipt is read into the header (change mode), another number starts
    // add mode; the grids' work tables get the receipt's applications and allocation.
    Confirmacion ConfirmarNumero();
    // The range check of a new receipt's number; outside it, the message and false.
    bool ControlarRangoNumero();

    // ---- Amounts
    // Rewrites the four amounts "#############0.00" (0 when not a number).
    void FormatearImportes();
    // The grids' totals, read from their work tables (0 when the retry prompt was cancelled).
    Importe TotalAplicaciones();
    Importe TotalFinanzas();

    // ---- F2, F3
    // The whole save; true when it was committed and its steps after the commit ran: the
    // window then clears for the next receipt. A receipt committed whose withholding could not
    // be filed gives false and stays, stored (change mode), on screen.
    bool Grabar();
    // The deletion from the F3 key: checks, question, deletion. True when deleted.
    bool Borrar();

    // Links of the save chain (see the .cpp for the order).
    bool FechaEnEjercicio() const;
    // `filas`: the applications grid's rows, read once by the save.
    bool ValidarComprobanteCtaCte(const std::vector<FilaCtaCte>& filas);

    // The outcome of the last save's writing.
    const EscrituraRecibo& UltimaEscritura() const { return escritura_; }

  private:
    void Enfocar(const QString& control);
    bool InformarEscritura();
    QDate Hoy() const;

    std::shared_ptr<BaseDatos> db_;
    std::unique_ptr<SentenciasRecibo> sentencias_;  // after db_: it goes first
    EscrituraRecibo escritura_;
    // The scratch database's changes when both grids were left with one blank row each, as a
    // new receipt shows them; any change after it (a row typed, another save) tells them apart.
    BaseDatos::MarcaCambios grillasEnBlanco_;
    // The read group in which the save's checks found a new receipt's number and voucher free
    // (0: not found so).
    unsigned long long numeroLibreEnLectura_ = 0;
};
