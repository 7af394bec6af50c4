#pragma once
// Registers the reference tables (counters, templates, indices) and the windows of the
// currencies, rates, indices, voucher types, automatic vouchers, templates and numbering.

void RegistrarReferencia();
