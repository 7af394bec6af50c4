/*
 * Limits what can be typed into a numeric field, as a plain function over a text and as a key
 * filter that shares the work with the decimal filter.
 */
#include "cifras.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "campodecimal.h"

std::optional<QChar> CaracterCifra(const QString& texto, QChar c, const ReglaCifras& regla) {
    if (texto.size() >= regla.largo) return std::nullopt;
    if (c == u'-') return regla.menosInicial && texto.isEmpty() ? std::optional(c) : std::nullopt;
    return CaracterDecimal(texto, c, regla.comaInicial);
}

FiltroCifras::FiltroCifras(QLineEdit* campo, const ReglaCifras& regla)
    : QObject(campo), regla_(regla) {
    // The decimal filter takes digits and the comma; this one, seeing the keys first, holds the
    // length and takes the minus sign.
    FiltroDecimal::Instalar(campo, regla.comaInicial);
    // Qt runs the filter installed last first, so this line must follow the decimal filter's
    // installation.
    campo->installEventFilter(this);
}

FiltroCifras* FiltroCifras::Instalar(QLineEdit* campo, const ReglaCifras& regla) {
    return new FiltroCifras(campo, regla);
}

bool FiltroCifras::eventFilter(QObject* objeto, QEvent* evento) {
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    if (!campo || evento->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    const QString t = k->text();
    if ((k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || t.size() != 1 ||
        !t[0].isPrint())
        return false;
    // Selected text is about to be replaced, so it does not count: a full 13-character field with
    // 2 selected has room again.
    QString resto = campo->text();
    if (campo->hasSelectedText())
        resto.remove(campo->selectionStart(), campo->selectedText().size());
    if (resto.size() >= regla_.largo) return true;
    // Returning false passes the key on to the decimal filter.
    if (t[0] != u'-') return false;
    // The minus is inserted here and the key consumed either way, so the decimal filter never sees
    // it.
    if (regla_.menosInicial && resto.isEmpty()) campo->insert(t);
    return true;
}
