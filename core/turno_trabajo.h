#pragma once
// Long runs and the event loop.
//
// A long run (a report, a control, a listing) lets pending events run now and then so that its
// window repaints, its cancel button is seen and the user can go on working in other windows.
// It does so only with nothing held open on any connection (AtenderEventos checks it): whatever
// another window saves meanwhile is its own transaction, committed when that window says so.
//
// The shared work tables of the scratch database (Informe, Informe2, Informe3, Tasas) belong to
// one run at a time. A run takes them with a TurnoTablasTrabajo before it writes them; a second
// run - begun from another window while the first lets events run - is refused with a message
// naming the run in progress. A run that does not take the turn is refused at the re-creation
// of a shared table (CrearTablaTrabajo) while another run holds it.

#include <QString>
#include <functional>

// Lets pending events run. With a transaction or a read open on a connection of this thread
// that is a programming fault: it is reported and the events wait for the next call (false).
// On a long run's worker (hilo_corrida.h) it lets nothing run there: the window's thread
// handles its own events; only the hook below runs, on the window's thread.
bool AtenderEventos();
// Called each time AtenderEventos lets events run, before they run: tests stop a run at a
// chosen poll by posting input there. Empty to remove it.
void FijarGanchoEventos(std::function<void()> gancho);
// How deep the event loops run inside one another: AtenderEventos and every message box add
// one while they run (what runs there runs inside another routine's wait).
int NivelAtencionEventos();
class NivelEventos {
  public:
    NivelEventos();
    ~NivelEventos();
    NivelEventos(const NivelEventos&) = delete;
    NivelEventos& operator=(const NivelEventos&) = delete;
};

// "Hay otro <corrida> en proceso. Espere a que termine."
QString MensajeTurnoOcupado(const QString& corrida);

class TurnoTablasTrabajo {
  public:
    // Takes the shared work tables for the run described by `corrida` ("libro de I.V.A.",
    // "informe (Mayor)"). When a run holds them its message is shown (unless `avisar` is
    // false) and Tomado() is false.
    explicit TurnoTablasTrabajo(const QString& corrida, bool avisar = true);
    ~TurnoTablasTrabajo();
    TurnoTablasTrabajo(const TurnoTablasTrabajo&) = delete;
    TurnoTablasTrabajo& operator=(const TurnoTablasTrabajo&) = delete;

    bool Tomado() const { return tomado_; }
    explicit operator bool() const { return tomado_; }

    // The run that holds the tables, when the caller is not that run (it runs inside one of
    // its polls or messages); empty otherwise.
    static QString Ocupante();
    // Whether `tabla` is one of the shared work tables.
    static bool EsCompartida(const QString& tabla);

  private:
    bool tomado_ = false;
};
