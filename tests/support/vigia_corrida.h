#pragma once
// What the window's thread and a long run's worker do while the run works, told by what the
// program does and not by the wall clock (a busy machine or a sanitizer build changes how long
// things take, not what runs where nor how much of it):
//  - the longest processor time the window's thread spent between two events it began to
//    handle (one turn of its event loop): long work done on that thread shows there however
//    busy the machine is;
//  - the statements begun on the window's thread while a run was on its worker: the run's
//    database work belongs on the worker;
//  - at a phase of the run (a statement of it beginning on the worker), whether the window's
//    thread handled what was queued to it while the worker waited there: the window answers
//    while the run works, and a stop sent there reaches the run at that exact step;
//  - after a stop, how many virtual-machine steps the statements of the other threads still
//    ran: a stop reaches the running statement at once and only the run's clean-up follows.
// One watcher at a time; it lives on the window's thread.

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <set>

#include "vigia_sentencias.h"

// The most processor time the window's thread may spend in one turn of its event loop: a quarter
// of a second on an optimised build; a sanitizer's or an unoptimised build runs the program's own
// code several times slower, and the bound grows with it.
extern const qint64 kTurnoMaximoMs;
// What a stopped run may still execute after the stop: the statement running then is
// interrupted (SQLite looks at a stop every 1,000 steps), or a bounded step of the run ends (a
// block of rows read for a text file: some 200,000 steps), and only the run's clean-up follows;
// the rest of its work on the large years of the tests is millions of steps.
constexpr long long kPasosTrasDetencion = 250000;

class VigiaCorrida : public QObject, private ObservadorSentencias {
  public:
    // Starts watching.
    VigiaCorrida();
    ~VigiaCorrida() override;
    VigiaCorrida(const VigiaCorrida&) = delete;
    VigiaCorrida& operator=(const VigiaCorrida&) = delete;

    // The phase: when the `vez`-th statement whose text contains `texto`, on a file whose name
    // ends with `archivo` (any when empty), begins on a worker, `accion` runs on the window's
    // thread while the worker waits there. Without a phase named, the first statement a worker
    // begins is the phase.
    void Fase(const QString& texto, std::function<void()> accion = {}, int vez = 1,
              const QString& archivo = {});
    // The moment of a stop: called on the window's thread right after the stop's input was
    // handled.
    void MarcarDetencion();
    // Ends the watch.
    void Terminar();

    enum class EstadoFase {
        NoVista,       // no statement of the phase began on a worker
        Atendida,      // the window's thread ran the phase's action while the worker waited
        SinRespuesta,  // the worker waited and the window's thread never got to it
    };
    EstadoFase Estado() const { return estado_.load(); }
    // Whether a statement of the phase began on the window's thread.
    bool FaseEnVentana() const { return faseEnVentana_.load(); }
    // The longest processor time of the window's thread between two events, in milliseconds.
    qint64 MayorTurnoMs() const { return mayorTurnoNs_ / 1000000; }
    // The events the window's thread began to handle.
    long long Eventos() const { return eventos_; }
    // The statements begun on the window's thread while a run was on its worker.
    QStringList SentenciasVentana() const;
    // How many statements the other threads began.
    long long SentenciasHilos() const { return sentenciasHilos_.load(); }
    // The steps the statements of the other threads ran from the stop on (-1 without one).
    long long PasosTrasDetencion() const;

  private:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void Comienza(sqlite3_stmt* sentencia) override;
    void Termina(sqlite3_stmt* sentencia, long long pasos) override;
    void Turno();
    void Esperar(const std::function<void()>& accion);

    // The window's thread only.
    bool midiendo_ = false;
    qint64 ultimoNs_ = 0;
    qint64 mayorTurnoNs_ = 0;
    long long eventos_ = 0;

    mutable std::mutex m_;
    std::condition_variable cambio_;
    QString texto_;
    QString archivo_;
    std::function<void()> accion_;
    int vez_ = 1;
    int vistas_ = 0;
    bool cerrado_ = false;
    std::atomic<EstadoFase> estado_{EstadoFase::NoVista};
    std::atomic<bool> faseEnVentana_{false};
    std::atomic<long long> sentenciasHilos_{0};
    QStringList ventana_;
    bool marcada_ = false;
    long long pasos_ = 0;
    std::set<sqlite3_stmt*> trasDetencion_;
};

void PrintTo(VigiaCorrida::EstadoFase estado, std::ostream* os);

// A run that must leave the window answering: the phase was reached on a worker and the window
// handled what was queued to it there, no statement ran on the window's thread while the run was
// on its worker, and no turn of the window's thread took a quarter of a second of processor.
void ComprobarVentanaAtendida(const VigiaCorrida& vigia);
// A stopped run: the stop was marked and the other threads ran at most kPasosTrasDetencion
// steps after it.
void ComprobarDetencionInmediata(const VigiaCorrida& vigia);
