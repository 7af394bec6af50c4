/*
 * Gives screen readers a view of any widget that also derives from PaginaLeible. A factory
 * installed once hands Qt a document view for such a widget, and that view makes one child per
 * line when it is first asked for. Views keep no text: each answer is read again from the widget's
 * current lines, so a change of page needs only the events that tell readers to ask again.
 * Character offsets all refer to the lines joined with a newline. The text cleaner at the end
 * stands apart from the views.
 */
#include "pagina_leible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace {

PaginaLeible* Leible(QWidget* w) {
    // QWidget and PaginaLeible are unrelated bases of the same object, so only a dynamic cast can
    // cross between them; it gives null for a widget that is no page.
    return dynamic_cast<PaginaLeible*>(w);
}

// Where a line lies on the screen.
QRect RectGlobal(QWidget* w, const QRect& r) {
    const PaginaLeible* p = Leible(w);
    // Line rectangles count from OrigenLineas(), not from the widget's corner. With an origin of
    // (0, -40), a line at y 100 is drawn at y 60 of the widget, and that point is then mapped to
    // the screen.
    const QPoint origen = p ? p->OrigenLineas() : QPoint();
    return QRect(w->mapToGlobal(r.topLeft() + origen), r.size());
}

// One line of the page.
class LineaAccesible : public QAccessibleInterface {
  public:
    // Holds a position, not a line: when the page shows other lines, the same object answers with
    // whatever now stands at that index.
    LineaAccesible(QWidget* pagina, int indice) : pagina_(pagina), indice_(indice) {}
    bool isValid() const override {
        // A page that goes from 10 lines to 6 leaves children 6 to 9 alive but not valid; they
        // become valid again if it grows.
        return pagina_ && indice_ < static_cast<int>(Leible(pagina_)->LineasPagina().size());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return pagina_ ? pagina_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return pagina_ ? QAccessible::queryAccessibleInterface(pagina_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) return {};
        return Linea().texto;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        return RectGlobal(pagina_, Linea().rect);
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        if (!isValid() || !pagina_->isVisible()) s.invisible = true;
        return s;
    }

  private:
    const PaginaLeible::Linea& Linea() const {
        // Does not check the index or the widget: callers test isValid() first.
        return Leible(pagina_)->LineasPagina()[static_cast<size_t>(indice_)];
    }
    // Becomes null when the widget is destroyed, which a reader still holding this line may
    // outlive.
    QPointer<QWidget> pagina_;
    int indice_;
};

// The page: a read-only document whose text is its lines, one per line of text.
class PaginaAccesible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit PaginaAccesible(QWidget* pagina) : QAccessibleWidget(pagina, QAccessible::Document) {}
    ~PaginaAccesible() override {
        // The children were registered by child() and have no QObject whose end would remove them,
        // so they are deleted here by id.
        for (QAccessible::Id id : hijos_) QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return Pagina()->NombrePagina();
        if (t == QAccessible::Value) return Texto();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.editable = false;
        return s;
    }
    int childCount() const override { return static_cast<int>(Lineas().size()); }
    QAccessibleInterface* child(int i) const override {
        if (i < 0 || i >= childCount()) return nullptr;
        // Fills every gap up to `i`, so that position k of hijos_ is always line k: asking first
        // for child 3 registers 0 to 3.
        while (static_cast<int>(hijos_.size()) <= i) {
            auto* l = new LineaAccesible(widget(), static_cast<int>(hijos_.size()));
            hijos_.push_back(QAccessible::registerAccessibleInterface(l));
        }
        return QAccessible::accessibleInterface(hijos_[static_cast<size_t>(i)]);
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        // Compares only children already made. One left over from a longer page is found but gives
        // -1, in step with childCount().
        for (size_t i = 0; i < hijos_.size(); ++i)
            if (QAccessible::accessibleInterface(hijos_[i]) == c)
                return static_cast<int>(i) < childCount() ? static_cast<int>(i) : -1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (RectGlobal(widget(), Lineas()[static_cast<size_t>(i)].rect).contains(x, y))
                return child(i);
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // The cast comes before the change to void*, because the text interface is the second base
        // and its address is not that of `this`.
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface) return nullptr;
        return QAccessibleWidget::interface_cast(t);
    }

    // The text interface: the page read line by line, nothing to select or edit.
    void selection(int, int* inicio, int* fin) const override { *inicio = *fin = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // Limited when read, not when stored, since the text may have become shorter after the
    // position was set.
    int cursorPosition() const override { return std::min(cursor_, characterCount()); }
    void setCursorPosition(int posicion) override { cursor_ = std::max(0, posicion); }
    QString text(int inicio, int fin) const override { return Texto().mid(inicio, fin - inicio); }
    int characterCount() const override { return static_cast<int>(Texto().size()); }
    QRect characterRect(int desplazamiento) const override {
        int resto = desplazamiento;
        // Walks the lines, taking each one's length plus its newline off the offset. With "ab" and
        // "cde", offset 4 leaves 1 in the second line, the "d"; if that line is 30 wide, its box
        // starts 10 from the left.
        for (const PaginaLeible::Linea& l : Lineas()) {
            // Equality counts too: the offset of the newline gets a box just after the line's last
            // character.
            if (resto <= l.texto.size()) {
                // An average width, not the font's own; an empty line gives its whole width, which
                // also avoids dividing by zero.
                const int ancho = l.texto.isEmpty()
                                      ? l.rect.width()
                                      : l.rect.width() / static_cast<int>(l.texto.size());
                return RectGlobal(widget(), QRect(l.rect.left() + resto * ancho, l.rect.top(),
                                                  ancho, l.rect.height()));
            }
            resto -= static_cast<int>(l.texto.size()) + 1;
        }
        return {};
    }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* inicio, int* fin) const override {
        *inicio = 0;
        *fin = characterCount();
        return {};
    }

  private:
    PaginaLeible* Pagina() const { return Leible(widget()); }
    const std::vector<PaginaLeible::Linea>& Lineas() const { return Pagina()->LineasPagina(); }
    QString Texto() const {
        QStringList l;
        for (const PaginaLeible::Linea& x : Lineas()) l << x.texto;
        return l.join(u'\n');
    }
    mutable std::vector<QAccessible::Id> hijos_;
    int cursor_ = 0;
};

QAccessibleInterface* Fabrica(const QString&, QObject* objeto) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (w && Leible(w)) return new PaginaAccesible(w);
    return nullptr;
}

}  // namespace

void PaginaLeible::PrepararPaginaLeible(QWidget* pagina) {
    // Must come before the query below, which itself creates a view through the factories if the
    // widget has none.
    static const bool instalada = [] {
        QAccessible::installFactory(Fabrica);
        return true;
    }();
    (void)instalada;
    // A view asked for while the widget was being built saw only its base class.
    if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(pagina);
        i && !dynamic_cast<PaginaAccesible*>(i))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
}

void PaginaLeible::AvisarPaginaCambiada(QWidget* pagina) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent nombre(pagina, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nombre);
    QAccessibleEvent hijos(pagina, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&hijos);
}

QString TextoLeible(const QString& texto) {
    QString r;
    // Enough for the result, as each character gives at most one.
    r.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
            case 0xFDD0:  // start and end of a frame
            case 0xFDD1:
            case 0xFFFC:  // an object (a picture, a rule)
                break;
            case 0x2028:  // line and paragraph separators
            case 0x2029:
            case 0x00A0:  // hard blank
            case u'\t':
            case u'\r':
            case u'\n':
                r += u' ';
                break;
            default:
                r += c;
        }
    }
    // Trimmed last, so that separators turned into blanks at either end go too. Inner runs stay:
    // "a\r\nb" gives two blanks.
    return r.trimmed();
}
