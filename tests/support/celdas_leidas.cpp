#include "celdas_leidas.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

namespace {

// The row of a cell as the view lays it out and its accessibility interface counts it: a
// tree's rows are its expanded items from the top, a table's or list's are the model's.
int FilaVisible(const QWidget* vista, const QModelIndex& indice) {
    const auto* arbol = qobject_cast<const QTreeView*>(vista);
    if (!arbol) return indice.row();
    const QModelIndex buscada = indice.siblingAtColumn(0);
    int fila = 0;
    for (QModelIndex i = arbol->model()->index(0, 0, arbol->rootIndex()); i.isValid();
         i = arbol->indexBelow(i), ++fila)
        if (i == buscada) return fila;
    return -1;
}

// A style that records the text of every item cell drawn through it.
class EstiloEspia : public QProxyStyle {
  public:
    void drawControl(ControlElement elemento, const QStyleOption* opcion, QPainter* pintor,
                     const QWidget* w) const override {
        if (elemento == CE_ItemViewItem)
            if (const auto* o = qstyleoption_cast<const QStyleOptionViewItem*>(opcion);
                o && o->index.isValid())
                pintados[{FilaVisible(o->widget ? o->widget : w, o->index), o->index.column()}] =
                    o->text;
        QProxyStyle::drawControl(elemento, opcion, pintor, w);
    }
    mutable QMap<QPair<int, int>, QString> pintados;
};

}  // namespace

LectorPantalla::LectorPantalla() : antes_(QAccessible::isActive()) {
    QAccessible::setActive(true);
}

LectorPantalla::~LectorPantalla() {
    QAccessible::setActive(antes_);
}

QMap<QPair<int, int>, QString> TextosPintados(QAbstractItemView* vista) {
    if (!vista) return {};
    // The view's own style comes back afterwards; the spy draws as the application's style.
    QStyle* propio = vista->testAttribute(Qt::WA_SetStyle) ? vista->style() : nullptr;
    EstiloEspia espia;
    vista->setStyle(&espia);
    vista->viewport()->grab();
    vista->setStyle(propio);
    return espia.pintados;
}

QString TextoLeido(QAbstractItemView* vista, int fila, int columna) {
    QAccessibleInterface* tabla = QAccessible::queryAccessibleInterface(vista);
    QAccessibleTableInterface* t = tabla ? tabla->tableInterface() : nullptr;
    QAccessibleInterface* celda = t ? t->cellAt(fila, columna) : nullptr;
    return celda ? celda->text(QAccessible::Name) : QStringLiteral("(sin celda accesible)");
}

QStringList RevisarCeldasLeidas(QAbstractItemView* vista) {
    const auto pintados = TextosPintados(vista);
    QStringList fallas;
    for (auto i = pintados.cbegin(); i != pintados.cend(); ++i) {
        const QString leido = TextoLeido(vista, i.key().first, i.key().second);
        if (leido != i.value())
            fallas << QStringLiteral("fila %1, columna %2: pinta \"%3\", se lee \"%4\"")
                          .arg(i.key().first)
                          .arg(i.key().second)
                          .arg(i.value(), leido);
    }
    return fallas;
}
