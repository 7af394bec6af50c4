#pragma once
// Registers the VAT set-up windows and the two VAT book windows.
void RegistrarVentanasIva();
