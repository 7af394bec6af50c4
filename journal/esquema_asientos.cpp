/*
 * Holds the SQL that creates the journal tables with their indexes, and hands it to the schema
 * registry under the name "asientos". Two of the tables, the entry lines and the occasional
 * parties, are also registered as dependents of an entry. The statements use IF NOT EXISTS, so
 * running them again leaves existing tables as they are; a column changed here does not reach a
 * table already created. An amount of 125.50 is stored as 1255000.
 */
#include "esquema_asientos.h"

#include "esquema.h"

// Amounts (Monto, Pagado, Debe, Haber, PagadoOriginal) are INTEGER ten-thousandths; dates
// are TEXT YYYY-MM-DD.
static const char* const kDdlAsientos = R"SQL(
CREATE TABLE IF NOT EXISTS AsiCabeza (
  Asiento INTEGER NOT NULL PRIMARY KEY,
  Fecha TEXT,
  FComp TEXT,
  FVenc TEXT,
  Detalle TEXT,
  TComp TEXT COLLATE NOCASE,
  LComp TEXT COLLATE NOCASE,
  BComp INTEGER,
  NComp INTEGER,
  JProd TEXT COLLATE NOCASE,
  JCom TEXT COLLATE NOCASE,
  Prod TEXT COLLATE NOCASE,
  Cuenta TEXT COLLATE NOCASE,
  Monto INTEGER NOT NULL DEFAULT 0,
  Pagado INTEGER NOT NULL DEFAULT 0,
  Origen INTEGER,
  Carga TEXT,
  Modificado TEXT,
  CodCampo TEXT
);
CREATE INDEX IF NOT EXISTS AsiCabeza_Comprobante ON AsiCabeza (TComp, LComp, BComp, NComp);
CREATE INDEX IF NOT EXISTS AsiCabeza_Fecha ON AsiCabeza (Fecha);
CREATE INDEX IF NOT EXISTS AsiCabeza_Cuenta ON AsiCabeza (Cuenta);

CREATE TABLE IF NOT EXISTS AsiReng (
  Asiento INTEGER NOT NULL,
  Fecha TEXT,
  FComp TEXT,
  FVenc TEXT,
  Cuenta TEXT COLLATE NOCASE,
  CuenDesc TEXT,
  Debe INTEGER NOT NULL DEFAULT 0,
  Haber INTEGER NOT NULL DEFAULT 0,
  unidad REAL DEFAULT 0,
  PreUni REAL DEFAULT 0,
  CAMP TEXT,
  IVA TEXT COLLATE NOCASE,
  IB TEXT,
  Conciliado INTEGER DEFAULT 0,
  ORDEN INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS AsiReng_Asiento ON AsiReng (Asiento);
-- Covers the grouped passes by account (trial balance, balance sheets, closing entry).
CREATE INDEX IF NOT EXISTS AsiReng_Cuenta ON AsiReng (Cuenta, Fecha, Asiento, Debe, Haber, unidad);

CREATE TABLE IF NOT EXISTS Ocasionales (
  Asiento INTEGER NOT NULL PRIMARY KEY,
  CUIT TEXT,
  Nombre TEXT
);

CREATE TABLE IF NOT EXISTS SaldosPend (
  Asiento INTEGER NOT NULL,
  Ejercicio INTEGER NOT NULL,
  Fecha TEXT,
  Cuenta TEXT COLLATE NOCASE,
  Detalle TEXT,
  TComp TEXT COLLATE NOCASE,
  LComp TEXT COLLATE NOCASE,
  BComp INTEGER,
  NComp INTEGER,
  Monto INTEGER NOT NULL DEFAULT 0,
  PagadoOriginal INTEGER NOT NULL DEFAULT 0,
  Pagado INTEGER NOT NULL DEFAULT 0,
  Origen INTEGER,
  PRIMARY KEY (Ejercicio, Asiento)
);
CREATE INDEX IF NOT EXISTS SaldosPend_Cuenta ON SaldosPend (Cuenta);
)SQL";

void RegistrarEsquemaAsientos() {
    RegistrarModuloEsquema(QStringLiteral("asientos"), QString::fromUtf8(kDdlAsientos));
    // AsiReng and Ocasionales refer to their header by Asiento alone, with no foreign key declared
    // in the SQL, so the link is made known here. SaldosPend is not registered: its rows are
    // identified by Ejercicio and Asiento together, and the number belongs to an earlier year's
    // entry.
    RegistrarDependienteAsiento(QStringLiteral("AsiReng"));
    RegistrarDependienteAsiento(QStringLiteral("Ocasionales"));
}
