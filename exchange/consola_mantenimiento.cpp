/*
 * Runs one typed SQL statement, drops a view or deletes an entry, and reports each outcome as a
 * ResultadoConsola. The first two open their own connection from a path and a password and turn
 * exceptions into a Fallo result; the entry deletion works on the caller's BaseDatos and lets
 * errors through. A typed statement passes the authorizer while it is prepared, then the check for
 * a second statement, then the reading of its EXPLAIN, and only then is it stepped.
 */
#include "consola_mantenimiento.h"

#include <sqlite3.h>

#include <QByteArray>
#include <memory>
#include <optional>

#include "asientos.h"
#include "basedatos.h"
#include "esquema.h"

namespace {

// Jet's number for an item not found in a collection: the query to drop does not exist.
constexpr int kErrorNoEncontrado = 3265;

const QString kOtrosArchivos = QStringLiteral(
    "La consola solo trabaja sobre la base elegida: no puede usar otros archivos (ATTACH, "
    "DETACH, VACUUM INTO).");

using Sentencia = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

ResultadoConsola Fallo(int numero, const QString& descripcion) {
    ResultadoConsola r;
    r.estado = ResultadoConsola::Estado::Fallo;
    r.error = ErrorOperacion(numero, descripcion);
    return r;
}

// Reads the connection's latest error, so call it before anything else uses the handle.
ResultadoConsola FalloSqlite(sqlite3* h) {
    return Fallo(sqlite3_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)));
}

// The console's statement may touch only the file it was opened on.
int Autorizar(void* refusado, int accion, const char*, const char*, const char*, const char*) {
    // SQLite asks this while it prepares a statement, and a denial makes the prepare fail; the
    // flag lets the caller answer with kOtrosArchivos instead of the engine's text.
    if (accion == SQLITE_ATTACH || accion == SQLITE_DETACH) {
        *static_cast<bool*>(refusado) = true;
        return SQLITE_DENY;
    }
    return SQLITE_OK;
}

// True when the statement's program writes a copy of the database into another file.
bool EscribeOtroArchivo(sqlite3* h, sqlite3_stmt* st) {
    // EXPLAIN lists the statement's program without running it, and sqlite3_sql gives only the
    // text of this statement, not what followed it.
    const QByteArray explicar = QByteArray("EXPLAIN ") + sqlite3_sql(st);
    sqlite3_stmt* e = nullptr;
    if (sqlite3_prepare_v2(h, explicar.constData(), -1, &e, nullptr) != SQLITE_OK) {
        sqlite3_finalize(e);
        return false;
    }
    const Sentencia programa(e, sqlite3_finalize);
    // The columns are addr, opcode, p1, p2 and so on: column 1 is the name and column 3 the second
    // operand.
    while (sqlite3_step(e) == SQLITE_ROW) {
        const auto* opcode = reinterpret_cast<const char*>(sqlite3_column_text(e, 1));
        // Vacuum's second operand is the register of its INTO file name (0 without one).
        if (opcode && qstrcmp(opcode, "Vacuum") == 0 && sqlite3_column_int(e, 3) != 0) return true;
    }
    return false;
}

// An exception becomes a result in `fallo` and a null pointer, so callers test the pointer before
// they read `fallo`.
std::shared_ptr<BaseDatos> Abrir(const QString& ruta, const QString& clave,
                                 std::optional<ResultadoConsola>& fallo) {
    try {
        return BaseDatos::Abrir(ruta, clave);
    } catch (...) {
        ResultadoConsola r;
        r.estado = ResultadoConsola::Estado::Fallo;
        r.error = ErrorActual();
        fallo = r;
        return {};
    }
}

}  // namespace

QString TextoErrorConsola(const ErrorOperacion& e) {
    // The description goes in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("Se produjo el error %1: %2").arg(e.numero).arg(e.descripcion);
}

ResultadoConsola EjecutarInstruccionConsola(const QString& ruta, const QString& clave,
                                            const QString& sql) {
    std::optional<ResultadoConsola> fallo;
    const auto db = Abrir(ruta, clave, fallo);
    if (!db) return *fallo;
    sqlite3* h = db->Sql().getHandle();
    bool refusado = false;
    // The authorizer keeps a pointer to the local `refusado`, so it must be gone when this
    // function returns. `quitar` is declared after `db` and is therefore destroyed first, while
    // the handle is still open.
    sqlite3_set_authorizer(h, Autorizar, &refusado);
    struct SinAutorizador {
        sqlite3* h;
        ~SinAutorizador() { sqlite3_set_authorizer(h, nullptr, nullptr); }
    } quitar{h};

    // Kept in a variable because `resto` points into these bytes.
    const QByteArray texto = sql.toUtf8();
    const char* resto = nullptr;
    sqlite3_stmt* st = nullptr;
    const int rc =
        sqlite3_prepare_v2(h, texto.constData(), static_cast<int>(texto.size()), &st, &resto);
    const Sentencia sentencia(st, sqlite3_finalize);
    if (rc != SQLITE_OK) return refusado ? Fallo(SQLITE_AUTH, kOtrosArchivos) : FalloSqlite(h);
    // A text of blanks or comments prepares without error but yields no statement.
    if (!st)
        return Fallo(SQLITE_ERROR, QStringLiteral("No hay ninguna instrucción para ejecutar."));

    // What follows the statement must be blanks or comments: one statement at a time.
    const int largoResto = static_cast<int>(texto.constData() + texto.size() - resto);
    // "DELETE FROM T; -- fin" leaves 7 bytes that prepare to null, so it passes; "DELETE FROM T;
    // DROP TABLE U" leaves a second statement and is refused. A remainder that does not compile
    // counts as a second one too.
    sqlite3_stmt* otra = nullptr;
    const int rcResto = sqlite3_prepare_v2(h, resto, largoResto, &otra, nullptr);
    const bool hayOtra = rcResto != SQLITE_OK || otra != nullptr;
    sqlite3_finalize(otra);
    if (hayOtra)
        return Fallo(SQLITE_ERROR,
                     QStringLiteral("Solo se puede ejecutar una instrucción por vez."));
    if (EscribeOtroArchivo(h, st)) return Fallo(SQLITE_AUTH, kOtrosArchivos);

    int paso;
    // Rows are dropped, but the statement must be stepped until SQLITE_DONE to complete its work;
    // a SELECT therefore reports only that it ran.
    while ((paso = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (paso != SQLITE_DONE) return FalloSqlite(h);
    return {};
}

ResultadoConsola EliminarConsultaConsola(const QString& ruta, const QString& clave,
                                         const QString& nombre) {
    std::optional<ResultadoConsola> fallo;
    const auto db = Abrir(ruta, clave, fallo);
    if (!db) return *fallo;
    try {
        // NOCASE folds ASCII letters only: "ventas" finds "VENTAS", but "ñ" does not match "Ñ".
        // The name found is quoted into the DROP because SQL takes no bound parameter for it.
        const QVariant vista = db->Valor(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' AND name = ? "
                           "COLLATE NOCASE"),
            {nombre.trimmed()});
        if (!vista.isValid())
            return Fallo(kErrorNoEncontrado,
                         QStringLiteral("No se encontró la consulta '%1'.").arg(nombre.trimmed()));
        // The name as the catalogue holds it, quoted.
        db->Ejecutar(QStringLiteral("DROP VIEW ") + CitarNombreSql(vista.toString()));
    } catch (...) {
        ResultadoConsola r;
        r.estado = ResultadoConsola::Estado::Fallo;
        r.error = ErrorActual();
        return r;
    }
    return {};
}

ResultadoConsola EliminarAsientoConsola(BaseDatos& db, long long asiento) {
    // Empty until the body has looked for the header; an empty optional is not equal to false, so
    // Inexistente is reported only after a look-up that found none.
    std::optional<bool> existe;
    const ResultadoEscritura hecho = EscribirConReintento(db, [&](Transaccion& t) {
        existe = db.Valor(QStringLiteral("SELECT 1 FROM AsiCabeza WHERE Asiento = ?"), {asiento})
                     .isValid();
        // Leaves before BorrarAsiento, so rows that carry the number without a header stay.
        if (!*existe) return false;
        BorrarAsiento(t, asiento);
        return true;
    });
    // The body's refusal (no header) rolls back; it is told by what the body found.
    ResultadoConsola r;
    if (hecho == ResultadoEscritura::Rechazada && existe == false)
        r.estado = ResultadoConsola::Estado::Inexistente;
    else if (hecho == ResultadoEscritura::Cancelada)
        r.estado = ResultadoConsola::Estado::Cancelado;
    return r;
}
