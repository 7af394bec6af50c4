#pragma once
// Tables of the customer and supplier records, of the income-tax withholding regimes and their
// scales, and of the current-account receipts with their allocation and withholding archive.

void RegistrarEsquemaCuentas();
