#pragma once
// Every way the program ends goes through TerminarPrograma. Callers return right after
// calling it: in production it does not come back; tests install a handler that records.

#include <functional>

void TerminarPrograma(int codigo = 0);

// Installs the handler; nullptr restores the default (closes the databases and exits).
void InstalarFinPrograma(std::function<void(int)> manejador);
