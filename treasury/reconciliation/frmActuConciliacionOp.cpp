/*
 * Builds a modal chooser of four radio buttons and exchanges its result with the caller through
 * the global gParamIntercambio. The constructor reads the incoming state from that slot and
 * empties it; Aceptar later writes the index of the checked option back. Both the button and the
 * Enter key end in Aceptar, so there is one place that decides between accept and reject.
 */
#include "frmActuConciliacionOp.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "conciliacion.h"
#include "disposicion.h"
#include "globales.h"
#include "rutinas.h"

frmActuConciliacionOp::frmActuConciliacionOp(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmActuConciliacionOp"));
    setWindowTitle(QStringLiteral("Estado de conciliación"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* raiz = new QVBoxLayout(this);
    for (size_t i = 0; i < optEstado.size(); ++i) {
        optEstado[i] = new QRadioButton(kOpcionesEstadoConciliacion[i], this);
        optEstado[i]->setObjectName(QStringLiteral("optEstado_%1").arg(i));
        raiz->addWidget(optEstado[i]);
    }
    cmdAceptar = new QPushButton(this);
    cmdAceptar->setObjectName(QStringLiteral("cmdBotones_0"));
    cmdAceptar->setAutoDefault(false);
    raiz->addWidget(cmdAceptar, 0, Qt::AlignHCenter);
    connect(cmdAceptar, &QPushButton::clicked, this, &frmActuConciliacionOp::Aceptar);

    AplicarColorFondo(this, gColorFondoFormularios);
    for (QRadioButton* o : optEstado) AplicarColorFondo(o, gColorFondoFormularios);
    AplicarFuenteFormulario(this);
    ConfigurarBotones(this);

    // The line's state comes in the hand-over slot.
    bool ok = false;
    const int estado = gParamIntercambio.trimmed().toInt(&ok);
    // Closing the window from its title bar does not pass through Aceptar, so the slot must
    // already be empty here or the caller would read its own input as an answer.
    gParamIntercambio.clear();
    if (ok && estado >= 0 && estado < static_cast<int>(optEstado.size())) {
        optEstado[static_cast<size_t>(estado)]->setChecked(true);
        optEstado[static_cast<size_t>(estado)]->setFocus();
    } else {
        // Focus alone checks nothing, so accepting at this point still rejects.
        optEstado[0]->setFocus();
    }
    adjustSize();
}

void frmActuConciliacionOp::Aceptar() {
    gParamIntercambio.clear();
    // Radio buttons with the same parent exclude each other, so at most one index is stored: the
    // third option gives "2".
    for (size_t i = 0; i < optEstado.size(); ++i)
        if (optEstado[i]->isChecked()) gParamIntercambio = QString::number(i);
    if (gParamIntercambio.isEmpty())
        reject();
    else
        accept();
}

void frmActuConciliacionOp::keyPressEvent(QKeyEvent* e) {
    // Enter stops here; other keys, such as Escape, keep QDialog's handling.
    if (EsEnter(e->key())) {
        Aceptar();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmActuConciliacionOp::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CentrarVentana(this);
}
