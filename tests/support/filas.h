#pragma once
// The rows of a query as text, for comparing with what a test expects.

#include <QStringList>

#include "basedatos.h"

// Each row as its columns joined by "|", Null as "<null>".
QStringList FilasDeConsulta(BaseDatos& db, const QString& sql, const Parametros& valores = {});
