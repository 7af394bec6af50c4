#include "consola_mantenimiento.h"

#include <sqlite3.h>

#include <QByteArray>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "asientos.h"
#include "basedatos.h"
#include "esquema.h"

namespace {

// Jet's number for an item not found in a collection: the query to drop does not exist.
constexpr int kErrorNoEncontrado = 3265;
// Virtual-machine steps between two looks at the cancel flag: a few microseconds of work.
constexpr int kPasosEntreSondeos = 1000;

const QString kOtrosArchivos = QStringLiteral(
    "La consola solo trabaja sobre la base elegida: no puede usar otros archivos (ATTACH, "
    "DETACH, VACUUM INTO).");

QString TextoConfiguracion(const QString& que) {
    return QStringLiteral(
               "La consola no puede cambiar la configuración de la base de datos ni la del "
               "programa (%1).")
        .arg(que);
}

// PRAGMAs that only read when given no argument (with one, most of them set the value).
constexpr const char* kPragmasLectura[] = {
    "application_id", "auto_vacuum",    "cache_size",   "collation_list", "compile_options",
    "data_version",   "database_list",  "encoding",     "foreign_keys",   "freelist_count",
    "function_list",  "journal_mode",   "module_list",  "page_count",     "page_size",
    "pragma_list",    "schema_version", "user_version",
};
// PRAGMAs whose argument names a table or an index, or limits a check: they only read.
constexpr const char* kPragmasConNombre[] = {
    "foreign_key_check", "foreign_key_list", "index_info", "index_list", "index_xinfo",
    "integrity_check",   "quick_check",      "table_info", "table_list", "table_xinfo",
};
// SQL functions that reach into the program: code loaded from a file, a tokenizer taken from a
// memory address.
constexpr const char* kFuncionesDelPrograma[] = {"load_extension", "fts3_tokenizer"};

template <size_t N>
bool EnLista(const char* nombre, const char* const (&lista)[N]) {
    if (!nombre) return false;
    for (const char* n : lista)
        if (qstricmp(nombre, n) == 0) return true;
    return false;
}

using Sentencia = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

ResultadoConsola Fallo(int numero, const QString& descripcion) {
    ResultadoConsola r;
    r.estado = ResultadoConsola::Estado::Fallo;
    r.error = ErrorOperacion(numero, descripcion);
    return r;
}

ResultadoConsola FalloSqlite(sqlite3* h) {
    return Fallo(sqlite3_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)));
}

ResultadoConsola Cancelado() {
    ResultadoConsola r;
    r.estado = ResultadoConsola::Estado::Cancelado;
    r.error = ErrorOperacion(SQLITE_INTERRUPT, QString::fromUtf8(sqlite3_errstr(SQLITE_INTERRUPT)));
    return r;
}

// Why the authorizer refused the statement; empty while it refused nothing.
struct Autorizacion {
    QString rechazo;
};

// The console's statement may touch only the rows and schema objects of the file it was opened
// on: no other file, no setting of the file or of the program.
int Autorizar(void* datos, int accion, const char* a1, const char* a2, const char*, const char*) {
    auto& aut = *static_cast<Autorizacion*>(datos);
    switch (accion) {
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
            aut.rechazo = kOtrosArchivos;
            return SQLITE_DENY;
        case SQLITE_PRAGMA:  // a1: the pragma, a2: its argument (null without one)
            if ((!a2 && EnLista(a1, kPragmasLectura)) || EnLista(a1, kPragmasConNombre))
                return SQLITE_OK;
            aut.rechazo =
                TextoConfiguracion(QStringLiteral("PRAGMA ") + QString::fromUtf8(a1).toLower());
            return SQLITE_DENY;
        case SQLITE_FUNCTION:  // a2: the function's name
            if (!EnLista(a2, kFuncionesDelPrograma)) return SQLITE_OK;
            aut.rechazo = TextoConfiguracion(QString::fromUtf8(a2).toLower());
            return SQLITE_DENY;
        default:
            return SQLITE_OK;
    }
}

// The progress handler: a non-zero answer interrupts the running statement.
int Interrumpir(void* cancelar) {
    return static_cast<const std::atomic<bool>*>(cancelar)->load() ? 1 : 0;
}

// Puts the console's limits on its own connection. False when the library refused one of them
// (the statement is then not run).
bool Limitar(sqlite3* h, Autorizacion& aut, const std::atomic<bool>* cancelar) {
    for (const auto& [opcion, valor] : {std::pair{SQLITE_DBCONFIG_DEFENSIVE, 1},
                                        std::pair{SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0},
                                        std::pair{SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0}}) {
        int puesto = -1;
        if (sqlite3_db_config(h, opcion, valor, &puesto) != SQLITE_OK || puesto != valor)
            return false;
    }
    if (sqlite3_set_authorizer(h, Autorizar, &aut) != SQLITE_OK) return false;
    if (cancelar)
        sqlite3_progress_handler(h, kPasosEntreSondeos, Interrumpir,
                                 const_cast<std::atomic<bool>*>(cancelar));
    return true;
}

// True when the statement's program writes a copy of the database into another file.
bool EscribeOtroArchivo(sqlite3* h, sqlite3_stmt* st) {
    const QByteArray explicar = QByteArray("EXPLAIN ") + sqlite3_sql(st);
    sqlite3_stmt* e = nullptr;
    if (sqlite3_prepare_v2(h, explicar.constData(), -1, &e, nullptr) != SQLITE_OK) {
        sqlite3_finalize(e);
        return false;
    }
    const Sentencia programa(e, sqlite3_finalize);
    while (sqlite3_step(e) == SQLITE_ROW) {
        const auto* opcode = reinterpret_cast<const char*>(sqlite3_column_text(e, 1));
        // Vacuum's second operand is the register of its INTO file name (0 without one).
        if (opcode && qstrcmp(opcode, "Vacuum") == 0 && sqlite3_column_int(e, 3) != 0) return true;
    }
    return false;
}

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

// Runs the statement on the connection `h` limited by `aut`.
ResultadoConsola CorrerSentencia(sqlite3* h, const Autorizacion& aut, const QString& sql,
                                 const std::function<bool()>& cancelada) {
    // A failure: the authorizer's reason when it refused, the interruption when the user
    // stopped the statement, else the engine's error.
    const auto FalloDe = [&](int rc) {
        if ((rc & 0xFF) == SQLITE_INTERRUPT) return Cancelado();
        if (!aut.rechazo.isEmpty()) return Fallo(SQLITE_AUTH, aut.rechazo);
        return FalloSqlite(h);
    };
    const QByteArray texto = sql.toUtf8();
    const char* resto = nullptr;
    sqlite3_stmt* st = nullptr;
    const int rc =
        sqlite3_prepare_v2(h, texto.constData(), static_cast<int>(texto.size()), &st, &resto);
    const Sentencia sentencia(st, sqlite3_finalize);
    if (rc != SQLITE_OK) return FalloDe(rc);
    if (!st)
        return Fallo(SQLITE_ERROR, QStringLiteral("No hay ninguna instrucción para ejecutar."));

    // What follows the statement must be blanks or comments: one statement at a time.
    const int largoResto = static_cast<int>(texto.constData() + texto.size() - resto);
    sqlite3_stmt* otra = nullptr;
    const int rcResto = sqlite3_prepare_v2(h, resto, largoResto, &otra, nullptr);
    const bool hayOtra = rcResto != SQLITE_OK || otra != nullptr;
    sqlite3_finalize(otra);
    if (hayOtra)
        return Fallo(SQLITE_ERROR,
                     QStringLiteral("Solo se puede ejecutar una instrucción por vez."));
    if (EscribeOtroArchivo(h, st)) return Fallo(SQLITE_AUTH, kOtrosArchivos);
    if (cancelada()) return Cancelado();

    int paso;
    while ((paso = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (paso != SQLITE_DONE) return FalloDe(paso);
    return {};
}

}  // namespace

QString TextoErrorConsola(const ErrorOperacion& e) {
    return QStringLiteral("Se produjo el error %1: %2").arg(e.numero).arg(e.descripcion);
}

ResultadoConsola EjecutarInstruccionConsola(const QString& ruta, const QString& clave,
                                            const QString& sql, const std::atomic<bool>* cancelar) {
    const auto cancelada = [cancelar] { return cancelar && cancelar->load(); };
    if (cancelada()) return Cancelado();
    std::optional<ResultadoConsola> fallo;
    const auto db = Abrir(ruta, clave, fallo);
    if (!db) return *fallo;
    sqlite3* h = db->Sql().getHandle();
    Autorizacion aut;
    if (!Limitar(h, aut, cancelar))
        return Fallo(SQLITE_MISUSE,
                     QStringLiteral("No se pudo limitar la conexión de la consola: la "
                                    "instrucción no se ejecutó."));
    const ResultadoConsola r = CorrerSentencia(h, aut, sql, cancelada);
    // The statement is finalized; a transaction it began (BEGIN) ends here, undone, before the
    // connection closes, and nothing of the console stays on the connection.
    sqlite3_progress_handler(h, 0, nullptr, nullptr);
    if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(h, nullptr, nullptr);
    return r;
}

ResultadoConsola EliminarConsultaConsola(const QString& ruta, const QString& clave,
                                         const QString& nombre) {
    std::optional<ResultadoConsola> fallo;
    const auto db = Abrir(ruta, clave, fallo);
    if (!db) return *fallo;
    try {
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
    std::optional<bool> existe;
    const ResultadoEscritura hecho = EscribirConReintento(db, [&](Transaccion& t) {
        existe = db.Valor(QStringLiteral("SELECT 1 FROM AsiCabeza WHERE Asiento = ?"), {asiento})
                     .isValid();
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
