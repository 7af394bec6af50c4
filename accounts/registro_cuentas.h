#pragma once
// Registers the tables and windows of current accounts and withholdings.
void RegistrarCuentasCorrientes();
