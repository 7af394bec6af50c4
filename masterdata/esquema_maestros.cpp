/*
 * Holds the SQL that creates these tables and hands it to the schema registry as the module
 * "maestros". Every statement says IF NOT EXISTS, so running the script again keeps existing
 * tables and their rows; for the same reason, a column added here does not reach a table that
 * already exists. The unique index allows one Cotizaciones row per date, but SQLite treats nulls
 * as distinct, so it does not limit rows without a date.
 */
#include "esquema_maestros.h"

#include "esquema.h"

// Amounts (RetMinima) are INTEGER ten-thousandths; dates are TEXT YYYY-MM-DD; yes/no columns
// INTEGER; rates and units REAL. Text keys and names compare without regard to case.
static const char* const kDdlMaestros = R"SQL(
CREATE TABLE IF NOT EXISTS Parametros (
  EjerFecha1 TEXT,
  EjerFecha2 TEXT,
  REI TEXT COLLATE NOCASE,
  ADC TEXT COLLATE NOCASE,
  DOMICILIO TEXT,
  LOCALIDAD TEXT,
  CUIT TEXT,
  Provincia TEXT COLLATE NOCASE,
  CuentaAper TEXT COLLATE NOCASE,
  ASIAPER INTEGER,
  CierreIVA1 TEXT,
  CierreIVA2 TEXT,
  RetMinima INTEGER,
  RutaSistema TEXT,
  COLOR1 INTEGER,
  COLOR2 INTEGER,
  COLOR3 INTEGER,
  USARIMAGEN INTEGER,
  IMAGEN TEXT,
  Skin_Name TEXT
);

CREATE TABLE IF NOT EXISTS Monedas (
  Moneda1 TEXT,
  Moneda2 TEXT,
  Moneda3 TEXT,
  Moneda4 TEXT,
  Moneda5 TEXT
);

CREATE TABLE IF NOT EXISTS PlanCuentas (
  Numero TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  Nombre TEXT COLLATE NOCASE,
  IMPUTABLE INTEGER,
  TipoCuenta TEXT COLLATE NOCASE,
  Sumariza TEXT COLLATE NOCASE,
  Reflejo TEXT COLLATE NOCASE,
  TipoAjuste INTEGER,
  CenCos TEXT COLLATE NOCASE,
  CuentaFin TEXT COLLATE NOCASE,
  Unidad TEXT,
  Unidad2 TEXT,
  Promedia INTEGER,
  ImputaAsientos INTEGER,
  Hoja REAL
);

CREATE TABLE IF NOT EXISTS DefComp (
  Cobro TEXT COLLATE NOCASE,
  PAGO TEXT COLLATE NOCASE,
  Trans TEXT COLLATE NOCASE,
  CobroCo TEXT COLLATE NOCASE,
  PagoCo TEXT COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS TipoComp (
  Codigo TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  Nombre TEXT COLLATE NOCASE,
  Subdiario TEXT,
  AfectaIB TEXT,
  CtaCte TEXT,
  DH INTEGER
);

CREATE TABLE IF NOT EXISTS Cotizaciones (
  Fecha TEXT,
  Moneda1 REAL,
  Moneda2 REAL,
  Moneda3 REAL,
  Moneda4 REAL,
  Moneda5 REAL
);
CREATE UNIQUE INDEX IF NOT EXISTS Cotizaciones_Fecha ON Cotizaciones (Fecha);
)SQL";

void RegistrarEsquemaMaestros() {
    // One string carries several statements, and their order counts: the index on Cotizaciones has
    // to come after the table it is built on.
    RegistrarModuloEsquema(QStringLiteral("maestros"), QString::fromUtf8(kDdlMaestros));
}
