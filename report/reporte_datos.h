#pragma once
// The rows of a report: tables of one database file, each read in the order its rows were
// written (rowid), a block at a time, so that no statement stays open between blocks and a
// window may go on writing its work table while the report reads what is there. The tables the
// report reads can first be copied into a private database, so that the calling window (or
// another run) may drop or re-create its work tables while a preview is still open.

#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BaseDatos;
struct sqlite3;
struct sqlite3_stmt;
class QTemporaryDir;
struct ReservaBloquesFilas;

struct FilaDatos {
    // Made without clearing its unused slots first (a block holds thousands of rows).
    FilaDatos() {}
    long long rowid = 0;
    // The reserved slots (computed fields), then the columns; rows of up to 16 values are one
    // allocation. The texts of rows read in a block may lie in the block's own memory (see
    // FuenteDatos::Leer): such a text is valid while its row is; whatever keeps one longer
    // keeps a copy (ValorPropio).
    QVarLengthArray<QVariant, 16> valores;
    // Read for the plain text only (see FuenteDatos::Leer): the UTF-8 bytes of the texts of
    // the columns asked for, by the index in `valores` (whose value is then Null); `bytes` < 0
    // where the value is not such a text. Empty for other reads.
    struct TextoCrudo {
        const char* datos = nullptr;
        int bytes = -1;
        bool talCual = false;  // printable ASCII that a text element shows as it is
                               // (TextoAsciiTalCual)
    };
    QVarLengthArray<TextoCrudo, 16> textos;
};
using FilaPtr = std::shared_ptr<const FilaDatos>;

// The value with a text of its own (a text that lies in a block's memory is copied): for a
// value kept after its row may be gone.
QVariant ValorPropio(const QVariant& v);

// The data file of one report, opened read only.
class ArchivoDatos {
  public:
    // Throws ErrorInforme when the file cannot be opened (ErrorOperacion when it is busy).
    static std::shared_ptr<ArchivoDatos> Abrir(const QString& ruta);
    ~ArchivoDatos();

    const QString& Ruta() const { return ruta_; }
    BaseDatos& Db() { return *db_; }
    // A read-only connection of its own for the rows of the report, opened on first use,
    // without SQLite's lock on every call: it is used by one thread at a time (the reading
    // thread of an output while it runs, otherwise the layout's). Throws ErrorInforme.
    sqlite3* Filas();
    // Copies the tables the report reads (`tablas`), as they are now, into a private database
    // (all under one shared lock of the data file) and reads that from now on: in this
    // process's memory when the tables are small (their rows together under
    // kFilasCopiaEnMemoria), else in a private file. Throws ErrorInforme.
    void Fijar(const QStringList& tablas);
    bool Fijado() const { return fijado_; }
    bool CopiaEnMemoria() const { return fijado_ && !copia_; }
    // What is read: the data file, its private copy or (CopiaEnMemoria) the copy's URI.
    const QString& RutaLeida() const { return rutaLeida_; }
    // The statement `sql` of `dueno` prepared on Filas() once and kept for its next calls (by
    // the thread that uses Filas()); finalized when that connection closes or by
    // SoltarSentencias. Throws SQLite::Exception.
    sqlite3_stmt* SentenciaFilas(const void* dueno, const QByteArray& sql);
    void SoltarSentencias(const void* dueno);

  private:
    ArchivoDatos() = default;
    void CerrarFilas();
    // At least the rows of `tablas` together, from the highest rowid of each; -1 when that
    // cannot be told.
    long long CotaFilas(const QStringList& tablas);
    std::shared_ptr<BaseDatos> db_;  // the data file, then its copy (the connection that made it)
    std::unique_ptr<QTemporaryDir> copia_;  // the folder of a copy on disk
    bool fijado_ = false;
    QString ruta_;
    QString rutaLeida_;
    sqlite3* filas_ = nullptr;
    struct SentenciaGuardada {
        const void* dueno;
        QByteArray sql;
        sqlite3_stmt* st;
    };
    std::vector<SentenciaGuardada> sentencias_;  // of filas_
};

// Up to this many rows a report's private copy of its tables lives in memory (a few MB at
// most); a bigger copy goes to a private file.
inline constexpr long long kFilasCopiaEnMemoria = 20000;

class FuenteDatos {
  public:
    // Opens `tabla` (found without regard to case) in the file. Throws ErrorInforme when the
    // table does not exist.
    static std::shared_ptr<FuenteDatos> Abrir(std::shared_ptr<ArchivoDatos> archivo,
                                              const QString& tabla);

    const QString& Tabla() const { return tabla_; }
    const QStringList& ColumnasTabla() const { return columnasTabla_; }
    bool TieneColumna(const QString& columna) const;

    // Leading slots of every row, before the columns (filled by FijarCompletar). Only before
    // the first Usar.
    void Reservar(int cuantas) { reservadas_ = cuantas; }
    // Adds a column to the rows read and returns its index in FilaDatos::valores; -1 when the
    // table has no such column.
    int Usar(const QString& columna);
    int ColumnasUsadas() const { return static_cast<int>(usadas_.size()); }
    // Runs on every row read, after its columns are in place (the computed fields).
    void FijarCompletar(std::function<void(FilaDatos&)> f) { completar_ = std::move(f); }

    long long TotalFilas();
    // Up to `maximo` rows with a rowid greater than `despuesDe`, in rowid order. With `enBloque`
    // the rows share one allocation that lives while any of them does: for a reader that goes
    // through the whole table once (a kept row would keep its block). The texts of such rows
    // lie in that allocation too (no string of their own): they are valid while the row is.
    // Such rows come without their computed fields: whoever takes them fills each with
    // Completar before reading it (on its own thread, while the next block is read).
    // With `comoTexto` (only in a block: one flag per used column) the texts of the columns
    // flagged stay as their UTF-8 bytes in the block's memory (FilaDatos::textos), for an
    // output that only prints them as text.
    // With `seguir` the statement may stay open past the call, its read transaction held, so
    // that the next call with `seguir` for the rows after the last one goes on from there: a
    // reader that goes through the table in small blocks on one thread, with nothing but its
    // own layout between them, takes the file's lock once per kFilasPorLectura rows. Such a
    // reader calls TerminarLectura when it stops before the end.
    std::vector<FilaPtr> Leer(long long despuesDe, int maximo, bool enBloque = false,
                              const std::vector<bool>* comoTexto = nullptr, bool seguir = false);
    void TerminarLectura();
    // Fills the computed fields of a row read in a block, not yet read by anyone else.
    void Completar(const FilaDatos& f) const {
        if (completar_) completar_(const_cast<FilaDatos&>(f));
    }

    ~FuenteDatos();
    FuenteDatos(const FuenteDatos&) = delete;
    FuenteDatos& operator=(const FuenteDatos&) = delete;

  private:
    FuenteDatos() = default;
    void Preparar();

    std::shared_ptr<ArchivoDatos> archivo_;
    QString tabla_;
    QStringList columnasTabla_;
    QStringList usadas_;
    int reservadas_ = 0;
    QByteArray consulta_;
    std::function<void(FilaDatos&)> completar_;
    // The last text read in each column: a repeated text shares that string (the account's
    // number and name down a ledger), while the column repeats often enough to be worth it.
    struct Repeticion {
        std::string texto;
        QString valor;
        bool hay = false;  // `valor` holds the text
        long long lecturas = 0;
        long long aciertos = 0;
    };
    std::vector<Repeticion> repeticiones_;
    // Blocks of rows read ahead whose rows are all gone, for the next blocks (their memory is
    // used again rather than given back and asked for anew).
    std::shared_ptr<ReservaBloquesFilas> reserva_;
    // A read left open by Leer with `seguir`: its statement and the last rowid it gave.
    sqlite3_stmt* abierta_ = nullptr;
    long long ultimaAbierta_ = 0;
    long long leidasAbierta_ = 0;  // rows the read has given since it began
};

// The rows one open read of FuenteDatos::Leer with `seguir` goes through before it lets the
// file's lock go (a few milliseconds of reading).
inline constexpr int kFilasPorLectura = 8192;
