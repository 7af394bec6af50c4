#include "registro_tesoreria.h"

#include "esquema_tesoreria.h"

void RegistrarTesoreria() {
    RegistrarEsquemaTesoreria();
}
