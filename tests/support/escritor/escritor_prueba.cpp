// Another workstation for the tests: a process of its own that commits one row after another
// into a table of a database file until it is sent SIGTERM, as a workstation saving entries
// does. Every commit the database acknowledged is written to the log as "ok <n>" before the
// next one begins; a busy or locked file is counted and tried again; any other failure is
// written as "error <code> <message>" and the row is tried again.
//
//   tallyra-escritor-prueba <database> <table> <log>
//
// With --probar it is a workstation that does not wait: it tries once to take the file for a
// write and lets it go, writing nothing; exit status 0 when it could, 1 when the file was busy,
// 2 on another failure. With --leer it tries once, the same way, to read the file's catalogue.
//
//   tallyra-escritor-prueba --probar|--leer <database>
//
// With --retener it is a workstation that holds the file (its compaction, its restore, a large
// save): it takes the file with BEGIN EXCLUSIVE (waiting while another holds it), writes
// "retenido" and a line break to its standard output, and holds it until its standard input
// gives a line or ends; then it lets the file go and ends (status 0; 2 when it could not take it).
//
//   tallyra-escritor-prueba --retener <database>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

namespace {

std::atomic<bool> gFin{false};

void AlTerminar(int) {
    gFin = true;
}

bool Ocupado(int rc) {
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

void Esperar() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// One try of `sql` on `base`, without waiting for a lock; a transaction it began is rolled
// back.
int Probar(const char* base, const char* sql) {
    sqlite3* db = nullptr;
    int estado = 2;
    if (sqlite3_open_v2(base, &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        estado = rc == SQLITE_OK ? 0 : Ocupado(rc) ? 1 : 2;
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return estado;
}

int Retener(const char* base) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(base, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return 2;
    }
    int rc = SQLITE_BUSY;
    for (int i = 0;
         i < 30000 && Ocupado(rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr));
         ++i)
        Esperar();
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return 2;
    }
    std::fputs("retenido\n", stdout);
    std::fflush(stdout);
    for (char c = 0; ::read(STDIN_FILENO, &c, 1) == 1 && c != '\n';) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--probar") return Probar(argv[2], "BEGIN EXCLUSIVE");
    if (argc == 3 && std::string(argv[1]) == "--leer")
        return Probar(argv[2], "SELECT count(*) FROM sqlite_master");
    if (argc == 3 && std::string(argv[1]) == "--retener") return Retener(argv[2]);
    if (argc != 4) {
        std::fprintf(stderr, "uso: %s BASE TABLA REGISTRO\n", argv[0]);
        return 2;
    }
    std::signal(SIGTERM, AlTerminar);
    std::FILE* registro = std::fopen(argv[3], "w");
    if (!registro) return 2;
    std::setvbuf(registro, nullptr, _IOLBF, 0);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(registro, "error %d %s\n", sqlite3_errcode(db), sqlite3_errmsg(db));
        return 1;
    }
    const std::string insertar = std::string("INSERT INTO ") + argv[2] + " (n) VALUES (?)";
    long long ocupado = 0;
    auto error = [&](int rc) { std::fprintf(registro, "error %d %s\n", rc, sqlite3_errmsg(db)); };
    for (long long n = 1; !gFin;) {
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            if (Ocupado(rc))
                ++ocupado;
            else
                error(rc);
            Esperar();
            continue;
        }
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, insertar.c_str(), -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_int64(st, 1, n);
            rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK &&
                   Ocupado(rc) && !sqlite3_get_autocommit(db)) {
                ++ocupado;
                Esperar();
            }
        }
        if (rc == SQLITE_OK) {
            std::fprintf(registro, "ok %lld\n", n);
            ++n;
        } else {
            if (Ocupado(rc))
                ++ocupado;
            else
                error(rc);
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        Esperar();
    }
    std::fprintf(registro, "fin %lld\n", ocupado);
    std::fclose(registro);
    sqlite3_close(db);
    return 0;
}
