#include "consola_mantenimiento.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "archivos.h"
#include "asientos.h"
#include "basedatos.h"
#include "compactacion.h"
#include "copia_base.h"
#include "detalle_tecnico.h"
#include "esquema.h"
#include "formato.h"
#include "hilo_corrida.h"
#include "temporales.h"
#include "validacion.h"

namespace {

// Jet's number for an item not found in a collection: the query to drop does not exist.
constexpr int kErrorNoEncontrado = 3265;
// The program's numbers of a file that is missing and of a wrong password (BaseDatos::Abrir).
constexpr int kErrorArchivoInexistente = 3024;
constexpr int kErrorClaveIncorrecta = 3031;

const QString kOtrosArchivos = QStringLiteral(
    "La consola solo trabaja sobre la base elegida: no puede usar otros archivos (ATTACH, "
    "DETACH, VACUUM INTO).");

QString TextoConfiguracion(const QString& que) {
    return QStringLiteral(
               "La consola no puede cambiar la configuración de la base de datos ni la del "
               "programa (%1).")
        .arg(que);
}

// What a failure of the engine means, in the user's words (its own text goes with it as the
// technical detail).
QString FraseMotor(int codigo) {
    switch (codigo & 0xFF) {
        case SQLITE_ERROR:
            return QStringLiteral("La instrucción tiene un error o nombra algo que no existe.");
        case SQLITE_PERM:
            return QStringLiteral("No hay permiso para usar el archivo de la base de datos.");
        case SQLITE_ABORT:
            return QStringLiteral("La instrucción se abandonó y no cambió nada.");
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral(
                "La base de datos está en uso en otro puesto de trabajo: vuelva a intentarlo en "
                "un momento.");
        case SQLITE_NOMEM:
            return QStringLiteral("No hay memoria suficiente para ejecutar la instrucción.");
        case SQLITE_READONLY:
            return QStringLiteral("La base de datos no se puede modificar.");
        case SQLITE_IOERR:
            return QStringLiteral("No se pudo leer o escribir el archivo de la base de datos.");
        case SQLITE_CORRUPT:
            return QStringLiteral("La base de datos está dañada.");
        case SQLITE_FULL:
            return QStringLiteral("El disco está lleno.");
        case SQLITE_CANTOPEN:
            return QStringLiteral("No se pudo abrir el archivo de la base de datos.");
        case SQLITE_SCHEMA:
            return QStringLiteral(
                "La estructura de la base de datos cambió mientras se preparaba la instrucción.");
        case SQLITE_TOOBIG:
            return QStringLiteral(
                       "La instrucción, o un texto o dato que ella lee o produce, supera el largo "
                       "que admite la consola (%1 bytes).")
                .arg(Formato(kLargoMaximoConsola, QStringLiteral("#,##0")));
        case SQLITE_CONSTRAINT:
            return QStringLiteral(
                "La instrucción no respeta una regla de la base de datos (un valor repetido u "
                "obligatorio, o una relación entre tablas) y no cambió nada.");
        case SQLITE_MISMATCH:
            return QStringLiteral("Un valor no es del tipo que admite su columna.");
        case SQLITE_RANGE:
            return QStringLiteral("La instrucción usa un parámetro que no existe.");
        case SQLITE_NOTADB:
            return QStringLiteral("El archivo no es una base de datos.");
        default:
            return QStringLiteral("El motor de la base de datos no pudo ejecutar la instrucción.");
    }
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

ResultadoConsola Fallo(int numero, const QString& descripcion, const QString& tecnico = {}) {
    ResultadoConsola r;
    r.estado = ResultadoConsola::Estado::Fallo;
    r.error = ErrorOperacion(numero, descripcion);
    r.tecnico = tecnico;
    return r;
}

// What the engine says of a LIKE or GLOB pattern longer than the connection's limit, under its
// general error code.
constexpr const char kPatronLargoMotor[] = "LIKE or GLOB pattern too complex";

ResultadoConsola FalloSqlite(sqlite3* h) {
    const int codigo = sqlite3_errcode(h);
    const char* motor = sqlite3_errmsg(h);
    if (codigo == SQLITE_ERROR && qstrcmp(motor, kPatronLargoMotor) == 0)
        return Fallo(codigo,
                     QStringLiteral("Un patrón de LIKE o GLOB de la instrucción supera el largo "
                                    "que admite la consola (%1 bytes).")
                         .arg(kLargoMaximoPatronConsola),
                     QString::fromUtf8(motor));
    return Fallo(codigo, FraseMotor(codigo), QString::fromUtf8(motor));
}

ResultadoConsola Cancelado() {
    ResultadoConsola r;
    r.estado = ResultadoConsola::Estado::Cancelado;
    r.error = ErrorOperacion(SQLITE_INTERRUPT, QStringLiteral("La instrucción fue cancelada."));
    return r;
}

// A failure of the data layer (a statement of BaseDatos, a copy) in the console's words.
ResultadoConsola FalloOperacion(const ErrorOperacion& e) {
    if (e.danada)
        return Fallo(e.numero,
                     QStringLiteral("El archivo %1 no es una base de datos o está dañado.")
                         .arg(QDir::toNativeSeparators(e.archivo)),
                     e.descripcion);
    if (e.fuente == QLatin1String("SQLite"))
        return Fallo(e.numero, FraseMotor(e.numero), e.descripcion);
    return Fallo(e.numero, e.descripcion);
}

// Why the database could not be opened: the program's own sentence for a missing file or a
// wrong password, the console's with the engine's text as the detail otherwise.
ResultadoConsola FalloApertura(const QString& ruta, const ErrorOperacion& e) {
    if (e.numero == kErrorArchivoInexistente || e.numero == kErrorClaveIncorrecta)
        return Fallo(e.numero, e.descripcion);
    if (e.danada || e.transitorio) return FalloOperacion(e);
    return Fallo(
        e.numero,
        QStringLiteral("No se pudo abrir la base de datos %1.").arg(QDir::toNativeSeparators(ruta)),
        e.descripcion);
}

// Why the authorizer refused the statement; empty while it refused nothing.
struct Autorizacion {
    QString rechazo;
    // A plain VACUUM runs: it attaches a scratch database of its own, which has no file name.
    bool vacuum = false;
};

// The console's statement may touch only the rows and schema objects of the file it was opened
// on: no other file, no setting of the file or of the program.
int Autorizar(void* datos, int accion, const char* a1, const char* a2, const char*, const char*) {
    auto& aut = *static_cast<Autorizacion*>(datos);
    switch (accion) {
        case SQLITE_ATTACH:  // a1: the file name when it is written as a literal
            if (aut.vacuum && a1 && *a1 == '\0') return SQLITE_OK;
            aut.rechazo = kOtrosArchivos;
            return SQLITE_DENY;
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

// The console's limits on a connection of its own. False when the library refused one of them
// (the statement is then not run).
bool Limitar(sqlite3* h, Autorizacion& aut) {
    for (const auto& [opcion, valor] : {std::pair{SQLITE_DBCONFIG_DEFENSIVE, 1},
                                        std::pair{SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0},
                                        std::pair{SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0}}) {
        int puesto = -1;
        if (sqlite3_db_config(h, opcion, valor, &puesto) != SQLITE_OK || puesto != valor)
            return false;
    }
    // A library built with lower limits keeps its own.
    for (const auto& [limite, valor] :
         {std::pair{SQLITE_LIMIT_LENGTH, kLargoMaximoConsola},
          std::pair{SQLITE_LIMIT_SQL_LENGTH, kLargoMaximoConsola},
          std::pair{SQLITE_LIMIT_LIKE_PATTERN_LENGTH, kLargoMaximoPatronConsola}}) {
        sqlite3_limit(h, limite, valor);
        if (sqlite3_limit(h, limite, -1) > valor) return false;
    }
    return sqlite3_set_authorizer(h, Autorizar, &aut) == SQLITE_OK;
}

// One connection of the console's statement: its limits and its stop while it lives; no
// transaction and no authorizer left on it afterwards.
class ConexionConsola {
  public:
    ConexionConsola(std::shared_ptr<BaseDatos> db, bool vacuum)
        : db_(std::move(db)), h_(db_->Sql().getHandle()) {
        aut_.vacuum = vacuum;
        limitada_ = Limitar(h_, aut_);
        interrumpible_.emplace(DetencionActual(), *db_);
    }
    ~ConexionConsola() {
        interrumpible_.reset();
        if (!sqlite3_get_autocommit(h_)) sqlite3_exec(h_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_set_authorizer(h_, nullptr, nullptr);
    }
    ConexionConsola(const ConexionConsola&) = delete;
    ConexionConsola& operator=(const ConexionConsola&) = delete;

    bool Limitada() const { return limitada_; }
    sqlite3* Handle() const { return h_; }
    BaseDatos& Db() const { return *db_; }

    // A failure: the authorizer's reason when it refused, the stop when the user stopped the
    // statement, else the engine's error. A file another workstation holds is thrown as the
    // transient error of the busy file, for the operation's retry rule (EsperandoArchivo): the
    // statement that met it changed nothing.
    ResultadoConsola FalloDe(int rc) const {
        if ((rc & 0xFF) == SQLITE_INTERRUPT || DetencionPedida()) return Cancelado();
        if (!aut_.rechazo.isEmpty()) return Fallo(SQLITE_AUTH, aut_.rechazo);
        const int codigo = sqlite3_errcode(h_);
        if (codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED) {
            ErrorOperacion e(codigo,
                             TextoBloqueado(db_->Ruta(), QString::fromUtf8(sqlite3_errmsg(h_))),
                             true, QStringLiteral("SQLite"));
            e.archivo = db_->Ruta();
            throw e;
        }
        return FalloSqlite(h_);
    }

    // Prepares `texto` as one statement (what follows it must be blanks or comments).
    std::optional<ResultadoConsola> Preparar(const QByteArray& texto, Sentencia& sentencia) const {
        const char* resto = nullptr;
        sqlite3_stmt* st = nullptr;
        const int rc =
            sqlite3_prepare_v2(h_, texto.constData(), static_cast<int>(texto.size()), &st, &resto);
        sentencia.reset(st);
        if (rc != SQLITE_OK) return FalloDe(rc);
        if (!st)
            return Fallo(SQLITE_ERROR, QStringLiteral("No hay ninguna instrucción para ejecutar."));
        const int largoResto = static_cast<int>(texto.constData() + texto.size() - resto);
        sqlite3_stmt* otra = nullptr;
        const int rcResto = sqlite3_prepare_v2(h_, resto, largoResto, &otra, nullptr);
        const bool hayOtra = rcResto != SQLITE_OK || otra != nullptr;
        sqlite3_finalize(otra);
        if (hayOtra)
            return Fallo(SQLITE_ERROR,
                         QStringLiteral("Solo se puede ejecutar una instrucción por vez."));
        return std::nullopt;
    }

    // Steps through the statement to its end.
    ResultadoConsola Correr(sqlite3_stmt* st) const {
        if (DetencionPedida()) return Cancelado();
        int paso;
        while ((paso = sqlite3_step(st)) == SQLITE_ROW) {
        }
        if (paso != SQLITE_DONE) return FalloDe(paso);
        return {};
    }

  private:
    std::shared_ptr<BaseDatos> db_;
    sqlite3* h_;
    Autorizacion aut_;
    bool limitada_ = false;
    std::optional<ConexionInterrumpible> interrumpible_;
};

// What the statement's program does, read from its EXPLAIN.
struct Programa {
    bool vacuumInto = false;   // writes a copy of the database into another file
    bool vacuum = false;       // rewrites the file in place
    bool usaArchivo = false;   // opens a transaction on the main database
    bool transaccion = false;  // begins or ends a transaction (BEGIN, COMMIT, SAVEPOINT...)
};

std::optional<Programa> LeerPrograma(sqlite3* h, sqlite3_stmt* st) {
    const QByteArray explicar = QByteArray("EXPLAIN ") + sqlite3_sql(st);
    sqlite3_stmt* e = nullptr;
    if (sqlite3_prepare_v2(h, explicar.constData(), -1, &e, nullptr) != SQLITE_OK) {
        sqlite3_finalize(e);
        return std::nullopt;
    }
    const Sentencia programa(e, sqlite3_finalize);
    Programa p;
    int paso;
    while ((paso = sqlite3_step(e)) == SQLITE_ROW) {
        const auto* opcode = reinterpret_cast<const char*>(sqlite3_column_text(e, 1));
        if (!opcode) continue;
        // Vacuum's second operand is the register of its INTO file name (0 without one).
        if (qstrcmp(opcode, "Vacuum") == 0)
            (sqlite3_column_int(e, 3) != 0 ? p.vacuumInto : p.vacuum) = true;
        // A transaction's first operand is the database: 0 is the file itself.
        if (qstrcmp(opcode, "Transaction") == 0 && sqlite3_column_int(e, 2) == 0)
            p.usaArchivo = true;
        if (qstrcmp(opcode, "AutoCommit") == 0 || qstrcmp(opcode, "Savepoint") == 0)
            p.transaccion = true;
    }
    if (paso != SQLITE_DONE) return std::nullopt;
    return p;
}

// A file another workstation holds is thrown as its transient error, for the operation's retry
// rule (EsperandoArchivo).
std::shared_ptr<BaseDatos> Abrir(const QString& ruta, const QString& clave, bool soloLectura,
                                 std::optional<ResultadoConsola>& fallo) {
    try {
        return BaseDatos::Abrir(ruta, clave, soloLectura);
    } catch (...) {
        const ErrorOperacion e = ErrorActual();
        if (e.transitorio && !e.danada) throw e;
        fallo = FalloApertura(ruta, e);
        return {};
    }
}

// One operation of the console on a file that another workstation may hold (its compaction,
// its restore, a large save): the busy file is waited for under the retry rule - quiet waits,
// then the question - and the whole operation tried again (what met the held file changed
// nothing); Cancel at the question, or a stop, ends it as cancelled.
ResultadoConsola EsperandoArchivo(const std::function<ResultadoConsola()>& operacion) {
    ResultadoConsola r;
    try {
        EsperarOcupado([&] { r = operacion(); });
    } catch (...) {
        const ErrorOperacion e = ErrorActual();
        return e.cancelado ? Cancelado() : FalloOperacion(e);
    }
    return r;
}

const QString kNoLimitada =
    QStringLiteral("No se pudo limitar la conexión de la consola: la instrucción no se ejecutó.");

// Runs `texto` on a new console connection to `db`.
ResultadoConsola CorrerEn(std::shared_ptr<BaseDatos> db, const QByteArray& texto, bool vacuum) {
    const ConexionConsola c(std::move(db), vacuum);
    if (!c.Limitada()) return Fallo(SQLITE_MISUSE, kNoLimitada);
    Sentencia st(nullptr, sqlite3_finalize);
    if (auto fallo = c.Preparar(texto, st)) return *fallo;
    return c.Correr(st.get());
}

// A statement that only reads the file: on a copy of it (see the header), taken from `origen`.
ResultadoConsola LeerEnCopia(BaseDatos& origen, const QString& clave, const QByteArray& texto) {
    const QString temporal = QDir::tempPath();
    BarrerTemporales(temporal, kTemporalConsola);
    const long long necesarios = EspacioNecesario(QFileInfo(origen.Ruta()).size());
    const long long libres = EspacioLibre(temporal);
    if (libres >= 0 && libres < necesarios)
        return Fallo(SQLITE_FULL,
                     QStringLiteral("La consola lee en una copia de la base de datos, para no "
                                    "demorar a los otros puestos de trabajo, y la carpeta "
                                    "temporal %1 no tiene lugar para ella (se necesitan %2 MB "
                                    "libres y hay %3 MB).")
                         .arg(QDir::toNativeSeparators(temporal), Megabytes(necesarios, true),
                              Megabytes(libres, false)));
    CarpetaTemporal carpeta(temporal, kTemporalConsola);
    if (!carpeta.Valida())
        return Fallo(SQLITE_CANTOPEN,
                     QStringLiteral("No se pudo crear en %1 la carpeta temporal de la copia en "
                                    "la que lee la consola.")
                         .arg(QDir::toNativeSeparators(temporal)),
                     carpeta.Error());
    const QString copia = carpeta.Archivo(QStringLiteral("consulta.db"));
    bool copiada = false;
    ReglaReintento regla;
    // A stop between two steps, or Cancel at the retry prompt (which told the error), leaves
    // nothing: the copy's folder goes with `carpeta`.
    if (!regla.Ejecutar([&] {
            copiada = CopiarBaseEnPasos(origen.Sql().getHandle(), copia,
                                        [](int) { return !DetencionPedida(); });
        }) ||
        !copiada || DetencionPedida())
        return Cancelado();
    std::optional<ResultadoConsola> fallo;
    auto db = Abrir(copia, clave, true, fallo);
    if (!db) return *fallo;
    return CorrerEn(std::move(db), texto, false);
}

// A plain VACUUM: under the exclusive hold of the compaction.
ResultadoConsola Compactar(const QString& ruta, const QString& clave, const QByteArray& texto) {
    ReglaReintento regla;
    std::shared_ptr<BaseDatos> bloqueo = BloquearBaseExclusiva(ruta, clave, regla);
    if (!bloqueo) return Cancelado();
    return CorrerEn(std::move(bloqueo), texto, true);
}

ResultadoConsola CorrerInstruccion(const QString& ruta, const QString& clave, const QString& sql) {
    std::optional<ResultadoConsola> fallo;
    auto db = Abrir(ruta, clave, false, fallo);
    if (!db) return *fallo;
    const QByteArray texto = sql.toUtf8();
    std::optional<Programa> programa;
    {
        const ConexionConsola c(db, false);
        if (!c.Limitada()) return Fallo(SQLITE_MISUSE, kNoLimitada);
        Sentencia st(nullptr, sqlite3_finalize);
        if (auto fallo = c.Preparar(texto, st)) return *fallo;
        programa = LeerPrograma(c.Handle(), st.get());
        if (DetencionPedida()) return Cancelado();
        if (programa && programa->vacuumInto) return Fallo(SQLITE_AUTH, kOtrosArchivos);
        // What neither reads the file nor rewrites it runs here, on the file itself.
        if (!programa || (!programa->vacuum && (!programa->usaArchivo || programa->transaccion ||
                                                !sqlite3_stmt_readonly(st.get()))))
            return c.Correr(st.get());
    }
    if (programa->vacuum) {
        db.reset();
        return Compactar(ruta, clave, texto);
    }
    return LeerEnCopia(*db, clave, texto);
}

ResultadoConsola EliminarVista(const QString& ruta, const QString& clave, const QString& nombre) {
    std::optional<ResultadoConsola> fallo;
    const auto db = Abrir(ruta, clave, false, fallo);
    if (!db) return *fallo;
    try {
        const ConexionInterrumpible interrumpible(DetencionActual(), *db);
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
        if (DetencionPedida()) return Cancelado();
        const ErrorOperacion e = ErrorActual();
        // The file held by another workstation: for the operation's retry rule.
        if (e.transitorio && !e.danada) throw e;
        return FalloOperacion(e);
    }
    return {};
}

}  // namespace

QString TextoErrorConsola(const ResultadoConsola& r) {
    return ConDetalleTecnico(
        QStringLiteral("Se produjo el error %1: %2").arg(r.error.numero).arg(r.error.descripcion),
        r.tecnico);
}

ResultadoConsola EjecutarInstruccionConsola(const QString& ruta, const QString& clave,
                                            const QString& sql) {
    if (DetencionPedida()) return Cancelado();
    return EsperandoArchivo([&] { return CorrerInstruccion(ruta, clave, sql); });
}

ResultadoConsola EliminarConsultaConsola(const QString& ruta, const QString& clave,
                                         const QString& nombre) {
    return EsperandoArchivo([&] { return EliminarVista(ruta, clave, nombre); });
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
