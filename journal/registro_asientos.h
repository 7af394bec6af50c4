#pragma once
// Start-up registration of the journal subsystem: its tables and cascades, and its windows.

void RegistrarAsientos();
