#include "corrida_larga.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

#include "turno_trabajo.h"

CorridaLarga::CorridaLarga(QWidget* ventana, std::function<void()> cancelar)
    : ventana_(ventana), cancelar_(std::move(cancelar)) {
    // Seen before the window's own key handling, whichever control has the focus.
    qApp->installEventFilter(this);
}

CorridaLarga::~CorridaLarga() {
    qApp->removeEventFilter(this);
}

bool CorridaLarga::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress && evento->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(objeto, evento);
    auto* w = qobject_cast<QWidget*>(objeto);
    auto* k = static_cast<QKeyEvent*>(evento);
    if (!w || !ventana_ || w->window() != ventana_ || k->key() != Qt::Key_Escape ||
        (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QObject::eventFilter(objeto, evento);
    if (evento->type() == QEvent::ShortcutOverride) {
        // Taken here, so that no shortcut of the window sees it.
        evento->accept();
        return true;
    }
    porTecla_ = true;
    if (cancelar_) cancelar_();
    return true;
}

PasoIninterrumpible::PasoIninterrumpible(QAbstractButton* boton,
                                         std::function<void(const QString&)> aviso)
    : boton_(boton), aviso_(std::move(aviso)) {
    if (boton_) {
        descripcion_ = boton_->accessibleDescription();
        habilitado_ = boton_->isEnabled();
        boton_->setEnabled(false);
        boton_->setAccessibleDescription(kTextoPasoIninterrumpible);
        boton_->setToolTip(kTextoPasoIninterrumpible);
    }
    if (aviso_) aviso_(kTextoPasoIninterrumpible);
    // The notice is on screen before the write holds the events.
    AtenderEventos();
}

PasoIninterrumpible::~PasoIninterrumpible() {
    if (boton_) {
        boton_->setEnabled(habilitado_);
        boton_->setAccessibleDescription(descripcion_);
        boton_->setToolTip(QString());
    }
    if (aviso_) aviso_(QString());
}
