#pragma once
// The names of the company's five currencies: the single row of `Monedas`.

#include <QString>
#include <array>
#include <optional>

class BaseDatos;

using NombresMonedas = std::array<QString, 5>;

// The first row's names (Null reads as empty); nullopt when the table has no row.
std::optional<NombresMonedas> LeerMonedas(BaseDatos& db);
// Writes the five names into the first row, adding it when there is none. Throws
// ErrorOperacion.
void GrabarMonedas(BaseDatos& db, const NombresMonedas& nombres);
