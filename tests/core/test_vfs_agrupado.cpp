// The program's file layer: a save's journal reaches the file in one piece, and a workstation
// killed at any point leaves a file that plain SQLite opens, rolled back or committed whole.
#include <sqlite3.h>
#include <QFile>

#include <memory>

#include "basedatos.h"
#include "entorno.h"
#include "proceso_hijo.h"
#include "vfs_agrupado.h"

namespace {

constexpr int kFilas = 3000;

class VfsAgrupadoPrueba : public EntornoPrueba {
  protected:
    // A database of kFilas rows of 200 bytes (about 150 pages), made through the program's
    // layer.
    QString CrearBase() {
        const QString ruta = Ruta(QStringLiteral("agrupado.db"));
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
