#pragma once
// Table of the dot-matrix printer definitions in the company database.

// Registers the table with the company schema (template, test and new-year databases).
void RegistrarEsquemaImpresoras();
