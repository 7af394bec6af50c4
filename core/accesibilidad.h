#pragma once
// What screen readers are told about the program's windows and icon-only buttons.

#include <QString>

class QAbstractButton;
class QLineEdit;
class QWidget;

// A caption without its mnemonic marks ("&&" stays as "&").
QString SinMnemonicos(const QString& texto);

class QLabel;

// What every window shares, installed once at start:
// - the program's own top-level windows that are plain widgets (neither dialogs nor main
//   windows, which Qt exposes already) are exposed as windows;
// - a panel (a label with an accessible name of its own: a status line, a total, the name of a
//   code) tells its text as its value and description beside that name, and so does a button
//   that shows a value (NombrarBotonValor), and so does a drop-down list with an accessible name
//   of its own, which is read by that name and not (as Qt reads one on this platform) by the
//   item it shows; a new value is announced when it is painted;
// - Enter on a focused push or tool button presses it, before the window sees the key (a
//   window's own meaning of Enter holds everywhere else); the focused button shows a ring of
//   the highlight colour;
// - when a window is first shown it is laid out for the user (Disponer).
void InstalarAccesibilidad();

// What a window gets when it is first shown: list rows at the height of their font, column
// headers wide enough for their text, the window wide enough for its title, Tab in reading
// order, and the window placed by its rule (ColocarAlMostrar).
void Disponer(QWidget* ventana);

// A sunken panel that shows a value (a name, a total, the status line `Estado`), named for
// the screen reader, which reads the value beside the name.
QLabel* CrearPanel(QWidget* padre, const QString& nombre, const QString& accesible);

// A button that shows a value (a sum) under a caption beside it: the caption (without its
// mnemonic and colon) becomes its accessible name, and the screen reader reads the text it
// shows, whatever it is at the time, as its value and description.
void NombrarBotonValor(QAbstractButton* boton, const QString& nombre);

// An icon-only button: `texto` becomes its tooltip (unless it has one) and its accessible name.
void NombrarBotonIcono(QAbstractButton* boton, const QString& texto);

// A field the user may type into that shows a value it was given (a path a window opens with)
// shows it as the read-only fields do: from its beginning whenever the field does not have the
// focus and, when it does not fit, whole as its tooltip and accessible description.
void MostrarTextoEntero(QLineEdit* campo);

// Every button under `raiz` that shows no caption and has no accessible name takes its tooltip,
// or its action's text, as its name (toolbars built from actions).
void NombrarBotonesSinTexto(QWidget* raiz);

// A window placed in fixed positions (twips of the original layout) made wide and tall enough
// for its captions in the font in use: when a caption needs more room than its control has,
// every control not managed by a layout, and the window, are scaled by the largest shortfall,
// so that their places keep their proportions. Called after the window's fonts are set.
void EscalarAlTexto(QWidget* ventana);
