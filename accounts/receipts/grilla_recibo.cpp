/*
 * Turns key presses, clicks and focus changes of a grid into calls to virtual methods that the
 * concrete grids implement, and announces the hint for the status line. A key that is not handled
 * here is offered to TeclaPropia before it is given back to the view.
 */
#include "grilla_recibo.h"

#include <QFocusEvent>
#include <QKeyEvent>

GrillaRecibo::GrillaRecibo(ModeloGrilla* modelo, QWidget* padre, bool pasaTab)
    : VistaGrilla(modelo, pasaTab, padre) {
    connect(this, &VistaGrilla::Clic, this, [this](int fila, int columna) {
        if (columna == 0) Marcar(fila);
    });
}

bool GrillaRecibo::TeclaGrilla(QKeyEvent* k) {
    // The keypad flag is dropped so that the keypad's Enter works; with Shift, Ctrl or Alt held,
    // no key is taken here.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if (m != Qt::NoModifier) return false;
    switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            TeclaEnter();
            return true;
        case Qt::Key_F1:
            TeclaF1();
            return true;
        case Qt::Key_F5:
            // Without conF5 the key still reaches TeclaPropia, as Space does outside column 0.
            if (!conF5) break;
            TeclaF5();
            return true;
        case Qt::Key_F9:
            TeclaF9();
            return true;
        case Qt::Key_Space:
            if (ColumnaActual() != 0) break;
            Marcar(FilaActual());
            return true;
        default:
            break;
    }
    return TeclaPropia(k->key());
}

QString GrillaRecibo::PistaColumna(int) const {
    return QString();
}

void GrillaRecibo::CeldaActual(int, int columna, int, int) {
    emit Pista(PistaColumna(columna));
}

void GrillaRecibo::focusInEvent(QFocusEvent* evento) {
    VistaGrilla::focusInEvent(evento);
    emit Pista(pistaFoco);
    // The hint of the cell the grid stands on, when it has one.
    if (const QString pista = PistaColumna(ColumnaActual()); !pista.isEmpty()) emit Pista(pista);
}
