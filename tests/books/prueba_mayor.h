#pragma once
// The large year of the ledger's tests (ejercicio_grande.h). It is generated once per test
// program under its name, so every fixture that works on it asks for it through here, with the
// same options.

#include "ejercicio_grande.h"

inline DatosEjercicioGrande DatosMayorGrande() {
    DatosEjercicioGrande datos;
    datos.nombre = QStringLiteral("Mayor");
    // Entries of five lines each: a run lasts seconds in the test build.
    datos.opciones.asientos = 30000;
    datos.opciones.cuentas = 400;
    datos.ejercicio = QStringLiteral("2026");
    return datos;
}
