#include "esquema_impresoras.h"

#include "esquema.h"

// One row per printer; the window keeps codes unique. Yes/no switches are "S" or "N".
static const char* const kDdlImpresoras = R"SQL(
CREATE TABLE IF NOT EXISTS ImpresorasMatriciales (
  Codigo TEXT COLLATE NOCASE,
  Nombre TEXT COLLATE NOCASE,
  RenglonesXPagina INTEGER,
  RenglonesEncabezado INTEGER,
  ImprimeEnLPT INTEGER,
  NombreEnLaRed TEXT,
  CodigoComprimido TEXT,
  CodigoNuevaPagina TEXT,
  ImprimeNroPagina TEXT,
  ImprimeTotalesIVA TEXT,
  VistaPrevia TEXT
);
)SQL";

void RegistrarEsquemaImpresoras() {
    RegistrarModuloEsquema(QStringLiteral("impresoras"), QString::fromLatin1(kDdlImpresoras));
}
