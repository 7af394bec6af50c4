/*
 * Writes status texts and drives one shared progress bar, held in a static QPointer that turns
 * null when Qt destroys the bar, so the progress calls then do nothing.
 */
#include "estado.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

namespace {
QPointer<QProgressBar>& Barra() {
    static QPointer<QProgressBar> pb;
    return pb;
}
}  // namespace

void MostrarEstado(QLabel* estado, const QString& texto) {
    if (!estado) return;
    estado->setText(texto);
    // setText only schedules a paint; this one happens before the caller goes on, without the
    // event loop.
    estado->repaint();
}

void MostrarEstado(QWidget* ventana, const QString& texto) {
    if (!ventana) return;
    // A window without such a label gives null here, which the other overload ignores.
    MostrarEstado(ventana->findChild<QLabel*>(QStringLiteral("Estado")), texto);
}

void FijarBarraProgreso(QProgressBar* pb) { Barra() = pb; }
QProgressBar* BarraProgreso() { return Barra(); }

void ProgresoMostrar(int valor, int maximo, int minimo) {
    QProgressBar* pb = Barra();
    if (!pb) return;
    if (pb->isHidden()) pb->setVisible(true);
    pb->setMaximum(maximo);
    pb->setMinimum(minimo);
    pb->setValue(valor);
}

void ProgresoOcultar() {
    QProgressBar* pb = Barra();
    if (!pb) return;
    pb->setVisible(false);
    pb->setValue(0);
}
