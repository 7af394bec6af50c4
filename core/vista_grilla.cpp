/*
 * Implements a table view that keeps the keyboard for itself and uses a cell's editor only to
 * display what is typed. A key goes from keyPressEvent to the grid's own handler, then to Tipear,
 * which asks the column's delegate for the resulting text and passes it to AbrirEdicion. The
 * persistent index edicion_ names the cell being typed, and ConfirmarEdicion or CancelarEdicion
 * ends that state. When the cursor moves, currentChanged stores the text, runs SalirCelda and goes
 * back on a refusal, unless moviendo_ says that the grid itself made the move.
 */
#include "vista_grilla.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

#include "delegados_grilla.h"
#include "modelo_grilla.h"
#include "rutinas.h"

namespace {

// Counts the grid's own moves of its cursor while alive.
struct Propio {
    // A count rather than a flag, because moves nest: a cell handler reached from IrA may call IrA
    // again. The count then goes 1, 2, 1, and the outer move is still marked as the grid's own
    // when the inner one ends.
    explicit Propio(int& n) : n_(n) { ++n_; }
    ~Propio() { --n_; }
    Propio(const Propio&) = delete;
    Propio& operator=(const Propio&) = delete;
    int& n_;
};

}  // namespace

VistaGrilla::VistaGrilla(ModeloGrilla* modelo, bool pasaTab, QWidget* padre)
    : QTableView(padre), modelo_(modelo), pasaTab_(pasaTab) {
    // A model without a parent is adopted and dies with the view; one that already has a parent
    // stays with its owner.
    if (modelo_ && !modelo_->parent()) modelo_->setParent(this);
    setModel(modelo_);
    // Qt must not open editors on its own. AbrirEdicion passes AllEditTriggers, which forces the
    // editor open in spite of this setting.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShadow(QFrame::Plain);
    verticalHeader()->setDefaultSectionSize(Pixeles(285));
    // A cell typed into and then rewritten by the model (a reset, a removed row) is no longer
    // being typed.
    connect(modelo_, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { edicion_ = QPersistentModelIndex(); });
    // By the time Qt emits clicked, the cursor has already moved or been sent back, so comparing
    // with the current index leaves out refused clicks.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && i == currentIndex()) emit Clic(i.row(), i.column());
    });
}

int VistaGrilla::CantidadFilas() const {
    return modelo_ ? modelo_->CantidadFilas() : 0;
}

int VistaGrilla::FilaActual() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int VistaGrilla::ColumnaActual() const {
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

QWidget* VistaGrilla::Editor() const {
    // The persistent index turns invalid when its row is removed, so a cell that no longer exists
    // counts as not being typed.
    return edicion_.isValid() ? indexWidget(edicion_) : nullptr;
}

bool VistaGrilla::EnEdicion() const {
    return Editor() != nullptr;
}

bool VistaGrilla::EnEdicion(int fila, int columna) const {
    return EnEdicion() && edicion_.row() == fila && edicion_.column() == columna;
}

QString VistaGrilla::Texto(int fila, int columna) const {
    if (EnEdicion(fila, columna))
        if (auto* e = qobject_cast<QLineEdit*>(Editor())) return e->text();
    return modelo_ ? modelo_->Mostrado(fila, columna) : QString();
}

void VistaGrilla::FijarDelegado(int columna, DelegadoCelda* delegado) {
    if (delegado && !delegado->parent()) delegado->setParent(this);
    setItemDelegateForColumn(columna, delegado);
    // The column shows its stored text as its kind does, in the model's display text.
    if (!modelo_) return;
    if (!delegado) {
        modelo_->FijarFormato(columna, {});
        return;
    }
    // The model keeps this function and may call it after the delegate is destroyed; the QPointer
    // is then null and the stored text is shown unchanged.
    modelo_->FijarFormato(columna, [d = QPointer<DelegadoCelda>(delegado)](const QString& valor) {
        return d ? d->Mostrar(valor) : valor;
    });
}

DelegadoCelda* VistaGrilla::Delegado(int columna) const {
    return qobject_cast<DelegadoCelda*>(itemDelegateForColumn(columna));
}

void VistaGrilla::FijarAnchos(const std::vector<int>& anchos) {
    for (size_t c = 0; c < anchos.size(); ++c)
        setColumnWidth(
            static_cast<int>(c),
            std::max(Pixeles(anchos[c]), horizontalHeader()->sectionSizeHint(static_cast<int>(c))));
}

// ---- Typing

void VistaGrilla::AbrirEdicion(const QModelIndex& indice, const QString& texto) {
    // Further characters in the same cell reuse the open editor. For another cell the pending text
    // is dropped, not stored, so a caller that wants to keep it must confirm first. edicion_ is
    // set only once the editor has really opened.
    if (edicion_ != QPersistentModelIndex(indice)) {
        CancelarEdicion();
        if (!edit(indice, QAbstractItemView::AllEditTriggers, nullptr)) return;
        edicion_ = indice;
    }
    // The cell shows the typed text to everyone who reads it, as the editor shows it (the
    // model's notice resets the editor: its text is set afterwards).
    if (modelo_) modelo_->FijarTecleado(indice.row(), indice.column(), texto);
    if (auto* e = qobject_cast<QLineEdit*>(Editor())) {
        e->setText(texto);
        e->setCursorPosition(static_cast<int>(texto.size()));
    }
    // The editor shows the typing; the keys stay with the grid.
    if (!hasFocus() && isVisible() && isActiveWindow()) setFocus(Qt::OtherFocusReason);
}

bool VistaGrilla::ConfirmarEdicion() {
    QWidget* e = Editor();
    if (!e) {
        // With no editor there is nothing to store, but the index and the model's typed text may
        // be left over from a cell that vanished, so both are cleared.
        edicion_ = QPersistentModelIndex();
        if (modelo_) modelo_->QuitarTecleado();
        return true;
    }
    const QModelIndex indice = edicion_;
    const QString texto = qobject_cast<QLineEdit*>(e) ? qobject_cast<QLineEdit*>(e)->text()
                                                      : indice.data(Qt::EditRole).toString();
    // The index and text are copied first because closing discards the editor. Clearing edicion_
    // before the close means that a focus or cursor event raised by it finds nothing being typed
    // and cannot store the text twice. If GuardarCelda then refuses, the cell is already out of
    // typing.
    edicion_ = QPersistentModelIndex();
    closeEditor(e, QAbstractItemDelegate::NoHint);
    if (modelo_) modelo_->QuitarTecleado();
    return GuardarCelda(indice.row(), indice.column(), texto);
}

void VistaGrilla::CancelarEdicion() {
    QWidget* e = Editor();
    edicion_ = QPersistentModelIndex();
    if (e) closeEditor(e, QAbstractItemDelegate::RevertModelCache);
    if (modelo_) modelo_->QuitarTecleado();
}

bool VistaGrilla::GuardarCelda(int fila, int columna, const QString& texto) {
    if (guardarCelda) return guardarCelda(fila, columna, texto);
    return modelo_ && modelo_->setData(modelo_->index(fila, columna), texto, Qt::EditRole);
}

bool VistaGrilla::ConfirmarParaGrabar() {
    const int fila = FilaActual();
    const int columna = ColumnaActual();
    if (!ConfirmarEdicion()) return false;
    // Storing may itself have moved the cursor. If it went from (3, 2) to (4, 0), cell (3, 2) is
    // no longer the current one and its check is not run here; with no current cell there is
    // nothing to check either.
    if (fila < 0 || columna < 0 || fila != FilaActual() || columna != ColumnaActual()) return true;
    if (SalirCelda(fila, columna)) return true;
    setFocus(Qt::OtherFocusReason);
    return false;
}

// Returns true when the key is used up, even if nothing changed, and false when keyPressEvent
// should go on to treat it as a movement key.
bool VistaGrilla::Tipear(QKeyEvent* k) {
    const QModelIndex i = currentIndex();
    if (!i.isValid()) return false;
    const DelegadoCelda* d = Delegado(i.column());
    const bool escribible = d && (i.flags() & Qt::ItemIsEditable);
    const bool enEdicion = EnEdicion(i.row(), i.column());
    const QString actual = enEdicion ? Texto(i.row(), i.column()) : i.data(Qt::EditRole).toString();
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) {
        // Backspace turns "123" into "12" and Delete empties the cell. On an empty text zero
        // characters are removed. A cell that takes no typing swallows both keys.
        if (escribible)
            AbrirEdicion(i, k->key() == Qt::Key_Delete
                                ? QString()
                                : actual.chopped(std::min<qsizetype>(1, actual.size())));
        return true;
    }
    const QString escrito = k->text();
    // Arrow keys carry no text and Tab carries a control character, so both leave here and reach
    // the switch in keyPressEvent.
    if (escrito.size() != 1 || !escrito[0].isPrint()) return false;
    if (!escribible) return true;
    // The first argument is empty until typing starts, which is how the first character replaces
    // the text. Over a stored "50", a 7 is passed as ("", "50", 7); if that gives "7", a following
    // 5 is passed as ("7", "7", 5). No result means the character is refused and the cell stays as
    // it was.
    if (const auto t = d->Tecla(enEdicion ? actual : QString(), actual, escrito[0]))
        AbrirEdicion(i, *t);
    return true;
}

// ---- Cursor

void VistaGrilla::IrA(int fila, int columna) {
    if (fila < 0 || fila >= CantidadFilas() || columna < 0 || !modelo_ ||
        columna >= modelo_->columnCount())
        return;
    // Going to the cell being typed keeps its text open; for any other cell, a failed store
    // cancels the move.
    if (EnEdicion() && !EnEdicion(fila, columna) && !ConfirmarEdicion()) return;
    Propio p(moviendo_);
    setCurrentIndex(modelo_->index(fila, columna));
}

void VistaGrilla::currentChanged(const QModelIndex& actual, const QModelIndex& anterior) {
    // The first placement of the cursor has no valid previous cell, so it runs no check.
    const bool delUsuario = moviendo_ == 0 && anterior.isValid() && actual != anterior;
    bool guardado = true;
    // This comes before the base handler, which would otherwise commit and close the open editor
    // through the delegate, bypassing GuardarCelda.
    if (delUsuario && EnEdicion()) guardado = ConfirmarEdicion();
    // The grid's own handling may have moved the cursor meanwhile.
    if (currentIndex() != actual) return;
    QTableView::currentChanged(actual, anterior);
    if (delUsuario) {
        // Goes back only if the check left the cursor where the user put it. The return is itself
        // a move, so a refused step from (2, 1) to (3, 1) ends with CeldaActual(2, 1, 3, 1).
        auto volver = [&] {
            if (currentIndex() != actual || !anterior.isValid()) return;
            Propio p(moviendo_);
            setCurrentIndex(anterior);
        };
        if (!guardado) {
            volver();
            return;
        }
        if (!SalirCelda(anterior.row(), anterior.column())) {
            volver();
            return;
        }
        // An accepted check may still have moved the cursor elsewhere; that nested move has
        // already reported its own cell.
        if (currentIndex() != actual) return;
    }
    if (actual.isValid() && actual != anterior)
        CeldaActual(actual.row(), actual.column(), anterior.isValid() ? anterior.row() : -1,
                    anterior.isValid() ? anterior.column() : -1);
}

void VistaGrilla::mousePressEvent(QMouseEvent* evento) {
    QTableView::mousePressEvent(evento);
    // A click refused by the check of the cell left selects the cell the cursor stayed on.
    if (currentIndex().isValid() && selectionModel() &&
        !selectionModel()->isSelected(currentIndex()))
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
}

// ---- Keys and focus

void VistaGrilla::keyPressEvent(QKeyEvent* k) {
    if (k->key() == Qt::Key_Control) {
        // Repeats of a held Ctrl are ignored, or they would set the flag again after Ctrl+C had
        // cleared it.
        if (!k->isAutoRepeat()) controlSolo_ = true;
        return;
    }
    controlSolo_ = false;
    if (TeclaGrilla(k)) return;
    // Copy takes the current cell's text as it shows.
    if (k->matches(QKeySequence::Copy)) {
        if (currentIndex().isValid())
            QGuiApplication::clipboard()->setText(Texto(FilaActual(), ColumnaActual()));
        return;
    }
    // Digits from the numeric pad carry the keypad modifier; without this mask they would not be
    // typed.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if ((m == Qt::NoModifier || m == Qt::ShiftModifier) && Tipear(k)) return;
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
            QTableView::keyPressEvent(k);
            return;
        default:
            break;
    }
    k->ignore();
}

void VistaGrilla::keyReleaseEvent(QKeyEvent* k) {
    if (k->key() == Qt::Key_Control && !k->isAutoRepeat() && controlSolo_) {
        controlSolo_ = false;
        ControlSolo();
        return;
    }
    QTableView::keyReleaseEvent(k);
}

void VistaGrilla::focusInEvent(QFocusEvent* evento) {
    QTableView::focusInEvent(evento);
    setFrameShadow(QFrame::Raised);
}

void VistaGrilla::focusOutEvent(QFocusEvent* evento) {
    QTableView::focusOutEvent(evento);
    setFrameShadow(QFrame::Plain);
    // A Ctrl released after the focus was away must not count as pressed alone.
    controlSolo_ = false;
    const auto razon = evento->reason();
    // Switching windows or opening a menu is not leaving the grid, so the typing stays open.
    if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason ||
        razon == Qt::MenuBarFocusReason || !isVisible())
        return;
    // The focus went to a control of this grid (its header, its editor).
    const QWidget* foco = QApplication::focusWidget();
    if (foco && isAncestorOf(foco)) return;
    if (!SalirGrilla()) setFocus(Qt::OtherFocusReason);
}
