#include "finprograma.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include "corrida_larga.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "integridad.h"
#include "mensajes.h"
#include "turno_trabajo.h"

namespace {
std::function<void(int)>& Manejador() {
    static std::function<void(int)> m;
    return m;
}

// An end that waits for the runs: input is held and no run begins until it goes on.
struct FinPendiente {
    std::function<void()> continuar;
    std::unique_ptr<RetencionEntrada> retencion;
    QPointer<QTimer> reloj;
};

std::unique_ptr<FinPendiente>& Pendiente() {
    static std::unique_ptr<FinPendiente> p;
    return p;
}

// A run on a worker, a run's window that has begun one (its worker may start in a moment), or
// the check of a large year.
bool CorridasTrabajandoAhora() {
    return CorridasTrabajando() > 0 || CorridaLarga::EnCurso() > 0 || ComprobacionDiferidaEnCurso();
}

// Something the end must wait for: a run's window waits for its worker (CorrerEnHilo), or a
// routine lets events run (AtenderEventos, a message) and goes on once they have.
bool EsperaAlgo() {
    return CorridasEnHilo() > 0 || CorridaLarga::EnCurso() > 0 || NivelAtencionEventos() > 0;
}

// The end goes on once no run works, every run's window has had its run back (CorrerEnHilo has
// returned: it said how the run ended) and no message of theirs waits; the check of a large
// year stops.
void Revisar() {
    std::unique_ptr<FinPendiente>& p = Pendiente();
    if (!p || EsperaAlgo() || CorridasTrabajando() > 0) return;
    // A check a load began meanwhile (a restored year's) is not waited for.
    CancelarComprobacionDiferida();
    const std::unique_ptr<FinPendiente> fin = std::move(p);
    if (fin->reloj) fin->reloj->deleteLater();
    RechazarCorridas(false);
    fin->retencion.reset();
    fin->continuar();
}
}  // namespace

bool PrepararFinPrograma(std::function<void()> continuar, bool preguntar) {
    if (!EnHiloVentanas()) return true;
    if (Pendiente()) {
        // An end the program must make takes the place of one the user asked for.
        if (!preguntar) Pendiente()->continuar = std::move(continuar);
        return false;
    }
    const bool trabajando = CorridasTrabajandoAhora();
    if (!trabajando && !EsperaAlgo()) return true;
    if (trabajando && preguntar &&
        MsgBox(Mensaje{kTextoProcesoEnCurso, Icono::Pregunta, Botones::SiNo, Respuesta::No,
                       kTituloSalir}) != Respuesta::Si)
        return false;
    // The answer may have taken a while: an end asked meanwhile goes first.
    if (Pendiente()) return false;
    auto fin = std::make_unique<FinPendiente>();
    fin->continuar = std::move(continuar);
    RechazarCorridas(true);
    CancelarComprobacionDiferida();
    // Each run as its window stops it (past its point of no return it writes on), and any run
    // still on a worker after its write.
    CorridaLarga::DetenerTodas();
    DetenerCorridas();
    fin->retencion = std::make_unique<RetencionEntrada>();
    if (frmAAAPrincipal* v = VentanaPrincipalSiExiste()) v->FijarEstado(kTextoCerrando);
    auto* reloj = new QTimer(QCoreApplication::instance());
    reloj->setInterval(20);
    QObject::connect(reloj, &QTimer::timeout, reloj, &Revisar);
    reloj->start();
    fin->reloj = reloj;
    Pendiente() = std::move(fin);
    return false;
}

bool FinProgramaPendiente() {
    return Pendiente() != nullptr;
}

void TerminarPrograma(int codigo) {
    if (!PrepararFinPrograma([codigo] { TerminarPrograma(codigo); }, false)) return;
    if (Manejador()) {
        Manejador()(codigo);
        return;
    }
    // Nothing is left on a worker: a run the end could not wait for stops, and no worker waits
    // for this thread while it is waited for.
    AbandonarCorridas();
    gDbEjercicio.reset();
    gDbRutas.reset();
    gDbTemporal.reset();
    std::exit(codigo);
}

void InstalarFinPrograma(std::function<void(int)> manejador) { Manejador() = std::move(manejador); }
