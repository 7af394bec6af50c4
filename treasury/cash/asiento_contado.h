#pragma once
// Posting a cash voucher: every line an entry of its own (header, lines, FonMovCon row,
// occasional party), the FonContado header, the allocations to FonFinan and the counters, all
// on the caller's open write transaction. The lines are written back to the work table
// MovTmpContado whole, with their entries and totals, in the same transaction (a roll-back
// leaves the work tables as they were). The writing shows nothing and reports its outcome; the
// caller commits only a Grabado or an Eliminado, and shows the message of any other outcome
// after the roll-back. Database failures throw.

#include <QDate>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "contado.h"
#include "cuentas_iva_contado.h"
#include "importe.h"

class BaseDatos;

// The posting's statements on the year file, each prepared at its first use and kept for the
// next saves of the same connection (the editor holds one for its life, so a save costs no
// statement look-up). It must go before the connection it was used with.
class SentenciasContado {
  public:
    SentenciasContado();
    ~SentenciasContado();
    SentenciasContado(const SentenciasContado&) = delete;
    SentenciasContado& operator=(const SentenciasContado&) = delete;
    struct Datos;
    std::unique_ptr<Datos> d;
};

// The save's reading of the lines and their writing back (GuardarLineasContado), through the
// statements kept for the connection.
std::vector<FilaContado> LeerLineasContado(BaseDatos& db, SentenciasContado& s);
void GuardarLineasContado(BaseDatos& db, const std::vector<FilaContado>& lineas,
                          SentenciasContado& s);

// What the posting reads from the window.
struct EntradaContado {
    CabeceraContado cabecera;
    CuentasIvaContado iva;
    QDate hoy;
    bool proximoAsientoSiguiente = true;
    bool proximoComprobanteUltimo = false;
    QString codigoCampo;
    // Entry numbers the user typed for new lines of a saved voucher, by line ITEM.
    std::map<long long, long long> asientosConfirmados;
    // The checked lines, when the caller has them (the work table may still hold them as they
    // were typed: a committed outcome writes them there); else they are read from MovTmpContado.
    const std::vector<FilaContado>* lineas = nullptr;
    // The caller's statements; without them the writing prepares its own for this save.
    SentenciasContado* sentencias = nullptr;
};

struct EscrituraContado {
    enum Resultado {
        Grabado,
        Eliminado,              // no line left with an amount: the voucher was deleted whole
        NumeroAsientoInvalido,  // the entry counter gives no number
        AsientoExistente,       // a new voucher's entry number is taken
        ConfirmarAsiento,       // a new line of a saved voucher needs another number
        AsientoFueraDeRango,
        AsientoInexistente,  // a posted line's entry no longer exists
        // A line saved without an entry was posted, changed or deleted on another workstation
        // since the voucher was loaded (`linea`).
        MovimientoCambiado,
        AlicuotaSinDefinir,
        SinCuentaRetencion,
        SinCuentaPercepcion,
        NoBalancea,
        ComprobanteExistente,  // a new voucher's number was taken meanwhile
        ComprobanteDuplicado,  // a new line repeats a document already posted
        Conciliado,            // a line was reconciled meanwhile
        DiaInvalido,           // a line's day and month are no date of the voucher's year
    } resultado = Grabado;
    long long asiento = 0;             // the entry concerned
    long long item = 0;                // ConfirmarAsiento, DiaInvalido: the line
    Importe diferencia;                // NoBalancea: debit minus credit
    FilaContado linea;                 // ComprobanteDuplicado, MovimientoCambiado: the line
    std::vector<long long> generados;  // entries posted, in order
};

// GrabarAsientosContado, GrabarFonContado and GrabarImputacionesFinancieras with the counters.
EscrituraContado EscribirComprobanteContado(BaseDatos& db, const EntradaContado& e);

// The refusal texts of the outcomes (the caller adds nothing).
QString MensajeEscrituraContado(const EscrituraContado& e, const CabeceraContado& c);

// "Ya existe un asiento para el Cobro 000120" ... "Asiento: N".
QString MensajeAsientoComprobanteContado(const CabeceraContado& c, const FilaContado& f,
                                         long long asiento);

inline const QString kMsgComprobanteEliminado = QStringLiteral("El comprobante ha sido eliminado");
inline const QString kTituloConfirmarAsiento = QStringLiteral("Confirmar Nro de Asiento");
inline const QString kMsgAsientoIngresadoIncorrecto = QStringLiteral(
    "El número de asiento ingresado es incorrecto. Intente grabar el comprobante nuevamente");
inline const QString kMsgAsientosGenerados = QStringLiteral("&Asientos contables generados:");
// The prompt of "Confirmar Nro de Asiento" for a taken candidate.
QString PreguntaConfirmarAsiento(long long candidato);
// The number "Confirmar Nro de Asiento" proposes.
long long PropuestaConfirmarAsiento(BaseDatos& db, bool siguiente);
