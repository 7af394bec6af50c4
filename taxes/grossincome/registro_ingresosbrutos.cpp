#include "registro_ingresosbrutos.h"

#include "frmActuAlicIngresosBrutos.h"
#include "frmActuIBCuentaCon.h"
#include "frmInfTablaIngresosBrutos.h"
#include "ventanas.h"

void RegistrarIngresosBrutos() {
    RegistrarVentanaDe<frmActuAlicIngresosBrutos>(QStringLiteral("frmActuAlicIngresosBrutos"));
    RegistrarVentanaDe<frmActuIBCuentaCon>(QStringLiteral("frmActuIBCuentaCon"));
    RegistrarVentanaDe<frmInfTablaIngresosBrutos>(QStringLiteral("frmInfTablaIngresosBrutos"));
}
