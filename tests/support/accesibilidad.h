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
