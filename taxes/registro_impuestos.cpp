#include "registro_impuestos.h"

#include "esquema_impuestos.h"
#include "registro_ingresosbrutos.h"
#include "registro_iva.h"

// Each family of tax tables and windows registers itself here.
void RegistrarImpuestos() {
    RegistrarEsquemaImpuestos();
    RegistrarIngresosBrutos();
    RegistrarVentanasIva();
}
