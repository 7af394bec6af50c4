#pragma once
// Where windows and their controls go: every top-level window on its screen (its frame, title
// bar included, inside the area of the screen that windows may use), the width its title
// needs, the order in which Tab visits its controls and the height of list rows.

#include <QRect>
#include <vector>

class QAbstractItemView;
class QFont;
class QScreen;
class QWidget;

// The screen a window is on, or will open on: its own once shown, else that of its parent
// window, of the active window, or the primary screen.
QScreen* PantallaDe(const QWidget* ventana);
// The area of that screen that windows may use (without panels and docks).
QRect AreaDisponible(const QWidget* ventana);
// What the window system adds around a window (title bar and borders); an estimate while the
// window system has not said.
QMargins MarcoVentana(const QWidget* ventana);

// The one routine that places a top-level window. The rule is kept on the window; once the
// window is shown its placement is watched until the window system has confirmed it (the frame,
// title bar and borders, known and the window where the rule put it), and applied again when
// the window system tells another frame, or puts or sizes the window otherwise first, so that
// the frame itself ends inside the available area:
//  - Centrada: the one rule of the program: the frame centred over the main window (over its
//    screen's available area when the main window is not shown);
//  - Actual: where it is, or at `pedida` (the inner rectangle wished for, in the coordinates of
//    its screen) when a window is placed by its own rule (the top-left corner, the report
//    control's window);
//  - Maximizada: maximised (shown so when it is next shown).
// In the first two the window is made no larger than the available area less its frame and
// moved so that its frame lies inside it: the title bar is always on the screen.
enum class Colocacion { Actual, Centrada, Maximizada };
void ColocarVentana(QWidget* ventana, Colocacion colocacion = Colocacion::Actual,
                    const QRect& pedida = {});
inline void CentrarVentana(QWidget* ventana) {
    ColocarVentana(ventana, Colocacion::Centrada);
}
// The rule a window keeps (Centrada for a window that was given none); applied when the window
// is first shown.
void ColocarAlMostrar(QWidget* ventana);
// A look at a window the window system may have moved, sized or framed (called on its moves,
// resizes and paints): while its placement is watched, the rule is applied again when the
// frame known now is another one or the window is not where the rule put it; once confirmed,
// only when the frame has changed since, so that a window the user moved stays where it is.
void RevisarColocacion(QWidget* ventana);
// The same at the next turn of the event loop (from a paint, while the window is not to be
// moved); several calls before then make one look.
void RevisarColocacionLuego(QWidget* ventana);

// The width of window the title bar needs for the window's title: the title in the bold
// application font, the window's icon and its three buttons.
int AnchoTitulo(const QWidget* ventana);

// The controls (children of one parent) in reading order: rows from top to bottom, each row
// from left to right. A control belongs to the row of the first control above it when its
// vertical middle lies within that control's height.
std::vector<QWidget*> OrdenLectura(std::vector<QWidget*> controles);
// Tab visits the window's controls in reading order, group by group: the controls of a frame
// one after another, where the frame stands among its siblings. Controls hidden now keep their
// place after the control they followed.
void OrdenarTabulacion(QWidget* ventana);

// Height of a list row for the font: its text and a small margin, never less than the 285
// twips of a grid row of the original layout.
int AltoFila(const QFont& fuente);
// Rows of a table view at AltoFila of its font.
void AjustarFilas(QAbstractItemView* vista);
// Header sections widened to their text where it does not fit.
void AjustarEncabezados(QAbstractItemView* vista);
