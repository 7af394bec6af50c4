#pragma once
// Registers the tables and windows of the chart of accounts, the summarised chart, result
// centres, financial accounts and the account lookups.
void RegistrarPlanDeCuentas();
