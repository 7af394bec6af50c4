#pragma once
// What an import writes, gathered in memory before its one write transaction: statements with
// the rows they run for, kept compact (a row is its values one after the other in a byte
// buffer: numbers as they are, texts as UTF-8, dates as day numbers), so a year of entries
// fits in a few hundred bytes per line. Executed in the order they were added.

#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "importe.h"

class BaseDatos;

// Thrown by a step (LoteEscritura::Paso) that finds the year no longer as the run was planned
// on: the transaction is rolled back and `mensaje` is shown (critical) after the roll-back.
struct EscrituraRechazada {
    QString mensaje;
};

// A growing byte buffer that is not cleared as it grows (a large import appends hundreds of
// megabytes to it).
class BuferLote {
  public:
    BuferLote() = default;
    ~BuferLote();
    BuferLote(const BuferLote&) = delete;
    BuferLote& operator=(const BuferLote&) = delete;
    // Room for n more bytes at the end; the size grows by n.
    char* Agregar(size_t n);
    void Recortar(size_t tamanio) { tamanio_ = tamanio; }
    const char* Datos() const { return datos_; }
    size_t Tamanio() const { return tamanio_; }

  private:
    char* datos_ = nullptr;
    size_t tamanio_ = 0;
    size_t capacidad_ = 0;
};

// The rows of one statement: each row gives as many values as the statement has parameters,
// in their order.
class FilasLote {
  public:
    FilasLote& Nulo();
    FilasLote& Entero(long long v);
    FilasLote& Real(double v);
    FilasLote& Texto(QStringView t);
    FilasLote& Monto(const Importe& i) { return Entero(i.Diezmilesimos()); }
    // Stored as "YYYY-MM-DD"; an invalid date is Null.
    FilasLote& Fecha(const QDate& d);
    // Null, whole numbers, reals, dates and texts.
    FilasLote& Valor(const QVariant& v);
    // Closes a row (the values given since the last one).
    void FinFila();

    long long Filas() const { return filas_; }
    size_t Bytes() const { return datos_.Tamanio(); }

  private:
    friend class LoteEscritura;
    FilasLote(QString sql, int parametros, int parametroClave, QString nombreClave);
    void Agregar(const void* p, size_t n);

    QString sql_;
    std::function<void(BaseDatos&)> funcion_;  // a step of code (LoteEscritura::Paso)
    int parametros_;
    int parametroClave_;  // 1-based parameter naming a refused row (0: none)
    QString nombreClave_;
    BuferLote datos_;
    long long filas_ = 0;
    int valoresFila_ = 0;
};

class LoteEscritura {
  public:
    // A statement run once per row. When a row is refused (a key the table holds already),
    // the error names it: `nombreClave` and the value of parameter `parametroClave`, such as
    // "Asiento 1204".
    FilasLote& Tabla(const QString& sql, int parametros, int parametroClave = 0,
                     const QString& nombreClave = {});
    // A statement run once, without values (such as a DELETE before the rows).
    void Sentencia(const QString& sql);
    // Code run once in its place, inside the transaction: writes that depend on what the year
    // holds at that moment (numbers another workstation may have taken). It counts `filas`
    // rows for the progress, must not run events, and may throw EscrituraRechazada. A run that
    // is repeated (the file was busy) runs it again from the start.
    void Paso(std::function<void(BaseDatos&)> paso, long long filas = 0);

    bool Vacio() const;
    long long TotalFilas() const;

    // Runs every statement in order on `db`, inside the caller's write transaction. `avance`
    // is told the rows done and the total every few thousand rows (it must not run events).
    // Throws ErrorSqlite, or ErrorOperacion for a refused row.
    void Ejecutar(BaseDatos& db,
                  const std::function<void(long long hechas, long long total)>& avance = {}) const;

  private:
    std::vector<std::unique_ptr<FilasLote>> pasos_;
};
