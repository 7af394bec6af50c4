#pragma once
// The sales and purchase VAT books: one engine for both, callable without a window.
//
// A run reads every entry header of the range of entry dates whose voucher type belongs to
// the book's subsidiary journal ("V" sales, "C" purchases), adds up its lines by VAT letter and
// by set-up account (libro_iva_reglas.h), finds its party, and writes one row per listed
// voucher into the scratch work table Informe2; Informe then receives those rows ordered by
// voucher date (entry order within a date) and Tasas the VAT of the book per rate. The report
// goes to the report control with the template "IvaVenta.Rpt" / "IvaComp.Rpt", or as plain
// text of "ivaventa_matriz.rpt" / "ivacomp_matriz.rpt" into the spooler folder as
// "IVAVENTAS.TXT <computer>" / "IVACOMPRAS.TXT <computer>".
//
// Before reading, headers without a voucher date get their entry date (one statement, the
// run's one write to the company file, past its point of no return: a stop asked before it is
// honoured; one asked while it runs - the window says it cannot be interrupted - waits for it,
// and a write the retry rule could not do then is said plainly). Every step runs under the
// retry rule: Cancel at its prompt abandons the run with no report. The company file is read in
// short steps (a day of headers at a time), so other workstations can commit between them. The
// work (reading, work tables, the text file) runs on a worker thread with its own connection
// while the window answers (hilo_corrida.h); the preview is handed over on the window's thread
// after it.

#include <QString>
#include <functional>
#include <vector>

#include "datos_iva.h"
#include "libro_iva_reglas.h"

// Texts of the books.
inline const QString kTituloIvaVentas = QStringLiteral("I.V.A. Ventas");
inline const QString kTituloIvaCompras = QStringLiteral("I.V.A. Compras");
inline const QString kTextoEspere = QStringLiteral("Espere, por favor..");
inline const QString kTextoConfirmar = QStringLiteral("Confirmar");
inline const QString kTextoProcesoFinalizado =
    QStringLiteral("Proceso finalizado. Pulse ACEPTAR para Continuar");
// The run as the shared work tables' turn names it ("Hay otro libro de I.V.A. en proceso. Espere
// a que termine.").
inline const QString kCorridaLibroIva = QStringLiteral("libro de I.V.A.");
inline const QString kOpcSumarPercepcionesVentas =
    QStringLiteral("Sumar Percepciones en IVA Ventas");
inline const QString kOpcSumarPercepcionesCompras =
    QStringLiteral("Sumar Percepciones en IVA Compras");
inline const QString kOpcBuscarCuentaEnAsiento =
    QStringLiteral("Buscar Cuenta de Cta Cte en el Asiento");

// What differs between the two books besides their rules.
struct DefinicionLibroIva {
    LibroIva libro;
    QString titulo;           // window and report title
    QString subdiario;        // "V" / "C"
    QString seccionSpooler;   // ConfigPrinter.ini section
    QString plantilla;        // screen template
    QString plantillaMatriz;  // dot-matrix template
    QString prefijoArchivo;   // spooler file name before the computer's name
    QString opcionPercepciones;
    QString textoProcesando;  // status text before the entry number
};
const DefinicionLibroIva& DefinicionLibro(LibroIva libro);

struct PedidoLibroIva {
    LibroIva libro = LibroIva::Ventas;
    // The range of entry dates as typed ("dd/mm/yyyy"); a text that is not a date leaves that
    // end open, so two empty masks take every entry.
    QString fechaDesde;
    QString fechaHasta;
    QString hoja;                 // first page number as typed; empty or 0: no page numbers
    bool porComprobante = false;  // voucher-number mode (else entry-number mode)
    bool spooler = false;         // text file for the dot-matrix spooler
    QString carpetaSpooler;
};

class DetencionCorrida;

struct AvisosLibroIva {
    // The window's status line; called on the window's thread.
    std::function<void(const QString&)> estado;
    // Asked by the run at its polls, on the run's worker.
    std::function<bool()> cancelado;
    // The window's stop (Esc, CANCELAR, closing the window); null: the run's own.
    DetencionCorrida* detencion = nullptr;
    // On the window's thread: the write that cannot stop begins (true) and ends (false).
    std::function<void(bool)> ininterrumpible;
};

enum class FinLibroIva {
    Terminado,   // report shown or text file written (or the engine's "no records" message)
    Cancelado,   // the cancel flag: no report, no message
    Abandonado,  // Cancel at a retry prompt: no report
    Rechazado,   // refused with a message (folder, template, old file, another book running)
};

struct ResultadoLibroIva {
    FinLibroIva fin = FinLibroIva::Terminado;
    long long comprobantes = 0;     // rows written to the book
    bool carpetaRechazada = false;  // the spooler folder was refused (or could not be kept)
};

// The run, from the window's thread (it waits for the worker while events run).
ResultadoLibroIva ArmarLibroIva(const PedidoLibroIva& pedido, const AvisosLibroIva& avisos = {});

// The formulas handed to the report, by index (0 "Empresa", 1 "DesdeHoja", 2 "TotalRec",
// 3 "TituAsi", 4 "Fechas", then "Tasa<k>" and "Imp<k>" at 3 + 2k and 4 + 2k for the rates in
// the order of `tasas`, as far as the control's 51 formulas go).
std::vector<QString> FormulasLibroIva(const PedidoLibroIva& pedido, long long comprobantes,
                                      const std::vector<FilaTasaIva>& tasas);
