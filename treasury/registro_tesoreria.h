#pragma once
// Registers the treasury subsystem: the cash-voucher tables, the financial movements report,
// and the bank reconciliation with its state chooser.

void RegistrarTesoreria();
