#pragma once
// Registers the gross-income windows under their form names.
void RegistrarIngresosBrutos();
