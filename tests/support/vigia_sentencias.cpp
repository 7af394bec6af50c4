#include "vigia_sentencias.h"

#include <sqlite3.h>

#include <mutex>
#include <shared_mutex>

namespace {

std::mutex gMutex;
VigiaSentencias* gVigia = nullptr;
// The observer is called under a shared hold: it is not removed while a call runs.
std::shared_mutex gMutexObservador;
ObservadorSentencias* gObservador = nullptr;
// Whether a watcher or an observer is there: without one a statement costs one load.
std::atomic<int> gActivos{0};

}  // namespace

struct VigiaSentenciasTraza {
    static void Comienza(sqlite3_stmt* st, const char* texto) {
        // A trigger's statements report the statement that fired them again.
        if (texto && texto[0] == '-' && texto[1] == '-') return;
        std::function<void()> accion;
        {
            const std::lock_guard<std::mutex> l(gMutex);
            if (VigiaSentencias* v = gVigia; v && Coincide(*v, st)) {
                ++v->vistas_;
                accion = v->alComenzar_;
            }
        }
        if (accion) accion();
        const std::shared_lock<std::shared_mutex> l(gMutexObservador);
        if (gObservador) gObservador->Comienza(st);
    }

    static bool Coincide(const VigiaSentencias& v, sqlite3_stmt* st) {
        const char* sql = sqlite3_sql(st);
        if (!sql || !QString::fromUtf8(sql).contains(v.texto_, Qt::CaseInsensitive)) return false;
        if (v.archivo_.isEmpty()) return true;
        const char* archivo = sqlite3_db_filename(sqlite3_db_handle(st), "main");
        return archivo && QString::fromUtf8(archivo).endsWith(v.archivo_, Qt::CaseInsensitive);
    }

    static int Traza(unsigned tipo, void*, void* p, void* x) {
        auto* st = static_cast<sqlite3_stmt*>(p);
        if (tipo == SQLITE_TRACE_PROFILE) {
            // The count restarts at every end, so that it is the steps of one execution.
            const long long pasos = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1);
            if (gActivos.load(std::memory_order_acquire) == 0) return 0;
            const std::shared_lock<std::shared_mutex> l(gMutexObservador);
            if (gObservador) gObservador->Termina(st, pasos);
            return 0;
        }
        if (gActivos.load(std::memory_order_acquire) == 0) return 0;
        Comienza(st, static_cast<const char*>(x));
        return 0;
    }

    static int Instalar(sqlite3* db, char**, const sqlite3_api_routines*) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, Traza, nullptr);
        return SQLITE_OK;
    }
};

void InstalarTrazaSentencias() {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(VigiaSentenciasTraza::Instalar));
}

VigiaSentencias::VigiaSentencias(QString texto, std::function<void()> alComenzar, QString archivo)
    : texto_(std::move(texto)), archivo_(std::move(archivo)), alComenzar_(std::move(alComenzar)) {
    // Again, should a test have reset the extensions.
    InstalarTrazaSentencias();
    const std::lock_guard<std::mutex> l(gMutex);
    gVigia = this;
    ++gActivos;
}

VigiaSentencias::~VigiaSentencias() {
    const std::lock_guard<std::mutex> l(gMutex);
    if (gVigia == this) gVigia = nullptr;
    --gActivos;
}

void FijarObservadorSentencias(ObservadorSentencias* observador) {
    InstalarTrazaSentencias();
    const std::unique_lock<std::shared_mutex> l(gMutexObservador);
    if (!gObservador && observador) ++gActivos;
    if (gObservador && !observador) --gActivos;
    gObservador = observador;
}
