/*
 * Inspects a live window and returns what is wrong as Spanish sentences, so an empty list means
 * nothing was found. RevisarVentana walks the window's descendants and passes one shared list to
 * the helpers for title, headers, fields, rows, tab order and panels, then measures captions and
 * accessible names itself. The other entry points each examine one matter, such as focus,
 * placement or cut texts. Sizes are read from the current geometry, so the window has to be laid
 * out beforehand. RevisarEnterEnBotones cuts the buttons' connections for good, so tests of what
 * those buttons do must come before it.
 */
#include "accesibilidad.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <map>

#include "disposicion.h"

namespace {

// The text a caption shows: mnemonics removed ("&&" stays as "&"), rich text as plain text.
QString TextoMostrado(const QString& texto, bool rico) {
    QString t = texto;
    if (rico) {
        QTextDocument d;
        d.setHtml(t);
        t = d.toPlainText();
    } else {
        QString r;
        for (qsizetype i = 0; i < t.size(); ++i) {
            // The & is skipped and the character after it copied whatever it is: "&Salir" gives
            // "Salir" and "A && B" gives "A & B". A & at the very end has nothing to mark and
            // stays.
            if (t[i] == u'&' && i + 1 < t.size()) ++i;
            r += t[i];
        }
        t = r;
    }
    return t;
}

// Identifies a control in the messages. The class name stands in for a missing object name, and
// the raw caption, with its & marks, tells similar labels and buttons apart.
QString Nombre(const QWidget* w) {
    QString n = w->objectName();
    if (n.isEmpty()) n = QString::fromLatin1(w->metaObject()->className());
    if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty())
        n += QStringLiteral(" \"") + l->text() + u'"';
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        n += QStringLiteral(" \"") + b->text() + u'"';
    return n;
}

// Lines are stacked, so the widest one counts, not their sum.
int AnchoTexto(const QFontMetrics& fm, const QString& texto) {
    int ancho = 0;
    for (const QString& linea : texto.split(u'\n'))
        ancho = std::max(ancho, fm.horizontalAdvance(linea));
    return ancho;
}

// Line spacing counts between lines only, as no gap is needed below the last one: three lines take
// one font height plus two spacings.
int AltoTexto(const QFontMetrics& fm, const QString& texto) {
    const int lineas = static_cast<int>(texto.count(u'\n')) + 1;
    return fm.height() + (lineas - 1) * fm.lineSpacing();
}

// Width and height a caption needs inside its control; nothing for controls without one.
std::optional<QSize> Necesario(const QWidget* w, QString* texto) {
    // texto must point to a string; it is filled only when a size is returned. The sizes are lower
    // bounds made of the text and small fixed allowances, so a control that fails really is too
    // small for its caption.
    const QFontMetrics fm(w->font());
    const QStyle* st = w->style();
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        // A wrapped label adapts its lines to the width it gets, so it has no single width to
        // demand.
        if (l->text().isEmpty() || l->wordWrap()) return std::nullopt;
        const bool rico = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        *texto = TextoMostrado(l->text(), rico);
        // A negative indent is Qt's way of saying "automatic" and counts as 0 here. With margin 2
        // and indent 10 the text needs 2 * 2 + 10 = 14 px more than its own width.
        const int margen = 2 * l->margin() + std::max(l->indent(), 0);
        return QSize(AnchoTexto(fm, *texto) + margen, AltoTexto(fm, *texto) + 2 * l->margin());
    }
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().isEmpty()) return std::nullopt;
        *texto = TextoMostrado(g->title(), false);
        // The height of 0 leaves group boxes out of the height comparison; only the width of the
        // title is checked.
        return QSize(fm.horizontalAdvance(*texto) + 8, 0);
    }
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b || b->text().isEmpty()) return std::nullopt;
    const auto* herramienta = qobject_cast<const QToolButton*>(w);
    Qt::ToolButtonStyle estilo =
        herramienta ? herramienta->toolButtonStyle() : Qt::ToolButtonTextOnly;
    // "Follow style" is no layout in itself, so the style is asked for the real one before the
    // tests below compare it.
    if (estilo == Qt::ToolButtonFollowStyle)
        estilo =
            static_cast<Qt::ToolButtonStyle>(st->styleHint(QStyle::SH_ToolButtonStyle, nullptr, w));
    // An icon-only button without an icon falls back to its text, so it is still measured.
    if (herramienta && estilo == Qt::ToolButtonIconOnly && !b->icon().isNull())
        return std::nullopt;  // the text is not shown
    *texto = TextoMostrado(b->text(), false);
    int ancho = AnchoTexto(fm, *texto);
    if (herramienta) {
        if (estilo == Qt::ToolButtonTextBesideIcon && !b->icon().isNull())
            ancho += b->iconSize().width() + 4;
        return QSize(ancho + 4, AltoTexto(fm, *texto));
    }
    if (qobject_cast<const QCheckBox*>(w))
        ancho += st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                 st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    else if (qobject_cast<const QRadioButton*>(w))
        ancho += st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                 st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
    else {
        if (!b->icon().isNull()) ancho += b->iconSize().width() + 4;
        // A 60 px text with a 16 px icon needs 60 + 20 + 8 = 88 px.
        ancho += 8;  // the frame and the least padding of a button
    }
    return QSize(ancho, AltoTexto(fm, *texto));
}

// Controls that take the focus themselves (not through a proxy or as part of another one).
// Parts of another control (the line of a spin or combo box, the corner button of a table, a
// tab strip whose tabs carry the names) are named through it.
bool ParteDeOtro(const QWidget* w) {
    // Only the direct parent is looked at. Table headers and viewports are children of their view,
    // so they count as parts of it, and a tab bar counts wherever it sits.
    const QWidget* padre = w->parentWidget();
    return qobject_cast<const QTabBar*>(w) ||
           (padre && (qobject_cast<const QAbstractSpinBox*>(padre) ||
                      qobject_cast<const QComboBox*>(padre) ||
                      qobject_cast<const QAbstractItemView*>(padre)));
}

// Controls that take the focus themselves (not through a proxy), and the buttons shown.
bool ControlANombrar(const QWidget* w, const QWidget* ventana) {
    // A control that can take the focus needs a name even while hidden, for instance on a tab page
    // not in front. A button that takes no focus matters only when shown, as it is then reached by
    // the mouse. isVisibleTo asks whether the control would show with the window, so the window
    // itself need not be on screen.
    if (ParteDeOtro(w) || w->focusProxy()) return false;
    if (w->focusPolicy() != Qt::NoFocus) return true;
    return qobject_cast<const QAbstractButton*>(w) && w->isVisibleTo(ventana);
}

// On Linux a combo box without a name of its own is named by its current text, so one with
// nothing chosen yet has none: the screen reader reads the label it is labelled by instead.
bool ComboRotulado(const QWidget* w, QAccessibleInterface* i) {
    // One label with a name that is not blank is enough. The caller asks this after finding the
    // combo box's own name blank.
    if (!qobject_cast<const QComboBox*>(w)) return false;
    for (const auto& [otro, relacion] : i->relations(QAccessible::Label))
        if (otro && !otro->text(QAccessible::Name).trimmed().isEmpty()) return true;
    return false;
}

// The title bar must hold the title in the bold application font beside the window's icon and
// buttons.
void RevisarTitulo(QWidget* ventana, QStringList& fallas) {
    if (ventana->windowTitle().isEmpty()) return;
    // The need is compared with the outer frame, not the client area, because the title is drawn
    // in the frame.
    const int necesario = AnchoTitulo(ventana);
    const int ancho = ventana->frameGeometry().width();
    if (necesario > ancho)
        fallas << QStringLiteral("el título \"%1\" necesita %2 px de ancho y la ventana tiene %3")
                      .arg(ventana->windowTitle())
                      .arg(necesario)
                      .arg(ancho);
}

// Every column header shows its text whole.
void RevisarEncabezados(QHeaderView* h, QWidget* ventana, QStringList& fallas) {
    if (h->orientation() != Qt::Horizontal || !h->isVisibleTo(ventana) || !h->model()) return;
    const QFontMetrics fm(h->font());
    // The margin applies on both sides: with a style margin of 4, a 70 px text needs a 78 px
    // column.
    const int margen = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) <= 0) continue;
        const QString texto =
            h->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
        if (texto.isEmpty()) continue;
        const int necesario = AnchoTexto(fm, texto) + margen;
        if (necesario > h->sectionSize(i))
            fallas << Nombre(h->parentWidget()) +
                          QStringLiteral(": la columna \"%1\" necesita %2 px y tiene %3")
                              .arg(texto)
                              .arg(necesario)
                              .arg(h->sectionSize(i));
    }
}

// A field the user cannot type into shows its whole value.
void RevisarCampoFijo(QLineEdit* e, QStringList& fallas) {
    // An editable field can be scrolled with the cursor, so a long value in it is no fault; a
    // disabled or read-only one is held to its full width.
    if (e->isEnabled() && !e->isReadOnly()) return;
    const QString texto = e->displayText();
    if (texto.trimmed().isEmpty()) return;
    QStyleOptionFrame o;
    o.initFrom(e);
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
    const QMargins m = e->textMargins();
    // With a contents rectangle of 120 px and no text margins, 116 px are left, so a text of 118
    // px is reported.
    const int ancho = r.width() - m.left() - m.right() - 4;  // the edit's own inner margin
    const int necesario = QFontMetrics(e->font()).horizontalAdvance(texto);
    if (necesario > ancho)
        fallas << Nombre(e) + QStringLiteral(": muestra \"%1\" cortado (necesita %2 px y tiene %3)")
                                  .arg(texto)
                                  .arg(necesario)
                                  .arg(ancho);
}

// Rows as tall as the font needs: not cut, not twice as tall.
void RevisarFilas(QAbstractItemView* v, QStringList& fallas) {
    // The first row stands for the rest. An empty table still has a default row height to check,
    // while an empty list or tree has nothing to measure and is skipped, as are other kinds of
    // view.
    int alto = 0;
    if (auto* t = qobject_cast<QTableView*>(v)) {
        alto = t->model() && t->model()->rowCount() > 0 ? t->rowHeight(0)
                                                        : t->verticalHeader()->defaultSectionSize();
    } else if (qobject_cast<QListView*>(v) || qobject_cast<QTreeView*>(v)) {
        if (!v->model() || v->model()->rowCount() == 0) return;
        alto = v->visualRect(v->model()->index(0, 0)).height();
    } else {
        return;
    }
    if (alto <= 0) return;
    const int letra = QFontMetrics(v->font()).height();
    // With a 16 px font, rows from 16 to 24 px pass.
    if (alto < letra || alto > letra + 8)
        fallas
            << Nombre(v) +
                   QStringLiteral(": filas de %1 px para una letra de %2 px").arg(alto).arg(letra);
}

// The controls Tab stops at inside one group, in tab order, against the reading order.
void RevisarTabulacion(QWidget* ventana, QStringList& fallas) {
    std::vector<QWidget*> cadena;
    QWidget* w = ventana;
    // The focus chain is a ring through all widgets, so the walk starts at the window and ends on
    // returning to it. The limit on collected controls stops a walk that never gets back.
    do {
        w = w->nextInFocusChain();
        // The chain also runs through child windows, hidden controls and inner parts where Tab
        // makes no stop of its own; they would distort the comparison.
        if (w != ventana && w->window() == ventana && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy() && !ParteDeOtro(w) && w->isVisibleTo(ventana))
            cadena.push_back(w);
    } while (w != ventana && cadena.size() < 2000);
    std::map<QWidget*, std::vector<QWidget*>> grupos;
    // Controls are appended in chain order, so each group keeps its tab order. The map is sorted
    // by widget address, so the order of messages between groups can change from run to run.
    for (QWidget* c : cadena) grupos[c->parentWidget()].push_back(c);
    for (auto& [padre, enTab] : grupos) {
        if (enTab.size() < 2) continue;
        // Example: Tab visits C, A, B and the reading order is A, B, C. Rotating to start at A
        // makes both equal, whereas C, B, A becomes A, C, B and is reported.
        const std::vector<QWidget*> enLectura = OrdenLectura(enTab);
        // Tab goes round: the group may start anywhere in the round.
        std::rotate(enTab.begin(), std::find(enTab.begin(), enTab.end(), enLectura.front()),
                    enTab.end());
        if (enLectura == enTab) continue;
        auto lista = [](const std::vector<QWidget*>& v) {
            QStringList l;
            for (QWidget* c : v) l << Nombre(c);
            return l.join(QStringLiteral(" → "));
        };
        fallas << QStringLiteral("Tab en %1: %2; en orden de lectura: %3")
                      .arg(Nombre(padre), lista(enTab), lista(enLectura));
    }
}

// A panel named apart from its text (a status line, a total) tells its text too.
void RevisarPanel(QLabel* l, QStringList& fallas) {
    const QString nombre = l->accessibleName().trimmed();
    const QString texto = TextoMostrado(l->text(), Qt::mightBeRichText(l->text())).trimmed();
    // Without an explicit name the reader takes the label's text, and with a name equal to the
    // text it says the same, so neither case can hide anything.
    if (nombre.isEmpty() || texto.isEmpty() || texto == nombre) return;
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(l);
    if (!i) return;
    // A label named "Total" that shows 1250 passes when its value or description contains "1250";
    // with the name alone, the listener would never learn the amount.
    if (!i->text(QAccessible::Value).contains(texto) &&
        !i->text(QAccessible::Description).contains(texto))
        fallas << Nombre(l) + QStringLiteral(": el lector oye \"%1\" y no \"%2\"")
                                  .arg(i->text(QAccessible::Name), texto);
}

}  // namespace

QStringList RevisarVentana(QWidget* ventana) {
    QStringList fallas;
    // Without an accessible interface the role and name of the window are not judged, and the
    // remaining checks still run.
    if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(ventana)) {
        const QAccessible::Role rol = i->role();
        if (rol != QAccessible::Window && rol != QAccessible::Dialog)
            fallas << QStringLiteral("la ventana se expone con el rol %1, no como ventana")
                          .arg(static_cast<int>(rol));
        if (i->text(QAccessible::Name).trimmed().isEmpty())
            fallas << QStringLiteral("la ventana no tiene nombre accesible");
    }
    RevisarTitulo(ventana, fallas);
    RevisarTabulacion(ventana, fallas);
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (w->isWindow()) continue;  // a menu, a popup: a window of its own
        if (w->isVisibleTo(ventana)) {
            if (auto* h = qobject_cast<QHeaderView*>(w)) RevisarEncabezados(h, ventana, fallas);
            if (auto* e = qobject_cast<QLineEdit*>(w); e && !ParteDeOtro(e))
                RevisarCampoFijo(e, fallas);
            if (auto* v = qobject_cast<QAbstractItemView*>(w); v && !ParteDeOtro(v))
                RevisarFilas(v, fallas);
            if (auto* l = qobject_cast<QLabel*>(w)) RevisarPanel(l, fallas);
        }
        // Stands before the visibility test below on purpose: names are also required of focusable
        // controls that are hidden at the moment.
        if (ControlANombrar(w, ventana)) {
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
            if (!i || (i->text(QAccessible::Name).trimmed().isEmpty() && !ComboRotulado(w, i)))
                fallas << Nombre(w) + QStringLiteral(": sin nombre accesible");
        }
        if (!w->isVisibleTo(ventana)) continue;
        QString texto;
        const auto necesario = Necesario(w, &texto);
        if (!necesario) continue;
        // The comparison uses the area inside the control's frame. The width must fit exactly,
        // while the height may fall short by 2 px.
        const QRect r = w->contentsRect();
        if (necesario->width() > r.width())
            fallas << Nombre(w) + QStringLiteral(": el texto necesita %1 px de ancho y tiene %2")
                                      .arg(necesario->width())
                                      .arg(r.width());
        if (necesario->height() > r.height() + 2)
            fallas << Nombre(w) + QStringLiteral(": el texto necesita %1 px de alto y tiene %2")
                                      .arg(necesario->height())
                                      .arg(r.height());
        // A caption covered by a sibling shown beside it.
        if (QWidget* padre = w->parentWidget()) {
            // Reached only by captions that could be measured. An overlap has to exceed 2 px in
            // both directions, so controls touching or sharing a border pass: 2 by 20 px is
            // accepted, 3 by 20 px is reported.
            for (QObject* o : padre->children()) {
                auto* otro = qobject_cast<QWidget*>(o);
                if (!otro || otro == w || otro->isWindow() || !otro->isVisibleTo(ventana)) continue;
                const QRect comun = otro->geometry().intersected(w->geometry());
                if (comun.width() > 2 && comun.height() > 2)
                    fallas << Nombre(w) + QStringLiteral(": tapado por ") + Nombre(otro);
            }
        }
    }
    return fallas;
}

// Works in two passes: the first collects the buttons and silences them, the second focuses each
// one and presses Enter. All are silenced before the first press, so a press cannot set off the
// work of a button still to come. QPointer notices a button deleted in between.
QStringList RevisarEnterEnBotones(QWidget* ventana) {
    QStringList fallas;
    std::vector<QPointer<QAbstractButton>> botones;
    for (QAbstractButton* b : ventana->findChildren<QAbstractButton*>()) {
        // Check boxes and radio buttons are worked with Space, and a button with a menu opens it
        // instead of clicking, so Enter is not expected to click any of these.
        if (b->window() != ventana || qobject_cast<QCheckBox*>(b) ||
            qobject_cast<QRadioButton*>(b) || ParteDeOtro(b))
            continue;
        if (auto* p = qobject_cast<QPushButton*>(b); p && p->menu()) continue;
        if (auto* t = qobject_cast<QToolButton*>(b);
            t && (t->menu() || (t->defaultAction() && t->defaultAction()->menu())))
            continue;
        if (!(b->focusPolicy() & Qt::TabFocus) || !b->isVisibleTo(ventana) || !b->isEnabled())
            continue;
        // Nothing the button would do runs: only the press itself is seen.
        QObject::disconnect(b, SIGNAL(clicked(bool)), nullptr, nullptr);
        // A null receiver and method drop all connections of the signal, and they are not
        // restored. The spy in the second pass is created afterwards and so keeps its own.
        QObject::disconnect(b, SIGNAL(pressed()), nullptr, nullptr);
        QObject::disconnect(b, SIGNAL(released()), nullptr, nullptr);
        QObject::disconnect(b, SIGNAL(toggled(bool)), nullptr, nullptr);
        botones.emplace_back(b);
    }
    for (const QPointer<QAbstractButton>& b : botones) {
        if (!b || !b->isVisible() || !b->isEnabled()) continue;
        b->setFocus(Qt::TabFocusReason);
        // Pending events are handled first, since a reaction to the focus change may move it
        // elsewhere; the key would then test another control.
        QApplication::processEvents();
        if (QApplication::focusWidget() != b) {
            fallas << Nombre(b) + QStringLiteral(": no toma el foco");
            continue;
        }
        QSignalSpy pulsado(b.data(), &QAbstractButton::clicked);
        QTest::keyClick(b.data(), Qt::Key_Return);
        // Exactly one click is expected, so a press handled twice is reported as well as one
        // ignored.
        if (b && pulsado.count() != 1)
            fallas << Nombre(b) + QStringLiteral(": Enter con el foco no lo pulsa");
    }
    return fallas;
}

// aparte lists the object names of fields to leave out. The rest are chosen by an input mask or a
// name starting with "med", provided they can be typed into and reached with Tab.
QStringList RevisarFocoCampos(QWidget* ventana, const QStringList& aparte) {
    QStringList fallas;
    std::vector<QPointer<QLineEdit>> campos;
    for (QLineEdit* e : ventana->findChildren<QLineEdit*>())
        if (e->window() == ventana && !ParteDeOtro(e) &&
            (!e->inputMask().isEmpty() || e->objectName().startsWith(QStringLiteral("med"))) &&
            !e->isReadOnly() && e->isEnabled() && e->isVisibleTo(ventana) &&
            (e->focusPolicy() & Qt::TabFocus) && !aparte.contains(e->objectName()))
            campos.emplace_back(e);
    const QColor azul(0, 0, 255);
    const QColor blanco(255, 255, 255);
    for (const QPointer<QLineEdit>& e : campos) {
        if (!e || !e->isVisible() || !e->isEnabled()) continue;
        e->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        if (!e || QApplication::focusWidget() != e) continue;  // a check kept the focus elsewhere
        // The palette is read while the field still has the focus, because the next round takes
        // the focus away. The two colours must match exactly; the pixels on screen are not
        // sampled.
        const QPalette p = e->palette();
        if (p.color(QPalette::Base) != azul || p.color(QPalette::Text) != blanco)
            fallas << Nombre(e) +
                          QStringLiteral(": con el foco se ve %1 sobre %2, no blanco sobre azul")
                              .arg(p.color(QPalette::Text).name(), p.color(QPalette::Base).name());
    }
    return fallas;
}

// Applies to windows whose object name starts with "frmInf" and that show both buttons; for others
// the list comes back empty.
QStringList RevisarBotonesInforme(QWidget* ventana) {
    QStringList fallas;
    if (!ventana->objectName().startsWith(QStringLiteral("frmInf"))) return fallas;
    QPushButton* aceptar = nullptr;
    QPushButton* salir = nullptr;
    for (QPushButton* b : ventana->findChildren<QPushButton*>()) {
        if (b->window() != ventana || !b->isVisibleTo(ventana)) continue;
        // Mnemonics are removed before comparing, so "&Aceptar" matches too. If a caption occurs
        // twice, the first button found is used.
        const QString texto = TextoMostrado(b->text(), false).trimmed();
        if (texto == QStringLiteral("Aceptar") && !aceptar) aceptar = b;
        if (texto == QStringLiteral("Salir") && !salir) salir = b;
    }
    if (!aceptar || !salir) return fallas;
    // Both rectangles are brought into window coordinates, as the buttons may have different
    // parents and their own positions would not be comparable.
    const QRect a(aceptar->mapTo(ventana, QPoint(0, 0)), aceptar->size());
    const QRect s(salir->mapTo(ventana, QPoint(0, 0)), salir->size());
    // right() is the last pixel inside the rectangle, so buttons that touch still pass. Their
    // centres may differ by half the height of "Aceptar": up to 15 px for a 30 px button.
    if (s.left() < a.right() || std::abs(s.center().y() - a.center().y()) > a.height() / 2)
        fallas << QStringLiteral("\"Salir\" no está a la derecha de \"Aceptar\" en su fila");
    if (a.left() < ventana->width() / 2)
        fallas << QStringLiteral(
                      "los botones \"Aceptar\" y \"Salir\" están a la izquierda "
                      "(%1 px de %2); el marco de los informes los tiene a la derecha")
                      .arg(a.left())
                      .arg(ventana->width());
    for (QLineEdit* e : ventana->findChildren<QLineEdit*>()) {
        if (e->window() != ventana || ParteDeOtro(e) || !e->isVisibleTo(ventana)) continue;
        // The top edges are compared, so a field level with the buttons passes and one starting a
        // pixel lower is reported.
        if (e->mapTo(ventana, QPoint(0, 0)).y() > a.top())
            fallas << Nombre(e) + QStringLiteral(": debajo de los botones \"Aceptar\" y \"Salir\"");
    }
    return fallas;
}

QStringList RevisarEnPantalla(QWidget* ventana, bool maximizada) {
    QStringList fallas;
    const bool esMaximizada = ventana->windowState() & Qt::WindowMaximized;
    // maximizada is the state the window is expected to open in. When it should be maximized, the
    // state alone decides and the frame is not compared with the screen.
    if (maximizada) {
        if (!esMaximizada) fallas << QStringLiteral("se abre sin maximizar");
        return fallas;
    }
    if (esMaximizada) fallas << QStringLiteral("se abre maximizada");
    const QRect area = AreaDisponible(ventana);
    const QRect marco = ventana->frameGeometry();
    if (!area.contains(marco))
        fallas << QStringLiteral(
                      "el marco (%1,%2 %3×%4) sale del área de la pantalla (%5,%6 %7×%8)")
                      .arg(marco.x())
                      .arg(marco.y())
                      .arg(marco.width())
                      .arg(marco.height())
                      .arg(area.x())
                      .arg(area.y())
                      .arg(area.width())
                      .arg(area.height());
    return fallas;
}

QStringList RevisarColocacion(QWidget* ventana, QWidget* principal, bool fija) {
    QStringList fallas;
    // A maximized window has no position of its own to compare, so only its screen must be that of
    // the main window.
    if (ventana->windowState() & Qt::WindowMaximized) {
        if (ventana->screen() != principal->screen())
            fallas << QStringLiteral("maximizada en otra pantalla que la ventana principal");
        return fallas;
    }
    const QRect area = principal->screen()->availableGeometry();
    const QRect marco = ventana->frameGeometry();
    auto texto = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    if (!area.contains(marco))
        fallas << QStringLiteral(
                      "el marco (%1) sale del área de la pantalla de la ventana "
                      "principal (%2)")
                      .arg(texto(marco), texto(area));
    // fija marks a window with a place of its own: it must fit on the screen but need not be
    // centred.
    if (fija) return fallas;
    // The expected place is the frame centred on the main window and then pushed back into the
    // screen area.
    QRect esperado = marco;
    esperado.moveCenter(principal->frameGeometry().center());
    // The + 1 makes up for right() being the last pixel inside. On an area from 0 to 1919, an 800
    // px window centred near 1700 would begin near 1300 and is moved to 1919 + 1 - 800 = 1120. The
    // outer max wins for a window wider than the area, which then starts at its left edge.
    esperado.moveLeft(
        std::max(area.left(), std::min(esperado.left(), area.right() + 1 - esperado.width())));
    esperado.moveTop(
        std::max(area.top(), std::min(esperado.top(), area.bottom() + 1 - esperado.height())));
    const QPoint d = marco.topLeft() - esperado.topLeft();
    // One pixel is allowed for the rounding when odd and even sizes are halved.
    if (std::abs(d.x()) > 1 || std::abs(d.y()) > 1)
        fallas << QStringLiteral(
                      "el marco está en %1 y centrado sobre la ventana principal "
                      "(%2) iría en %3,%4")
                      .arg(texto(marco), texto(principal->frameGeometry()))
                      .arg(esperado.x())
                      .arg(esperado.y());
    return fallas;
}

// Accepts a cut text on condition that the whole of it can be had elsewhere, both in the tooltip
// and in the accessible description. Labels, line edits and combo boxes differ only in how the
// text and the room for it are found; the comparison at the end is common.
QStringList RevisarTextosEnteros(QWidget* ventana) {
    QStringList fallas;
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(ventana) || ParteDeOtro(w)) continue;
        QString texto;
        int disponible = 0;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // Labels without an accessible name are left out, as RevisarVentana already requires
            // plain captions to fit. Wrapped labels and those with a picture have no single line
            // to measure.
            if (l->accessibleName().isEmpty() || l->wordWrap() || !l->pixmap().isNull()) continue;
            texto = TextoMostrado(l->text(), Qt::mightBeRichText(l->text()));
            disponible = l->contentsRect().width() - 2 * l->margin() - std::max(l->indent(), 0);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Editable fields are exempt unless they carry this property set to true.
            if (e->isEnabled() && !e->isReadOnly() && !e->property("tallyraMostrarEntero").toBool())
                continue;
            texto = e->displayText();
            // A cursor away from position 0 can leave the field scrolled with its beginning out of
            // view. This is reported even when the text would fit; a field with the focus is
            // exempt, since its cursor belongs to the user.
            if (!e->hasFocus() && e->cursorPosition() != 0 && !texto.trimmed().isEmpty())
                fallas << Nombre(e) + QStringLiteral(
                                          ": muestra \"%1\" desde la posición %2, "
                                          "no desde su comienzo")
                                          .arg(texto)
                                          .arg(e->cursorPosition());
            QStyleOptionFrame o;
            o.initFrom(e);
            const QMargins m = e->textMargins();
            disponible = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).width() -
                         m.left() - m.right() - 4;
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            texto = c->currentText();
            QStyleOptionComboBox o;
            o.initFrom(c);
            // initFrom copies just the general widget state, and the edit area differs between
            // editable and fixed combo boxes, so this has to be set by hand.
            o.editable = c->isEditable();
            disponible =
                c->style()
                    ->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c)
                    .width() -
                4;
        } else {
            continue;
        }
        // Outer blanks are dropped before measuring, and the tooltip is compared with this trimmed
        // text, so a tooltip that keeps them does not match.
        texto = texto.trimmed();
        if (texto.isEmpty() || QFontMetrics(w->font()).horizontalAdvance(texto) <= disponible)
            continue;
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        const QString descripcion = i ? i->text(QAccessible::Description) : QString();
        // Both are required: the tooltip must equal the text, while the description may hold it
        // among other words. With no accessible interface the description is empty and the cut
        // text is reported.
        if (w->toolTip() != texto || !descripcion.contains(texto))
            fallas << Nombre(w) + QStringLiteral(
                                      ": muestra \"%1\" cortado (%2 px de %3) y no lo dice "
                                      "entero (sugerencia \"%4\", descripción \"%5\")")
                                      .arg(texto)
                                      .arg(disponible)
                                      .arg(QFontMetrics(w->font()).horizontalAdvance(texto))
                                      .arg(w->toolTip(), descripcion);
    }
    return fallas;
}
