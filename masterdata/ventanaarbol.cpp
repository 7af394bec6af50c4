/*
 * Lets the user pick an account from a two-level tree and hands its number back in two places,
 * resultado_ and the global gParamIntercambio. The constructor builds the controls, puts the key
 * filter on them and loads the tree; after that Buscar moves the current item and Elegir turns it
 * into the result. estilo_.comoCuentas switches loading, searching and focus between two
 * behaviours. posicion_ is a bare pointer to a tree item, so it is only good until the tree is
 * next cleared.
 */
#include "ventanaarbol.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "basedatos.h"
#include "cursorespera.h"
#include "disposicion.h"
#include "globales.h"
#include "mensajes.h"
#include "rutinas.h"

namespace {

constexpr int kAltoPanelTwips = 615;

// The open folder is registered under the Selected mode, so the view swaps the picture by itself
// when the node is selected.
QIcon IconoResumen() {
    QStyle* s = QApplication::style();
    QIcon icono = s->standardIcon(QStyle::SP_DirClosedIcon);
    icono.addPixmap(s->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16), QIcon::Selected);
    return icono;
}

QIcon IconoImputable() {
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

// The item has no parent yet: the caller owns it until it is added to the tree or to another item.
// The account number sits in Qt::UserRole, apart from the visible text, and Elegir reads it from
// there.
QTreeWidgetItem* Nodo(const NodoCuenta& n) {
    auto* item = new QTreeWidgetItem(QStringList{n.texto});
    item->setData(0, Qt::UserRole, n.numero);
    item->setIcon(0, n.resumen ? IconoResumen() : IconoImputable());
    return item;
}

}  // namespace

VentanaArbolCuentas::VentanaArbolCuentas(const Estilo& estilo, std::optional<FiltroCuentas> filtro,
                                         QWidget* padre)
    : QDialog(padre), estilo_(estilo), filtro_(std::move(filtro)) {
    CursorEspera espera;
    setModal(true);
    Qt::WindowFlags banderas =
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (estilo.minimizar) banderas |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(banderas);
    setWindowTitle(estilo.titulo);
    resize(Pixeles(estilo.anchoTwips), Pixeles(estilo.altoTwips));
    AplicarColorFondo(this, gColorFondoFormularios);

    trwCuentas = new QTreeWidget(this);
    trwCuentas->setObjectName(QStringLiteral("trwCuentas"));
    trwCuentas->setAccessibleName(QStringLiteral("Plan de cuentas"));
    trwCuentas->setHeaderHidden(true);
    trwCuentas->setRootIsDecorated(true);  // lines from the root
    trwCuentas->setSelectionMode(QAbstractItemView::SingleSelection);
    trwCuentas->setIconSize(QSize(16, 16));

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    txtBuscar = new QLineEdit(Picture1);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar->setAccessibleName(QStringLiteral("Buscar"));
    txtBuscar->setMaxLength(40);
    QFont fuente(QStringLiteral("Tahoma"), 9);
    fuente.setBold(true);
    txtBuscar->setFont(fuente);
    cmdBuscar = new QPushButton(QStringLiteral("Buscar.."), Picture1);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar->setAutoDefault(false);
    IconoBotonBuscar(this);

    connect(cmdBuscar, &QPushButton::clicked, this, &VentanaArbolCuentas::Buscar);
    connect(trwCuentas, &QTreeWidget::itemDoubleClicked, this, [this] { Elegir(); });
    // A click moves the point from which the next search goes on; moving through the tree with the
    // arrow keys does not touch posicion_.
    connect(trwCuentas, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (estilo_.comoCuentas) posicion_ = item;
    });
    for (QWidget* w : {static_cast<QWidget*>(trwCuentas), static_cast<QWidget*>(txtBuscar),
                       static_cast<QWidget*>(cmdBuscar), Picture1})
        w->installEventFilter(this);
    setTabOrder(trwCuentas, txtBuscar);
    setTabOrder(txtBuscar, cmdBuscar);

    CargarArbolCuentas();
    // Emptied before the user can act, so closing from the title bar, which does not pass through
    // Tecla, leaves no old value behind as a choice.
    gParamIntercambio.clear();
    // Has to follow the load, which resets posicion_. As Buscar starts after this node, the first
    // search begins at the second node of the tree.
    posicion_ = estilo_.comoCuentas ? trwCuentas->topLevelItem(0) : nullptr;
}

void VentanaArbolCuentas::CargarArbolCuentas() {
    if (estilo_.comoCuentas) trwCuentas->hide();
    trwCuentas->clear();
    // clear() has deleted the items, so the old pointer must not survive it.
    posicion_ = nullptr;
    std::vector<NodoCuenta> arbol;
    // Without a filter or without gDbEjercicio the list stays empty, and so does the tree.
    if (filtro_ && gDbEjercicio) {
        try {
            arbol = ArmarArbolCuentas(*gDbEjercicio, estilo_.tabla, *filtro_);
        } catch (...) {
            // A failing query leaves the tree empty; nothing is reported.
        }
    }
    // Two levels are built: the hijos of a child would not be shown.
    for (const NodoCuenta& n : arbol) {
        QTreeWidgetItem* arriba = Nodo(n);
        for (const NodoCuenta& h : n.hijos) arriba->addChild(Nodo(h));
        trwCuentas->addTopLevelItem(arriba);
    }
    if (estilo_.comoCuentas) {
        trwCuentas->expandAll();
        if (trwCuentas->isEnabled()) trwCuentas->setFocus();
        if (QTreeWidgetItem* primero = trwCuentas->topLevelItem(0))
            trwCuentas->setCurrentItem(primero);
        trwCuentas->show();
    } else {
        // With no current item, Elegir would give an empty number.
        trwCuentas->setCurrentItem(nullptr);
        trwCuentas->clearSelection();
    }
}

// Lists the nodes in tree order, parents before their children, and stops at the first text
// containing the search text. An empty search box matches the first node looked at.
void VentanaArbolCuentas::Buscar() {
    if (trwCuentas->topLevelItemCount() == 0) return;
    const QString buscado = txtBuscar->text().toLower();
    std::vector<QTreeWidgetItem*> nodos;
    for (QTreeWidgetItemIterator it(trwCuentas); *it; ++it) nodos.push_back(*it);

    size_t desde = 0;
    // With posicion_ at index 3 of 10 nodes, indexes 4 to 9 are searched; there is no wrap back to
    // the start. In the other style each search begins at 0 and so finds the same first match
    // again.
    if (estilo_.comoCuentas && posicion_) {
        const auto p = std::find(nodos.begin(), nodos.end(), posicion_);
        desde = p == nodos.end() ? 0 : static_cast<size_t>(p - nodos.begin()) + 1;
    }
    for (size_t i = desde; i < nodos.size(); ++i) {
        if (nodos[i]->text(0).toLower().contains(buscado)) {
            trwCuentas->setCurrentItem(nodos[i]);
            nodos[i]->setExpanded(true);
            break;
        }
    }
    if (estilo_.comoCuentas) {
        // Follows the current item even when nothing matched, so repeating a search past the last
        // match stays where it is. The focus goes to the tree, where Enter then chooses the node.
        posicion_ = trwCuentas->currentItem();
        trwCuentas->setFocus();
    }
}

// Closes as accepted even when no item is current, so a caller has to test the number for
// emptiness and not rely on the dialog code.
void VentanaArbolCuentas::Elegir() {
    QTreeWidgetItem* item =
        trwCuentas->topLevelItemCount() > 0 ? trwCuentas->currentItem() : nullptr;
    resultado_ = item ? item->data(0, Qt::UserRole).toString() : QString();
    gParamIntercambio = resultado_;
    accept();
}

// When the window itself is the origin only Escape is consumed; Enter then goes on to QDialog.
bool VentanaArbolCuentas::Tecla(QWidget* origen, int tecla) {
    if (tecla == Qt::Key_Escape) {
        resultado_.clear();
        gParamIntercambio.clear();
        reject();
        return true;
    }
    if (!EsEnter(tecla)) return false;
    if (origen == trwCuentas) {
        Elegir();
        return true;
    }
    if (origen == txtBuscar || origen == cmdBuscar) {
        Buscar();
        return true;
    }
    return false;
}

bool VentanaArbolCuentas::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (Tecla(static_cast<QWidget*>(objeto), k->key())) return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void VentanaArbolCuentas::keyPressEvent(QKeyEvent* evento) {
    if (Tecla(this, evento->key())) return;
    QDialog::keyPressEvent(evento);
}

// At a width of 500 the search box spans 8 to 368 and the button 376 to 492, leaving a gap of 8
// pixels; below a width of 180 the box stays 40 wide.
void VentanaArbolCuentas::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    const int panel = Pixeles(kAltoPanelTwips);
    Picture1->setGeometry(0, height() - panel, width(), panel);
    txtBuscar->setGeometry(8, (panel - 24) / 2, qMax(40, width() - 140), 24);
    cmdBuscar->setGeometry(width() - 124, (panel - 28) / 2, 116, 28);
    // A window made too small keeps the tree at its smallest size.
    trwCuentas->setGeometry(8, 8, qMax(1, width() - Pixeles(350)),
                            qMax(1, height() - panel - Pixeles(600)));
}

void VentanaArbolCuentas::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (centrada_) return;
    centrada_ = true;
    // A filter that could not be read offers nothing: it is an error of the caller, not an
    // empty chart.
    if (!filtro_) {
        // The zero timer lets the show event finish before the message blocks and the window
        // closes; with this as context, the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this] {
            MsgExclamacion(kMsgFiltroCuentasInvalido);
            reject();
        });
        return;
    }
    CentrarVentana(this);
    if (estilo_.comoCuentas && trwCuentas->isEnabled()) trwCuentas->setFocus();
}
