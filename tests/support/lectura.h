#pragma once
// What tests read back: the rows of a query as text, and the report of the one preview open.

#include <QString>
#include <QStringList>

#include "basedatos.h"

// The rows of a query, each "col|col|..." with "<null>" for Null.
QStringList FilasConsulta(BaseDatos& b, const QString& sql, const Parametros& v = {});

// The report of the only preview window open, as its plain-text lines (written through
// `archivo`); "vistas abiertas: N" when there is not exactly one.
QStringList TextoVistaAbierta(const QString& archivo);
