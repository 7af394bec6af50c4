#include "aplicacion.h"

#include "reintento.h"

AplicacionTallyra::AplicacionTallyra(int& argc, char** argv) : QApplication(argc, argv) {}

bool AplicacionTallyra::notify(QObject* receptor, QEvent* evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (...) {
        // The handler of the window that started it did not show it: shown here, over that
        // window, and the event counts as handled.
        MostrarExcepcion();
        return true;
    }
}
