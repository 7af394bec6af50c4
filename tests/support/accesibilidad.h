#pragma once
// What a user and a screen reader see of a window, checked the same way for every window:
// - the window is exposed as a window (or a dialog);
// - every control that takes the focus has an accessible name (its label, caption, or an
//   icon-only button's tooltip);
// - no visible caption is wider (or taller) than its control in the control's font, and no
//   visible caption is covered by a sibling.
// Each fault is one line naming the control and what is wrong; an empty list means none.

#include <QStringList>

class QWidget;

QStringList RevisarVentana(QWidget* ventana);
