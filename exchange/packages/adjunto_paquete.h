#pragma once
// The package database attached to a connection of the year as the schema "paquete" for the
// length of a scope: written by the export, attached read-only by the import (the package is
// only ever read there; what the import leaves out is a filter of its queries). Attaching is
// refused inside a transaction: the scope begins before the caller's transaction and ends
// after it.

#include <QString>
#include <QStringList>

class BaseDatos;

inline const QString kEsquemaPaquete = QStringLiteral("paquete");

class AdjuntoPaquete {
  public:
    // Throws ErrorOperacion when the file cannot be attached (or not read-only when asked).
    // Other files attached for a scope (an import's source, an export's new file) take a
    // schema name of their own.
    AdjuntoPaquete(BaseDatos& db, const QString& ruta, bool soloLectura,
                   const QString& esquema = kEsquemaPaquete);
    ~AdjuntoPaquete();
    AdjuntoPaquete(const AdjuntoPaquete&) = delete;
    AdjuntoPaquete& operator=(const AdjuntoPaquete&) = delete;

  private:
    BaseDatos& db_;
    QString esquema_;
};

// The columns of `tabla` in the company database ("main") that the package's table of that name
// also has, in the company table's order, each quoted for SQL; `sin` left out.
QStringList ColumnasComunesPaquete(BaseDatos& db, const QString& tabla,
                                   const QStringList& sin = {});
