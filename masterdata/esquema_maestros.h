#pragma once
// Tables of the general parameters, currencies, chart of accounts, automatic-voucher
// definitions, voucher types and exchange rates.

void RegistrarEsquemaMaestros();
