/*
 * Settles the shared answer slot before accept() or reject() ends the dialog, so whoever resumes
 * afterwards finds it final.
 */
#include "dialogointercambio.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "globales.h"

void DialogoIntercambio::Entregar(const QString& respuesta) {
    gParamIntercambio = respuesta;
    terminado_ = true;
    accept();
}

void DialogoIntercambio::Cancelar() {
    gParamIntercambio.clear();
    terminado_ = true;
    reject();
}

void DialogoIntercambio::closeEvent(QCloseEvent* evento) {
    // Without the flag, a close event after Entregar would wipe the answer just written.
    if (!terminado_) gParamIntercambio.clear();
    QDialog::closeEvent(evento);
}

bool DialogoIntercambio::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress && Tecla(static_cast<QKeyEvent*>(evento))) return true;
    return QDialog::eventFilter(objeto, evento);
}

void DialogoIntercambio::keyPressEvent(QKeyEvent* evento) {
    if (!Tecla(evento)) QDialog::keyPressEvent(evento);
}
