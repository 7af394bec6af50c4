#include "esquema_tesoreria.h"

#include "esquema.h"

// A cash voucher is (TOper, NumRec): TOper 0 collection, 1 payment; collections and payments
// are numbered apart. Dates are TEXT YYYY-MM-DD, amounts INTEGER ten-thousandths, account
// numbers compare without regard to case. Each line names the entry that posts it; the lines
// hang on that entry, the header on none.
static const char* const kDdlTesoreria = R"SQL(
CREATE TABLE IF NOT EXISTS FonContado (
  TOper INTEGER NOT NULL,
  NumRec INTEGER NOT NULL,
  Fecha TEXT,
  FComp TEXT,
  CuentaDisp TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX IF NOT EXISTS FonContado_Recibo ON FonContado (TOper, NumRec);

CREATE TABLE IF NOT EXISTS FonMovCon (
  TOper INTEGER,
  NumRec INTEGER,
  Asiento INTEGER,
  Fecha TEXT,
  dd TEXT,
  CuentaDisp TEXT COLLATE NOCASE,
  CuentaGto TEXT COLLATE NOCASE,
  LComp TEXT,
  BComp INTEGER DEFAULT 0,
  NComp INTEGER DEFAULT 0,
  Camp TEXT,
  Grav INTEGER DEFAULT 0,
  NE TEXT,
  NoGravEx INTEGER DEFAULT 0,
  IVA INTEGER DEFAULT 0,
  Total INTEGER DEFAULT 0,
  RP TEXT,
  RetPer INTEGER DEFAULT 0,
  Alicuota INTEGER DEFAULT -1,
  Detalle TEXT,
  CuentaCon TEXT COLLATE NOCASE,
  NombreCon TEXT,
  NumDoc TEXT,
  Cheque TEXT,
  Carga TEXT
);
CREATE INDEX IF NOT EXISTS FonMovCon_Asiento ON FonMovCon (Asiento);
CREATE INDEX IF NOT EXISTS FonMovCon_Recibo ON FonMovCon (TOper, NumRec);
)SQL";

void RegistrarEsquemaTesoreria() {
    RegistrarModuloEsquema(QStringLiteral("tesoreria"), QString::fromUtf8(kDdlTesoreria));
    RegistrarDependienteAsiento(QStringLiteral("FonMovCon"));
}
