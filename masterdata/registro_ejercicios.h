#pragma once
// Registers the windows of companies, fiscal years and general parameters.
void RegistrarEjercicios();
