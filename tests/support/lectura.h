#pragma once
// What tests read back: the rows of a query as text, and the report of the one preview open.

#include <QString>
#include <QStringList>

#include "basedatos.h"

// The rows of a query, each "col|col|..." with "<null>" for Null.
QStringList FilasConsulta(BaseDatos& b, const QString& sql, const Parametros& v = {});

// A large work table of an earlier run in the scratch database ("temporal"): created as a run
// creates it, with one row (`columna` = 'anterior') at the rowid that makes it large.
void TablaTrabajoGrande(BaseDatos& b, const QString& tabla, const QString& columnas,
                        const QString& columna);
// How many work tables are set aside in the scratch database, waiting for their drop.
int TablasApartadas(BaseDatos& b);

// Whether another workstation that does not wait (no busy timeout) could write and commit the
// database at `ruta` this moment - no connection reads or writes it: a plain connection takes
// the file's exclusive lock and lets it go.
bool EscribibleSinEspera(const QString& ruta);

// The report of the only preview window open, as its plain-text lines (written through
// `archivo`); "vistas abiertas: N" when there is not exactly one.
QStringList TextoVistaAbierta(const QString& archivo);
