#include "accesibilidad.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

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
            if (t[i] == u'&' && i + 1 < t.size()) ++i;
            r += t[i];
        }
        t = r;
    }
    return t;
}

QString Nombre(const QWidget* w) {
    QString n = w->objectName();
    if (n.isEmpty()) n = QString::fromLatin1(w->metaObject()->className());
    if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty())
        n += QStringLiteral(" \"") + l->text() + u'"';
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        n += QStringLiteral(" \"") + b->text() + u'"';
    return n;
}

int AnchoTexto(const QFontMetrics& fm, const QString& texto) {
    int ancho = 0;
    for (const QString& linea : texto.split(u'\n'))
        ancho = std::max(ancho, fm.horizontalAdvance(linea));
    return ancho;
}

int AltoTexto(const QFontMetrics& fm, const QString& texto) {
    const int lineas = static_cast<int>(texto.count(u'\n')) + 1;
    return fm.height() + (lineas - 1) * fm.lineSpacing();
}

// Width and height a caption needs inside its control; nothing for controls without one.
std::optional<QSize> Necesario(const QWidget* w, QString* texto) {
    const QFontMetrics fm(w->font());
    const QStyle* st = w->style();
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || l->wordWrap()) return std::nullopt;
        const bool rico = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        *texto = TextoMostrado(l->text(), rico);
        const int margen = 2 * l->margin() + std::max(l->indent(), 0);
        return QSize(AnchoTexto(fm, *texto) + margen, AltoTexto(fm, *texto) + 2 * l->margin());
    }
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().isEmpty()) return std::nullopt;
        *texto = TextoMostrado(g->title(), false);
        return QSize(fm.horizontalAdvance(*texto) + 8, 0);
    }
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b || b->text().isEmpty()) return std::nullopt;
    const auto* herramienta = qobject_cast<const QToolButton*>(w);
    Qt::ToolButtonStyle estilo =
        herramienta ? herramienta->toolButtonStyle() : Qt::ToolButtonTextOnly;
    if (estilo == Qt::ToolButtonFollowStyle)
        estilo =
            static_cast<Qt::ToolButtonStyle>(st->styleHint(QStyle::SH_ToolButtonStyle, nullptr, w));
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
        ancho += 8;  // the frame and the least padding of a button
    }
    return QSize(ancho, AltoTexto(fm, *texto));
}

// Controls that take the focus themselves (not through a proxy or as part of another one).
// Parts of another control (the line of a spin or combo box, the corner button of a table, a
// tab strip whose tabs carry the names) are named through it.
bool ParteDeOtro(const QWidget* w) {
    const QWidget* padre = w->parentWidget();
    return qobject_cast<const QTabBar*>(w) ||
           (padre && (qobject_cast<const QAbstractSpinBox*>(padre) ||
                      qobject_cast<const QComboBox*>(padre) ||
                      qobject_cast<const QAbstractItemView*>(padre)));
}

// Controls that take the focus themselves (not through a proxy), and the buttons shown.
bool ControlANombrar(const QWidget* w, const QWidget* ventana) {
    if (ParteDeOtro(w) || w->focusProxy()) return false;
    if (w->focusPolicy() != Qt::NoFocus) return true;
    return qobject_cast<const QAbstractButton*>(w) && w->isVisibleTo(ventana);
}

// On Linux a combo box's name is its current text, so a combo with nothing chosen yet has
// none: the screen reader reads the label it is labelled by instead.
bool ComboRotulado(const QWidget* w, QAccessibleInterface* i) {
    if (!qobject_cast<const QComboBox*>(w)) return false;
    if (!w->accessibleName().trimmed().isEmpty()) return true;
    for (const auto& [otro, relacion] : i->relations(QAccessible::Label))
        if (otro && !otro->text(QAccessible::Name).trimmed().isEmpty()) return true;
    return false;
}

}  // namespace

QStringList RevisarVentana(QWidget* ventana) {
    QStringList fallas;
    if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(ventana)) {
        const QAccessible::Role rol = i->role();
        if (rol != QAccessible::Window && rol != QAccessible::Dialog)
            fallas << QStringLiteral("la ventana se expone con el rol %1, no como ventana")
                          .arg(static_cast<int>(rol));
        if (i->text(QAccessible::Name).trimmed().isEmpty())
            fallas << QStringLiteral("la ventana no tiene nombre accesible");
    }
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (w->isWindow()) continue;  // a menu, a popup: a window of its own
        if (ControlANombrar(w, ventana)) {
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
            if (!i || (i->text(QAccessible::Name).trimmed().isEmpty() && !ComboRotulado(w, i)))
                fallas << Nombre(w) + QStringLiteral(": sin nombre accesible");
        }
        if (!w->isVisibleTo(ventana)) continue;
        QString texto;
        const auto necesario = Necesario(w, &texto);
        if (!necesario) continue;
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
