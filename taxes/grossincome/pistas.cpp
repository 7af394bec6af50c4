/*
 * Shows the hint of the focused control in a status label by watching focus events through an
 * event filter. The two Agregar overloads end in one table of functions keyed by control, and
 * eventFilter calls the matching function each time focus arrives. The label is the filter's
 * QObject parent and so deletes it.
 */
#include "pistas.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "estado.h"

PistasEstado::PistasEstado(QLabel* estado) : QObject(estado), estado_(estado) {}

void PistasEstado::Agregar(QWidget* control, const QString& pista) {
    Agregar(control, [pista] { return pista; });
}

void PistasEstado::Agregar(QWidget* control, std::function<QString()> pista) {
    pistas_.insert(control, std::move(pista));
    control->installEventFilter(this);
}

void PistasEstado::AgregarBotones(std::initializer_list<std::pair<QPushButton*, QString>> botones) {
    for (const auto& [boton, pista] : botones) {
        PistaBoton(boton, pista);
        Agregar(boton, pista);
    }
}

// Returns false even after showing a hint, so the control still receives the focus event and takes
// the focus normally.
bool PistasEstado::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusIn) {
        const auto it = pistas_.constFind(objeto);
        if (it != pistas_.constEnd()) MostrarEstado(estado_, (*it)());
    }
    return false;
}

void PistaBoton(QPushButton* boton, const QString& pista) {
    boton->setToolTip(pista);
    // A button with a caption keeps that caption as its accessible name.
    if (boton->text().isEmpty()) boton->setAccessibleName(pista);
}

QLabel* CrearEstado(QWidget* ventana) {
    auto* estado = new QLabel(ventana);
    estado->setObjectName(QStringLiteral("Estado"));
    estado->setAccessibleName(QStringLiteral("Estado"));
    estado->setFrameShape(QFrame::Panel);
    estado->setFrameShadow(QFrame::Sunken);
    estado->setMinimumHeight(estado->fontMetrics().height() + 6);
    return estado;
}
