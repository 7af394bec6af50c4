#pragma once
// The fields of the receipt on screen and what a save writes from them: the journal entry
// (header and lines, its number chosen for a new receipt), the FonCabeza row and the counters.
// The writing runs on the caller's open write transaction, shows nothing and reports its
// outcome; database failures throw.

#include <QDate>
#include <QString>
#include <array>
#include <vector>

#include "importe.h"
#include "recibo.h"

class BaseDatos;
class SentenciasRecibo;

inline const QString kModoReciboAgregar = QStringLiteral("Agregar");
inline const QString kModoReciboModificar = QStringLiteral("Modificar");
inline const QString kFechaReciboVacia = QStringLiteral("  /  /    ");
inline const QString kImporteCero = QStringLiteral("0,00");

// The header of the receipt window: its fields as texts and its state.
struct CabeceraRecibo {
    int operacion = kSinOperacion;  // cboTOper
    QString numero;                 // txtNumero
    QString fecha = kFechaReciboVacia;
    QString fComp = kFechaReciboVacia;
    QString detalle;
    // txtCuentas(0..3): financial account, income-tax withholding, other withholding, VAT
    // withholding; txtImp(0..3) their amounts.
    QString cuentas[4];
    QString importes[4] = {kImporteCero, kImporteCero, kImporteCero, kImporteCero};
    QString numRet;  // txtNumRet: the VAT-withholding certificate received
    QString cuentaDest;
    int moneda = 0;
    QString cheque;
    QString banco;

    QString modo;            // empty before the first number, then Agregar or Modificar
    long long asiento = -1;  // the loaded receipt's entry (-1: none)
    QString tipoComp;        // the operation's voucher type
    QString destinoAceptado;
    QString primerDestino;            // the destination the receipt had when loaded or first set
    bool destinoReemplazado = false;  // the destination was replaced (its field is disabled)
    QString codRet;                   // the supplier's withholding regime
    int inscripto = 0;
    bool tieneRetenciones = false;  // the loaded receipt has archived withholdings

    bool Existente() const { return modo == kModoReciboModificar; }
    long long Numero() const;           // numeric value of the number; 0 when none
    Importe ImporteCampo(int i) const;  // 0 when the field is not a number
    // The four amount fields as ImporteCampo reads them, each read once (a save uses them
    // many times).
    std::array<Importe, 4> Importes() const;
    Importe Total() const;              // the four amounts
    long long NumeroRetencion() const;  // numeric value of txtNumRet; 0 when none
};

// A line of the receipt's entry.
struct RenglonRecibo {
    QString cuenta;
    double unidad = 0;
    Importe debe;
    Importe haber;
};
// The lines in their order: the financial account, the income-tax and other withholdings with
// an account, the VAT withholding of a collection with an account, and the destination with the
// receipt's total. A collection debits the first ones and credits the destination; a payment
// and a transfer the other way round.
std::vector<RenglonRecibo> RenglonesRecibo(const CabeceraRecibo& c);

// What the writing found. Only Grabado leaves the transaction to be committed; the message of
// any other outcome is shown after the roll-back.
struct EscrituraRecibo {
    enum Resultado {
        Grabado,
        NumeroAsientoInvalido,
        AsientoExistente,
        AsientoFueraDeRango,
        NoBalancea,
        ReciboExistente,
        ComprobanteExistente,
        AplicacionRepetida,         // two rows of the applications grid for one voucher
        AplicacionSuperaPendiente,  // a row above the voucher's pending amount
    } resultado = Grabado;
    long long asiento = 0;      // the entry written (or refused)
    bool asientoNuevo = false;  // a number was chosen for it
    Importe diferencia;         // NoBalancea: debit minus credit
    long long otroAsiento = 0;  // ComprobanteExistente: the entry that has the voucher;
                                // Aplicacion…: the voucher refused
};

// What the caller of EscribirAsientoYRecibo does itself in the same transaction: checks made
// before it, a counter set after it.
struct OpcionesEscrituraRecibo {
    // The caller found, under this same transaction's reads, that no receipt of the operation
    // has the number and no entry has the voucher (a new receipt's checks are not made twice).
    bool numeroLibre = false;
    // The caller recalculates the entry counter itself later in the transaction
    // (ActualizarContadoresRecibo without "Ultimo"): a new entry's number is not written to it
    // here first.
    bool contadorAsientoDespues = false;
};

// Writes the receipt on the open write transaction: the entry (a new number for a new receipt,
// the loaded one otherwise), its lines, the FonCabeza row, the counters. `pagado` is the
// applications total; `hoy` the day of the save; `s` the statements the editor keeps. The
// applications and the allocation are the caller's.
EscrituraRecibo EscribirAsientoYRecibo(BaseDatos& db, const CabeceraRecibo& c,
                                       const Importe& pagado, const QDate& hoy, SentenciasRecibo& s,
                                       OpcionesEscrituraRecibo opciones = {});
// The counters after the save of the applications: "Próximo Comprobante" "Ultimo" sets the
// operation's counter to the receipt's number; otherwise the receipt counters of the three
// operations are set to the highest numbers in use and the entry counter follows "Próximo
// Asiento" (`asientoNuevo` is the entry a new receipt took, 0 for a changed or deleted one).
void ActualizarContadoresRecibo(BaseDatos& db, int toper, long long numero, long long asientoNuevo,
                                bool ultimoComprobante);
