#pragma once
// The write-back into the dBASE files of the older DOS accounting system: the year's entries
// (SDMOVIM headers, SDASIENT lines, SDASISUJ occasional parties), chart accounts (SDPLAN),
// suppliers (SDPROVEE) and customers (SDDEUDOR) that the files of one folder lack are appended
// to them; what the files hold already is never changed.
//
// - What the files hold is read once into memory: entry numbers of SDMOVIM, the lines and
//   parties of SDASIENT and SDASISUJ whose entry SDMOVIM lacks (left by an interrupted run:
//   they are marked deleted and written again), the account numbers of SDPLAN, SDPROVEE and
//   SDDEUDOR (trimmed, without regard to case).
// - The run works on a worker thread (hilo_corrida.h) with its own connection to the year, read
//   in short slices of entries (no lock held while the files are written); the window keeps
//   answering and its stop (VistaLectura::Detener) is seen at the run's next poll.
// - Each entry is made whole first (a value wider than its DOS field stops the run naming the
//   entry and the field; nothing of that entry is written); then its lines and party are
//   written, and its header last. The files count what was written every few seconds, the line
//   and party files before the header file: an interruption leaves at worst lines without a
//   header, which the next run rewrites, never a header without its lines.
// - The run writes copies of the six files, made in a temporary folder beside them ("tallyra-dos-
//   XXXXXX", swept by the next run when a killed run left it). Only at the end do the copies
//   written into take the files' place, each by a rename (lines and parties before the headers),
//   after a finished run or after a value that stopped it: the run's point of no return. A stop
//   (the window's "Cancelar", Esc, closing it) or Cancel at a retry prompt at any point before
//   that leaves the DOS files as they were; from there on the view says the step cannot be
//   interrupted.
// - A failure of a DOS file (missing, a field missing, a production index, no room for the
//   copies, a write that fails) goes to the retry prompt; Retry runs again from the start.

#include <QString>
#include <memory>

class BaseDatos;
class VistaLectura;

struct ResultadoGrabarOpa {
    enum class Fin {
        Terminada,
        Cancelada,  // a stop, or Cancel at a retry prompt: the DOS files as they were
        Detenida,   // a value that does not fit its DOS field: `motivo` says which
    };
    Fin fin = Fin::Terminada;
    long long asientos = 0;
    long long cuentas = 0;
    long long deudores = 0;
    long long proveedores = 0;
    long long ocasionales = 0;
    QString motivo;
};

// Writes back into the DOS files of `carpeta` what the year file of `db` holds. The view's
// caption shows the progress (its bar is not moved); the view polls between steps, and its stop
// ends the run.
ResultadoGrabarOpa GrabarEnOPA(VistaLectura& vista, const std::shared_ptr<BaseDatos>& db,
                               const QString& carpeta);

// "Asientos Generados N", a blank line, "Cuentas Generadas N" ... "Ocasionales Generados N".
QString TextoResumenGrabarOpa(const ResultadoGrabarOpa& r);
