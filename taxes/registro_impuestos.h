#pragma once
// Registers the tables and windows of the VAT books and the gross-income tax.
void RegistrarImpuestos();
