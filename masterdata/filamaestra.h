#pragma once
// Writing and deleting one row of a master table keyed by its code, in one transaction.

#include <QString>
#include <functional>

#include "basedatos.h"

// `sqlAlta` inserts a new row, `sqlCambio` updates an existing one; both take `valores`. False
// when the update found no row (deleted meanwhile by another workstation).
bool GrabarFila(BaseDatos& db, bool alta, const QString& sqlAlta, const QString& sqlCambio,
                const Parametros& valores);
// Runs `sqlBorrar` with the trimmed code unless `enUso` says the row is still referenced; false
// when it was refused.
bool BorrarFila(BaseDatos& db, const QString& sqlBorrar, const QString& codigo,
                const std::function<bool()>& enUso);
