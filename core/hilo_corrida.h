#pragma once
// Long runs on a worker thread.
//
// A long run (a report, a book, an import, a backup or a restore, a compaction, a console
// statement) does its database and file work on a worker thread, with connections of its own,
// while the window's thread goes on handling events: it paints, takes input, answers the
// accessibility bus and lets the user work in other windows. The window's code calls
// CorrerEnHilo and waits for the run in a local event loop, so the run still reads as one call.
//
// On the worker:
//  - DbEjercicio() (and ConexionEjercicioCorrida) give the run's own connection to the open
//    year, with the scratch database attached as "temporal" like the window's connection. It is
//    opened at its first use and closed when the run ends. The window thread's connection is
//    never used from a worker: its write transactions and the worker's are two workstations'
//    for the file's locks (a save from another window meets the busy rule while the run writes).
//  - A message (MsgBox) shows on the window's thread and the worker waits for the answer; the
//    rules about messages stay (none while the worker holds a write transaction).
//  - AtenderEventos lets nothing run on the worker (the window's thread handles its own
//    events); the events hook of the tests runs on the window's thread and its input is handled
//    before the worker goes on.
//  - Nothing touches a widget. EnVentana runs a function on the window's thread and waits for
//    it; AvisarVentana queues one (progress).
//
// A stop (DetencionCorrida::Pedir: Esc, the cancel button, closing the window) reaches the
// worker at once: a flag the run reads between its steps, and the connections registered with
// the run (ConexionInterrumpible; the year's connection always is) have their running statement
// interrupted, and any statement they begin afterwards too. The retry rule of a stopped run
// gives up quietly instead of asking. Before its point of no return a run calls
// PuntoSinRetorno, which handles the input already sent to the window first (and no other
// input than the runs' stops: corrida_larga.h): a stop asked before that point is always
// honoured. From that point until the run's write ends (FinSinRetorno, or the run's end) every
// stop - the window's, Esc, the program's end - waits for the write: it never interrupts it, and
// the retry rule keeps trying within its limit. Only a write that could not be done is reported
// (the rule says plainly that it was not written).
//
// The program never ends with a run on a worker: its end asks every run to stop and waits for
// them (finprograma.h); only when it cannot wait (AbandonarCorridas) does a run's worker stop
// waiting for the window's thread.

#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

class BaseDatos;
struct sqlite3;

// The stop of one run, shared by its window and its worker.
class DetencionCorrida {
  public:
    DetencionCorrida() = default;
    DetencionCorrida(const DetencionCorrida&) = delete;
    DetencionCorrida& operator=(const DetencionCorrida&) = delete;

    // Any thread, whoever asks (the window's stop, Esc, the program's end): asks the run to stop
    // and interrupts the statements of its connections. Past the run's point of no return the
    // stop waits until its write has ended: the write goes on (its retry rule keeps trying
    // within its limit) and the stop acts once it is over.
    void Pedir();
    bool Pedida() const { return pedida_.load(std::memory_order_acquire); }
    // Whether a stop waits for the write past the point of no return.
    bool Diferida() const;
    // A new run: the stop is cleared (no connection may still be registered).
    void Reiniciar();

    // The run's write past its point of no return (PuntoSinRetorno, FinSinRetorno): Entrar is
    // false, and nothing begins, when a stop was asked; Salir lets a stop that waited for the
    // write act now. Terminar ends the write with the run: that stop no longer applies.
    bool EntrarSinRetorno();
    void SalirSinRetorno();
    void TerminarSinRetorno();

  private:
    friend class ConexionInterrumpible;
    void Agregar(sqlite3* c);
    void Quitar(sqlite3* c);
    void Detener();  // with m_ held
    mutable std::mutex m_;
    std::atomic<bool> pedida_{false};
    bool sinRetorno_ = false;  // the write past the point of no return goes on
    bool diferida_ = false;    // a stop that waits for it
    std::vector<sqlite3*> conexiones_;
};

// While it lives, a stop of `detencion` interrupts the statements of `db` (the one running and
// every later one). Without a run (null) it does nothing.
class ConexionInterrumpible {
  public:
    ConexionInterrumpible(DetencionCorrida* detencion, BaseDatos& db);
    ~ConexionInterrumpible();
    ConexionInterrumpible(const ConexionInterrumpible&) = delete;
    ConexionInterrumpible& operator=(const ConexionInterrumpible&) = delete;

  private:
    DetencionCorrida* detencion_;
    sqlite3* conexion_;
};

// What a run threw when its work ended by a stop (an interrupted statement, a rule that gave
// up): CorrerEnHilo throws it in place of the interruption's error.
class CorridaDetenida : public std::runtime_error {
  public:
    CorridaDetenida() : std::runtime_error("Proceso cancelado") {}
};

// True on the thread that runs the windows (the application's thread), and when there is no
// application.
bool EnHiloVentanas();
// The stop of the run this thread works for; null on the window's thread and outside runs.
DetencionCorrida* DetencionActual();
// Whether the run this thread works for was asked to stop (false outside runs).
bool DetencionPedida();

// Runs `trabajo` on a worker thread and lets this thread's events run until it ends (see
// above); what it threw is thrown here (CorridaDetenida for a stop that interrupted it, and for
// a run not begun because the program ends: RechazarCorridas). On a
// worker it just runs `trabajo` (a run inside a run). The window's connections must hold
// nothing open (a programming fault otherwise, reported). The run's year connection opens the
// file of `base` (the open year, gDbEjercicio, when null) with the installation's password and
// the scratch database attached.
void CorrerEnHilo(DetencionCorrida& detencion, const std::function<void()>& trabajo,
                  const std::shared_ptr<BaseDatos>& base = {});
template <class T>
T CorrerEnHilo(DetencionCorrida& detencion, const std::function<T()>& trabajo,
               const std::shared_ptr<BaseDatos>& base = {}) {
    std::optional<T> resultado;
    CorrerEnHilo(detencion, std::function<void()>([&] { resultado.emplace(trabajo()); }), base);
    return std::move(*resultado);
}

// A window's run lends its stop to what the window's thread does after the run's work to hand
// its result over: while an EntregaCorrida lives, CorrerEnEntrega runs a step that only reads
// files (a report's copy of the tables it shows) on a worker under that stop, so the window
// keeps answering, and a stop asked meanwhile ends the hand-over (CorridaDetenida); otherwise,
// and off the window's thread, the step runs in place.
class EntregaCorrida {
  public:
    explicit EntregaCorrida(DetencionCorrida& detencion);
    ~EntregaCorrida();
    EntregaCorrida(const EntregaCorrida&) = delete;
    EntregaCorrida& operator=(const EntregaCorrida&) = delete;

  private:
    DetencionCorrida* anterior_;
};
void CorrerEnEntrega(const std::function<void()>& paso);
// The stop of the run whose result the window's thread is handing over now (EntregaCorrida);
// null outside a hand-over and off the window's thread. A viewer opened by the hand-over closes
// when that run is stopped (the program's end stops every run and waits for it).
DetencionCorrida* DetencionEntrega();

// The run's own connection to its year (opened at its first use); null outside a run's worker
// or when the run has no year. A worker keeps its thread and this connection for the next run
// of the same year (its page cache stays warm), unless the run left a transaction or another
// database attached on it. The open waits for another workstation that holds the year under
// the retry rule (EsperarOcupado): after a Cancel it throws the error marked `cancelado`.
std::shared_ptr<BaseDatos> ConexionEjercicioCorrida();
// The connections the idle workers keep are closed, and none kept now is used again (the year,
// the scratch database or the password changes). The window's thread.
void SoltarConexionesCorridas();
// `soltar` runs at every SoltarConexionesCorridas (on its thread): a connection to the year kept
// elsewhere for later use closes there when it is not in use.
void AlSoltarConexionesCorridas(std::function<void()> soltar);
// The count SoltarConexionesCorridas moves on: a connection to a year kept elsewhere for later
// use (another thread's) is used again only under the count it was opened under.
unsigned long GeneracionConexionesCorridas();

// Runs `f` on the window's thread and waits for it (at once when called there).
void EnVentana(const std::function<void()>& f);
// Queues `f` to the window's thread (at once when called there).
void AvisarVentana(std::function<void()> f);

// Called by a run right before its point of no return: the input already sent to the window
// is handled first (only the runs' stops, corrida_larga.h); true when the run may go on (no
// stop asked). From then on the program's end waits for the end of the write (FinSinRetorno).
bool PuntoSinRetorno();
// On a run's worker: the write past its point of no return has ended; the program's end, if it
// asked meanwhile, stops the run now. The run's end does the same.
void FinSinRetorno();
// Tests: called when a run reaches its point of no return - on the window's thread right before
// the input sent to it is handled (false) - and, when the run goes on, on the run's thread right
// after it crossed the point (true).
void FijarGanchoPuntoSinRetorno(std::function<void(bool cruzado)> gancho);

// How many runs wait for their worker on the window's thread now (CorrerEnHilo calls that have
// not returned yet; tests and the program's end).
int CorridasEnHilo();
// How many runs have work going on on a worker (any thread).
int CorridasTrabajando();
// The program ends: every run working is asked to stop (one past its point of no return when its
// write has ended). Any thread.
void DetenerCorridas();
// While set, a run asked for on the window's thread is not begun (CorrerEnHilo throws
// CorridaDetenida): the program is ending.
void RechazarCorridas(bool rechazar);
// The program ends without waiting for its window's thread: every run is asked to stop, its
// worker no longer waits for the window's thread (what it would ask is not asked), and every
// worker is waited for and ends. Nothing may run on a worker afterwards.
void AbandonarCorridas();
