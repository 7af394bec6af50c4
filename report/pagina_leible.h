#pragma once
// A page that a screen reader reads line by line, as the report viewer and the HTML viewer
// show theirs: a read-only document named for the page, whose text is the page's lines, one per
// line of text, with one child per line placed where the line is drawn. No text of it holds
// layout marks (frame, paragraph or line separators): what a reader hears is what the page
// shows.
//
// A widget that shows such a page derives from PaginaLeible as well as from QWidget, calls
// PrepararPaginaLeible(this) at the end of its constructor and AvisarPaginaCambiada(this)
// whenever it shows other lines or another name.

#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

class QWidget;

class PaginaLeible {
  public:
    struct Linea {
        QString texto;
        QRect rect;  // where it is drawn, from OrigenLineas()
    };
    virtual ~PaginaLeible() = default;

    // What the reader calls the page ("Página 2").
    virtual QString NombrePagina() const = 0;
    // The lines, top to bottom.
    virtual const std::vector<Linea>& LineasPagina() const = 0;
    // Where the lines' rectangles start, in the widget's coordinates (a scrolled page moves it).
    virtual QPoint OrigenLineas() const { return {}; }

  protected:
    // Installs the readers' view of pages (once) and drops any other view of `pagina` that was
    // asked for while it was being built.
    static void PrepararPaginaLeible(QWidget* pagina);
    // Tells screen readers that `pagina` shows other lines.
    static void AvisarPaginaCambiada(QWidget* pagina);
};

// A line as a reader should hear it: layout marks out, separators and hard blanks as blanks,
// no blanks at either end.
QString TextoLeible(const QString& texto);
