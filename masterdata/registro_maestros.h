#pragma once
// Registers the tables and windows of companies, fiscal years and master data.
void RegistrarMaestros();
