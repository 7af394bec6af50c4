// The program's file layer: a save's journal reaches the file in one piece, and a workstation
// killed at any point leaves a file that plain SQLite opens, rolled back or committed whole.
#include <sqlite3.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "basedatos.h"
#include "entorno.h"
#include "escritor_concurrente.h"
#include "proceso_hijo.h"
#include "vfs_agrupado.h"

namespace {

constexpr int kFilas = 3000;

class VfsAgrupadoPrueba : public EntornoPrueba {
  protected:
    // A database of kFilas rows of 200 bytes (about 150 pages), made through the program's
    // layer.
    QString CrearBase(const QString& nombre = QStringLiteral("agrupado.db")) {
        const QString ruta = Ruta(nombre);
        auto db = BaseDatos::Crear(ruta, QString());
        db->Ejecutar(QStringLiteral("CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT)"));
        db->Ejecutar(QStringLiteral("CREATE INDEX tb ON t (b)"));
        db->Ejecutar(
            QStringLiteral(
                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?) "
                "INSERT INTO t SELECT x, printf('%0200d', x) FROM c"),
            {kFilas});
        return ruta;
    }

    static QByteArray Contenido(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // What plain SQLite (the system's own file layer, as another program or an older
    // workstation opens the file) finds: rows changed to 'nuevo', and the integrity check.
    struct Hallado {
        long long nuevas = -1;
        long long filas = -1;
        std::string integridad;
    };
    static Hallado LeerPlano(const QString& ruta) {
        Hallado h;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return h;
        }
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*), sum(b = 'nuevo') FROM t", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            h.filas = sqlite3_column_int64(st, 0);
            h.nuevas = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            h.integridad = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return h;
    }
};

}  // namespace

TEST_F(VfsAgrupadoPrueba, UnGuardadoEscribeSuDiarioEnUnaPieza) {
    const QString ruta = CrearBase();
    auto db = BaseDatos::Abrir(ruta, QString());
    const CuentasVfsAgrupado antes = CuentasVfs();
    db->Ejecutar(QStringLiteral("BEGIN IMMEDIATE"));
    // Rows spread over the table: a dozen pages of the table and of its index change.
    db->Ejecutar(QStringLiteral("UPDATE t SET b = 'nuevo' WHERE a % 250 = 0"));
    db->Ejecutar(QStringLiteral("COMMIT"));
    const CuentasVfsAgrupado despues = CuentasVfs();
    // Each page is three writes to the journal (its number, the page, its checksum); the
    // file gets them as one write before the commit's first sync, and the header's record
    // count as another before the second.
    EXPECT_GE(despues.escriturasPedidas - antes.escriturasPedidas, 30u);
    EXPECT_LE(despues.escriturasHechas - antes.escriturasHechas, 3u);
    db.reset();
    const Hallado h = LeerPlano(ruta);
    EXPECT_EQ(h.nuevas, kFilas / 250);
    EXPECT_EQ(h.integridad, "ok");
}

TEST_F(VfsAgrupadoPrueba, LaVueltaAtrasLeeElDiarioReunido) {
    const QString ruta = CrearBase();
    auto db = BaseDatos::Abrir(ruta, QString());
    // A small cache: the change's pages go to the file before its end, and undoing it reads
    // the journal back.
    db->Ejecutar(QStringLiteral("PRAGMA cache_size = 8"));
    db->Ejecutar(QStringLiteral("BEGIN IMMEDIATE"));
    db->Ejecutar(QStringLiteral("UPDATE t SET b = 'primero' WHERE a <= 100"));
    db->Ejecutar(QStringLiteral("SAVEPOINT s"));
    db->Ejecutar(QStringLiteral("UPDATE t SET b = 'nuevo'"));
    db->Ejecutar(QStringLiteral("ROLLBACK TO s"));
    db->Ejecutar(QStringLiteral("RELEASE s"));
    EXPECT_EQ(db->Valor(QStringLiteral("SELECT count(*) FROM t WHERE b = 'primero'")).toInt(), 100);
    db->Ejecutar(QStringLiteral("UPDATE t SET b = 'nuevo'"));
    db->Ejecutar(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(
        db->Valor(QStringLiteral("SELECT count(*) FROM t WHERE b = printf('%0200d', a)")).toInt(),
        kFilas);
    db.reset();
    const Hallado h = LeerPlano(ruta);
    EXPECT_EQ(h.filas, kFilas);
    EXPECT_EQ(h.nuevas, 0);
    EXPECT_EQ(h.integridad, "ok");
}

// A workstation killed with its change half written (pages already in the file, the cache
// being small) or just after its commit, under every journal mode and sync level a connection
// can be set to: plain SQLite finds the file as it was, or with the change whole.
TEST_F(VfsAgrupadoPrueba, UnPuestoMuertoDejaElArchivoEnteroParaSQLite) {
    struct Caso {
        const char* diario;
        const char* sincronia;
        bool confirmar;
        // The file held exclusively (as the compaction holds it): the journal is not deleted
        // at the commit but its header zeroed, and the lock is never let go.
        bool exclusivo = false;
    };
    const Caso casos[] = {
        {"DELETE", "FULL", false},        {"DELETE", "OFF", false},
        {"DELETE", "NORMAL", false},      {"PERSIST", "OFF", false},
        {"TRUNCATE", "OFF", false},       {"DELETE", "OFF", false, true},
        {"DELETE", "FULL", true},         {"DELETE", "OFF", true},
        {"PERSIST", "OFF", true},         {"PERSIST", "NORMAL", true},
        {"TRUNCATE", "OFF", true},        {"TRUNCATE", "FULL", true},
        {"DELETE", "OFF", true, true},    {"PERSIST", "OFF", true, true},
        {"DELETE", "NORMAL", true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.diario) + " " + c.sincronia +
                     (c.confirmar ? " confirmado" : " a medias") +
                     (c.exclusivo ? " exclusivo" : ""));
        const QString ruta = CrearBase();
        const QByteArray original = Contenido(ruta);
        {
            ProcesoHijo hijo([&](const ProcesoHijo::Listo& listo) {
                auto db = BaseDatos::Abrir(ruta, QString());
                db->Ejecutar(QStringLiteral("PRAGMA journal_mode = %1").arg(c.diario));
                db->Ejecutar(QStringLiteral("PRAGMA synchronous = %1").arg(c.sincronia));
                db->Ejecutar(QStringLiteral("PRAGMA cache_size = 8"));
                if (c.exclusivo) db->Ejecutar(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
                // A transaction before, so a persisted or truncated journal is left behind
                // from a committed change, as a working file has one.
                db->Ejecutar(QStringLiteral("UPDATE t SET b = b WHERE a = 1"));
                db->Ejecutar(QStringLiteral("BEGIN IMMEDIATE"));
                db->Ejecutar(QStringLiteral("UPDATE t SET b = 'nuevo'"));
                if (c.confirmar) db->Ejecutar(QStringLiteral("COMMIT"));
                listo("");
            });
            ASSERT_TRUE(hijo.EstaListo());
            // The case is real: the change's pages are in the file before the kill.
            EXPECT_NE(Contenido(ruta), original);
            hijo.Matar();
        }
        const Hallado h = LeerPlano(ruta);
        EXPECT_EQ(h.integridad, "ok");
        EXPECT_EQ(h.filas, kFilas);
        EXPECT_EQ(h.nuevas, c.confirmar ? kFilas : 0);
        QFile::remove(ruta);
        QFile::remove(ruta + QStringLiteral("-journal"));
    }
}

// One transaction over two year files (the second attached, as the consolidation attaches
// them): a kill half-way leaves both as they were, a kill after the commit both changed.
TEST_F(VfsAgrupadoPrueba, DosArchivosDeUnaTransaccionQuedanIguales) {
    for (const bool confirmar : {false, true}) {
        SCOPED_TRACE(confirmar ? "confirmado" : "a medias");
        const QString ruta = CrearBase();
        const QString otra = Ruta(QStringLiteral("otra.db"));
        ASSERT_TRUE(QFile::copy(ruta, otra));
        const QByteArray original = Contenido(ruta);
        {
            ProcesoHijo hijo([&](const ProcesoHijo::Listo& listo) {
                auto db = BaseDatos::Abrir(ruta, QString());
                db->Adjuntar(otra, QStringLiteral("otra"));
                db->Ejecutar(QStringLiteral("PRAGMA main.cache_size = 8"));
                db->Ejecutar(QStringLiteral("PRAGMA otra.cache_size = 8"));
                db->Ejecutar(QStringLiteral("BEGIN IMMEDIATE"));
                db->Ejecutar(QStringLiteral("UPDATE main.t SET b = 'nuevo'"));
                db->Ejecutar(QStringLiteral("UPDATE otra.t SET b = 'nuevo'"));
                if (confirmar) db->Ejecutar(QStringLiteral("COMMIT"));
                listo("");
            });
            ASSERT_TRUE(hijo.EstaListo());
            // The case is real: the change's pages are in both files before the kill.
            EXPECT_NE(Contenido(ruta), original);
            EXPECT_NE(Contenido(otra), original);
            hijo.Matar();
        }
        for (const QString& archivo : {ruta, otra}) {
            const Hallado h = LeerPlano(archivo);
            EXPECT_EQ(h.integridad, "ok") << archivo.toStdString();
            EXPECT_EQ(h.nuevas, confirmar ? kFilas : 0) << archivo.toStdString();
            QFile::remove(archivo);
            QFile::remove(archivo + QStringLiteral("-journal"));
        }
    }
}

namespace {

// A file layer below the journal layer, for the tests: the system's own, except that the
// writes reaching journal files are counted, can be made to fail, or are held (those of one
// journal) until the test lets them go; and that the journal writes and the growths of the
// databases that reach the files are noted in their order.
class CapaDebajo {
  public:
    static CapaDebajo& Una() {
        static CapaDebajo* const capa = new CapaDebajo;
        return *capa;
    }
    // The journal layer over this one, and this one alone (plain SQLite over the recorder).
    const char* Agrupada() const { return agrupada_; }
    const char* Sola() const { return vfs_.zName; }

    void Reiniciar() {
        fallar = 0;
        escriturasDiario = 0;
        std::lock_guard<std::mutex> g(m_);
        retener_.clear();
        enEspera_ = soltar_ = plazoVencido_ = false;
        llamadas_.clear();
    }
    // Journal writes left to fail (with SQLite's write error), and journal writes that reached
    // the files.
    std::atomic<int> fallar{0};
    std::atomic<long long> escriturasDiario{0};

    // The writes to the journal whose name ends in `fin` wait until Soltar().
    void Retener(const std::string& fin) {
        std::lock_guard<std::mutex> g(m_);
        retener_ = fin;
    }
    // Until a held write waits.
    void EsperarRetenida() {
        std::unique_lock<std::mutex> g(m_);
        cambio_.wait(g, [&] { return enEspera_; });
    }
    bool Retenida() {
        std::lock_guard<std::mutex> g(m_);
        return enEspera_;
    }
    void Soltar() {
        std::lock_guard<std::mutex> g(m_);
        soltar_ = true;
        cambio_.notify_all();
    }
    // Whether a held write went on by itself (a layer above that waited for it, stuck).
    bool PlazoVencido() {
        std::lock_guard<std::mutex> g(m_);
        return plazoVencido_;
    }

    // A call that reached the files: a write to the journal of the database `base` (from
    // `desde`, `cuanto` bytes, when the highest lock a connection of the process held on the
    // database was `cerrojo`), or the database `base` grown from `desde` by `cuanto` bytes (by a
    // write, a truncation or a file control).
    struct Llamada {
        bool diario = false;
        std::string base;
        sqlite3_int64 desde = 0;
        sqlite3_int64 cuanto = 0;
        int cerrojo = SQLITE_LOCK_NONE;
    };
    // Those since Reiniciar(), in order.
    std::vector<Llamada> Llamadas() {
        std::lock_guard<std::mutex> g(m_);
        return llamadas_;
    }

  private:
    struct Archivo {
        sqlite3_file base;
        sqlite3_file* real = nullptr;
        bool diario = false;
        bool esBase = false;
        std::string nombre;
        // A database's lock.
        int cerrojo = SQLITE_LOCK_NONE;
    };
    static size_t Lugar() { return (sizeof(Archivo) + 15) & ~size_t{15}; }
    static Archivo* De(sqlite3_file* f) { return reinterpret_cast<Archivo*>(f); }
    static sqlite3_file* R(sqlite3_file* f) { return De(f)->real; }

    CapaDebajo() {
        sqlite3_initialize();
        sistema_ = sqlite3_vfs_find(nullptr);
        vfs_ = *sistema_;
        vfs_.zName = "prueba-debajo";
        vfs_.szOsFile = static_cast<int>(Lugar()) + sistema_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = Abrir;
        sqlite3_vfs_register(&vfs_, 0);
        agrupada_ = VfsAgrupadoSobre(&vfs_);
    }

    // Held: waits until let go. The deadline only ends a test whose layer above waits for this
    // write (it then fails on what it saw); nothing the tests assert depends on it.
    void Esperar() {
        std::unique_lock<std::mutex> g(m_);
        enEspera_ = true;
        cambio_.notify_all();
        if (!cambio_.wait_for(g, std::chrono::seconds(30), [&] { return soltar_; }))
            plazoVencido_ = true;
        enEspera_ = false;
    }
    bool Retiene(const std::string& nombre) {
        std::lock_guard<std::mutex> g(m_);
        return !retener_.empty() && nombre.size() >= retener_.size() &&
               nombre.compare(nombre.size() - retener_.size(), retener_.size(), retener_) == 0;
    }

    // A journal write that reached the file, with the lock its database is held at.
    void AnotarDiario(const std::string& diario, sqlite3_int64 desde, int cuanto) {
        static const std::string kSufijo = "-journal";
        Llamada l;
        l.diario = true;
        l.base = diario.substr(0, diario.size() - kSufijo.size());
        l.desde = desde;
        l.cuanto = cuanto;
        std::lock_guard<std::mutex> g(m_);
        for (const Archivo* b : bases_)
            if (b->nombre == l.base) l.cerrojo = std::max(l.cerrojo, b->cerrojo);
        llamadas_.push_back(l);
    }
    // `paso` on the file; noted when it grew a database.
    static int Creciendo(sqlite3_file* f, const std::function<int()>& paso) {
        Archivo* a = De(f);
        if (!a->esBase) return paso();
        sqlite3_int64 antes = 0, despues = 0;
        R(f)->pMethods->xFileSize(R(f), &antes);
        const int rc = paso();
        R(f)->pMethods->xFileSize(R(f), &despues);
        if (despues > antes) {
            CapaDebajo& capa = Una();
            std::lock_guard<std::mutex> g(capa.m_);
            capa.llamadas_.push_back({false, a->nombre, antes, despues - antes, a->cerrojo});
        }
        return rc;
    }
    // A lock taken or let go; the one the system then holds for the file.
    static int Cerrojo(sqlite3_file* f, int nivel, bool tomar) {
        const int rc =
            tomar ? R(f)->pMethods->xLock(R(f), nivel) : R(f)->pMethods->xUnlock(R(f), nivel);
        int tiene = SQLITE_LOCK_NONE;
        R(f)->pMethods->xFileControl(R(f), SQLITE_FCNTL_LOCKSTATE, &tiene);
        CapaDebajo& capa = Una();
        std::lock_guard<std::mutex> g(capa.m_);
        De(f)->cerrojo = tiene;
        return rc;
    }

    static int Abrir(sqlite3_vfs* vfs, sqlite3_filename nombre, sqlite3_file* f, int banderas,
                     int* salida) {
        CapaDebajo* capa = static_cast<CapaDebajo*>(vfs->pAppData);
        sqlite3_vfs* sistema = capa->sistema_;
        if (!nombre) return sistema->xOpen(sistema, nombre, f, banderas, salida);
        Archivo* a = new (f) Archivo;
        a->base.pMethods = nullptr;
        a->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + Lugar());
        a->real->pMethods = nullptr;
        a->diario = (banderas & SQLITE_OPEN_MAIN_JOURNAL) != 0;
        a->esBase = (banderas & SQLITE_OPEN_MAIN_DB) != 0;
        a->nombre = nombre;
        const int rc = sistema->xOpen(sistema, nombre, a->real, banderas, salida);
        if (rc != SQLITE_OK) {
            if (a->real->pMethods) a->real->pMethods->xClose(a->real);
            a->~Archivo();
            f->pMethods = nullptr;
            return rc;
        }
        if (a->esBase) {
            std::lock_guard<std::mutex> g(capa->m_);
            capa->bases_.push_back(a);
        }
        a->base.pMethods = &kMetodos;
        return SQLITE_OK;
    }
    static int Cerrar(sqlite3_file* f) {
        if (De(f)->esBase) {
            CapaDebajo& capa = Una();
            std::lock_guard<std::mutex> g(capa.m_);
            capa.bases_.erase(std::find(capa.bases_.begin(), capa.bases_.end(), De(f)));
        }
        const int rc = R(f)->pMethods->xClose(R(f));
        De(f)->~Archivo();
        return rc;
    }
    static int Escribir(sqlite3_file* f, const void* d, int n, sqlite3_int64 desde) {
        if (De(f)->diario) {
            CapaDebajo& capa = Una();
            for (int quedan = capa.fallar.load(); quedan > 0;)
                if (capa.fallar.compare_exchange_weak(quedan, quedan - 1))
                    return SQLITE_IOERR_WRITE;
            if (capa.Retiene(De(f)->nombre)) capa.Esperar();
            ++capa.escriturasDiario;
            const int rc = R(f)->pMethods->xWrite(R(f), d, n, desde);
            if (rc == SQLITE_OK) capa.AnotarDiario(De(f)->nombre, desde, n);
            return rc;
        }
        return Creciendo(f, [&] { return R(f)->pMethods->xWrite(R(f), d, n, desde); });
    }
    static constexpr sqlite3_io_methods kMetodos = {
        1,
        Cerrar,
        [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
            return R(f)->pMethods->xRead(R(f), d, n, o);
        },
        Escribir,
        [](sqlite3_file* f, sqlite3_int64 n) {
            return Creciendo(f, [&] { return R(f)->pMethods->xTruncate(R(f), n); });
        },
        [](sqlite3_file* f, int b) { return R(f)->pMethods->xSync(R(f), b); },
        [](sqlite3_file* f, sqlite3_int64* n) { return R(f)->pMethods->xFileSize(R(f), n); },
        [](sqlite3_file* f, int n) { return Cerrojo(f, n, true); },
        [](sqlite3_file* f, int n) { return Cerrojo(f, n, false); },
        [](sqlite3_file* f, int* r) { return R(f)->pMethods->xCheckReservedLock(R(f), r); },
        [](sqlite3_file* f, int op, void* a) {
            return Creciendo(f, [&] { return R(f)->pMethods->xFileControl(R(f), op, a); });
        },
        [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); },
        [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); },
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };

    sqlite3_vfs* sistema_ = nullptr;
    sqlite3_vfs vfs_{};
    const char* agrupada_ = nullptr;
    std::mutex m_;
    std::condition_variable cambio_;
    std::string retener_;
    bool enEspera_ = false, soltar_ = false, plazoVencido_ = false;
    std::vector<Archivo*> bases_;
    std::vector<Llamada> llamadas_;
};

struct CerrarConexion {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Conexion = std::unique_ptr<sqlite3, CerrarConexion>;

// Connections of one process through the journal layer over CapaDebajo, as the window's thread
// and a run's worker each open the year.
class VfsAgrupadoConexiones : public VfsAgrupadoPrueba {
  protected:
    void SetUp() override {
        VfsAgrupadoPrueba::SetUp();
        capa.Reiniciar();
    }
    void TearDown() override {
        capa.Soltar();
        VfsAgrupadoPrueba::TearDown();
    }
    // A connection through the journal layer over CapaDebajo, or (`plano`) through CapaDebajo
    // alone, as plain SQLite.
    static Conexion Abrir(const QString& ruta, bool plano = false) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE,
                        plano ? CapaDebajo::Una().Sola() : CapaDebajo::Una().Agrupada());
        return Conexion(db);
    }
    static int Ejecutar(const Conexion& db, const char* sql) {
        return sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr);
    }
    static long long Contar(const Conexion& db) {
        sqlite3_stmt* st = nullptr;
        long long n = -1;
        if (sqlite3_prepare_v2(db.get(), "SELECT count(*) FROM t", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    }
    // The lock the system holds for the connection on its database (SQLITE_LOCK_NONE ...).
    static int Cerrojo(const Conexion& db) {
        int nivel = -1;
        sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_LOCKSTATE, &nivel);
        return nivel;
    }

    // The file `archivo` holds the save of the tests below (`filas` rows, the rows changed to
    // 'nuevo' of "WHERE a % 250 = 0") whole for plain SQLite; then it goes, with its journal.
    static void GuardadoYBorrado(const QString& archivo, long long filas) {
        const Hallado h = LeerPlano(archivo);
        EXPECT_EQ(h.filas, filas) << archivo.toStdString();
        EXPECT_EQ(h.nuevas, kFilas / 250) << archivo.toStdString();
        EXPECT_EQ(h.integridad, "ok") << archivo.toStdString();
        QFile::remove(archivo);
        QFile::remove(archivo + QStringLiteral("-journal"));
    }

    using Llamada = CapaDebajo::Llamada;
    static constexpr sqlite3_int64 kPagina = 4096;
    // A journal's run written out: more than two pages in one write (SQLite writes a page and
    // its number and checksum apart, and the header in one sector).
    static bool Reunida(const Llamada& l) { return l.diario && l.cuanto > 2 * kPagina; }
    enum class Orden {
        // No journal write with the database at PENDING or above: no reader starts.
        LecturaAbierta,
        // No journal write after the database grew: its journal is in the file before.
        AntesDeCrecer,
    };
    // `f` on each journal write of one save's calls that `orden` speaks of.
    static void EnEstado(const std::vector<Llamada>& llamadas, Orden orden,
                         const std::function<void(const Llamada&)>& f) {
        std::set<std::string> crecidas;
        for (const Llamada& l : llamadas) {
            if (!l.diario)
                crecidas.insert(l.base);
            else if (orden == Orden::LecturaAbierta ? l.cerrojo >= SQLITE_LOCK_PENDING
                                                    : crecidas.count(l.base) > 0)
                f(l);
        }
    }
    // The journal writes of a save through the layer (`capa`) that break `orden` with bytes
    // plain SQLite did not write itself in that state in the same save (`plano`: SQLite writes
    // some under EXCLUSIVE, such as the first page's record with the commit's change counter
    // and the header's record count before a full sync's second sync), one line each.
    static std::string FueraDeOrden(const std::vector<Llamada>& capa,
                                    const std::vector<Llamada>& plano, Orden orden) {
        std::map<std::string, std::vector<std::pair<sqlite3_int64, sqlite3_int64>>> propias;
        EnEstado(plano, orden, [&](const Llamada& l) {
            propias[l.base].push_back({l.desde, l.desde + l.cuanto});
        });
        std::string fuera;
        EnEstado(capa, orden, [&](const Llamada& l) {
            if (!Cubierto(propias[l.base], l.desde, l.desde + l.cuanto))
                fuera += "diario de " + l.base + ": " + std::to_string(l.cuanto) + " bytes desde " +
                         std::to_string(l.desde) + ", cerrojo " + std::to_string(l.cerrojo) + "\n";
        });
        return fuera;
    }
    // Whether the bytes from `desde` to `hasta` all lie in `tramos`.
    static bool Cubierto(std::vector<std::pair<sqlite3_int64, sqlite3_int64>> tramos,
                         sqlite3_int64 desde, sqlite3_int64 hasta) {
        std::sort(tramos.begin(), tramos.end());
        for (const auto& [inicio, fin] : tramos) {
            if (desde >= hasta || inicio > desde) break;
            desde = std::max(desde, fin);
        }
        return desde >= hasta;
    }

    CapaDebajo& capa = CapaDebajo::Una();
};

}  // namespace

// The window's thread reads the year while a run's worker holds its save's journal gathered:
// the reads end without writing any of it, and the writer's own commit writes it.
TEST_F(VfsAgrupadoConexiones, LaLecturaNoEscribeElDiarioDeOtraConexion) {
    const QString ruta = CrearBase();
    const Conexion escritor = Abrir(ruta);
    const Conexion lector = Abrir(ruta);
    ASSERT_EQ(Ejecutar(escritor, "BEGIN IMMEDIATE"), SQLITE_OK);
    ASSERT_EQ(Ejecutar(escritor, "UPDATE t SET b = 'nuevo' WHERE a % 250 = 0"), SQLITE_OK);
    // Gathered: nothing of the journal is in its file yet.
    ASSERT_EQ(capa.escriturasDiario, 0);
    const CuentasVfsAgrupado antes = CuentasVfs();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Contar(lector), kFilas);
        EXPECT_EQ(Cerrojo(lector), SQLITE_LOCK_NONE);
    }
    EXPECT_EQ(capa.escriturasDiario, 0);
    EXPECT_EQ(CuentasVfs().escriturasHechas, antes.escriturasHechas);
    ASSERT_EQ(Ejecutar(escritor, "COMMIT"), SQLITE_OK);
    EXPECT_GT(capa.escriturasDiario, 0);
    EXPECT_EQ(Contar(lector), kFilas);
    const Hallado h = LeerPlano(ruta);
    EXPECT_EQ(h.nuevas, kFilas / 250);
    EXPECT_EQ(h.integridad, "ok");
}

// A journal write that fails (a network folder's transient error) while the writer holds its
// save's journal gathered and another connection reads through a statement it keeps prepared
// (as the program's statement cache keeps them): the reader ends unlocked, the writer's commit
// gets its own write error (not "database is locked"; the write comes before its lock rises,
// which then does not), and the file is free for anyone, in this process and in another.
TEST_F(VfsAgrupadoConexiones, UnaEscrituraFallidaNoDejaAlLectorConSuCerrojo) {
    const QString ruta = CrearBase();
    const Conexion escritor = Abrir(ruta);
    const Conexion lector = Abrir(ruta);
    const Conexion otro = Abrir(ruta);
    sqlite3_stmt* contar = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(lector.get(), "SELECT count(*) FROM t", -1, &contar, nullptr),
              SQLITE_OK);
    ASSERT_EQ(Ejecutar(escritor, "BEGIN IMMEDIATE"), SQLITE_OK);
    ASSERT_EQ(Ejecutar(escritor, "UPDATE t SET b = 'nuevo' WHERE a % 250 = 0"), SQLITE_OK);
    capa.fallar = 1;
    EXPECT_EQ(sqlite3_step(contar), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(contar, 0), kFilas);
    EXPECT_EQ(sqlite3_step(contar), SQLITE_DONE);
    sqlite3_reset(contar);
    EXPECT_EQ(Cerrojo(lector), SQLITE_LOCK_NONE);
    const int rc = Ejecutar(escritor, "COMMIT");
    EXPECT_EQ(rc & 0xff, SQLITE_IOERR) << sqlite3_errmsg(escritor.get());
    EXPECT_STREQ(sqlite3_errmsg(escritor.get()), "disk I/O error");
    EXPECT_EQ(capa.fallar, 0);
    if (!sqlite3_get_autocommit(escritor.get())) Ejecutar(escritor, "ROLLBACK");
    // Nobody holds the file: another workstation could take it, and another connection takes
    // it whole and saves.
    EXPECT_TRUE(EscribibleEnOtroProceso(ruta));
    ASSERT_EQ(Ejecutar(otro, "BEGIN EXCLUSIVE"), SQLITE_OK) << sqlite3_errmsg(otro.get());
    ASSERT_EQ(Ejecutar(otro, "UPDATE t SET b = 'nuevo' WHERE a = 1"), SQLITE_OK);
    ASSERT_EQ(Ejecutar(otro, "COMMIT"), SQLITE_OK) << sqlite3_errmsg(otro.get());
    EXPECT_EQ(sqlite3_step(contar), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(contar, 0), kFilas);
    sqlite3_finalize(contar);
    const Hallado h = LeerPlano(ruta);
    EXPECT_EQ(h.nuevas, 1);
    EXPECT_EQ(h.integridad, "ok");
}

// A save whose journal write is held below the layer (a slow network folder) while the same
// process saves to another file: every one of those saves ends while the held write still
// waits, and the held save then ends whole.
TEST_F(VfsAgrupadoConexiones, UnDiarioLentoNoDetieneLosGuardadosDeOtroArchivo) {
    constexpr int kGuardados = 10;
    const QString lento = CrearBase(QStringLiteral("lento.db"));
    const QString otro = CrearBase(QStringLiteral("otro.db"));
    capa.Retener("/lento.db-journal");
    int rcLento = -1;
    std::thread hilo([&] {
        const Conexion db = Abrir(lento);
        rcLento = Ejecutar(db, "UPDATE t SET b = 'nuevo' WHERE a % 250 = 0");
    });
    capa.EsperarRetenida();
    const Conexion db = Abrir(otro);
    int mientrasRetenida = 0;
    for (int i = 1; i <= kGuardados; ++i) {
        const std::string sql =
            "BEGIN IMMEDIATE; UPDATE t SET b = 'nuevo' WHERE a = " + std::to_string(i) + "; COMMIT";
        EXPECT_EQ(Ejecutar(db, sql.c_str()), SQLITE_OK);
        if (capa.Retenida()) ++mientrasRetenida;
    }
    capa.Soltar();
    hilo.join();
    EXPECT_EQ(mientrasRetenida, kGuardados);
    EXPECT_FALSE(capa.PlazoVencido());
    EXPECT_EQ(rcLento, SQLITE_OK);
    EXPECT_EQ(LeerPlano(lento).nuevas, kFilas / 250);
    EXPECT_EQ(LeerPlano(otro).nuevas, kGuardados);
}

// A save's gathered journal reaches the file while its database is held at RESERVED, when other
// connections and workstations still read: with the database at PENDING or EXCLUSIVE the
// journal gets only what plain SQLite itself writes there in the same save (over the same
// recording layer). Under every journal mode and sync level, and for two files of one
// transaction (each writes its own journal before its own lock rises).
TEST_F(VfsAgrupadoConexiones, ElDiarioSeEscribeAntesDeCerrarLaLectura) {
    struct Caso {
        const char* diario;
        const char* sincronia;
        bool adjunta = false;
    };
    const Caso casos[] = {
        {"DELETE", "FULL"},       {"DELETE", "NORMAL"},    {"DELETE", "OFF"},
        {"TRUNCATE", "FULL"},     {"PERSIST", "FULL"},     {"PERSIST", "OFF"},
        {"DELETE", "FULL", true}, {"DELETE", "OFF", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.diario) + " " + c.sincronia + (c.adjunta ? " adjunta" : ""));
        const QString otra = Ruta(QStringLiteral("otra.db"));
        // The same save on the same new files, through the layer or as plain SQLite: its calls.
        auto guardar = [&](bool plano) {
            const QString ruta = CrearBase();
            const QStringList archivos = c.adjunta ? QStringList{ruta, otra} : QStringList{ruta};
            if (c.adjunta) QFile::copy(ruta, otra);
            std::vector<Llamada> llamadas;
            {
                const Conexion db = Abrir(ruta, plano);
                std::string preparar = std::string("PRAGMA journal_mode = ") + c.diario +
                                       "; PRAGMA synchronous = " + c.sincronia + ";";
                if (c.adjunta)
                    preparar += "ATTACH DATABASE '" + QFile::encodeName(otra).toStdString() +
                                "' AS otra; PRAGMA otra.journal_mode = " + c.diario +
                                "; PRAGMA otra.synchronous = " + c.sincronia + ";";
                EXPECT_EQ(Ejecutar(db, preparar.c_str()), SQLITE_OK) << sqlite3_errmsg(db.get());
                // A save before: a persisted or truncated journal is left, as a working file
                // has.
                EXPECT_EQ(Ejecutar(db, "UPDATE t SET b = b WHERE a = 1"), SQLITE_OK);
                capa.Reiniciar();
                EXPECT_EQ(
                    Ejecutar(db, c.adjunta ? "BEGIN IMMEDIATE; "
                                             "UPDATE t SET b = 'nuevo' WHERE a % 250 = 0; "
                                             "UPDATE otra.t SET b = 'nuevo' WHERE a % 250 = 0; "
                                             "COMMIT"
                                           : "BEGIN IMMEDIATE; "
                                             "UPDATE t SET b = 'nuevo' WHERE a % 250 = 0; COMMIT"),
                    SQLITE_OK)
                    << sqlite3_errmsg(db.get());
                llamadas = capa.Llamadas();
            }
            for (const QString& archivo : archivos) GuardadoYBorrado(archivo, kFilas);
            return llamadas;
        };
        const std::vector<Llamada> porCapa = guardar(false);
        const std::vector<Llamada> plano = guardar(true);
        EXPECT_EQ(FueraDeOrden(porCapa, plano, Orden::LecturaAbierta), "");
        // The case is real: each file's journal went out gathered, and SQLite writes some of it
        // under EXCLUSIVE itself.
        std::set<std::string> reunidos;
        for (const Llamada& l : porCapa)
            if (Reunida(l)) reunidos.insert(l.base);
        EXPECT_EQ(reunidos.size(), c.adjunta ? 2u : 1u);
        EXPECT_TRUE(std::any_of(plano.begin(), plano.end(), [](const Llamada& l) {
            return l.diario && l.cerrojo >= SQLITE_LOCK_PENDING;
        }));
    }
}

// A save whose gathered journal write is held below the layer (a slow network folder): another
// connection of the process and another process (another workstation) read the file, without
// waiting, while the write still waits; the save then ends whole. At the program's sync level
// and without syncs.
TEST_F(VfsAgrupadoConexiones, UnLectorNoEsperaLaEscrituraDelDiario) {
    for (const char* sincronia : {"FULL", "OFF"}) {
        SCOPED_TRACE(sincronia);
        capa.Reiniciar();
        const QString ruta = CrearBase();
        capa.Retener("/agrupado.db-journal");
        int rcEscritor = -1;
        std::thread escritor([&] {
            const Conexion db = Abrir(ruta);
            const std::string sql = std::string("PRAGMA synchronous = ") + sincronia +
                                    "; BEGIN IMMEDIATE; "
                                    "UPDATE t SET b = 'nuevo' WHERE a % 250 = 0; COMMIT";
            rcEscritor = Ejecutar(db, sql.c_str());
        });
        capa.EsperarRetenida();
        {
            const Conexion lector = Abrir(ruta);
            EXPECT_EQ(Contar(lector), kFilas);
        }
        EXPECT_TRUE(LegibleEnOtroProceso(ruta));
        // Both reads ended while the write waited.
        EXPECT_TRUE(capa.Retenida());
        capa.Soltar();
        escritor.join();
        EXPECT_FALSE(capa.PlazoVencido());
        EXPECT_EQ(rcEscritor, SQLITE_OK);
        const Hallado h = LeerPlano(ruta);
        EXPECT_EQ(h.nuevas, kFilas / 250);
        EXPECT_EQ(h.integridad, "ok");
        QFile::remove(ruta);
    }
}

// With a chunk size set, SQLite hints a save's new size to the file layer before it writes the
// pages that grow the database, and the system's layer grows the file there by whole chunks:
// the journal is in its file before, as before any write of the database (a kill in between
// would leave zeros past the last page with no journal to take them back). After the growth
// the journal gets only what plain SQLite itself writes there in the same save. For a file
// held as the program holds it, and held exclusively (as the compaction holds it: its lock
// never rises again), with and without syncs.
TEST_F(VfsAgrupadoConexiones, LaBaseNoCreceAntesDeSuDiario) {
    struct Caso {
        const char* sincronia;
        bool exclusivo;
    };
    const Caso casos[] = {{"OFF", false}, {"FULL", false}, {"OFF", true}, {"FULL", true}};
    constexpr int kTrozo = 1 << 20;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.sincronia) + (c.exclusivo ? " exclusivo" : ""));
        // The same save on the same new file, through the layer or as plain SQLite: its calls.
        auto guardar = [&](bool plano) {
            const QString ruta = CrearBase();
            std::vector<Llamada> llamadas;
            {
                const Conexion db = Abrir(ruta, plano);
                const std::string sincronia = std::string("PRAGMA synchronous = ") + c.sincronia;
                EXPECT_EQ(Ejecutar(db, sincronia.c_str()), SQLITE_OK);
                // Held exclusively from a first save on; its journal stays, zeroed.
                if (c.exclusivo) {
                    EXPECT_EQ(Ejecutar(db,
                                       "PRAGMA locking_mode = EXCLUSIVE; "
                                       "UPDATE t SET b = b WHERE a = 1"),
                              SQLITE_OK);
                }
                int trozo = kTrozo;
                EXPECT_EQ(sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_CHUNK_SIZE, &trozo),
                          SQLITE_OK);
                capa.Reiniciar();
                EXPECT_EQ(Ejecutar(db,
                                   "BEGIN IMMEDIATE; "
                                   "UPDATE t SET b = 'nuevo' WHERE a % 250 = 0; "
                                   "INSERT INTO t SELECT a + 3000, printf('%0200d', a + 3000) "
                                   "FROM t WHERE a <= 500; COMMIT"),
                          SQLITE_OK)
                    << sqlite3_errmsg(db.get());
                llamadas = capa.Llamadas();
            }
            GuardadoYBorrado(ruta, kFilas + 500);
            return llamadas;
        };
        const std::vector<Llamada> porCapa = guardar(false);
        const std::vector<Llamada> plano = guardar(true);
        EXPECT_EQ(FueraDeOrden(porCapa, plano, Orden::AntesDeCrecer), "");
        // The case is real: the save's journal went out gathered, and the file grew by whole
        // chunks.
        EXPECT_TRUE(std::any_of(porCapa.begin(), porCapa.end(), Reunida));
        EXPECT_TRUE(std::any_of(porCapa.begin(), porCapa.end(), [&](const Llamada& l) {
            return !l.diario && (l.desde + l.cuanto) % kTrozo == 0;
        }));
    }
}

// TALLYRA_SIN_CAPA_DIARIO=1 turns the layer off for the whole process (SinCapaEnEsteProceso, run
// by a process of its own with it set).
TEST_F(VfsAgrupadoPrueba, ElEntornoApagaLaCapa) {
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TALLYRA_SIN_CAPA_DIARIO"), QStringLiteral("1"));
    p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=VfsAgrupadoPrueba.SinCapaEnEsteProceso")});
    ASSERT_TRUE(p.waitForFinished(-1));
    const QString salida = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test."))) << salida.toStdString();
    EXPECT_FALSE(salida.contains(QStringLiteral("SKIPPED"))) << salida.toStdString();
}

// With the layer turned off: no layer registered, and a save through the program's databases
// gathers nothing.
TEST_F(VfsAgrupadoPrueba, SinCapaEnEsteProceso) {
    if (qEnvironmentVariable("TALLYRA_SIN_CAPA_DIARIO") != QStringLiteral("1"))
        GTEST_SKIP() << "Solo con TALLYRA_SIN_CAPA_DIARIO=1 (ElEntornoApagaLaCapa)";
    EXPECT_EQ(VfsAgrupado(), nullptr);
    const QString ruta = CrearBase();
    auto db = BaseDatos::Abrir(ruta, QString());
    db->Ejecutar(QStringLiteral("UPDATE t SET b = 'nuevo' WHERE a % 250 = 0"));
    EXPECT_EQ(CuentasVfs().escriturasPedidas, 0u);
    EXPECT_EQ(sqlite3_vfs_find("tallyra-agrupado"), nullptr);
    db.reset();
    EXPECT_EQ(LeerPlano(ruta).nuevas, kFilas / 250);
}
