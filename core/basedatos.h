#pragma once
// Data layer over SQLite: one BaseDatos per open database file. Values always go in as
// bound parameters; table and column names only from fixed lists of the code.
//
// Several workstations share one year file over a network folder (rollback journal, file
// locks). A connection sets its busy timeout before it reads anything; a write transaction
// takes the write lock at its first statement (BEGIN IMMEDIATE), so two workstations never
// deadlock on a read-then-write; work tables live in the scratch database, attached as
// "temporal" without durable commits, and never lock the company file.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using Parametros = std::vector<QVariant>;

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
};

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

    ~BaseDatos();
    BaseDatos(const BaseDatos&) = delete;
    BaseDatos& operator=(const BaseDatos&) = delete;

    const QString& Ruta() const { return ruta_; }
    SQLite::Database& Sql() { return *db_; }

    // Runs a statement without results; returns the number of rows changed.
    int Ejecutar(const QString& sql, const Parametros& params = {});
    // Runs several statements without parameters (DDL scripts).
    void EjecutarScript(const QString& sql);
    Consulta Preparar(const QString& sql, const Parametros& params = {});
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant Valor(const QString& sql, const Parametros& params = {});
    long long UltimoId() const;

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
    bool EnTransaccion() const;

    int VersionEsquema();
    void FijarVersionEsquema(int v);

    // PRAGMA integrity_check (pages, rows and every index against its table): empty when the
    // file is sound, else the first problems found.
    QString ComprobarIntegridad();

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
    void OlvidarCatalogo();
    std::unique_ptr<SQLite::Database> db_;
    QString ruta_;
    QString danada_;
    std::shared_ptr<CacheSentencias> cache_;  // destroyed before db_
    std::map<QString, bool> catalogo_;
};

// A statement prepared once and run once per set of values (a work table filled row by row):
// no cache look-up nor Consulta per row. Values bind as in BaseDatos::Ejecutar. Throws
// ErrorSqlite naming the file.
class SentenciaRepetida {
  public:
    SentenciaRepetida(BaseDatos& db, const QString& sql);
    ~SentenciaRepetida();
    SentenciaRepetida(const SentenciaRepetida&) = delete;
    SentenciaRepetida& operator=(const SentenciaRepetida&) = delete;

    void Ejecutar(const Parametros& valores);

  private:
    QString archivo_;
    std::unique_ptr<SQLite::Statement> st_;
    std::vector<QByteArray> textos_;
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

// Transaction that rolls back unless committed. Inside another transaction it is a
// SAVEPOINT, so nested steps can fail alone.
//   Escritura: writes the company file; BEGIN IMMEDIATE takes the write lock at once.
//   Trabajo:   writes only work tables of the scratch database; a deferred BEGIN that locks
//              nothing of the company file.
enum class TipoTransaccion { Escritura, Trabajo };

class Transaccion {
  public:
    explicit Transaccion(BaseDatos& db, TipoTransaccion tipo = TipoTransaccion::Escritura);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;
    void Confirmar();
    void Deshacer();

  private:
    void Terminar();
    BaseDatos& db_;
    QString savepoint_;  // empty for an outer transaction
    bool escritura_ = false;
    bool terminada_ = false;
};

// Outer write transactions open on this thread. While one is open no message may wait for
// the user: the retry rule hands its failure to the rule that runs the whole transaction.
int TransaccionesEscrituraAbiertas();

// Runs `cuerpo` as one write transaction under the retry rule (the given one, or a new one):
// it commits when `cuerpo` returns true and rolls back when it returns false. A failure
// anywhere - the start, a statement, the commit - rolls the whole transaction back and, for
// a busy file, runs it again from the start; the retry prompt only shows with nothing held.
// False when the user cancelled at the prompt (nothing was written).
bool EscribirConReintento(BaseDatos& db, const std::function<bool()>& cuerpo,
                          ReglaReintento* regla = nullptr);

// Drops and re-creates a work table in the given schema ("temporal" on the company
// connection, "main" on the scratch connection). `columnas` is fixed text of the code.
void CrearTablaTrabajo(BaseDatos& db, const QString& nombre, const QString& columnas,
                       const QString& esquema = QStringLiteral("temporal"));

// True when a text can be used as an SQL identifier of the code's fixed lists.
bool IdentificadorValido(const QString& nombre);

// Date <-> stored text (YYYY-MM-DD).
QVariant FechaSql(const QDate& d);  // Null for an invalid date
QDate FechaDeSql(const QString& s);

// Spanish comparison of texts (accents beside their letter, ñ after n), registered on every
// connection as the collation ES.
int CompararEspanol(const QString& a, const QString& b);
