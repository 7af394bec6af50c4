#pragma once
// What a grid's cells paint against what a screen reader reads of them: the text each visible
// cell hands to the style when the view paints it (the delegate's text, whole, before any
// eliding), and the name of the same cell through the accessibility interface of the table
// (QAccessibleTable's cell, as a screen reader asks for it).

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class QAbstractItemView;

// A screen reader listening while it lives: the accessibility layer is active, so Qt keeps the
// table interfaces in step with their models (as on a desktop with a screen reader running).
// Create it before the window whose grids are read.
class LectorPantalla {
  public:
    LectorPantalla();
    ~LectorPantalla();
    LectorPantalla(const LectorPantalla&) = delete;
    LectorPantalla& operator=(const LectorPantalla&) = delete;

  private:
    bool antes_;
};

// The texts the view paints in its visible cells, by (row, column): the view is painted once.
// A tree's rows are counted as it shows them, its expanded items from the top.
QMap<QPair<int, int>, QString> TextosPintados(QAbstractItemView* vista);

// What a screen reader reads of a cell: its name as a cell of the table.
QString TextoLeido(QAbstractItemView* vista, int fila, int columna);

// Every visible cell whose read text is not its painted text, one line each ("fila 0, columna
// 7: pinta "1.210,00", se lee "1210""); an empty list when all read as they show. Only the
// cells painted are compared: a grid with no rows, or scrolled out of sight, has nothing to read.
QStringList RevisarCeldasLeidas(QAbstractItemView* vista);
