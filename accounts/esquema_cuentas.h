#pragma once
// Tables of the customer and supplier records and of the income-tax withholding regimes and
// their scales.

void RegistrarEsquemaCuentas();
