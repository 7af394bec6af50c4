#pragma once
// Tables of the summarised chart, result centres and financial accounts.

void RegistrarEsquemaPlan();
