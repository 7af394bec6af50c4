/*
 * Creates, reads and checks password verifiers, each a salt, an iteration count and the 32-byte
 * PBKDF2-HMAC-SHA256 key derived from them. LeerVerificador fetches one from an open database and
 * ComprobarClave derives the key again to compare. Checks share a process-wide cache guarded by a
 * mutex, while CrearVerificador derives directly because its salt is new.
 */
#include "clave.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>

namespace {
constexpr int kLargo = 32;

QByteArray Derivar(const QString& clave, const QByteArray& sal, int iteraciones) {
    const QByteArray c = clave.toUtf8();
    QByteArray salida(kLargo, '\0');
    // The length passed is that of the UTF-8 bytes, so an accented letter counts as more than one.
    if (PKCS5_PBKDF2_HMAC(c.constData(), c.size(),
                          reinterpret_cast<const unsigned char*>(sal.constData()), sal.size(),
                          iteraciones, EVP_sha256(), kLargo,
                          reinterpret_cast<unsigned char*>(salida.data())) != 1)
        throw std::runtime_error("PBKDF2");
    return salida;
}

// Derived keys by (password, salt, count): a load opens the same files several times.
QByteArray DerivarRecordado(const QString& clave, const QByteArray& sal, int iteraciones) {
    static std::mutex m;
    static std::map<std::tuple<QString, QByteArray, int>, QByteArray> derivadas;
    const auto llave = std::make_tuple(clave, sal, iteraciones);
    {
        // The lock is released before the slow derivation so other threads can go on. Two threads
        // may then derive the same key; emplace keeps the first and both return equal bytes.
        std::lock_guard<std::mutex> l(m);
        if (auto it = derivadas.find(llave); it != derivadas.end()) return it->second;
    }
    const QByteArray d = Derivar(clave, sal, iteraciones);
    std::lock_guard<std::mutex> l(m);
    // The size is tested before inserting, so the map peaks at 65 entries; the next new key
    // empties it and stays alone.
    if (derivadas.size() > 64) derivadas.clear();
    derivadas.emplace(llave, d);
    return d;
}
}  // namespace

bool IteracionesValidas(long long iteraciones) {
    // Both limits are 60000 at present, so 59999 and 60001 are refused alike.
    return iteraciones >= kIteracionesMinimas && iteraciones <= kIteracionesMaximas;
}

VerificadorClave CrearVerificador(const QString& clave) {
    VerificadorClave v;
    // A random salt per verifier makes two verifiers of one password differ.
    v.sal.resize(16);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(v.sal.data()), v.sal.size()) != 1)
        throw std::runtime_error("RAND_bytes");
    v.iteraciones = static_cast<int>(kIteracionesMaximas);
    v.verificador = Derivar(clave, v.sal, v.iteraciones);
    return v;
}

bool ComprobarClave(const QString& clave, const VerificadorClave& v) {
    // The size test also keeps the comparison below from reading past a short stored key.
    if (!IteracionesValidas(v.iteraciones) || v.verificador.size() != kLargo || v.sal.isEmpty())
        return false;
    const QByteArray d = DerivarRecordado(clave, v.sal, v.iteraciones);
    // CRYPTO_memcmp takes the same time wherever the first difference lies.
    return CRYPTO_memcmp(d.constData(), v.verificador.constData(), kLargo) == 0;
}

LecturaVerificador LeerVerificador(sqlite3* db) {
    LecturaVerificador r;
    sqlite3_stmt* st = nullptr;
    const std::string existe =
        std::string("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '") +
        kTablaSeguridad + "'";
    // Only a query that runs and finds no row means an unprotected file; an error goes on to the
    // read below.
    if (sqlite3_prepare_v2(db, existe.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_DONE) {
        sqlite3_finalize(st);
        return r;  // no security table
    }
    sqlite3_finalize(st);
    st = nullptr;
    // Invalido stands until a row passes every test, so the early return needs no state of its
    // own.
    r.estado = LecturaVerificador::Estado::Invalido;
    const std::string sql =
        std::string("SELECT Sal, Iteraciones, Verificador FROM ") + kTablaSeguridad;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return r;
    }
    // Types are tested first because SQLite would convert a wrong one silently. The count is
    // checked as 64 bits before narrowing: 4295027296 cut to 32 bits would pass as 60000.
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_BLOB &&
        sqlite3_column_type(st, 1) == SQLITE_INTEGER && sqlite3_column_type(st, 2) == SQLITE_BLOB &&
        IteracionesValidas(sqlite3_column_int64(st, 1))) {
        // The bytes are copied because SQLite's pointers die with the statement; an empty blob
        // gives an empty array, which ComprobarClave refuses.
        auto blob = [st](int i) {
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                              sqlite3_column_bytes(st, i));
        };
        r.verificador.sal = blob(0);
        r.verificador.iteraciones = static_cast<int>(sqlite3_column_int64(st, 1));
        r.verificador.verificador = blob(2);
        r.estado = LecturaVerificador::Estado::Leido;
    }
    sqlite3_finalize(st);
    return r;
}
