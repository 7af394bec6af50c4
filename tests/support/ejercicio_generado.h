#pragma once
// A large year for the tests of long runs, made by the benchmarks' generator on the template
// with the tests' password once per test program (the first call) in a folder of its own that
// goes with the program; the cases copy the file. `retoque` runs on it once it is generated.

#include <QString>
#include <functional>

#include "generador.h"

class BaseDatos;

QString EjercicioGenerado(const QString& archivo, const OpcionesGenerador& opciones,
                          const std::function<void(BaseDatos&)>& retoque = {});
