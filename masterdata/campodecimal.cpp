#include "campodecimal.h"

#include <QKeyEvent>
#include <QLineEdit>

FiltroDecimal::FiltroDecimal(QLineEdit* campo, bool comaInicial)
    : QObject(campo), comaInicial_(comaInicial) {
    campo->installEventFilter(this);
}

FiltroDecimal* FiltroDecimal::Instalar(QLineEdit* campo, bool comaInicial) {
    return new FiltroDecimal(campo, comaInicial);
}

bool FiltroDecimal::eventFilter(QObject* objeto, QEvent* evento) {
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    if (!campo || evento->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QString t = k->text();
    // Keys without a character (arrows, Delete, function keys), Backspace and Enter pass.
    if (t.size() != 1 || !t[0].isPrint()) return false;
    // What stays of the text once the selection is replaced.
    QString resto = campo->text();
    if (campo->hasSelectedText())
        resto.remove(campo->selectionStart(), campo->selectedText().size());
    const auto c = CaracterDecimal(resto, t[0], comaInicial_);
    if (!c) return true;
    if (*c == t[0]) return false;
    campo->insert(QString(*c));
    return true;
}
