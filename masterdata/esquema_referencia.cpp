#include "esquema_referencia.h"

#include "esquema.h"

// Counters are whole numbers (Null while never set); indices are REAL. Codes and accounts
// compare without regard to case.
static const char* const kDdlReferencia = R"SQL(
CREATE TABLE IF NOT EXISTS Numeros (
  ASIENTO INTEGER,
  COBRO_CC INTEGER,
  PAGO_CC INTEGER,
  TRANS_CC INTEGER,
  COBRO_CON INTEGER,
  PAGO_CON INTEGER,
  RETENCION INTEGER
);

CREATE TABLE IF NOT EXISTS Modelos (
  Codigo TEXT COLLATE NOCASE NOT NULL,
  Cuenta TEXT COLLATE NOCASE,
  DH INTEGER
);
CREATE INDEX IF NOT EXISTS Modelos_Codigo ON Modelos (Codigo);

CREATE TABLE IF NOT EXISTS Indices (
  Year INTEGER NOT NULL PRIMARY KEY,
  Enero REAL,
  febrero REAL,
  marzo REAL,
  abril REAL,
  mayo REAL,
  junio REAL,
  julio REAL,
  agosto REAL,
  septiembre REAL,
  octubre REAL,
  noviembre REAL,
  diciembre REAL
);
)SQL";

void RegistrarEsquemaReferencia() {
    RegistrarModuloEsquema(QStringLiteral("referencia"), QString::fromUtf8(kDdlReferencia));
}
