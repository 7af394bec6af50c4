#pragma once
// Start-up registration of the books subsystem: its windows.

void RegistrarLibros();
