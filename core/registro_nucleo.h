#pragma once
// Registers the application core's own windows with the window registry: the options dialog
// (frmActuPropiedades, modeless, deleted when closed), the dot-matrix printer definitions
// (frmActuImpresorasMatriciales) and the database repair window (frmErrorBase), both modal.
// The compaction of the year is a command, not a window: the menu calls CompactarEjercicio()
// of compactacion.h.
void RegistrarVentanasNucleo();
