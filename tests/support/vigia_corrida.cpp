/*
 * Watches a run from two sides. As an event filter it measures the processor time the window's
 * thread spends from one event to the next; as the statement observer it sees statements begin and
 * end on the window's thread and on the workers. Fase chooses a statement at which Comienza holds
 * the worker until the window's thread has carried out an action, and MarcarDetencion starts the
 * count of steps made by statements begun after it. m_ guards what the workers share with the
 * window's thread, while the turn figures are kept by the latter alone.
 */
#include "vigia_corrida.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <time.h>

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>

#include "hilo_corrida.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__OPTIMIZE__)
// Instrumented or unoptimised builds run slower, so the limit is 2000 ms there instead of 250.
const qint64 kTurnoMaximoMs = 250 * 8;
#else
const qint64 kTurnoMaximoMs = 250;
#endif

namespace {

// Only a window's thread that stopped answering keeps a worker waiting at the phase this long;
// it guards the test against hanging and measures nothing.
constexpr std::chrono::seconds kEsperaMaximaVentana{120};

// Processor time of the calling thread, so time spent asleep or waiting does not count. Values
// from different threads cannot be compared.
qint64 ProcesadorDelHiloNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

VigiaCorrida::VigiaCorrida() {
    QCoreApplication::instance()->installEventFilter(this);
    midiendo_ = true;
    ultimoNs_ = ProcesadorDelHiloNs();
    // Registered last, since a worker may report a statement as soon as the observer is set.
    FijarObservadorSentencias(this);
}

VigiaCorrida::~VigiaCorrida() {
    {
        const std::lock_guard<std::mutex> l(m_);
        // Set under the lock and announced before Terminar, so that a worker waiting in Esperar
        // goes on instead of sitting out its time limit.
        cerrado_ = true;
    }
    cambio_.notify_all();
    Terminar();
}

void VigiaCorrida::Fase(const QString& texto, std::function<void()> accion, int vez,
                        const QString& archivo) {
    const std::lock_guard<std::mutex> l(m_);
    texto_ = texto;
    accion_ = std::move(accion);
    vez_ = vez;
    archivo_ = archivo;
    // Only the count starts again. estado_ is left alone, and Comienza stops at a phase only while
    // it is NoVista.
    vistas_ = 0;
}

void VigiaCorrida::MarcarDetencion() {
    const std::lock_guard<std::mutex> l(m_);
    marcada_ = true;
    pasos_ = 0;
    // Statements already running are forgotten, so their steps are not charged to the time after
    // the stop.
    trasDetencion_.clear();
}

void VigiaCorrida::Terminar() {
    if (!midiendo_) return;
    Turno();
    // The closing Turno measures the last stretch but is no event, so its count is taken back.
    --eventos_;
    midiendo_ = false;
    QCoreApplication::instance()->removeEventFilter(this);
    FijarObservadorSentencias(nullptr);
}

QStringList VigiaCorrida::SentenciasVentana() const {
    const std::lock_guard<std::mutex> l(m_);
    return ventana_;
}

long long VigiaCorrida::PasosTrasDetencion() const {
    const std::lock_guard<std::mutex> l(m_);
    // -1 tells "no stop was marked" apart from a stop followed by 0 steps.
    return marcada_ ? pasos_ : -1;
}

bool VigiaCorrida::eventFilter(QObject*, QEvent*) {
    // ultimoNs_ comes from the processor clock of this object's thread, so a reading from another
    // thread would spoil the difference.
    if (midiendo_ && QThread::currentThread() == thread()) Turno();
    return false;
}

void VigiaCorrida::Turno() {
    const qint64 ahora = ProcesadorDelHiloNs();
    mayorTurnoNs_ = std::max(mayorTurnoNs_, ahora - ultimoNs_);
    ultimoNs_ = ahora;
    ++eventos_;
}

void VigiaCorrida::Comienza(sqlite3_stmt* sentencia) {
    const char* sql = sqlite3_sql(sentencia);
    const QString texto = sql ? QString::fromUtf8(sql) : QString();
    bool esFase = false;
    std::function<void()> accion;
    {
        // The lock is confined to this block because Esperar takes m_ itself, and the mutex is not
        // recursive. That is why the action is copied out.
        const std::lock_guard<std::mutex> l(m_);
        if (texto.contains(texto_, Qt::CaseInsensitive)) {
            const char* archivo = sqlite3_db_filename(sqlite3_db_handle(sentencia), "main");
            esFase = archivo_.isEmpty() || (archivo && QString::fromUtf8(archivo).endsWith(
                                                           archivo_, Qt::CaseInsensitive));
        }
        if (EnHiloVentanas()) {
            if (esFase) faseEnVentana_ = true;
            // The first 20 are enough to explain a failure; statements outside a run are not
            // noted.
            if (CorridasEnHilo() > 0 && ventana_.size() < 20) ventana_ << texto;
            return;
        }
        ++sentenciasHilos_;
        // The order matters: vistas_ grows only for matching statements on a worker while no phase
        // has been met. With vez_ at 3, the third match is the one held.
        esFase = esFase && estado_ == EstadoFase::NoVista && ++vistas_ == vez_;
        if (esFase) accion = accion_;
    }
    if (esFase) Esperar(accion);
    // Checked after the wait, so when the action itself marks the stop, the statement held here is
    // counted too.
    const std::lock_guard<std::mutex> l(m_);
    if (marcada_) trasDetencion_.insert(sentencia);
}

// Queues the action for this object's thread and blocks the worker until it has run. The flag is
// shared because the queued call may run after a timed-out wait has left this function.
void VigiaCorrida::Esperar(const std::function<void()>& accion) {
    auto hecho = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        this,
        [this, accion, hecho] {
            // Runs without m_ held, so the action may call methods that lock it, such as
            // MarcarDetencion.
            if (accion) accion();
            const std::lock_guard<std::mutex> l(m_);
            *hecho = true;
            cambio_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> l(m_);
    // The destructor wakes this wait too, so only *hecho decides that the window answered. An
    // action finished before the wait begins is seen at once by the condition.
    const bool atendida =
        cambio_.wait_for(l, kEsperaMaximaVentana, [&] { return *hecho || cerrado_; }) && *hecho;
    estado_ = atendida ? EstadoFase::Atendida : EstadoFase::SinRespuesta;
}

void VigiaCorrida::Termina(sqlite3_stmt* sentencia, long long pasos) {
    if (EnHiloVentanas()) return;
    const std::lock_guard<std::mutex> l(m_);
    // erase gives 0 for a statement begun before the mark, and its steps are left out.
    if (trasDetencion_.erase(sentencia) > 0) pasos_ += pasos;
}

void PrintTo(VigiaCorrida::EstadoFase estado, std::ostream* os) {
    switch (estado) {
        case VigiaCorrida::EstadoFase::NoVista:
            *os << "fase no vista en un hilo de corrida";
            return;
        case VigiaCorrida::EstadoFase::Atendida:
            *os << "atendida";
            return;
        case VigiaCorrida::EstadoFase::SinRespuesta:
            *os << "la ventana no respondió";
            return;
    }
}

void ComprobarVentanaAtendida(const VigiaCorrida& vigia) {
    EXPECT_EQ(vigia.Estado(), VigiaCorrida::EstadoFase::Atendida)
        << "la ventana no atendió mientras la corrida trabajaba en su hilo"
        << (vigia.FaseEnVentana() ? " (la fase corrió en el hilo de la ventana)" : "");
    EXPECT_TRUE(vigia.SentenciasVentana().isEmpty())
        << "sentencias en el hilo de la ventana durante la corrida: "
        << vigia.SentenciasVentana().join(" | ").toStdString();
    EXPECT_LT(vigia.MayorTurnoMs(), kTurnoMaximoMs)
        << "procesador de un turno de la ventana, en " << vigia.Eventos() << " eventos";
}

void ComprobarDetencionInmediata(const VigiaCorrida& vigia) {
    const long long pasos = vigia.PasosTrasDetencion();
    // Needed beside the upper limit, which the -1 of a run without a marked stop would pass.
    EXPECT_GE(pasos, 0) << "no se detuvo";
    EXPECT_LE(pasos, kPasosTrasDetencion) << "pasos de la corrida después de la detención";
}
