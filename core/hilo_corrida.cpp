#include "hilo_corrida.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <thread>

#include "basedatos.h"
#include "globales.h"
#include "reintento.h"
#include "rutas.h"
#include "turno_trabajo.h"

namespace {

// SQLite calls the handler every this many virtual-machine steps of a registered connection's
// statement: a stop asked meanwhile ends the statement there.
constexpr int kPasosEntreConsultas = 1000;

int DetenerSiPedida(void* detencion) {
    return static_cast<const DetencionCorrida*>(detencion)->Pedida() ? 1 : 0;
}

// What a run's worker knows of its run.
struct ContextoCorrida {
    DetencionCorrida* detencion = nullptr;
    // The open year as the window's connection has it, read on the window's thread.
    QString rutaEjercicio, clave, rutaTemporal;
    std::shared_ptr<BaseDatos> ejercicio;
    std::unique_ptr<ConexionInterrumpible> ejercicioInterrumpible;
    // The window's thread no longer waits for the run (the program ends): whatever the worker
    // would ask of it is not asked.
    std::mutex m;
    std::condition_variable cambio;
    bool abandonada = false;
};

thread_local ContextoCorrida* tContexto = nullptr;

int& Corridas() {
    static int n = 0;
    return n;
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
    pedida_.store(true, std::memory_order_release);
    for (sqlite3* c : conexiones_) sqlite3_interrupt(c);
}

void DetencionCorrida::Reiniciar() {
    pedida_.store(false, std::memory_order_release);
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

std::shared_ptr<BaseDatos> ConexionEjercicioCorrida() {
    ContextoCorrida* c = tContexto;
    if (!c || c->rutaEjercicio.isEmpty()) return nullptr;
    if (!c->ejercicio) {
        c->ejercicio = AbrirBaseEmpresa(c->rutaEjercicio, c->clave, c->rutaTemporal);
        c->ejercicioInterrumpible =
            std::make_unique<ConexionInterrumpible>(c->detencion, *c->ejercicio);
    }
    return c->ejercicio;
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
        if (!c || p->enCurso) continue;
        bool abandonada = false;
        {
            const std::lock_guard<std::mutex> lc(c->m);
            abandonada = c->abandonada;
        }
        if (abandonada) {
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
    if (EnHiloVentanas()) {
        AtenderEventos();
    } else {
        // Every key and click that reached the window before this point is handled now, so that
        // a stop the user asked for is seen below.
        EnVentana([] {
            const NivelEventos nivel;
            QCoreApplication::processEvents();
        });
    }
    return !DetencionPedida();
}

void CorrerEnHilo(DetencionCorrida& detencion, const std::function<void()>& trabajo,
                  const std::shared_ptr<BaseDatos>& base) {
    QCoreApplication* app = QCoreApplication::instance();
    if (tContexto || !app || !EnHiloVentanas()) {
        trabajo();
        return;
    }
    CerrarLecturasAgrupadas();
    if (const QString abierto = AbiertoEnConexiones(); !abierto.isEmpty())
        AvisarFallaProgramacion(
            QStringLiteral("Se comenzó una corrida en otro hilo con %1 abierta").arg(abierto));
    auto contexto = std::make_shared<ContextoCorrida>();
    contexto->detencion = &detencion;
    if (const std::shared_ptr<BaseDatos>& ejercicio = base ? base : gDbEjercicio) {
        contexto->rutaEjercicio = ejercicio->Ruta();
        contexto->clave = gClaveBase;
        contexto->rutaTemporal = gRutaTemporal;
    }
    struct Fin {
        bool listo = false;  // read and written on the window's thread only
        std::exception_ptr error;
        QPointer<QEventLoop> bucle;
    };
    auto fin = std::make_shared<Fin>();
    QEventLoop bucle;
    fin->bucle = &bucle;
    ++Corridas();
    std::thread hilo([&trabajo, contexto, fin, app] {
        tContexto = contexto.get();
        std::exception_ptr error;
        try {
            trabajo();
        } catch (...) {
            error = std::current_exception();
        }
        // The run's connections close on the thread that used them.
        try {
            contexto->ejercicioInterrumpible.reset();
            contexto->ejercicio.reset();
        } catch (...) {
        }
        tContexto = nullptr;
        QMetaObject::invokeMethod(
            app,
            [fin, error] {
                fin->error = error;
                fin->listo = true;
                if (fin->bucle) fin->bucle->quit();
            },
            Qt::QueuedConnection);
    });
    {
        // What the user starts meanwhile runs inside this wait, like inside a message's.
        const NivelEventos nivel;
        while (!fin->listo) {
            bucle.exec();
            if (fin->listo) break;
            // The loop was ended from outside (the program ends): the run stops and is waited
            // for, without asking this thread for anything more.
            detencion.Pedir();
            {
                const std::lock_guard<std::mutex> l(contexto->m);
                contexto->abandonada = true;
            }
            break;
        }
    }
    hilo.join();
    --Corridas();
    if (!fin->listo) throw CorridaDetenida();
    if (!fin->error) return;
    if (detencion.Pedida() && EsInterrupcion(fin->error)) throw CorridaDetenida();
    std::rethrow_exception(fin->error);
}
