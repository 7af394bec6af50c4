#include "registro_referencia.h"

#include "esquema_referencia.h"
#include "ventanas.h"

void RegistrarReferencia() {
    RegistrarEsquemaReferencia();
}
