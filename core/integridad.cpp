#include "integridad.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "archivos.h"
#include "basedatos.h"
#include "copia_base.h"
#include "mensajes.h"
#include "reintento.h"
#include "temporales.h"

namespace {

struct Comprobacion {
    std::mutex m;
    sqlite3* conexion = nullptr;  // the check's own connection while it runs
    std::atomic<bool> cancelada{false};
    std::atomic<bool> terminada{false};  // its thread has done its work
    std::weak_ptr<BaseDatos> base;
    QString archivo;
    QString problemas;     // empty: sound (or not checked)
    QString sinComprobar;  // why the file could not be checked
    // What this workstation had committed on the year's connection when the check began.
    unsigned long long escriturasAlComenzar = 0;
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

// ---- The entries this workstation writes while the check runs
//
// Temporary triggers of the year's connection note every entry it inserts, changes or deletes,
// whoever writes it (the entry editor, a receipt, a cash voucher, an import), in a table of the
// connection's own temporary schema. They are made when the check begins and dropped when it
// ends: no other moment of the program pays for them.

const char* const kTablaVigilancia = "AsientosComprobacion";

void Vigilar(BaseDatos& db) {
    if (db.EnTransaccion()) return;
    // Another workstation holding the file now is waited for only as long as the connection's
    // busy timeout: without the watch the message after damage names no entries (it still says
    // that data were written).
    try {
        db.EjecutarScript(QStringLiteral(
            "CREATE TEMP TABLE IF NOT EXISTS AsientosComprobacion (Asiento INTEGER PRIMARY KEY);"
            "DELETE FROM temp.AsientosComprobacion;"
            "CREATE TEMP TRIGGER IF NOT EXISTS AsientosComprobacion_Alta AFTER INSERT ON "
            "main.AsiCabeza BEGIN INSERT OR IGNORE INTO AsientosComprobacion VALUES "
            "(NEW.Asiento); END;"
            "CREATE TEMP TRIGGER IF NOT EXISTS AsientosComprobacion_Cambio AFTER UPDATE ON "
            "main.AsiCabeza BEGIN INSERT OR IGNORE INTO AsientosComprobacion VALUES "
            "(NEW.Asiento); END;"
            "CREATE TEMP TRIGGER IF NOT EXISTS AsientosComprobacion_Baja AFTER DELETE ON "
            "main.AsiCabeza BEGIN INSERT OR IGNORE INTO AsientosComprobacion VALUES "
            "(OLD.Asiento); END;"));
    } catch (...) {
    }
}

// The entries noted, in order; the triggers and their table go.
QList<long long> DejarDeVigilar(BaseDatos& db) {
    QList<long long> asientos;
    if (db.EnTransaccion()) return asientos;
    try {
        if (!db.ExisteTabla(QString::fromLatin1(kTablaVigilancia), QStringLiteral("temp")))
            return asientos;
        auto c =
            db.Preparar(QStringLiteral("SELECT Asiento FROM temp.AsientosComprobacion ORDER "
                                       "BY Asiento"));
        while (c.Siguiente()) asientos << c.Entero(0);
    } catch (...) {
    }
    try {
        db.EjecutarScript(
            QStringLiteral("DROP TRIGGER IF EXISTS temp.AsientosComprobacion_Alta;"
                           "DROP TRIGGER IF EXISTS temp.AsientosComprobacion_Cambio;"
                           "DROP TRIGGER IF EXISTS temp.AsientosComprobacion_Baja;"
                           "DROP TABLE IF EXISTS temp.AsientosComprobacion;"));
    } catch (...) {
    }
    return asientos;
}

// Shown on the user-interface thread, never while a transaction waits.
void Informar(const std::shared_ptr<Comprobacion>& c) {
    if (c->cancelada) return;
    auto base = c->base.lock();
    if (!base) return;
    if (!AbiertoEnConexiones().isEmpty()) {
        QTimer::singleShot(200, QCoreApplication::instance(), [c] { Informar(c); });
        return;
    }
    c->cancelada = true;  // reported once
    const QList<long long> asientos = DejarDeVigilar(*base);
    if (!c->sinComprobar.isEmpty()) {
        MsgExclamacion(c->sinComprobar);
        return;
    }
    if (c->problemas.isEmpty()) return;
    const QString primero = c->problemas.section(u'\n', 0, 0);
    base->MarcarDanada(primero);
    const ErrorOperacion e = ErrorDanada(c->archivo, primero);
    const bool grabado =
        !asientos.isEmpty() || base->EscriturasConfirmadas() > c->escriturasAlComenzar;
    MsgCritico(grabado ? MensajeBaseDanadaTrasGrabar(e, asientos) : MensajeBaseDanada(e));
}

// Why the check is not made: no room for the copy in `carpeta`.
QString SinLugar(const QString& archivo, const QString& carpeta) {
    return MensajeSinLugarComprobacion(
        archivo, carpeta, EspacioNecesario(QFileInfo(archivo).size()), EspacioLibre(carpeta));
}

// One attempt at the whole check. False when another workstation held the file (the check
// then says nothing yet and is tried again).
bool Intentar(const std::shared_ptr<Comprobacion>& c, const QString& clave) {
    const QString temporal = QDir::tempPath();
    // A page-for-page copy of the year file, taken under one read lock of a second or two (no
    // workstation can write the file meanwhile), so that the long check itself holds nothing
    // the others wait for. The copy keeps the damage of the original. Without room for it the
    // check is not made: reading the live file itself would hold every other workstation's
    // saves for as long as the check runs.
    const long long libre = EspacioLibre(temporal);
    if (libre >= 0 && libre < EspacioNecesario(QFileInfo(c->archivo).size())) {
        c->sinComprobar = SinLugar(c->archivo, temporal);
        return true;
    }
    CarpetaTemporal carpeta(temporal, kTemporalComprobacion);
    if (!carpeta.Valida()) {
        c->sinComprobar =
            QStringLiteral(
                "No se pudo comprobar la integridad de la base de datos %1: no se pudo "
                "crear una carpeta temporal en %2 (%3).")
                .arg(c->archivo, QDir::toNativeSeparators(temporal), carpeta.Error());
        return true;
    }
    const QString copia = carpeta.Archivo(QStringLiteral("ejercicio.db"));
    try {
        // A stop is seen between the copy's blocks: a new load does not wait for the copy.
        if (!CopiarArchivoBase(*BaseDatos::Abrir(c->archivo, clave, true), copia, false,
                               [&c](int) { return !c->cancelada; }))
            return true;
        if (c->cancelada) return true;
        auto db = BaseDatos::Abrir(copia, clave, true);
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
            // An interrupted check says nothing about the file.
            if (e.danada) problemas = e.descripcion;
            ocupada = e.transitorio && !e.danada;
        }
        std::lock_guard<std::mutex> l(c->m);
        c->conexion = nullptr;
        c->problemas = problemas;
        return !ocupada;
    } catch (...) {
        const ErrorOperacion e = ErrorActual();
        if (c->cancelada) return true;
        if (e.danada) {
            c->problemas = e.descripcion;
        } else if ((e.numero & 0xFF) == SQLITE_FULL) {
            c->sinComprobar = SinLugar(c->archivo, temporal);
        } else if (!e.transitorio) {
            c->sinComprobar =
                QStringLiteral("No se pudo comprobar la integridad de la base de datos %1: %2.")
                    .arg(c->archivo, e.descripcion);
        }
        return !(e.transitorio && !e.danada);
    }
}

// A file another workstation is saving into is waited for, without a word, until the check
// can run or is cancelled.
void Ejecutar(const std::shared_ptr<Comprobacion>& c, const QString& clave) {
    // What killed checks left behind (no live process uses it) goes first.
    BarrerTemporales(QDir::tempPath(), kTemporalComprobacion);
    while (!c->cancelada && !Intentar(c, clave))
        for (int i = 0; i < 4 && !c->cancelada; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace

QString MensajeSinLugarComprobacion(const QString& archivo, const QString& carpeta,
                                    long long necesarios, long long libres) {
    return QStringLiteral(
               "No se pudo comprobar la integridad de la base de datos %1: la carpeta temporal %2 "
               "no tiene lugar para su copia (se necesitan %3 MB libres y hay %4 MB). Libere "
               "lugar en esa carpeta y vuelva a cargar el ejercicio para comprobarlo.")
        .arg(archivo, QDir::toNativeSeparators(carpeta), Megabytes(necesarios, true),
             Megabytes(std::max(0LL, libres), false));
}

void CancelarComprobacionDiferida() {
    auto c = Actual().c;
    Actual().Detener(true);
    Actual().c.reset();
    if (!c) return;
    if (auto base = c->base.lock()) DejarDeVigilar(*base);
}

void IniciarComprobacionDiferida(const std::shared_ptr<BaseDatos>& db, const QString& clave) {
    CancelarComprobacionDiferida();
    if (!db) return;
    auto c = std::make_shared<Comprobacion>();
    c->base = db;
    c->archivo = db->Ruta();
    c->escriturasAlComenzar = db->EscriturasConfirmadas();
    Vigilar(*db);
    Actual().c = c;
    Actual().t = std::thread([c, clave] {
        Ejecutar(c, clave);
        c->terminada = true;
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [c] { Informar(c); }, Qt::QueuedConnection);
    });
}

bool ComprobacionDiferidaEnCurso() {
    const std::shared_ptr<Comprobacion>& c = Actual().c;
    return c && !c->terminada && !c->cancelada;
}

void EsperarComprobacionDiferida() {
    auto c = Actual().c;
    if (!c) return;
    Actual().Detener(false);
    Informar(c);
}
