#include "registro_maestros.h"

// Each family of master tables registers its DDL and windows here.
void RegistrarMaestros() {}
