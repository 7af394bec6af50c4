#include "finprograma.h"

#include <cstdlib>

#include "globales.h"

namespace {
std::function<void(int)>& Manejador() {
    static std::function<void(int)> m;
    return m;
}
}  // namespace

void TerminarPrograma(int codigo) {
    if (Manejador()) {
        Manejador()(codigo);
        return;
    }
    gDbEjercicio.reset();
    gDbRutas.reset();
    gDbTemporal.reset();
    std::exit(codigo);
}

void InstalarFinPrograma(std::function<void(int)> manejador) { Manejador() = std::move(manejador); }
