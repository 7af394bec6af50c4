#pragma once
// Data layer over SQLite: one BaseDatos per open database file. Values always go in as
// bound parameters; table and column names only from fixed lists of the code.
//
// Several workstations share one year file over a network folder (rollback journal, file
// locks). A connection sets its busy timeout before it reads anything; a write transaction
// takes the write lock at its first statement (BEGIN IMMEDIATE), so two workstations never
// deadlock on a read-then-write; work tables live in the scratch database, attached as
// "temporal" without durable commits, and never lock the company file.
//
// Threads: the window's thread keeps its connections (the open year's, gDbEjercicio, is bound
// to it: a use from another thread is reported as a programming fault) and never holds a
// transaction or a read while events run (AtenderEventos, messages, a long run's wait). A long
// run works on a worker with connections of its own (hilo_corrida.h): for the file's locks they
// are another workstation's, so a save from a window meets the busy rule while the run writes,
// and nothing is ever written half.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <thread>
#include <unordered_map>
#include <vector>

using Parametros = std::vector<QVariant>;

// A value as every statement of the data layer binds it: Null (an invalid or null value), a
// whole number (a bool as 1 or 0), a real, a UTF-8 text (a text, a null one as '', a date as
// YYYY-MM-DD, anything else as its text) or bytes.
struct ValorSql {
    enum class Tipo { Nulo, Entero, Real, Texto, Bytes };
    Tipo tipo = Tipo::Nulo;
    long long entero = 0;
    double real = 0;
    const char* texto = nullptr;  // NUL-terminated, kept in the `textos` it was made with
    QByteArray bytes;
};
// The text a value binds as is appended to `textos`, which must outlive the statement's run.
ValorSql ValorParaSql(const QVariant& v, std::vector<QByteArray>& textos);

// A value of a row bound without a QVariant, as ValorParaSql binds its kind: Null
// (ValorFila()), a whole number (a bool as 1 or 0), a real or a text (a null one as ''). The
// text is borrowed: it must live until the statement has run.
struct ValorFila {
    enum class Tipo : unsigned char { Nulo, Entero, Real, Texto };
    ValorFila() = default;
    ValorFila(int v) : tipo(Tipo::Entero), entero(v) {}
    ValorFila(long v) : tipo(Tipo::Entero), entero(v) {}
    ValorFila(long long v) : tipo(Tipo::Entero), entero(v) {}
    ValorFila(double v) : tipo(Tipo::Real), real(v) {}
    ValorFila(const QString& t) : tipo(Tipo::Texto), texto(t) {}
    Tipo tipo = Tipo::Nulo;
    long long entero = 0;
    double real = 0;
    QStringView texto;
};

class ReglaReintento;
struct sqlite3_mutex;
struct CacheSentencias;

// An SQLite failure that names the database file it happened on.
class ErrorSqlite : public SQLite::Exception {
  public:
    ErrorSqlite(const SQLite::Exception& e, QString archivo);
    QString archivo;
};

// True for the errors of a damaged file or of a file that is not a database.
bool EsCodigoDanado(int codigoSqlite);

// A row of PRAGMA integrity_check as a finding, without the heading ("*** in database main
// ***" and a line break) that opens the findings of one database; empty for "ok".
QString HallazgoIntegridad(const QString& fila);

// A prepared statement with its bound values; steps through the rows. Statements come from
// their connection's cache and go back to it (reset, bindings cleared) when the Consulta ends,
// so no read lock outlives it.
class Consulta {
  public:
    ~Consulta();
    Consulta(Consulta&&) noexcept;
    Consulta& operator=(Consulta&&) = delete;
    Consulta(const Consulta&) = delete;

    bool Siguiente();  // next row; false at the end
    int Columnas() const;
    QString NombreColumna(int i) const;
    bool EsNulo(int i) const;
    QString Texto(int i) const;  // Null reads as empty
    long long Entero(int i) const;
    double Real(int i) const;
    QDate Fecha(int i) const;  // invalid for Null or empty
    QVariant Valor(int i) const;
    int Indice(const QString& columna) const;
    QString Texto(const QString& c) const { return Texto(Indice(c)); }
    long long Entero(const QString& c) const { return Entero(Indice(c)); }
    double Real(const QString& c) const { return Real(Indice(c)); }
    QDate Fecha(const QString& c) const { return Fecha(Indice(c)); }
    bool EsNulo(const QString& c) const { return EsNulo(Indice(c)); }
    QVariant Valor(const QString& c) const { return Valor(Indice(c)); }

  private:
    friend class BaseDatos;
    Consulta(std::unique_ptr<SQLite::Statement> st, QString sql,
             std::weak_ptr<CacheSentencias> cache, QString archivo);
    std::unique_ptr<SQLite::Statement> st_;
    QString sql_;
    std::weak_ptr<CacheSentencias> cache_;
    QString archivo_;
    std::vector<QByteArray> textos_;  // bound texts, kept until the statement is reset
    // Where the statement goes back in the cache, and the cache's count of emptyings then.
    std::vector<std::unique_ptr<SQLite::Statement>>* lugar_ = nullptr;
    unsigned long generacion_ = 0;
};

// A row read into memory, with the accessors of Consulta: a long run reads first and works
// after, with nothing open while it lets events run.
class FilaMemoria {
  public:
    explicit FilaMemoria(const Consulta& q);
    int Columnas() const { return static_cast<int>(valores_.size()); }
    bool EsNulo(int i) const;
    QString Texto(int i) const;  // Null reads as empty
    long long Entero(int i) const;
    double Real(int i) const;
    QDate Fecha(int i) const;  // invalid for Null or empty
    QVariant Valor(int i) const { return valores_[static_cast<size_t>(i)]; }

  private:
    std::vector<QVariant> valores_;
};
// The remaining rows of a statement, read into memory (the statement ends here).
std::vector<FilaMemoria> LeerFilas(Consulta q);

// The schema the scratch database is attached as on the year's connections.
inline constexpr char kEsquemaTemporal[] = "temporal";

class BaseDatos {
  public:
    // Opens an existing database shared and read-write (or read-only). A password-protected
    // file must be given its password. Throws ErrorOperacion (busy: transient; damaged or not
    // a database: `danada`, naming the file); never creates the file and never writes to it.
    static std::shared_ptr<BaseDatos> Abrir(const QString& ruta, const QString& clave,
                                            bool soloLectura = false);
    // The same for a file that must be a protected database of this installation: one
    // without the password's verifier is refused as damaged or foreign before anything is
    // written to it.
    static std::shared_ptr<BaseDatos> AbrirProtegida(const QString& ruta, const QString& clave,
                                                     bool soloLectura = false);
    // Creates a new database; fails when the file exists. With a password, stores its
    // verifier in the file.
    static std::shared_ptr<BaseDatos> Crear(const QString& ruta, const QString& clave);
    // Creates a database in this process's memory, without password, shared by every
    // connection of the process that opens its Ruta() as a URI (SQLITE_OPEN_URI); it goes when
    // the last of them closes. `nombre` must be one no other such database of the process
    // uses. Its journal stays in memory.
    static std::shared_ptr<BaseDatos> CrearEnMemoria(const QString& nombre);

    ~BaseDatos();
    BaseDatos(const BaseDatos&) = delete;
    BaseDatos& operator=(const BaseDatos&) = delete;

    const QString& Ruta() const { return ruta_; }
    SQLite::Database& Sql() { return *db_; }

    // Runs a statement without results; returns the number of rows changed.
    int Ejecutar(const QString& sql, const Parametros& params = {});
    // The same with a row's values bound directly, with no QVariant and no allocation per
    // value: a work table written row by row as a grid is typed.
    int EjecutarFila(const QString& sql, std::span<const ValorFila> valores);
    int EjecutarFila(const QString& sql, std::initializer_list<ValorFila> valores) {
        return EjecutarFila(sql, std::span<const ValorFila>(valores.begin(), valores.size()));
    }
    // Runs several statements without parameters (DDL scripts).
    void EjecutarScript(const QString& sql);
    Consulta Preparar(const QString& sql, const Parametros& params = {});
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant Valor(const QString& sql, const Parametros& params = {});
    long long UltimoId() const;

    // What the connection's statement cache has done so far: statements prepared (texts not
    // found kept), and texts compared whole with another text of the same hash while looking
    // one up (none while the hash tells the texts apart).
    struct CuentasCache {
        unsigned long long preparadas = 0;
        unsigned long long comparacionesAjenas = 0;
    };
    CuentasCache CuentasCacheSentencias() const;

    // Catalogue probes; the answers are kept until this connection changes a schema.
    bool ExisteTabla(const QString& tabla, const QString& esquema = QStringLiteral("main"));
    bool ExisteColumna(const QString& tabla, const QString& columna,
                       const QString& esquema = QStringLiteral("main"));
    // ATTACH DATABASE with a bound file name.
    void Adjuntar(const QString& ruta, const QString& esquema);
    // Attaches a scratch database: its commits are not made durable and its journal stays in
    // memory (its tables are rebuilt at every start).
    void AdjuntarTrabajo(const QString& ruta, const QString& esquema);
    void Separar(const QString& esquema);
    // Forgets the catalogue probes' answers (another connection may have changed a schema).
    void OlvidarCatalogo();
    bool EnTransaccion() const;
    bool SoloLectura() const { return soloLectura_; }
    // A Transaccion of the program is open on this connection.
    bool ConTransaccion() const { return transacciones_ > 0; }
    // Ends the read group open on this connection, if any (see LecturaAgrupada).
    void CerrarLecturaAgrupada();
    // The read group open on this connection: a number no earlier group of it had; 0 when
    // none is open.
    unsigned long long LecturaAgrupadaAbierta() const { return lecturaAgrupada_ ? lecturas_ : 0; }

    // Watches tables of the main database for the rows this connection writes: every row
    // inserted, changed or deleted in one of them from now on counts in CambiosVigilados
    // (temporary triggers of this connection, in one work transaction; tables that do not
    // exist are left out). A dropped table takes its triggers with it, so a watcher calls
    // this again after a schema change. Returns the main database's schema version the
    // triggers were made under. Needs no transaction open; throws ErrorSqlite.
    long long VigilarTablas(const QStringList& tablas);
    unsigned long long CambiosVigilados() const { return cambiosVigilados_.load(); }

    int VersionEsquema();
    void FijarVersionEsquema(int v);

    // PRAGMA integrity_check (pages, rows and every index against its table): empty when the
    // file is sound, else the first problems found (one a line).
    QString ComprobarIntegridad();

    // The connection belongs to this thread from now on (the window thread's connections): a
    // statement or a transaction of another thread on it is a programming fault, reported.
    void AtarAlHilo();
    // A connection kept and handed from one thread to another is this thread's from now on:
    // the rules of this thread's connections (AbiertoEnConexiones, CerrarLecturasAgrupadas)
    // see it, and no longer the thread it was opened on.
    void UsarEnEsteHilo();

    // Write transactions of the program committed on this connection so far.
    unsigned long long EscriturasConfirmadas() const { return escriturasConfirmadas_; }

    // Where the contents of database `esquema` stand for this connection: the mark moves with
    // every row this connection inserts, changes or deletes (in any of its databases) and with
    // every write committed to the file (a schema change included; one that changed nothing
    // may move it too), this connection's or another's once this connection has taken the
    // file's lock again. Two equal marks mean nothing was changed in between; a mark not taken
    // (or of a schema the connection does not have) equals none. Costs no statement.
    struct MarcaCambios {
        long long filas = -1;
        unsigned version = 0;
        bool Igual(const MarcaCambios& otra) const {
            return filas >= 0 && filas == otra.filas && version == otra.version;
        }
    };
    MarcaCambios Cambios(const char* esquema);

    // A file found damaged after it was opened (the deferred integrity check): every later
    // write transaction is refused with the damaged-file error.
    void MarcarDanada(const QString& detalle);
    bool Danada() const { return !danada_.isEmpty(); }
    const QString& DetalleDanada() const { return danada_; }

  private:
    BaseDatos(std::unique_ptr<SQLite::Database> db, QString ruta);
    static std::shared_ptr<BaseDatos> AbrirArchivo(const QString& ruta, const QString& clave,
                                                   bool soloLectura, bool exigirVerificador);
    void Preparar();
    // The statement that takes the write lock of the main file alone (see Transaccion);
    // empty when BEGIN IMMEDIATE does it.
    const QString& CerrojoPrincipal();
    QString BuscarCerrojoPrincipal();
    // The open read group becomes a write transaction when the write lock is free at once.
    bool PasarLecturaAEscritura();
    // BEGIN and the write lock (CerrojoPrincipal's statement, or BEGIN IMMEDIATE).
    void ComenzarEscritura();
    std::unique_ptr<SQLite::Database> db_;
    QString ruta_;
    QString danada_;
    bool soloLectura_ = false;
    int transacciones_ = 0;            // outer Transaccion objects open (0 or 1)
    bool lecturaAgrupada_ = false;     // a LecturaAgrupada's read transaction is open
    unsigned long long lecturas_ = 0;  // read groups opened so far
    std::atomic<unsigned long long> cambiosVigilados_{0};
    unsigned long long escriturasConfirmadas_ = 0;
    bool funcionVigia_ = false;  // the triggers' counting function is registered
    std::thread::id hilo_;       // AtarAlHilo's thread; none: any thread
    void ComprobarHilo() const;
    friend class Transaccion;
    friend class LecturaAgrupada;
    std::shared_ptr<CacheSentencias> cache_;  // destroyed before db_
    std::unordered_map<QString, bool> catalogo_;
    std::set<QString> trabajo_;       // schemas attached by AdjuntarTrabajo
    std::optional<QString> cerrojo_;  // CerrojoPrincipal's answer, until the catalogue goes
};

// Holds a connection's own mutex over a run of calls from one thread: each SQLite call inside
// takes it again as its recursive owner, without the atomic lock of a free mutex (a row of a
// dozen columns is a few dozen calls). Another thread using the connection waits until the run
// ends, as it would for one statement.
class ConexionTomada {
  public:
    explicit ConexionTomada(SQLite::Database& db);
    ~ConexionTomada();
    ConexionTomada(const ConexionTomada&) = delete;
    ConexionTomada& operator=(const ConexionTomada&) = delete;

  private:
    sqlite3_mutex* mutex_;
};

// A run of reads that belong together (the checks of a save) made in one read transaction:
// the shared lock of the file is taken once and the page cache checked once, instead of at
// every statement. It holds nothing anyone waits on for long: it ends when it goes, and before
// that as soon as a message is shown, events are let run or a transaction begins on the
// connection (the reads after that run each on its own). Opens nothing on a connection that
// already has a transaction. A write transaction begun while the group is open takes it over
// when the write lock is free at once, a work transaction always (see Transaccion).
class LecturaAgrupada {
  public:
    explicit LecturaAgrupada(BaseDatos& db);
    ~LecturaAgrupada();
    LecturaAgrupada(const LecturaAgrupada&) = delete;
    LecturaAgrupada& operator=(const LecturaAgrupada&) = delete;

  private:
    BaseDatos& db_;
};

// Ends every read group open on this thread's connections (before a message or events).
void CerrarLecturasAgrupadas();

// Raises the page cache of some of a connection's databases for one run (a report that reads
// and sorts a whole year once) and puts the former sizes back when it goes.
class CacheAmpliada {
  public:
    // kib: cache size in KiB; esquemas: "main", "temporal", ...
    CacheAmpliada(BaseDatos& db, long long kib, std::initializer_list<const char*> esquemas);
    ~CacheAmpliada();
    CacheAmpliada(const CacheAmpliada&) = delete;
    CacheAmpliada& operator=(const CacheAmpliada&) = delete;

  private:
    BaseDatos& db_;
    std::vector<std::pair<QString, long long>> antes_;  // schema, former size
};

// Transaction that rolls back unless committed.
//   Escritura: writes the company file; its write lock is taken at once (BEGIN IMMEDIATE).
//              Where the only other files of the connection are scratch databases, the
//              lock is taken on the company file alone (a deferred BEGIN and a delete of no
//              row): a scratch database is locked only if the transaction uses it, so a save
//              neither waits on a report reading the scratch nor pays its locks. Begun while
//              a read group (LecturaAgrupada) is open, it takes the group over when the lock
//              is free at once, and else ends the group and waits for the lock.
//   Trabajo:   writes only work tables of the scratch database; a deferred BEGIN that locks
//              nothing of the company file. Begun while a read group is open, it takes the
//              group over (the reads made so far and the work rows end together).
// A transaction is begun only on a connection that has none open: a begin while another
// routine's transaction is open is refused (ErrorTransaccionAbierta, and a programming fault is
// reported), never joined to it, so no window's save ever becomes part of another's run. A
// routine's own nested step says so: it is a savepoint of the transaction it was handed, and
// can fail alone.
enum class TipoTransaccion { Escritura, Trabajo };

class Transaccion {
  public:
    explicit Transaccion(BaseDatos& db, TipoTransaccion tipo = TipoTransaccion::Escritura);
    // A nested step of `exterior` (a SAVEPOINT of it on the same connection).
    explicit Transaccion(Transaccion& exterior);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;
    void Confirmar();
    void Deshacer();
    BaseDatos& Db() const { return db_; }
    // The read group this write went on from (what its reads found still holds under it: no
    // one wrote in between); 0 when the write began on its own.
    unsigned long long LecturaContinuada() const { return lecturaContinuada_; }

  private:
    void Terminar();
    BaseDatos& db_;
    unsigned long long lecturaContinuada_ = 0;
    QString savepoint_;  // empty for an outer transaction
    int nivel_ = 0;      // savepoints this one is nested in, itself included
    bool escritura_ = false;
    bool terminada_ = false;
};

// The error of a begin refused because a transaction is already open on the connection.
inline constexpr int kErrorTransaccionAbierta = 3246;

// Outer write transactions open on this thread. While one is open no message may wait for
// the user: the retry rule hands its failure to the rule that runs the whole transaction.
int TransaccionesEscrituraAbiertas();

// What the program holds open on its connections of this thread: a transaction (a Transaccion
// not yet ended), or a statement stepped part of the way (its read lock keeps other
// workstations from committing). Empty when nothing is. Events run and messages wait only while
// this is empty. Without `conLecturas` only transactions count.
QString AbiertoEnConexiones(bool conLecturas = true);

// A breach of the rules above by the program itself (a begin inside another routine's
// transaction, events or a message while something is open). The handler (tests make it fail
// the test) gets a description; without one the fault is logged.
void AvisarFallaProgramacion(const QString& detalle);
// Installs the handler; returns the previous one.
std::function<void(const QString&)> InstalarAvisoFallaProgramacion(
    std::function<void(const QString&)> aviso);

// What EscribirConReintento did.
enum class ResultadoEscritura {
    Confirmada,  // the body answered true: committed
    Rechazada,   // the body answered false: rolled back, nothing written
    Cancelada,   // Cancel at the retry prompt: nothing written
};

// Runs `cuerpo` as one write transaction under the retry rule (the given one, or a new one):
// it commits when `cuerpo` returns true and rolls back when it returns false. A failure
// anywhere - the start, a statement, the commit - rolls the whole transaction back and, for
// a busy file, runs it again from the start; the retry prompt only shows with nothing held.
// The body that takes the transaction hands it to its nested steps (Transaccion(exterior)).
ResultadoEscritura EscribirConReintento(BaseDatos& db, const std::function<bool()>& cuerpo,
                                        ReglaReintento* regla = nullptr);
ResultadoEscritura EscribirConReintento(BaseDatos& db,
                                        const std::function<bool(Transaccion&)>& cuerpo,
                                        ReglaReintento* regla = nullptr);

// Runs a long run's writing of its work tables in slices: `tramo(desde, hasta)` for each
// slice of [0, total) of at most `largo` items, each in its own committed work transaction;
// `sondeo` (events, then the cancel flag) runs before every slice with nothing open. False
// when it answered false (the slices written so far stay committed).
bool EscribirEnTramos(BaseDatos& db, size_t total, size_t largo,
                      const std::function<bool(size_t hecho)>& sondeo,
                      const std::function<void(size_t desde, size_t hasta)>& tramo);

// Empties work tables of the scratch database in one short transaction (a cancelled run
// removes what it wrote). Names are fixed text of the code.
void VaciarTablasTrabajo(BaseDatos& db, const QStringList& tablas,
                         const QString& esquema = QStringLiteral("temporal"));

// Drops and re-creates a work table in the given schema ("temporal" on the company
// connection, "main" on the scratch connection). `columnas` is fixed text of the code. The
// rows of a large one (kFilasTablaApartada rows or more, no index) are set aside in a table
// named kPrefijoTablaApartada + its name, dropped by DescartarTablasApartadas.
inline const QString kPrefijoTablaApartada = QStringLiteral("Apartada_");
inline constexpr long long kFilasTablaApartada = 20000;
void CrearTablaTrabajo(BaseDatos& db, const QString& nombre, const QString& columnas,
                       const QString& esquema = QStringLiteral("temporal"));
// Drops the work tables set aside by CrearTablaTrabajo (each in its own statement).
void DescartarTablasApartadas(BaseDatos& db, const QString& esquema = QStringLiteral("temporal"));

// True when a text can be used as an SQL identifier of the code's fixed lists.
bool IdentificadorValido(const QString& nombre);

// Date <-> stored text (YYYY-MM-DD).
QVariant FechaSql(const QDate& d);  // Null for an invalid date
// A list of whole numbers as the JSON array that json_each() reads ("[12,15]"): a set bound to a
// statement as one value.
QByteArray ListaJson(std::span<const long long> numeros);
QDate FechaDeSql(const QString& s);

// Spanish comparison of texts (accents beside their letter, ñ after n), registered on every
// connection as the collation ES.
int CompararEspanol(const QString& a, const QString& b);
