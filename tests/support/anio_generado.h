#pragma once
// A large year made by the benchmarks' generator (bench/generador.h) for the tests of long runs,
// made once per test program: the first test that asks for it generates it into the company
// database it is given and keeps a copy of the file; later tests get that copy. Years made with
// different keys are kept apart.

#include <QString>
#include <functional>

#include "generador.h"

class BaseDatos;

// Fills `ruta`, a company database just made from the template and not open, with the year of
// `clave`: generated with `o` and then `completar` (the first time in the program), or copied
// from the file generated then.
void PrepararAnioGenerado(const QString& ruta, const QString& clave, const OpcionesGenerador& o,
                          const std::function<void(BaseDatos&)>& completar = {});
