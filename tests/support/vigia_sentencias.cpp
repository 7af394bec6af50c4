#include "vigia_sentencias.h"

#include <sqlite3.h>

#include <mutex>

namespace {

std::mutex gMutex;
VigiaSentencias* gVigia = nullptr;

}  // namespace

struct VigiaSentenciasTraza {
    static int Traza(unsigned, void*, void* p, void*) {
        std::function<void()> accion;
        {
            const std::lock_guard<std::mutex> l(gMutex);
            VigiaSentencias* v = gVigia;
            if (!v) return 0;
            auto* st = static_cast<sqlite3_stmt*>(p);
            const char* sql = sqlite3_sql(st);
            if (!sql || !QString::fromUtf8(sql).contains(v->texto_, Qt::CaseInsensitive)) return 0;
            if (!v->archivo_.isEmpty()) {
                const char* archivo = sqlite3_db_filename(sqlite3_db_handle(st), "main");
                if (!archivo ||
                    !QString::fromUtf8(archivo).endsWith(v->archivo_, Qt::CaseInsensitive))
                    return 0;
            }
            ++v->vistas_;
            accion = v->alComenzar_;
        }
        if (accion) accion();
        return 0;
    }

    static int Instalar(sqlite3* db, char**, const sqlite3_api_routines*) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, Traza, nullptr);
        return SQLITE_OK;
    }
};

VigiaSentencias::VigiaSentencias(QString texto, std::function<void()> alComenzar, QString archivo)
    : texto_(std::move(texto)), archivo_(std::move(archivo)), alComenzar_(std::move(alComenzar)) {
    {
        const std::lock_guard<std::mutex> l(gMutex);
        gVigia = this;
    }
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(VigiaSentenciasTraza::Instalar));
}

VigiaSentencias::~VigiaSentencias() {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(VigiaSentenciasTraza::Instalar));
    // Connections opened meanwhile keep their trace, which finds no watcher any more.
    const std::lock_guard<std::mutex> l(gMutex);
    if (gVigia == this) gVigia = nullptr;
}
