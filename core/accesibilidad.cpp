#include "accesibilidad.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <cmath>

namespace {

QAccessibleInterface* FabricaVentanas(const QString& clase, QObject* objeto) {
    Q_UNUSED(clase);
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w || !w->isWindow() || qobject_cast<QDialog*>(w) || qobject_cast<QMainWindow*>(w))
        return nullptr;
    if (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog) return nullptr;
    // Only the program's own forms: a Qt control shown on its own keeps its role.
    const char* nombre = w->metaObject()->className();
    if (nombre[0] == 'Q') return nullptr;
    return new QAccessibleWidget(w, QAccessible::Window);
}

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
    QAccessible::installFactory(FabricaVentanas);
}

void NombrarBotonIcono(QAbstractButton* boton, const QString& texto) {
    if (!boton) return;
    if (boton->toolTip().isEmpty()) boton->setToolTip(texto);
    if (boton->accessibleName().isEmpty()) boton->setAccessibleName(boton->toolTip());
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
