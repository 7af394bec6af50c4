#pragma once
// The general ledger (GenerarMayor): builds the work table frmInfMayor (armado_mayor.h) and
// hands it to the report viewer with one of five templates, or writes it through the text
// template as "MAYOR.TXT <computer>" into the spooler folder for Spoolex.
//
// The table and the text file are written by the run's worker (AvisosMayor::enHilo) while the
// window answers. On screen the viewer opens (on the window's thread) as soon as the first
// block of rows is written, and the rest is written while the viewer lays out its pages, on a
// thread of its own with a connection of its own to the year: the viewer waits for each block
// handling every event but input, which it takes once the block is in. The run lasts until the
// viewer closes: its stop (the program's end) interrupts that writing and closes the viewer.
// The text file gets the whole table.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>

class DetencionCorrida;
class QWidget;

inline const QString kTituloMayor = QStringLiteral("Mayor");  // 3082
inline const QString kTablaMayor = QStringLiteral("frmInfMayor");
inline const QString kSeccionSpoolerMayor = QStringLiteral("MAYOR");
inline const QString kPrefijoArchivoMayor = QStringLiteral("MAYOR.TXT");
inline const QString kPalabraMayorREI = QStringLiteral("Mayor-REI");
inline const QString kPalabraMayorCotizado = QStringLiteral("Cotizado");
inline const QString kTextoCotizacion = QStringLiteral("Cotización");

// The modes of the ledger window, read from the hand-over slot at load.
enum class ModoMayor { Normal, REI, Cotizado };
ModoMayor ModoMayorDesdePalabra(const QString& palabra);

struct PedidoMayor {
    QDate desde;      // invalid: from the first line
    QDate hasta;      // invalid: to the last line
    QString cuentaD;  // trimmed; empty: from the first account
    QString cuentaH;  // trimmed; empty: to the last account
    // The accounts marked "X" in the scratch table Mayor_CuenTmp instead of the range.
    bool marcadas = false;
    ModoMayor modo = ModoMayor::Normal;
    int moneda = 1;  // currency of the quoted mode, 1 to 5
    bool sinPU = false;
    bool hoja = false;
    bool spoolex = false;
    QString carpetaSpooler;
};

// The template for the options: Mayor.Rpt (one account per page), Mayor2.Rpt,
// Mayor2_Matriz.Rpt (the text for Spoolex), Mayor3.Rpt and Mayor4.Rpt (without prices).
QString PlantillaMayor(bool sinPU, bool hoja, bool spoolex);
// "El archivo MAYOR.TXT <computer> ya esta listo para imprimir".
QString MensajeArchivoMayorListo();

struct AvisosMayor {
    // Polled at each account and line while rows are written before the hand-over: false
    // cancels the run (no report, no message).
    std::function<bool()> sondeo;
    // The account being written, shown as progress.
    std::function<void(const QString& cuenta)> progreso;
    // Right before the viewer or a message shows (the window puts the arrow pointer and its
    // resting status text back).
    std::function<void()> antesDeMostrar;
    // Runs the run's database and file work, on a worker (VentanaInforme::EnHilo); in place
    // when empty. A stop that interrupted it comes out of it as CorridaDetenida.
    std::function<void(const std::function<void()>&)> enHilo;
    // The run's stop (the window's, VentanaInforme::Detencion). Asked once the table's first
    // block is written, the viewer does not open; asked while the viewer is up (the program's
    // end), it interrupts the writing of the rest and closes the viewer (FinMayor::Cancelado).
    // Without it the viewer stays up until the user closes it.
    DetencionCorrida* detencion = nullptr;
};

enum class FinMayor {
    Mostrado,    // the viewer was shown and closed
    Escrito,     // the spooler file was written (and its message shown)
    SinArchivo,  // the text output wrote nothing (its message shown)
    Rechazado,   // the spooler folder was refused (its message shown)
    Cancelado,   // the cancel button, or a stop that closed the viewer
    Abandonado,  // Cancel at a retry prompt
};

// Builds and prints the ledger on the open year (the run's connection on a worker). The
// sondeo, progreso and antesDeMostrar notices are called from the worker. The viewer is modal
// over `padre`.
FinMayor GenerarMayor(const PedidoMayor& pedido, const AvisosMayor& avisos = {},
                      QWidget* padre = nullptr);

// Rows written per block after the hand-over, and in the first block.
inline constexpr long long kBloqueMayor = 50000;
inline constexpr long long kPrimerBloqueMayor = 2000;
// A block after the hand-over ends after this long too, so that input waits no longer.
inline constexpr qint64 kMsBloqueMayor = 100;
