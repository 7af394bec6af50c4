#include "hilo_corrida.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <malloc.h>

#include <algorithm>
#include <condition_variable>
#include <thread>

#include "basedatos.h"
#include "corrida_larga.h"
#include "globales.h"
#include "reintento.h"
#include "rutas.h"
#include "turno_trabajo.h"
#include "validacion.h"

namespace {

// SQLite calls the handler every this many virtual-machine steps of a registered connection's
// statement: a stop asked meanwhile ends the statement there.
constexpr int kPasosEntreConsultas = 1000;

int DetenerSiPedida(void* detencion) {
    return static_cast<const DetencionCorrida*>(detencion)->Pedida() ? 1 : 0;
}

// Free memory the allocator keeps after a run above which it is given back to the system: a
// run's worker allocates from an arena of its own, which the window's thread does not reuse.
constexpr size_t kLibreParaDevolver = 32u << 20;

// A worker kept between runs: its thread (and the allocator's arena that thread uses) and its
// connection to the last run's year, whose page cache the next run of the same year finds warm.
struct Trabajador {
    std::thread hilo;
    std::mutex m;
    std::condition_variable cambio;
    std::function<void()> tarea;  // the next task, taken by the thread
    bool salir = false;
    // Used on the worker's thread only.
    std::shared_ptr<BaseDatos> ejercicio;
    QString ruta, clave, rutaTemporal;
    unsigned long generacion = 0;
};

// Changes whenever the open year, the scratch database or the password may have changed: a
// kept connection of an older generation is not used again.
std::atomic<unsigned long>& Generacion() {
    static std::atomic<unsigned long> g{1};
    return g;
}

// The workers of the process. A run takes an idle one (the last one used first) or starts one.
class Reserva {
  public:
    static Reserva& Una() {
        static Reserva r;
        return r;
    }
    ~Reserva() { Terminar(); }
    // Every worker ends; live runs are abandoned first, so that none waits for the window's
    // thread while it is waited for.
    void Terminar();
    Trabajador* Tomar() {
        const std::lock_guard<std::mutex> l(m_);
        if (!libres_.empty()) {
            Trabajador* t = libres_.back();
            libres_.pop_back();
            return t;
        }
        todos_.push_back(std::make_unique<Trabajador>());
        Trabajador* t = todos_.back().get();
        t->hilo = std::thread([t] { Bucle(t); });
        return t;
    }
    void Devolver(Trabajador* t) {
        const std::lock_guard<std::mutex> l(m_);
        libres_.push_back(t);
    }
    static void Enviar(Trabajador* t, std::function<void()> tarea) {
        {
            const std::lock_guard<std::mutex> l(t->m);
            t->tarea = std::move(tarea);
        }
        t->cambio.notify_all();
    }
    // Runs `f` on every idle worker's thread and waits for them.
    void EnLibres(const std::function<void(Trabajador&)>& f) {
        std::vector<Trabajador*> libres;
        {
            const std::lock_guard<std::mutex> l(m_);
            libres.swap(libres_);
        }
        for (Trabajador* t : libres) {
            std::mutex m;
            std::condition_variable hecho;
            bool listo = false;
            Enviar(t, [&] {
                f(*t);
                const std::lock_guard<std::mutex> l(m);
                listo = true;
                hecho.notify_all();
            });
            std::unique_lock<std::mutex> l(m);
            hecho.wait(l, [&] { return listo; });
        }
        const std::lock_guard<std::mutex> l(m_);
        libres_.insert(libres_.end(), libres.begin(), libres.end());
    }

  private:
    static void Bucle(Trabajador* t) {
        for (;;) {
            std::function<void()> tarea;
            {
                std::unique_lock<std::mutex> l(t->m);
                t->cambio.wait(l, [t] { return t->tarea || t->salir; });
                if (!t->tarea) break;
                tarea = std::move(t->tarea);
                t->tarea = nullptr;
            }
            tarea();
        }
        // The kept connection closes on the thread that used it.
        try {
            t->ejercicio.reset();
        } catch (...) {
        }
    }
    std::mutex m_;
    std::vector<std::unique_ptr<Trabajador>> todos_;
    std::vector<Trabajador*> libres_;
};

// What a run's worker knows of its run.
struct ContextoCorrida {
    std::exception_ptr error;  // what the run's task threw, once it has ended
    DetencionCorrida* detencion = nullptr;
    Trabajador* trabajador = nullptr;
    // The run's year as the window's thread read it when the run began.
    QString rutaEjercicio, clave, rutaTemporal;
    unsigned long generacion = 0;
    std::shared_ptr<BaseDatos> ejercicio;
    std::unique_ptr<ConexionInterrumpible> ejercicioInterrumpible;
    // The window's thread no longer waits for the run (the program ends): whatever the worker
    // would ask of it is not asked.
    std::mutex m;
    std::condition_variable cambio;
    bool abandonada = false;
    // The process ends (exit, from wherever the window's thread was: a message the worker
    // waits for may never return): the worker stops waiting for that thread at all.
    bool sinVentana = false;
    bool terminada = false;  // the run's task has ended on the worker
};

// Whether a connection a run used can serve the next one: nothing left open or attached.
bool Reutilizable(BaseDatos& db) {
    try {
        return !db.EnTransaccion() &&
               db.Valor(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name "
                                       "NOT IN ('main', 'temp', 'temporal')"))
                       .toLongLong() == 0;
    } catch (...) {
        return false;
    }
}

thread_local ContextoCorrida* tContexto = nullptr;

int& Corridas() {
    static int n = 0;
    return n;
}

// The runs whose task has not ended yet, for the program's end.
struct Vivas {
    std::mutex m;
    std::vector<ContextoCorrida*> lista;
};
Vivas& CorridasVivas() {
    // Never destroyed: a worker may leave the list while the program ends.
    static auto* v = new Vivas;
    return *v;
}

void Abandonar(ContextoCorrida& c) {
    c.detencion->Pedir();
    const std::lock_guard<std::mutex> l(c.m);
    c.abandonada = true;
    c.sinVentana = true;
    c.cambio.notify_all();
}

void Reserva::Terminar() {
    {
        Vivas& v = CorridasVivas();
        const std::lock_guard<std::mutex> l(v.m);
        for (ContextoCorrida* c : v.lista) Abandonar(*c);
    }
    std::vector<Trabajador*> todos;
    {
        const std::lock_guard<std::mutex> l(m_);
        for (auto& t : todos_) todos.push_back(t.get());
    }
    for (Trabajador* t : todos) {
        {
            const std::lock_guard<std::mutex> l(t->m);
            t->salir = true;
        }
        t->cambio.notify_all();
        if (t->hilo.joinable() && t->hilo.get_id() != std::this_thread::get_id()) t->hilo.join();
    }
}

std::atomic<bool> gRechazarCorridas{false};

std::function<void(bool)>& GanchoSinRetorno() {
    static std::function<void(bool)> g;
    return g;
}

// True for the errors a stop produces: an interrupted statement.
bool EsInterrupcion(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const SQLite::Exception& x) {
        return x.getErrorCode() == SQLITE_INTERRUPT;
    } catch (const ErrorOperacion& x) {
        return (x.numero & 0xFF) == SQLITE_INTERRUPT;
    } catch (const CorridaDetenida&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// ---- DetencionCorrida

void DetencionCorrida::Pedir() {
    const std::lock_guard<std::mutex> l(m_);
    if (sinRetorno_) {
        diferida_ = true;
        return;
    }
    Detener();
}

bool DetencionCorrida::Diferida() const {
    const std::lock_guard<std::mutex> l(m_);
    return diferida_;
}

void DetencionCorrida::Detener() {
    pedida_.store(true, std::memory_order_release);
    for (sqlite3* c : conexiones_) sqlite3_interrupt(c);
}

void DetencionCorrida::Reiniciar() {
    const std::lock_guard<std::mutex> l(m_);
    pedida_.store(false, std::memory_order_release);
    sinRetorno_ = false;
    diferida_ = false;
}

bool DetencionCorrida::EntrarSinRetorno() {
    const std::lock_guard<std::mutex> l(m_);
    if (pedida_.load(std::memory_order_acquire)) return false;
    sinRetorno_ = true;
    return true;
}

void DetencionCorrida::SalirSinRetorno() {
    const std::lock_guard<std::mutex> l(m_);
    if (!sinRetorno_) return;
    sinRetorno_ = false;
    if (std::exchange(diferida_, false)) Detener();
}

void DetencionCorrida::TerminarSinRetorno() {
    const std::lock_guard<std::mutex> l(m_);
    sinRetorno_ = false;
    diferida_ = false;
}

void DetencionCorrida::Agregar(sqlite3* c) {
    const std::lock_guard<std::mutex> l(m_);
    conexiones_.push_back(c);
    sqlite3_progress_handler(c, kPasosEntreConsultas, DetenerSiPedida, this);
}

void DetencionCorrida::Quitar(sqlite3* c) {
    const std::lock_guard<std::mutex> l(m_);
    conexiones_.erase(std::remove(conexiones_.begin(), conexiones_.end(), c), conexiones_.end());
    sqlite3_progress_handler(c, 0, nullptr, nullptr);
}

ConexionInterrumpible::ConexionInterrumpible(DetencionCorrida* detencion, BaseDatos& db)
    : detencion_(detencion), conexion_(db.Sql().getHandle()) {
    if (detencion_) detencion_->Agregar(conexion_);
}

ConexionInterrumpible::~ConexionInterrumpible() {
    if (detencion_) detencion_->Quitar(conexion_);
}

// ---- Threads

bool EnHiloVentanas() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

namespace {
// The stop lent by the window's run being handed over (the window's thread only).
DetencionCorrida* gEntrega = nullptr;
}  // namespace

EntregaCorrida::EntregaCorrida(DetencionCorrida& detencion) : anterior_(gEntrega) {
    if (EnHiloVentanas()) gEntrega = &detencion;
}

EntregaCorrida::~EntregaCorrida() {
    if (EnHiloVentanas()) gEntrega = anterior_;
}

void CorrerEnEntrega(const std::function<void()>& paso) {
    if (!gEntrega || !EnHiloVentanas()) {
        paso();
        return;
    }
    DetencionCorrida& detencion = *gEntrega;
    CorrerEnHilo(detencion, paso);
    // A stop asked while the step ran is the run's: nothing is handed over.
    if (detencion.Pedida()) throw CorridaDetenida();
}

DetencionCorrida* DetencionEntrega() {
    return EnHiloVentanas() ? gEntrega : nullptr;
}

DetencionCorrida* DetencionActual() {
    return tContexto ? tContexto->detencion : nullptr;
}

bool DetencionPedida() {
    const DetencionCorrida* d = DetencionActual();
    return d && d->Pedida();
}

int CorridasEnHilo() {
    return Corridas();
}

int CorridasTrabajando() {
    Vivas& v = CorridasVivas();
    const std::lock_guard<std::mutex> l(v.m);
    return static_cast<int>(v.lista.size());
}

void DetenerCorridas() {
    Vivas& v = CorridasVivas();
    const std::lock_guard<std::mutex> l(v.m);
    for (ContextoCorrida* c : v.lista) c->detencion->Pedir();
}

void RechazarCorridas(bool rechazar) {
    gRechazarCorridas.store(rechazar);
}

void AbandonarCorridas() {
    Reserva::Una().Terminar();
}

std::shared_ptr<BaseDatos> ConexionEjercicioCorrida() {
    ContextoCorrida* c = tContexto;
    if (!c || c->rutaEjercicio.isEmpty()) return nullptr;
    if (!c->ejercicio) {
        Trabajador* t = c->trabajador;
        if (t && t->ejercicio && t->generacion == c->generacion && t->ruta == c->rutaEjercicio &&
            t->clave == c->clave && t->rutaTemporal == c->rutaTemporal) {
            c->ejercicio = t->ejercicio;
            // The window's connection may have made or dropped work tables since.
            c->ejercicio->OlvidarCatalogo();
        } else {
            if (t) t->ejercicio.reset();
            // Another workstation may hold the year (its compaction, its restore, a large
            // save): the open and its first statements wait under the retry rule like any
            // step, and a Cancel ends the run (its window shows nothing more for it).
            EsperarOcupado([&] {
                c->ejercicio = AbrirBaseEmpresa(c->rutaEjercicio, c->clave, c->rutaTemporal);
            });
            if (t) {
                t->ejercicio = c->ejercicio;
                t->ruta = c->rutaEjercicio;
                t->clave = c->clave;
                t->rutaTemporal = c->rutaTemporal;
                t->generacion = c->generacion;
            }
        }
        c->ejercicioInterrumpible =
            std::make_unique<ConexionInterrumpible>(c->detencion, *c->ejercicio);
    }
    return c->ejercicio;
}

unsigned long GeneracionConexionesCorridas() {
    return Generacion().load();
}

namespace {
std::mutex gMutexSoltar;
std::vector<std::function<void()>>& AlSoltar() {
    static std::vector<std::function<void()>> v;
    return v;
}
}  // namespace

void AlSoltarConexionesCorridas(std::function<void()> soltar) {
    const std::lock_guard<std::mutex> l(gMutexSoltar);
    AlSoltar().push_back(std::move(soltar));
}

void SoltarConexionesCorridas() {
    Generacion().fetch_add(1);
    {
        const std::lock_guard<std::mutex> l(gMutexSoltar);
        for (const auto& f : AlSoltar()) f();
    }
    Reserva::Una().EnLibres([](Trabajador& t) {
        try {
            t.ejercicio.reset();
        } catch (...) {
        }
    });
}

void EnVentana(const std::function<void()>& f) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || EnHiloVentanas()) {
        f();
        return;
    }
    // The function runs in the window thread's event loop; the worker waits for it, or for the
    // window's thread giving the run up.
    struct Pedido {
        std::mutex m;
        std::condition_variable hecho;
        bool enCurso = false;
        bool listo = false;
        bool abandonado = false;  // the worker no longer waits: `f` must not run
        std::exception_ptr error;
    };
    auto p = std::make_shared<Pedido>();
    ContextoCorrida* c = tContexto;
    QMetaObject::invokeMethod(
        app,
        [p, &f] {
            {
                const std::lock_guard<std::mutex> l(p->m);
                if (p->abandonado) return;
                p->enCurso = true;
            }
            std::exception_ptr error;
            try {
                f();
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard<std::mutex> l(p->m);
            p->error = error;
            p->listo = true;
            p->hecho.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> l(p->m);
    for (;;) {
        if (p->hecho.wait_for(l, std::chrono::milliseconds(50), [&] { return p->listo; })) break;
        if (!c) continue;
        bool abandonada = false;
        bool sinVentana = false;
        {
            const std::lock_guard<std::mutex> lc(c->m);
            abandonada = c->abandonada;
            sinVentana = c->sinVentana;
        }
        // A call the window's thread has begun ends there, unless that thread is ending the
        // process from inside it (a message on screen when the display goes away).
        if (sinVentana || (abandonada && !p->enCurso)) {
            p->abandonado = true;
            throw CorridaDetenida();
        }
    }
    if (p->error) std::rethrow_exception(p->error);
}

void AvisarVentana(std::function<void()> f) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || EnHiloVentanas()) {
        f();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

bool PuntoSinRetorno() {
    // A close of the main window that came meanwhile (the program's end) is a stop asked before
    // the point: it is handled before the run crosses it.
    if (EnHiloVentanas()) {
        {
            const RetencionEntrada retencion;
            if (const auto& gancho = GanchoSinRetorno()) gancho(false);
            AtenderEventos();
        }
        CerrarVentanasRetenidas();
    } else {
        // Every key and click that reached the window before this point is handled now, so that
        // a stop the user asked for is seen below; nothing else is (a window opened now would
        // keep the run waiting here).
        EnVentana([] {
            const NivelEventos nivel;
            {
                const RetencionEntrada retencion;
                if (const auto& gancho = GanchoSinRetorno()) gancho(false);
                QCoreApplication::processEvents();
            }
            CerrarVentanasRetenidas();
        });
    }
    DetencionCorrida* d = DetencionActual();
    const bool sigue = d ? d->EntrarSinRetorno() : !DetencionPedida();
    if (sigue) {
        if (const auto& gancho = GanchoSinRetorno()) gancho(true);
    }
    return sigue;
}

void FinSinRetorno() {
    if (DetencionCorrida* d = DetencionActual()) d->SalirSinRetorno();
}

void FijarGanchoPuntoSinRetorno(std::function<void(bool cruzado)> gancho) {
    GanchoSinRetorno() = std::move(gancho);
}

void CorrerEnHilo(DetencionCorrida& detencion, const std::function<void()>& trabajo,
                  const std::shared_ptr<BaseDatos>& base) {
    QCoreApplication* app = QCoreApplication::instance();
    if (tContexto || !app || !EnHiloVentanas()) {
        trabajo();
        return;
    }
    if (gRechazarCorridas.load()) throw CorridaDetenida();
    CerrarLecturasAgrupadas();
    if (const QString abierto = AbiertoEnConexiones(); !abierto.isEmpty())
        AvisarFallaProgramacion(
            QStringLiteral("Se comenzó una corrida en otro hilo con %1 abierta").arg(abierto));
    auto contexto = std::make_shared<ContextoCorrida>();
    contexto->detencion = &detencion;
    contexto->generacion = Generacion().load();
    if (const std::shared_ptr<BaseDatos>& ejercicio = base ? base : gDbEjercicio) {
        contexto->rutaEjercicio = ejercicio->Ruta();
        contexto->clave = gClaveBase;
        contexto->rutaTemporal = gRutaTemporal;
    }
    struct Fin {
        bool listo = false;  // read and written on the window's thread only
        QPointer<QEventLoop> bucle;
    };
    auto fin = std::make_shared<Fin>();
    QEventLoop bucle;
    fin->bucle = &bucle;
    Trabajador* trabajador = Reserva::Una().Tomar();
    contexto->trabajador = trabajador;
    ++Corridas();
    {
        Vivas& v = CorridasVivas();
        const std::lock_guard<std::mutex> l(v.m);
        v.lista.push_back(contexto.get());
    }
    Reserva::Enviar(trabajador, [&trabajo, contexto, fin, app] {
        tContexto = contexto.get();
        std::exception_ptr error;
        try {
            trabajo();
        } catch (...) {
            error = std::current_exception();
        }
        // The year's connection stays with the worker for the next run when the run left
        // nothing open on it; it closes on this thread otherwise.
        try {
            contexto->ejercicioInterrumpible.reset();
            if (contexto->ejercicio && !Reutilizable(*contexto->ejercicio))
                contexto->trabajador->ejercicio.reset();
            contexto->ejercicio.reset();
        } catch (...) {
        }
        tContexto = nullptr;
        // A write past the point of no return ends with the run.
        contexto->detencion->TerminarSinRetorno();
        // What the run freed goes back to the system rather than staying in this thread's
        // arena.
        if (mallinfo2().fordblks > kLibreParaDevolver) malloc_trim(0);
        {
            Vivas& v = CorridasVivas();
            const std::lock_guard<std::mutex> l(v.m);
            v.lista.erase(std::remove(v.lista.begin(), v.lista.end(), contexto.get()),
                          v.lista.end());
        }
        QMetaObject::invokeMethod(
            app,
            [fin] {
                fin->listo = true;
                if (fin->bucle) fin->bucle->quit();
            },
            Qt::QueuedConnection);
        const std::lock_guard<std::mutex> l(contexto->m);
        contexto->error = error;
        contexto->terminada = true;
        contexto->cambio.notify_all();
    });
    {
        // What the user starts meanwhile runs inside this wait, like inside a message's.
        const NivelEventos nivel;
        if (!fin->listo) bucle.exec();
        if (!fin->listo) {
            // The loop was ended from outside (the program ends): the run stops and is waited
            // for, without asking this thread for anything more.
            detencion.Pedir();
            const std::lock_guard<std::mutex> l(contexto->m);
            contexto->abandonada = true;
        }
    }
    {
        // The task refers to `trabajo`: it has ended before this returns.
        std::unique_lock<std::mutex> l(contexto->m);
        contexto->cambio.wait(l, [&] { return contexto->terminada; });
    }
    Reserva::Una().Devolver(trabajador);
    --Corridas();
    // What the run did, also when the loop was ended from outside: a run that went through its
    // write says so.
    const std::exception_ptr error = contexto->error;
    if (!error) return;
    if (detencion.Pedida() && EsInterrupcion(error)) throw CorridaDetenida();
    std::rethrow_exception(error);
}
