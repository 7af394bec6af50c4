// Spoolex: prints the ledger and VAT-book print files of its own folder on dot-matrix
// printers. Takes no arguments; the program folder is the executable's folder.

#include <QApplication>

#include "frmSpoolex.h"
#include "traduccion_qt.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Spoolex"));
    CargarTraduccionQt();
    frmSpoolex ventana(QCoreApplication::applicationDirPath());
    ventana.show();
    return app.exec();
}
