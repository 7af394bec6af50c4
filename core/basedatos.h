#pragma once
// Data layer over SQLite: one BaseDatos per open database file. Values always go in as
// bound parameters; table and column names only from fixed lists of the code.

#include <QDate>
#include <QString>
#include <QVariant>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

using Parametros = std::vector<QVariant>;

// A prepared statement with its bound values; steps through the rows.
class Consulta {
public:
    Consulta(SQLite::Database& db, const QString& sql, const Parametros& params = {});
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
    SQLite::Statement st_;
};

class BaseDatos {
public:
    // Opens an existing database shared and read-write (or read-only). A password-protected
    // file must be given its password. Throws ErrorOperacion; never creates the file.
    static std::shared_ptr<BaseDatos> Abrir(const QString& ruta, const QString& clave,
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

    bool ExisteTabla(const QString& tabla, const QString& esquema = QStringLiteral("main"));
    bool ExisteColumna(const QString& tabla, const QString& columna,
                       const QString& esquema = QStringLiteral("main"));
    // ATTACH DATABASE with a bound file name.
    void Adjuntar(const QString& ruta, const QString& esquema);
    void Separar(const QString& esquema);
    bool EnTransaccion() const;

    int VersionEsquema();
    void FijarVersionEsquema(int v);

private:
    BaseDatos(std::unique_ptr<SQLite::Database> db, QString ruta);
    void Preparar();
    std::unique_ptr<SQLite::Database> db_;
    QString ruta_;
};

// Transaction that rolls back unless committed. Inside another transaction it is a
// SAVEPOINT, so nested steps can fail alone.
class Transaccion {
public:
    explicit Transaccion(BaseDatos& db);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;
    void Confirmar();
    void Deshacer();

private:
    BaseDatos& db_;
    QString savepoint_;  // empty for an outer transaction
    bool terminada_ = false;
};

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
