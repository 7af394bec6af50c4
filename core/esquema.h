#pragma once
// The company-database schema is assembled from the table definitions that each subsystem
// registers at start. The template database, the test database and new fiscal years are
// built from it; the schema upgrade brings older files up to it.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <vector>

class BaseDatos;

struct ModuloEsquema {
    QString nombre;  // e.g. "asientos"
    QString ddl;     // CREATE TABLE IF NOT EXISTS / CREATE INDEX IF NOT EXISTS statements
};

// A table, column or index name quoted for SQL text ("" inside doubled). Names come from the
// code's fixed lists or from a file's own catalogue, never from typed text.
QString CitarNombreSql(const QString& nombre);

// Registers a subsystem's DDL; a module of the same name is replaced.
void RegistrarModuloEsquema(const QString& nombre, const QString& ddl);
const std::vector<ModuloEsquema>& ModulosEsquema();

// Changes whenever a registration changes what AplicarEsquema builds, so that a description
// of the schema kept for the run knows when it must be made again.
quint64 GeneracionEsquema();

// Registers a table whose rows hang on an entry number: deleting an AsiCabeza row deletes
// them, renumbering it renumbers them.
void RegistrarDependienteAsiento(const QString& tabla,
                                 const QString& columna = QStringLiteral("Asiento"));
const std::vector<std::pair<QString, QString>>& DependientesAsiento();

// Creates every registered table, index and the entry cascades in the database
// (idempotent), inside one transaction.
void AplicarEsquema(BaseDatos& db);
// The cascade triggers alone (also used by the upgrade).
void CrearCascadasAsiento(BaseDatos& db);

// Creates a new company database with the whole current schema and records its version.
std::shared_ptr<BaseDatos> CrearBaseEmpresa(const QString& ruta, const QString& clave);
