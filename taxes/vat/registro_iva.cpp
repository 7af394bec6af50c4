/*
 * Pairs each of four window classes with a text key spelled like the class; the key is a separate
 * literal, so renaming a class does not change it.
 */
#include "registro_iva.h"

#include "frmActuIvaCompras.h"
#include "frmActuIvaVentas.h"
#include "frmInfIvaCompras.h"
#include "frmInfIvaVentas.h"
#include "ventanas.h"

void RegistrarVentanasIva() {
    RegistrarVentanaDe<frmActuIvaVentas>(QStringLiteral("frmActuIvaVentas"));
    RegistrarVentanaDe<frmActuIvaCompras>(QStringLiteral("frmActuIvaCompras"));
    RegistrarVentanaDe<frmInfIvaVentas>(QStringLiteral("frmInfIvaVentas"));
    RegistrarVentanaDe<frmInfIvaCompras>(QStringLiteral("frmInfIvaCompras"));
}
