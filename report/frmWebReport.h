#pragma once
// The HTML viewer: shows a report page that a window wrote under the program's Temporal
// folder, decoded with the character set the page declares (a page without one is read as
// UTF-8 when it is valid UTF-8, else as Windows-1252). Links open with the desktop.
//
// Callers: write the page; gParamIntercambio = its path; construct the window (it takes the
// path); setWindowTitle(title); Navegar(path); show() or exec(). MostrarPaginaHtml does it all.
//
// Controls (objectName): "Browser" (the page), toolbar actions "Salir", "Excel", "Guardar",
// the status line "Estado". A screen reader reads the page as the report viewer's, a document
// named "Página del informe" read line by line: each row of a table is a line (its cells apart
// by a tab), each line of text outside tables another.

#include <QDialog>
#include <QString>

class QPrinter;
class QTextBrowser;

// The page's text, decoded.
QString LeerPaginaHtml(const QString& ruta);

class frmWebReport : public QDialog {
    Q_OBJECT
  public:
    explicit frmWebReport(QWidget* padre = nullptr);

    QString rutaPagina;  // copied from gParamIntercambio when the window is made
    QTextBrowser* Browser;

    // Shows the page; false (with a message) when it cannot be read.
    bool Navegar(const QString& ruta);
    // "Excel": the page opened by the desktop's spreadsheet program (a copy of it with the
    // extension .xls beside the page). False when no program took it (a message says so).
    bool AbrirEnPlanilla();
    // "Guardar": the page copied where the user says. False when cancelled or failed (a
    // failure is shown).
    bool GuardarComo();
    // Prints the page (the print dialog when no printer is given).
    bool Imprimir(QPrinter* impresora = nullptr);
};

// Writes nothing: shows the page at `ruta` in a new viewer with `titulo`, modal or not.
void MostrarPaginaHtml(const QString& ruta, const QString& titulo, bool modal,
                       QWidget* padre = nullptr);
