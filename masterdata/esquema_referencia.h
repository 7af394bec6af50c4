#pragma once
// Tables of the reference data: counters (Numeros), entry templates (Modelos) and inflation
// indices (Indices).

void RegistrarEsquemaReferencia();
