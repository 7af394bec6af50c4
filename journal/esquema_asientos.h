#pragma once
// Tables of journal entries: AsiCabeza (header and voucher), AsiReng (lines), Ocasionales
// (occasional party of a VAT voucher) and SaldosPend (vouchers carried from earlier years).

void RegistrarEsquemaAsientos();
