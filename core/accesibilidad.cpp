#include "accesibilidad.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <cmath>

#include "disposicion.h"
#include "rutinas.h"

namespace {

// A field the user types into that shows its text as the read-only fields do.
constexpr const char* kMostrarEntero = "tallyraMostrarEntero";

// The program's own forms: a Qt window (a message box, a file dialog) keeps Qt's ways.
bool FormularioPropio(const QWidget* w) {
    return w->metaObject()->className()[0] != 'Q';
}

// The text a label shows, without mnemonic marks, rich text as plain text.
QString TextoEtiqueta(const QLabel* l) {
    if (l->textFormat() == Qt::RichText ||
        (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) {
        QTextDocument d;
        d.setHtml(l->text());
        return d.toPlainText();
    }
    return SinMnemonicos(l->text());
}

// A panel: its accessible name says what it is, its value and description what it shows.
class PanelAccesible : public QAccessibleWidget {
  public:
    explicit PanelAccesible(QLabel* l) : QAccessibleWidget(l, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        const auto* l = static_cast<const QLabel*>(object());
        const QString nombre = l->accessibleName();
        const QString texto = TextoEtiqueta(l);
        switch (t) {
            case QAccessible::Name:
                return nombre.isEmpty() ? texto : nombre;
            case QAccessible::Value:
                return nombre.isEmpty() || texto == nombre ? QString() : texto;
            case QAccessible::Description:
                if (!l->accessibleDescription().isEmpty()) return l->accessibleDescription();
                return nombre.isEmpty() || texto == nombre ? QString() : texto;
            default:
                return QAccessibleWidget::text(t);
        }
    }
};

// Marks a button that shows a value under a caption of its own.
constexpr const char* kBotonValor = "tallyraBotonValor";

// A button that shows a value: named by its caption, its value and description are the text it
// shows; pressing it is its action.
class BotonValorAccesible : public QAccessibleWidget {
  public:
    explicit BotonValorAccesible(QAbstractButton* b) : QAccessibleWidget(b, QAccessible::Button) {}
    QAbstractButton* Boton() const { return static_cast<QAbstractButton*>(object()); }
    QString text(QAccessible::Text t) const override {
        const QString texto = SinMnemonicos(Boton()->text());
        switch (t) {
            case QAccessible::Name:
                return Boton()->accessibleName();
            case QAccessible::Value:
                return texto;
            case QAccessible::Description:
                return Boton()->accessibleDescription().isEmpty()
                           ? texto
                           : Boton()->accessibleDescription();
            default:
                return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (Boton()->isDown()) s.pressed = true;
        return s;
    }
    QStringList actionNames() const override {
        QStringList nombres;
        if (Boton()->isEnabled()) nombres << pressAction();
        return nombres + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& accion) override {
        if (!Boton()->isEnabled()) return;
        if (accion == pressAction())
            Boton()->click();
        else
            QAccessibleWidget::doAction(accion);
    }
};

// A drop-down list that the program named for the screen reader. On this platform Qt's own view
// of a combo box reads its current text as its name, so that the name never reached the reader;
// this one reads the name and tells the current text as its value and, as a panel does, as its
// description (what the reader hears beside the name). Everything else a reader works a combo
// box by is as in Qt's view: its role, its list (and its line when it can be typed into) as its
// children, its states, and the actions that open the list (only while it is enabled).
class ListaDesplegableAccesible : public QAccessibleWidget {
  public:
    explicit ListaDesplegableAccesible(QComboBox* c)
        : QAccessibleWidget(c, QAccessible::ComboBox) {}
    QComboBox* Lista() const { return static_cast<QComboBox*>(object()); }
    QString text(QAccessible::Text t) const override {
        const QString actual =
            Lista()->isEditable() ? Lista()->lineEdit()->text() : Lista()->currentText();
        const QString nombre = Lista()->accessibleName();
        switch (t) {
            case QAccessible::Name:
                // Named no more: read as Qt's, by its text or else by its label.
                if (nombre.isEmpty()) return actual.isEmpty() ? QAccessibleWidget::text(t) : actual;
                return nombre;
            case QAccessible::Value:
                return actual;
            case QAccessible::Description: {
                const QString propia = QAccessibleWidget::text(t);
                return propia.isEmpty() && !nombre.isEmpty() && !actual.trimmed().isEmpty()
                           ? actual
                           : propia;
            }
            case QAccessible::Accelerator:
                return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
            default:
                return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Lista()->view()->isVisible();
        return s;
    }
    int childCount() const override { return Lista()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int indice) const override {
        if (indice == 0) return QAccessible::queryAccessibleInterface(Lista()->view());
        if (indice == 1 && Lista()->isEditable())
            return QAccessible::queryAccessibleInterface(Lista()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* hijo) const override {
        if (!hijo) return -1;
        if (hijo->object() == Lista()->view()) return 0;
        if (Lista()->isEditable() && hijo->object() == Lista()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!Lista()->isEditable()) return nullptr;
        const QLineEdit* linea = Lista()->lineEdit();
        return QRect(linea->mapToGlobal(QPoint(0, 0)), linea->size()).contains(x, y) ? child(1)
                                                                                     : nullptr;
    }
    // The line of a list that can be typed into has the reader's focus (the list is its proxy).
    QAccessibleInterface* focusChild() const override {
        return Lista()->isEditable() ? child(1) : nullptr;
    }
    QStringList actionNames() const override {
        QStringList nombres;
        if (Lista()->isEnabled()) nombres << showMenuAction() << pressAction();
        return nombres + QAccessibleWidget::actionNames();
    }
    QString localizedActionDescription(const QString& accion) const override {
        if (AbreLaLista(accion)) return QStringLiteral("Abre la lista para elegir");
        return QAccessibleWidget::localizedActionDescription(accion);
    }
    QStringList keyBindingsForAction(const QString& accion) const override {
        return AbreLaLista(accion) ? QStringList()
                                   : QAccessibleWidget::keyBindingsForAction(accion);
    }
    void doAction(const QString& accion) override {
        if (!AbreLaLista(accion)) {
            QAccessibleWidget::doAction(accion);
        } else if (Lista()->isEnabled()) {
            if (Lista()->view()->isVisible())
                Lista()->hidePopup();
            else
                Lista()->showPopup();
        }
    }

  private:
    static bool AbreLaLista(const QString& accion) {
        return accion == showMenuAction() || accion == pressAction();
    }
};

// Drops the view made of `w` before `w` became one the program reads its own way (Qt makes the
// view of a list as soon as the list gets its items, before its window names it), so that the
// next request gets the program's view.
template <class Vista>
void RenovarVista(QWidget* w) {
    if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        i && !dynamic_cast<Vista*>(i))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
}

// A label that only shows text (not a field's caption, a picture or a link) is read as a panel.
bool EsPanel(const QLabel* l) {
    return !l->buddy() && l->pixmap().isNull() && !l->openExternalLinks() &&
           !(l->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
}

QAccessibleInterface* Fabrica(const QString& clase, QObject* objeto) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w) return nullptr;
    if (clase == QLatin1String("QLabel")) {
        auto* l = static_cast<QLabel*>(w);
        return EsPanel(l) ? new PanelAccesible(l) : nullptr;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->property(kBotonValor).toBool())
        return new BotonValorAccesible(b);
    if (clase == QLatin1String("QComboBox")) {
        auto* c = static_cast<QComboBox*>(w);
        return c->accessibleName().isEmpty() ? nullptr : new ListaDesplegableAccesible(c);
    }
    if (!w->isWindow() || qobject_cast<QDialog*>(w) || qobject_cast<QMainWindow*>(w))
        return nullptr;
    if (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog) return nullptr;
    // Only the program's own forms: a Qt control shown on its own keeps its role.
    if (!FormularioPropio(w)) return nullptr;
    return new QAccessibleWidget(w, QAccessible::Window);
}

// The focused button with a ring of the highlight colour around its face.
class EstiloFoco : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p,
                     const QWidget* w) const override {
        QProxyStyle::drawControl(e, o, p, w);
        if (e == CE_PushButton && (o->state & State_HasFocus)) Anillo(o, p);
    }
    void drawComplexControl(ComplexControl c, const QStyleOptionComplex* o, QPainter* p,
                            const QWidget* w) const override {
        QProxyStyle::drawComplexControl(c, o, p, w);
        if (c == CC_ToolButton && (o->state & State_HasFocus)) Anillo(o, p);
    }

  private:
    static void Anillo(const QStyleOption* o, QPainter* p) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(o->palette.color(QPalette::Highlight), 2));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(o->rect).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
        p->restore();
    }
};

// A button that Enter presses when it has the focus.
bool BotonDeEnter(const QObject* o) {
    const auto* b = qobject_cast<const QAbstractButton*>(o);
    return b && !qobject_cast<const QCheckBox*>(b) && !qobject_cast<const QRadioButton*>(b);
}

// Behaviour of every window, seen before the windows themselves.
class Comportamiento : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::KeyPress:
                return Tecla(o, static_cast<QKeyEvent*>(e));
            case QEvent::Show:
                // A list named after its view was made is read by its name once shown.
                if (auto* c = qobject_cast<QComboBox*>(o); c && !c->accessibleName().isEmpty())
                    RenovarVista<ListaDesplegableAccesible>(c);
                if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
                    auto* w = static_cast<QWidget*>(o);
                    if (!w->property(kDispuesta).toBool()) {
                        w->setProperty(kDispuesta, true);
                        Disponer(w);
                    }
                }
                break;
            case QEvent::Move:
            case QEvent::Resize:
                // The window system may have moved or framed the window: its placement looked
                // at again.
                if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() &&
                    static_cast<QWidget*>(o)->isVisible())
                    RevisarColocacion(static_cast<QWidget*>(o));
                break;
            case QEvent::Paint:
                if (o->isWidgetType()) {
                    auto* w = static_cast<QWidget*>(o);
                    TextoEntero(w);
                    // A frame may be told without a move: a window's paint looks at it too.
                    if (w->isWindow()) RevisarColocacionLuego(w);
                }
                if (QAccessible::isActive()) {
                    if (auto* l = qobject_cast<QLabel*>(o))
                        AnunciarValor(l, l->text());
                    else if (auto* b = qobject_cast<QAbstractButton*>(o);
                             b && b->property(kBotonValor).toBool())
                        AnunciarValor(b, b->text());
                    else if (auto* c = qobject_cast<QComboBox*>(o))
                        AnunciarValor(c, c->currentText());
                }
                break;
            default:
                break;
        }
        return false;
    }

  private:
    // Enter on the focused button presses it, whatever the window does with Enter elsewhere.
    static bool Tecla(QObject* o, QKeyEvent* k) {
        if (!EsEnter(k->key()) || !SinModificadores(k) || !BotonDeEnter(o) ||
            o != QApplication::focusWidget())
            return false;
        auto* boton = static_cast<QAbstractButton*>(o);
        if (!boton->isEnabled() || !boton->isVisible()) return false;
        if (!k->isAutoRepeat()) boton->click();
        return true;
    }

    // Tells a screen reader that a panel, a button or a named list shows another value.
    static void AnunciarValor(QWidget* w, const QString& texto) {
        if (w->accessibleName().isEmpty()) return;
        if (w->property(kAnunciado).toString() == texto) return;
        w->setProperty(kAnunciado, texto);
        QAccessibleEvent evento(w, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&evento);
    }

    // A panel, a list or a field the user cannot type into (or one marked MostrarTextoEntero)
    // whose text does not fit shows its beginning (a field once it does not have the focus),
    // and tells the whole text as its tooltip and accessible description (a tooltip or
    // description of the program's own is kept).
    static void TextoEntero(QWidget* w) {
        QString texto;
        int disponible = 0;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (!EsPanel(l) || l->wordWrap() || l->text().isEmpty()) return;
            texto = TextoEtiqueta(l);
            disponible = l->contentsRect().width() - 2 * l->margin() - std::max(l->indent(), 0);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const QWidget* padre = e->parentWidget();
            if ((e->isEnabled() && !e->isReadOnly() && !e->property(kMostrarEntero).toBool()) ||
                (padre && (qobject_cast<const QComboBox*>(padre) ||
                           qobject_cast<const QAbstractSpinBox*>(padre))))
                return;
            // Not scrolled to its end: the text from its beginning.
            if (!e->hasFocus() && e->cursorPosition() != 0) e->setCursorPosition(0);
            texto = e->displayText();
            QStyleOptionFrame opcion;
            opcion.initFrom(e);
            const QMargins m = e->textMargins();
            disponible =
                e->style()->subElementRect(QStyle::SE_LineEditContents, &opcion, e).width() -
                m.left() - m.right() - 4;
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            texto = c->currentText();
            QStyleOptionComboBox opcion;
            opcion.initFrom(c);
            opcion.editable = c->isEditable();
            disponible =
                c->style()
                    ->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, c)
                    .width() -
                4;
            // (Its open list is as wide as its longest item: QComboBox::showPopup widens it.)
        } else {
            return;
        }
        texto = texto.trimmed();
        const bool cortado =
            !texto.isEmpty() && QFontMetrics(w->font()).horizontalAdvance(texto) > disponible;
        const QString entero = cortado ? texto : QString();
        const QString antes = w->property(kTextoEntero).toString();
        if (entero == antes) return;
        w->setProperty(kTextoEntero, entero);
        if (w->toolTip().isEmpty() || w->toolTip() == antes) w->setToolTip(entero);
        if (w->accessibleDescription().isEmpty() || w->accessibleDescription() == antes)
            w->setAccessibleDescription(entero);
    }

    static constexpr const char* kTextoEntero = "tallyraTextoEntero";
    static constexpr const char* kDispuesta = "tallyraDispuesta";
    static constexpr const char* kAnunciado = "tallyraValorAnunciado";
};

}  // namespace

QString SinMnemonicos(const QString& texto) {
    QString r;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] == u'&' && i + 1 < texto.size()) ++i;
        r += texto[i];
    }
    return r;
}

void InstalarAccesibilidad() {
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    QAccessible::installFactory(Fabrica);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->installEventFilter(new Comportamiento(app));
        QApplication::setStyle(new EstiloFoco(QApplication::style()->name()));
    }
}

void Disponer(QWidget* ventana) {
    if (!ventana || !ventana->isWindow()) return;
    const Qt::WindowType tipo = ventana->windowType();
    if (tipo != Qt::Window && tipo != Qt::Dialog && tipo != Qt::Tool) return;
    const bool propio = FormularioPropio(ventana);
    const bool maximizada = ventana->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (propio) {
        for (QAbstractItemView* v : ventana->findChildren<QAbstractItemView*>()) {
            if (v->window() != ventana) continue;
            if (auto* t = qobject_cast<QTableView*>(v);
                t && t->verticalHeader()->defaultSectionSize() != AltoFila(t->font()))
                AjustarFilas(t);
            AjustarEncabezados(v);
        }
        // Wide enough for its title, within the screen.
        const QMargins marco = MarcoVentana(ventana);
        const int lados = marco.left() + marco.right();
        const int ancho = std::min(AnchoTitulo(ventana), AreaDisponible(ventana).width()) - lados;
        if (!maximizada && ancho > ventana->width()) {
            if (ventana->maximumWidth() < ancho) ventana->setMaximumWidth(ancho);
            ventana->setMinimumWidth(ancho);
            ventana->resize(ancho, ventana->height());
        }
        OrdenarTabulacion(ventana);
    }
    ColocarAlMostrar(ventana);
}

QLabel* CrearPanel(QWidget* padre, const QString& nombre, const QString& accesible) {
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    l->setAccessibleName(accesible);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

void NombrarBotonValor(QAbstractButton* boton, const QString& nombre) {
    if (!boton) return;
    QString n = SinMnemonicos(nombre).trimmed();
    if (n.endsWith(u':')) n.chop(1);
    boton->setProperty(kBotonValor, true);
    boton->setAccessibleName(n.trimmed());
    // A view a screen reader asked for before is a plain button's.
    RenovarVista<BotonValorAccesible>(boton);
}

void NombrarBotonIcono(QAbstractButton* boton, const QString& texto) {
    if (!boton) return;
    if (boton->toolTip().isEmpty()) boton->setToolTip(texto);
    if (boton->accessibleName().isEmpty()) boton->setAccessibleName(boton->toolTip());
}

void MostrarTextoEntero(QLineEdit* campo) {
    if (campo) campo->setProperty(kMostrarEntero, true);
}

void NombrarBotonesSinTexto(QWidget* raiz) {
    if (!raiz) return;
    for (QAbstractButton* b : raiz->findChildren<QAbstractButton*>()) {
        if (!b->text().trimmed().isEmpty() || !b->accessibleName().isEmpty()) continue;
        QString nombre = b->toolTip();
        if (auto* t = qobject_cast<QToolButton*>(b); t && t->defaultAction() && nombre.isEmpty())
            nombre = t->defaultAction()->toolTip().isEmpty() ? t->defaultAction()->text()
                                                             : t->defaultAction()->toolTip();
        if (!nombre.isEmpty()) b->setAccessibleName(nombre);
    }
}

namespace {

// Placed by the window itself, not by a layout.
bool PosicionFija(const QWidget* w) {
    const QWidget* padre = w->parentWidget();
    return padre && !w->isWindow() && (!padre->layout() || padre->layout()->indexOf(w) < 0);
}

// The room a caption needs in its control; an empty size for controls without one.
QSize EspacioTexto(const QWidget* w) {
    const QFontMetrics fm(w->font());
    QString texto;
    int extra = 0;
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->wordWrap() || Qt::mightBeRichText(l->text())) return {};
        texto = SinMnemonicos(l->text());
        extra = 2 * (l->margin() + l->frameWidth());
    } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        texto = SinMnemonicos(b->text());
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
            extra = w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                    w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w) + 2;
        else
            extra = 12 + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
    }
    if (texto.isEmpty()) return {};
    int ancho = 0;
    const QStringList lineas = texto.split(u'\n');
    for (const QString& linea : lineas) ancho = std::max(ancho, fm.horizontalAdvance(linea));
    return {ancho + extra, fm.height() + static_cast<int>(lineas.size() - 1) * fm.lineSpacing()};
}

}  // namespace

void EscalarAlTexto(QWidget* ventana) {
    if (!ventana) return;
    double rx = 1.0, ry = 1.0;
    const auto hijos = ventana->findChildren<QWidget*>();
    for (const QWidget* w : hijos) {
        if (!PosicionFija(w) || w->width() <= 0 || w->height() <= 0) continue;
        const QSize espacio = EspacioTexto(w);
        if (espacio.isEmpty()) continue;
        rx = std::max(rx, static_cast<double>(espacio.width()) / w->width());
        ry = std::max(ry, static_cast<double>(espacio.height()) / w->height());
    }
    if (rx <= 1.0 && ry <= 1.0) return;
    for (QWidget* w : hijos) {
        if (!PosicionFija(w)) continue;
        const QRect g = w->geometry();
        const int x = static_cast<int>(std::floor(g.x() * rx));
        const int y = static_cast<int>(std::floor(g.y() * ry));
        w->setGeometry(x, y, static_cast<int>(std::ceil((g.x() + g.width()) * rx)) - x,
                       static_cast<int>(std::ceil((g.y() + g.height()) * ry)) - y);
    }
    const QSize nuevo(static_cast<int>(std::ceil(ventana->width() * rx)),
                      static_cast<int>(std::ceil(ventana->height() * ry)));
    if (ventana->minimumSize() == ventana->maximumSize())
        ventana->setFixedSize(nuevo);
    else
        ventana->resize(nuevo);
}
