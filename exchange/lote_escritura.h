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
    size_t Bytes() const { return datos_.size(); }

  private:
    friend class LoteEscritura;
    FilasLote(QString sql, int parametros, int parametroClave, QString nombreClave);
    void Agregar(const void* p, size_t n);

    QString sql_;
    int parametros_;
    int parametroClave_;  // 1-based parameter naming a refused row (0: none)
    QString nombreClave_;
    std::vector<char> datos_;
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
