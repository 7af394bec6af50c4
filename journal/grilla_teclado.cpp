/*
 * Routes key events between Qt and the derived grid. The flag controlSolo_ ties the two handlers
 * together: a press of Ctrl sets it, a press of another key clears it, and the release reads it to
 * decide whether Ctrl was used alone.
 */
#include "grilla_teclado.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "rutinas.h"

GrillaTeclado::GrillaTeclado(int columnas, bool pasaTab, QWidget* padre)
    : QTableWidget(0, columnas, padre), pasaTab_(pasaTab) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShadow(QFrame::Plain);
    verticalHeader()->setDefaultSectionSize(Pixeles(285));
}

void GrillaTeclado::keyPressEvent(QKeyEvent* k) {
    if (k->key() == Qt::Key_Control) {
        // Auto-repeat of a held Ctrl must not set the flag again after another key cleared it.
        if (!k->isAutoRepeat()) controlSolo_ = true;
        return;
    }
    controlSolo_ = false;
    if (TeclaGrilla(k)) return;
    switch (k->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (!pasaTab_) break;
            [[fallthrough]];
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QTableWidget::keyPressEvent(k);
            return;
        default:
            break;
    }
    // Ignored rather than passed to QTableWidget, whose keyboard search would take letters; Qt
    // then offers the key to the parent widget.
    k->ignore();
}

void GrillaTeclado::keyReleaseEvent(QKeyEvent* k) {
    if (k->key() == Qt::Key_Control && !k->isAutoRepeat() && controlSolo_) {
        controlSolo_ = false;
        ControlSolo();
        return;
    }
    QTableWidget::keyReleaseEvent(k);
}
