#pragma once
// What screen readers are told about the program's windows and icon-only buttons.

#include <QString>

class QAbstractButton;
class QWidget;

// A caption without its mnemonic marks ("&&" stays as "&").
QString SinMnemonicos(const QString& texto);

// Exposes the program's own top-level windows that are plain widgets (neither dialogs nor main
// windows, which Qt exposes already) as windows. Called once at start.
void InstalarAccesibilidad();

// An icon-only button: `texto` becomes its tooltip (unless it has one) and its accessible name.
void NombrarBotonIcono(QAbstractButton* boton, const QString& texto);

// Every button under `raiz` that shows no caption and has no accessible name takes its tooltip,
// or its action's text, as its name (toolbars built from actions).
void NombrarBotonesSinTexto(QWidget* raiz);

// A window placed in fixed positions (twips of the original layout) made wide and tall enough
// for its captions in the font in use: when a caption needs more room than its control has,
// every control not managed by a layout, and the window, are scaled by the largest shortfall,
// so that their places keep their proportions. Called after the window's fonts are set.
void EscalarAlTexto(QWidget* ventana);
