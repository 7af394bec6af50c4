#include "esquema_plan.h"

#include "esquema.h"

// Keys and names compare without regard to case. Sumariza holds the key of the summary row a
// row rolls up into; blank or empty means top level.
static const char* const kDdlPlan = R"SQL(
CREATE TABLE IF NOT EXISTS PlanCuentasResumen (
  Numero TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  Nombre TEXT COLLATE NOCASE,
  IMPUTABLE INTEGER,
  Sumariza TEXT COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS CenCos (
  Numero TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  Nombre TEXT COLLATE NOCASE,
  IMPUTABLE INTEGER,
  Sumariza TEXT COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS CuentasFin (
  Numero TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  Nombre TEXT COLLATE NOCASE
);
)SQL";

void RegistrarEsquemaPlan() {
    RegistrarModuloEsquema(QStringLiteral("plan"), QString::fromUtf8(kDdlPlan));
}
