/*
 * Registers the six gross-income windows, pairing each window class with the text name it is
 * registered under.
 */
#include "registro_ingresosbrutos.h"

#include "frmActuAlicIngresosBrutos.h"
#include "frmActuCoefIngBrutos.h"
#include "frmActuIBCuentaCon.h"
#include "frmInfControlIB.h"
#include "frmInfListIB.h"
#include "frmInfTablaIngresosBrutos.h"
#include "ventanas.h"

void RegistrarIngresosBrutos() {
    // The name is a separate literal, not derived from the class, so renaming a class does not
    // change the name it is registered under.
    RegistrarVentanaDe<frmActuAlicIngresosBrutos>(QStringLiteral("frmActuAlicIngresosBrutos"));
    RegistrarVentanaDe<frmActuIBCuentaCon>(QStringLiteral("frmActuIBCuentaCon"));
    RegistrarVentanaDe<frmInfTablaIngresosBrutos>(QStringLiteral("frmInfTablaIngresosBrutos"));
    RegistrarVentanaDe<frmActuCoefIngBrutos>(QStringLiteral("frmActuCoefIngBrutos"));
    RegistrarVentanaDe<frmInfListIB>(QStringLiteral("frmInfListIB"));
    RegistrarVentanaDe<frmInfControlIB>(QStringLiteral("frmInfControlIB"));
}
