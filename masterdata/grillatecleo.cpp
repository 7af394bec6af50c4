/*
 * Turns key presses on a grid's current cell into changes of its item's text, with tecleando_
 * telling whether the next character continues the text or replaces it. Moving to another cell or
 * calling Reiniciar clears that flag, and an accepted key sets it before Editada is emitted.
 */
#include "grillatecleo.h"

#include <QKeyEvent>
#include <QTableWidget>

TecleoGrilla::TecleoGrilla(QTableWidget* grilla, Admitir admitir)
    : QObject(grilla), grilla_(grilla), admitir_(std::move(admitir)) {
    grilla->installEventFilter(this);
    connect(grilla, &QTableWidget::currentCellChanged, this, [this] { tecleando_ = false; });
}

TecleoGrilla* TecleoGrilla::Instalar(QTableWidget* grilla, Admitir admitir) {
    return new TecleoGrilla(grilla, std::move(admitir));
}

bool TecleoGrilla::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto != grilla_ || evento->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const int fila = grilla_->currentRow();
    const int columna = grilla_->currentColumn();
    if (fila < 0 || columna < 0) return false;
    QTableWidgetItem* item = grilla_->item(fila, columna);
    // A cell without an item gets one, whose default flags allow editing.
    if (!item) {
        item = new QTableWidgetItem;
        grilla_->setItem(fila, columna, item);
    }
    if (!(item->flags() & Qt::ItemIsEditable)) return false;
    if (k->key() == Qt::Key_Backspace) {
        QString t = item->text();
        t.chop(1);
        item->setText(t);
        tecleando_ = true;
        emit Editada(fila, columna);
        return true;
    }
    const QString escrito = k->text();
    if (escrito.size() != 1 || !escrito[0].isPrint()) return false;
    const QString base = tecleando_ ? item->text() : QString();
    // In a cell holding "12", typing 3 offers an empty base and gives "3"; typing 4 then gives
    // "34".
    const auto c = admitir_ ? admitir_(fila, columna, base, escrito[0]) : std::optional(escrito[0]);
    if (c) {
        item->setText(base + *c);
        tecleando_ = true;
        emit Editada(fila, columna);
    }
    // A refused character is consumed as well, leaving the text and tecleando_ unchanged.
    return true;
}
