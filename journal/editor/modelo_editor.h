#pragma once
// Entry templates in the entry editor: the lines that a voucher type's template (`Modelos`)
// puts into the grid of a new entry, each with its account and the side it is expected on.

#include <QString>
#include <vector>

#include "asientos.h"

class BaseDatos;

// The template rows whose trimmed code equals the trimmed voucher type (any case), in stored
// order, as work-table lines: the account (empty when Null), DH "D" when the row's DH is Null
// or 0 and "H" otherwise, every other column empty. Throws ErrorOperacion.
std::vector<RenglonAsiento> LeerModeloEditor(BaseDatos& db, const QString& tipo);
