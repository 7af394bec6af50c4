#pragma once
// What a user and a screen reader see of a window, checked the same way for every window:
// - the window is exposed as a window (or a dialog), its title fits in its title bar;
// - every control that takes the focus has an accessible name (its label, caption, or an
//   icon-only button's tooltip);
// - no visible caption is wider (or taller) than its control in the control's font, and no
//   visible caption is covered by a sibling; no column header and no read-only field shows
//   its text cut;
// - a panel with a name of its own (a status line, a total) exposes the text it shows;
// - the rows of lists and grids are as tall as their font needs, not much more nor less;
// - Tab visits the controls of each group in reading order (left to right, top to bottom).
// Each fault is one line naming the control and what is wrong; an empty list means none.

#include <QStringList>

class QWidget;

QStringList RevisarVentana(QWidget* ventana);

// Enter pressed on each focusable push or tool button shown and enabled presses it. The
// buttons' connections are cut first (so that nothing runs), which leaves the window useless:
// check it last, before deleting it.
QStringList RevisarEnterEnBotones(QWidget* ventana);

// Every masked field (one with an input mask, or named "med..." as the masked boxes are) that
// takes typing shows the one focused look of the program's fields when
// it gets the focus: white text on a blue back colour. Moves the focus through the window:
// check it last. `aparte`: the object names of fields that keep their normal look.
QStringList RevisarFocoCampos(QWidget* ventana, const QStringList& aparte = {});

// A report window ("frmInf...") keeps its buttons where the report frame has them: "Aceptar"
// then "Salir" on one row, in the right half of the window, below its fields.
QStringList RevisarBotonesInforme(QWidget* ventana);

// A window that is not maximised lies with its whole frame, title bar included, inside the area
// of its screen that windows may use; `maximizada` says the window must be maximised instead.
QStringList RevisarEnPantalla(QWidget* ventana, bool maximizada);

// The one placement rule, seen after the window is shown and framed: a window that is not
// maximised lies with its frame inside the available area of the main window's screen, centred
// over the main window's frame as far as that area lets it; `fija` names a window placed by a
// rule of its own (then only the first holds).
QStringList RevisarColocacion(QWidget* ventana, QWidget* principal, bool fija);

// Every panel (a label named for the screen reader), list and field the user cannot type into
// (or that shows its text as those do, MostrarTextoEntero) shows its whole text or wraps it; where
// it cannot, its tooltip and accessible description hold the whole text, and a field shows the
// beginning of its text, not its end.
QStringList RevisarTextosEnteros(QWidget* ventana);
