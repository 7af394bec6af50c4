#pragma once
// Registers the treasury subsystem (cash vouchers): its tables, and its windows as they land.

void RegistrarTesoreria();
