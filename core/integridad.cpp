#include "integridad.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <thread>

#include "basedatos.h"
#include "mensajes.h"
#include "reintento.h"

namespace {

struct Comprobacion {
    std::mutex m;
    sqlite3* conexion = nullptr;  // the check's own connection while it runs
    std::atomic<bool> cancelada{false};
    std::weak_ptr<BaseDatos> base;
    QString archivo;
    QString problemas;  // empty: sound (or not checked)
};

// The running check and its thread; the program's end stops and waits for it.
struct Hilo {
    std::shared_ptr<Comprobacion> c;
    std::thread t;
    void Detener(bool cancelar) {
        if (c && cancelar) {
            std::lock_guard<std::mutex> l(c->m);
            c->cancelada = true;
            if (c->conexion) sqlite3_interrupt(c->conexion);
        }
        if (t.joinable()) t.join();
    }
    ~Hilo() { Detener(true); }
};

Hilo& Actual() {
    static Hilo h;
    return h;
}

// Shown on the user-interface thread, never while a transaction waits.
void Informar(const std::shared_ptr<Comprobacion>& c) {
    if (c->cancelada || c->problemas.isEmpty()) return;
    auto base = c->base.lock();
    if (!base) return;
    if (!AbiertoEnConexiones().isEmpty()) {
        QTimer::singleShot(200, QCoreApplication::instance(), [c] { Informar(c); });
        return;
    }
    c->cancelada = true;  // reported once
    base->MarcarDanada(c->problemas.section(u'\n', 0, 0));
    MsgCritico(MensajeBaseDanada(ErrorDanada(c->archivo, c->problemas.section(u'\n', 0, 0))));
}

void Ejecutar(const std::shared_ptr<Comprobacion>& c, const QString& clave) {
    try {
        auto db = BaseDatos::Abrir(c->archivo, clave, true);
        {
            std::lock_guard<std::mutex> l(c->m);
            if (c->cancelada) return;
            c->conexion = db->Sql().getHandle();
        }
        QString problemas;
        try {
            problemas = db->ComprobarIntegridad();
        } catch (...) {
            const ErrorOperacion e = ErrorActual();
            // An interrupted or busy check says nothing about the file.
            if (e.danada) problemas = e.descripcion;
        }
        {
            std::lock_guard<std::mutex> l(c->m);
            c->conexion = nullptr;
            c->problemas = problemas;
        }
    } catch (...) {
        const ErrorOperacion e = ErrorActual();
        if (e.danada) c->problemas = e.descripcion;
    }
}

}  // namespace

void CancelarComprobacionDiferida() {
    Actual().Detener(true);
    Actual().c.reset();
}

void IniciarComprobacionDiferida(const std::shared_ptr<BaseDatos>& db, const QString& clave) {
    CancelarComprobacionDiferida();
    if (!db) return;
    auto c = std::make_shared<Comprobacion>();
    c->base = db;
    c->archivo = db->Ruta();
    Actual().c = c;
    Actual().t = std::thread([c, clave] {
        Ejecutar(c, clave);
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [c] { Informar(c); }, Qt::QueuedConnection);
    });
}

void EsperarComprobacionDiferida() {
    auto c = Actual().c;
    if (!c) return;
    Actual().Detener(false);
    Informar(c);
}
