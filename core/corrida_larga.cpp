#include "corrida_larga.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QKeySequence>
#include <QSignalBlocker>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "turno_trabajo.h"

namespace {

// The live runs' windows, the window's thread only.
std::vector<CorridaLarga*>& Registro() {
    static std::vector<CorridaLarga*> v;
    return v;
}

bool SinModificadores(const QKeyEvent* k) {
    return (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool EsTecla(QEvent* e) {
    return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease ||
           e->type() == QEvent::ShortcutOverride;
}

bool EsEsc(QEvent* e) {
    if (!EsTecla(e)) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    return k->key() == Qt::Key_Escape && SinModificadores(k);
}

// A button is pressed by a click or by the keys that press it.
bool PulsaBoton(QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            const auto* k = static_cast<QKeyEvent*>(e);
            return SinModificadores(k) && (k->key() == Qt::Key_Space ||
                                           k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter);
        }
        default:
            return false;
    }
}

// The events a user acts through.
bool EsEntrada(QEvent::Type t) {
    switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::Close:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

// Refuses the input RetencionEntrada holds.
class FiltroRetencion : public QObject {
  public:
    int nivel = 0;
    // The windows there were when the outermost hold began.
    std::vector<QPointer<QWidget>> previas;
    // The windows whose closing waits for the hold's end.
    std::vector<QPointer<QWidget>> cierres;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Timer) return ClicAnimado(objeto, evento);
        if (!EsEntrada(evento->type())) return false;
        auto* w = qobject_cast<QWidget*>(objeto);
        // A shortcut goes to an action or a shortcut object: never a run's stop.
        if (!w) return evento->type() == QEvent::Shortcut;
        if (CorridaLarga::EsParada(objeto, evento)) return false;
        if (!Previa(w->window())) return false;
        if (evento->type() == QEvent::ShortcutOverride) {
            // Taken, so that no shortcut acts on it either.
            evento->accept();
            return true;
        }
        if (evento->type() == QEvent::Close && w->isWindow()) {
            // Closing another window (the main one: the program's end) waits for the hold's
            // end instead of being lost.
            if (std::none_of(cierres.cbegin(), cierres.cend(),
                             [w](const QPointer<QWidget>& c) { return c == w; }))
                cierres.emplace_back(w);
            evento->ignore();
            return true;
        }
        if (evento->type() == QEvent::KeyPress || evento->type() == QEvent::MouseButtonPress)
            QApplication::beep();
        evento->ignore();
        return true;
    }

  private:
    bool Previa(const QWidget* ventana) const {
        return std::any_of(previas.cbegin(), previas.cend(),
                           [ventana](const QPointer<QWidget>& p) { return p == ventana; });
    }

    // A press that comes as no input: a screen reader's press action, which Qt turns into an
    // animated click (the button is shown down and clicked by its timer; the only timers a
    // button has are those of its clicks). On a held window the click happens with nothing
    // told of it, and a checkable button keeps the state it had. (A click that comes after a
    // hold is a press after it: input is taken again then.)
    bool ClicAnimado(QObject* objeto, QEvent* evento) {
        if (entregando_ || !objeto->isWidgetType()) return false;
        auto* b = qobject_cast<QAbstractButton*>(objeto);
        if (!b || CorridaLarga::EsBotonParada(b) || !Previa(b->window())) return false;
        std::vector<QAbstractButton*> grupo{b};
        if (QButtonGroup* g = b->group()) {
            const QList<QAbstractButton*> botones = g->buttons();
            grupo.assign(botones.cbegin(), botones.cend());
        }
        std::vector<std::pair<QPointer<QAbstractButton>, bool>> marcados;
        std::vector<std::unique_ptr<QSignalBlocker>> bloqueos;
        for (QAbstractButton* x : grupo) {
            marcados.emplace_back(x, x->isChecked());
            bloqueos.push_back(std::make_unique<QSignalBlocker>(x));
        }
        if (QButtonGroup* g = b->group()) bloqueos.push_back(std::make_unique<QSignalBlocker>(g));
        entregando_ = true;
        QCoreApplication::sendEvent(b, evento);
        entregando_ = false;
        for (const auto& [x, marcado] : marcados)
            if (x && x->isCheckable() && x->isChecked() != marcado) x->setChecked(marcado);
        QApplication::beep();
        return true;
    }
    bool entregando_ = false;
};

FiltroRetencion& Filtro() {
    // Never destroyed: it may be installed when the program ends.
    static auto* f = new FiltroRetencion;
    return *f;
}

}  // namespace

CorridaLarga::CorridaLarga(QWidget* ventana, std::function<void()> cancelar, QAbstractButton* boton)
    : ventana_(ventana), boton_(boton), cancelar_(std::move(cancelar)) {
    // Seen before the window's own key handling, whichever control has the focus.
    qApp->installEventFilter(this);
    Registro().push_back(this);
}

CorridaLarga::~CorridaLarga() {
    qApp->removeEventFilter(this);
    auto& v = Registro();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

int CorridaLarga::EnCurso() {
    return static_cast<int>(Registro().size());
}

void CorridaLarga::DetenerTodas() {
    // A copy: a stop may end a run, and its window with it.
    std::vector<QPointer<CorridaLarga>> vivas;
    for (CorridaLarga* c : Registro()) vivas.emplace_back(c);
    for (const QPointer<CorridaLarga>& c : vivas)
        if (c && c->cancelar_) c->cancelar_();
}

bool CorridaLarga::EsMnemonico(QEvent* evento) const {
    if (!boton_ || !boton_->isEnabled() || !boton_->isVisible() || !EsTecla(evento)) return false;
    const QKeySequence atajo = boton_->shortcut();
    if (atajo.isEmpty()) return false;
    const auto* k = static_cast<QKeyEvent*>(evento);
    const QKeyCombination tecla(k->modifiers() & ~Qt::KeypadModifier, Qt::Key(k->key()));
    return atajo.count() == 1 && atajo[0] == tecla;
}

bool CorridaLarga::EsParada(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w) return false;
    for (const CorridaLarga* c : Registro()) {
        if (!c->ventana_) continue;
        if (evento->type() == QEvent::Close && w == c->ventana_) return true;
        if ((EsEsc(evento) || c->EsMnemonico(evento)) && w->window() == c->ventana_) return true;
        if (c->boton_ && c->boton_->isEnabled() && (w == c->boton_ || c->boton_->isAncestorOf(w)) &&
            PulsaBoton(evento))
            return true;
    }
    return false;
}

bool CorridaLarga::EsBotonParada(const QWidget* w) {
    return std::any_of(Registro().cbegin(), Registro().cend(), [w](const CorridaLarga* c) {
        return c->boton_ && c->boton_ == w && c->boton_->isEnabled();
    });
}

bool CorridaLarga::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress && evento->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(objeto, evento);
    auto* w = qobject_cast<QWidget*>(objeto);
    auto* k = static_cast<QKeyEvent*>(evento);
    // Esc, and the cancel button's mnemonic (Alt+C for "&Cancelar"), from any control.
    if (!w || !ventana_ || w->window() != ventana_ ||
        !((k->key() == Qt::Key_Escape && SinModificadores(k)) || EsMnemonico(evento)))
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

RetencionEntrada::RetencionEntrada() {
    FiltroRetencion& f = Filtro();
    if (f.nivel++ > 0) return;
    f.previas.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) f.previas.emplace_back(w);
    qApp->installEventFilter(&f);
}

RetencionEntrada::~RetencionEntrada() {
    FiltroRetencion& f = Filtro();
    if (--f.nivel > 0) return;
    qApp->removeEventFilter(&f);
    f.previas.clear();
    if (f.cierres.empty()) return;
    // Done as soon as events run (or at once by CerrarVentanasRetenidas).
    QMetaObject::invokeMethod(qApp, &CerrarVentanasRetenidas, Qt::QueuedConnection);
}

void CerrarVentanasRetenidas() {
    if (EntradaRetenida()) return;
    for (const QPointer<QWidget>& w : std::exchange(Filtro().cierres, {}))
        if (w) w->close();
}

bool EntradaRetenida() {
    return Filtro().nivel > 0;
}

std::function<void()> FueraDeRetencion(std::function<void()> accion) {
    return [accion = std::move(accion)] {
        if (EntradaRetenida()) {
            QApplication::beep();
            return;
        }
        accion();
    };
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
