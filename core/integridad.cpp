#include "integridad.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryFile>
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

// A page-for-page copy of the year file, taken under one read lock of a second or two (no
// workstation can write the file meanwhile), so that the long check itself holds nothing the
// others wait for. The copy keeps the damage of the original. Empty when there is no room for
// it: the check then reads the file itself. Throws a busy file's error (tried again later).
QString CopiaParaComprobar(BaseDatos& origen) {
    QTemporaryFile archivo(QDir::temp().filePath(QStringLiteral("tallyra-comprobacion-XXXXXX")));
    archivo.setAutoRemove(false);
    if (!archivo.open()) return {};
    const QString ruta = archivo.fileName();
    archivo.close();
    int rc = SQLITE_ERROR;
    try {
        SQLite::Database destino(ruta.toStdString(), SQLite::OPEN_READWRITE);
        // A throw-away copy: nothing of it needs to survive a crash.
        destino.exec("PRAGMA journal_mode = OFF");
        destino.exec("PRAGMA synchronous = OFF");
        sqlite3_backup* copia = sqlite3_backup_init(destino.getHandle(), "main",
                                                    origen.Sql().getHandle(), "main");
        if (copia) {
            rc = sqlite3_backup_step(copia, -1);
            sqlite3_backup_finish(copia);
        }
    } catch (...) {
        rc = SQLITE_ERROR;
    }
    if (rc == SQLITE_DONE) return ruta;
    QFile::remove(ruta);
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        throw ErrorOperacion(rc, QString::fromUtf8(sqlite3_errstr(rc)), true);
    if (EsCodigoDanado(rc)) throw ErrorDanada(origen.Ruta(), QString::fromUtf8(sqlite3_errstr(rc)));
    return {};
}

// One attempt at the whole check. False when another workstation held the file (the check
// then says nothing yet and is tried again).
bool Intentar(const std::shared_ptr<Comprobacion>& c, const QString& clave) {
    QString copia;
    struct Borrar {
        const QString& ruta;
        ~Borrar() {
            if (!ruta.isEmpty()) QFile::remove(ruta);
        }
    } borrar{copia};
    try {
        copia = CopiaParaComprobar(*BaseDatos::Abrir(c->archivo, clave, true));
        auto db = BaseDatos::Abrir(copia.isEmpty() ? c->archivo : copia, clave, true);
        {
            std::lock_guard<std::mutex> l(c->m);
            if (c->cancelada) return true;
            c->conexion = db->Sql().getHandle();
        }
        QString problemas;
        bool ocupada = false;
        try {
            // The index checks look rows up all over the file: a larger page cache halves them.
            CacheAmpliada cache(*db, 32 * 1024, {"main"});
            problemas = db->ComprobarIntegridad();
        } catch (...) {
            const ErrorOperacion e = ErrorActual();
            // An interrupted or busy check says nothing about the file.
            if (e.danada) problemas = e.descripcion;
            ocupada = e.transitorio && !e.danada;
        }
        std::lock_guard<std::mutex> l(c->m);
        c->conexion = nullptr;
        c->problemas = problemas;
        return !ocupada;
    } catch (...) {
        const ErrorOperacion e = ErrorActual();
        if (e.danada) c->problemas = e.descripcion;
        return !(e.transitorio && !e.danada);
    }
}

// A file another workstation is saving into is waited for, without a word, until the check
// can run or is cancelled.
void Ejecutar(const std::shared_ptr<Comprobacion>& c, const QString& clave) {
    while (!c->cancelada && !Intentar(c, clave))
        for (int i = 0; i < 4 && !c->cancelada; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
