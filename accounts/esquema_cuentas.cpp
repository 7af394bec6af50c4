#include "esquema_cuentas.h"

#include "esquema.h"

// Amounts (Minimo, RetMinima and the scale's DEMASDE, HASTA, IMPORTE, EXCEDENTE) are INTEGER
// ten-thousandths; rates (Insc, NoInsc, MASEL) REAL. The CUIT is the masked text
// "##-########-#". Account numbers and codes compare without regard to case.
static const char* const kDdlCuentas = R"SQL(
CREATE TABLE IF NOT EXISTS Deudores (
  Numero TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  Contacto TEXT,
  Domicilio TEXT,
  Localidad TEXT,
  CodPos TEXT,
  Provincia TEXT COLLATE NOCASE,
  CUIT TEXT,
  CondIVA TEXT,
  Telefonos TEXT,
  Telefax TEXT,
  EMAIL TEXT
);

CREATE TABLE IF NOT EXISTS Proveedores (
  Numero TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  Contacto TEXT,
  CODRET TEXT COLLATE NOCASE,
  Inscripto INTEGER DEFAULT 0,
  Domicilio TEXT,
  Localidad TEXT,
  CodPos TEXT,
  Provincia TEXT COLLATE NOCASE,
  CUIT TEXT,
  CondIVA TEXT,
  Telefonos TEXT,
  Telefax TEXT,
  EMAIL TEXT
);

CREATE TABLE IF NOT EXISTS Retenciones (
  Codigo TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  Concepto TEXT,
  Insc REAL,
  NoInsc REAL,
  Minimo INTEGER,
  CuentaRet TEXT COLLATE NOCASE,
  RetMinima INTEGER
);

CREATE TABLE IF NOT EXISTS Reten_Escala (
  CODRET TEXT COLLATE NOCASE,
  INSNOINS INTEGER,
  DEMASDE INTEGER,
  HASTA INTEGER,
  IMPORTE INTEGER,
  MASEL REAL,
  EXCEDENTE INTEGER
);
CREATE INDEX IF NOT EXISTS Reten_Escala_Regimen ON Reten_Escala (CODRET, INSNOINS);
)SQL";

// Current-account receipts (FonCabeza), the financial allocation of treasury vouchers
// (FonFinan) and the archive of income-tax withholding certificates (Reten_Archivo). Amounts
// are INTEGER ten-thousandths, dates TEXT. A receipt is unique within its operation; the
// allocation is keyed by NumFin (the upgrade looks for the index of that name). The rows of
// all three hang on the entry they carry.
static const char* const kDdlRecibos = R"SQL(
CREATE TABLE IF NOT EXISTS FonCabeza (
  Asiento INTEGER,
  Carga TEXT,
  TOper INTEGER NOT NULL,
  NumRec INTEGER NOT NULL,
  Fecha TEXT,
  FComp TEXT,
  Detalle TEXT,
  cuentadisp TEXT COLLATE NOCASE,
  CuentaRet1 TEXT COLLATE NOCASE,
  CuentaRet2 TEXT COLLATE NOCASE,
  CuentaRet3 TEXT COLLATE NOCASE,
  NUMRET INTEGER DEFAULT 0,
  cuentadest TEXT COLLATE NOCASE,
  ImpDisp INTEGER DEFAULT 0,
  ImpRet1 INTEGER DEFAULT 0,
  ImpRet2 INTEGER DEFAULT 0,
  ImpRet3 INTEGER DEFAULT 0,
  Moneda INTEGER DEFAULT 0,
  CHEQUE TEXT,
  Banco TEXT,
  ImpCheque INTEGER DEFAULT 0,
  IE TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS FonCabeza_Recibo ON FonCabeza (TOper, NumRec);
CREATE INDEX IF NOT EXISTS FonCabeza_Asiento ON FonCabeza (Asiento);

CREATE TABLE IF NOT EXISTS FonFinan (
  NumFin INTEGER PRIMARY KEY AUTOINCREMENT,
  Origen INTEGER,
  Asiento INTEGER,
  Fecha TEXT,
  FComp TEXT,
  TOper INTEGER,
  NumRec INTEGER,
  NRO INTEGER,
  CenCos TEXT COLLATE NOCASE,
  CuentaFin TEXT COLLATE NOCASE,
  Moneda TEXT,
  Monto INTEGER,
  CuentaDisp TEXT COLLATE NOCASE,
  Carga TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS NumFin ON FonFinan (NumFin);
CREATE INDEX IF NOT EXISTS FonFinan_Asiento ON FonFinan (Asiento);

CREATE TABLE IF NOT EXISTS Reten_Archivo (
  FECHA TEXT,
  PROV TEXT COLLATE NOCASE,
  NUMRET INTEGER,
  ASIENTO INTEGER,
  IMPORTE INTEGER,
  ANULADO TEXT
);
CREATE INDEX IF NOT EXISTS Reten_Archivo_Asiento ON Reten_Archivo (ASIENTO);
CREATE INDEX IF NOT EXISTS Reten_Archivo_Proveedor ON Reten_Archivo (PROV, FECHA);

-- The save of a new receipt looks for an entry that already carries its voucher number.
CREATE INDEX IF NOT EXISTS AsiCabeza_NumeroComprobante ON AsiCabeza (NComp, TComp);
)SQL";

void RegistrarEsquemaCuentas() {
    RegistrarModuloEsquema(QStringLiteral("cuentascorrientes"), QString::fromUtf8(kDdlCuentas));
    RegistrarModuloEsquema(QStringLiteral("recibos"), QString::fromUtf8(kDdlRecibos));
    RegistrarDependienteAsiento(QStringLiteral("FonCabeza"));
    RegistrarDependienteAsiento(QStringLiteral("FonFinan"));
    RegistrarDependienteAsiento(QStringLiteral("Reten_Archivo"), QStringLiteral("ASIENTO"));
}
