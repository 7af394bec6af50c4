#pragma once
// Qt's own texts in Spanish: the file dialogs, the context menus of text fields, the standard
// buttons. Loaded once at start-up by Tallyra and by Spoolex from the system's Qt translations
// (Debian's qt6-translations-l10n); compiled into both programs.

// Installs the Spanish translation of Qt into the running application. False when it is not
// installed on this machine: Qt's own texts then stay in English.
bool CargarTraduccionQt();
// Removes it again (the tests that load it).
void QuitarTraduccionQt();
