#pragma once
// Registers the data-exchange and maintenance subsystem (interface with the older systems,
// entry packages, backup and restore, maintenance console): its tables and its windows.

void RegistrarIntercambio();
