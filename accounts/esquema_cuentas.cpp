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

void RegistrarEsquemaCuentas() {
    RegistrarModuloEsquema(QStringLiteral("cuentascorrientes"), QString::fromUtf8(kDdlCuentas));
}
