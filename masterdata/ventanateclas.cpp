/*
 * Offers key presses on a window's controls to its Tecla first, and passes on whatever Tecla does
 * not consume.
 */
#include "ventanateclas.h"

#include <QKeyEvent>

#include "rutinas.h"

bool VentanaTeclas::TeclaDeVentana(const QKeyEvent* k) const {
    return SinModificadores(k);
}

void VentanaTeclas::FiltrarTeclas(const QList<QWidget*>& controles) {
    for (QWidget* w : controles.isEmpty() ? findChildren<QWidget*>() : controles)
        w->installEventFilter(this);
}

bool VentanaTeclas::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(objeto);
        auto* k = static_cast<QKeyEvent*>(evento);
        // Widgets belonging to another top-level window are left out, and a key refused by
        // TeclaDeVentana never reaches Tecla from here.
        if (w && w->window() == this && TeclaDeVentana(k) && Tecla(w, k->key())) return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void VentanaTeclas::keyPressEvent(QKeyEvent* evento) {
    if (Tecla(this, evento->key())) return;
    QDialog::keyPressEvent(evento);
}
