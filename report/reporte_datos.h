#pragma once
// The rows of a report: one table of a database file, read in the order the rows were
// written (rowid), a block at a time so that no statement stays open between blocks. A
// source can first copy the columns the report reads into a private file, so that the
// calling window may drop or re-create its work table while a preview is still open.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class BaseDatos;
class QTemporaryDir;

struct FilaDatos {
    long long rowid = 0;
    std::vector<QVariant> valores;  // in the order of the columns taken with Usar
};
using FilaPtr = std::shared_ptr<const FilaDatos>;

class FuenteDatos {
  public:
    // Opens `tabla` (found without regard to case) in the database file `archivo`, read only.
    // Throws ErrorInforme when the file or the table cannot be opened.
    static std::shared_ptr<FuenteDatos> Abrir(const QString& archivo, const QString& tabla);
    ~FuenteDatos();

    const QString& Tabla() const { return tabla_; }
    const QStringList& ColumnasTabla() const { return columnasTabla_; }
    bool TieneColumna(const QString& columna) const;

    // Adds a column to the rows read and returns its index in FilaDatos::valores; -1 when the
    // table has no such column. Only before Fijar.
    int Usar(const QString& columna);
    int ColumnasUsadas() const { return static_cast<int>(usadas_.size()); }

    // Copies the columns in use of every row, keeping their rowids, into a private file; the
    // source table is not read again.
    void Fijar();

    long long TotalFilas();
    // Up to `maximo` rows with a rowid greater than `despuesDe`, in rowid order.
    std::vector<FilaPtr> Leer(long long despuesDe, int maximo);

  private:
    FuenteDatos() = default;
    QString Consulta() const;

    std::shared_ptr<BaseDatos> db_;
    std::unique_ptr<QTemporaryDir> copia_;
    QString archivo_;
    QString tabla_;
    QStringList columnasTabla_;
    QStringList usadas_;
};

// An identifier of the catalogue between double quotes.
QString CitarIdentificador(const QString& nombre);
