#pragma once
// Tables of the VAT set-up and of the gross-income jurisdictions, rates, accounts and
// coefficients.

void RegistrarEsquemaImpuestos();
