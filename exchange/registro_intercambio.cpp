#include "registro_intercambio.h"

void RegistrarIntercambio() {
    // Windows and tables are added here as each part of the subsystem lands.
}
