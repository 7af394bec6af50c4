// What a screen reader gets of a drop-down list the program named: its name through the
// accessibility interface, and otherwise what Qt's own view of a plain list gives.
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstring>
#include <string>

#include "entorno.h"

namespace {

// What an interface tells, as text a failure shows.
std::string Texto(QAccessibleInterface* i, QAccessible::Text t) {
    return i->text(t).toStdString();
}

// The states as one number, to compare them whole.
quint64 Estados(const QAccessible::State& s) {
    quint64 bits = 0;
    static_assert(sizeof(s) == sizeof(bits));
    std::memcpy(&bits, &s, sizeof(bits));
    return bits;
}

// A window with a plain list (read through Qt's own view) and a list named "Operación", each
// labelled by a caption, with the same items (the last one blank), and a field beside them.
class ListaNombradaPrueba : public EntornoPrueba {
  protected:
    void Construir(bool editable) {
        ventana = std::make_unique<QWidget>();
        auto* fila = new QHBoxLayout(ventana.get());
        campo = new QLineEdit(ventana.get());
        fila->addWidget(campo);
        for (QComboBox** c : {&simple, &nombrada}) {
            auto* rotulo = new QLabel(QStringLiteral("&Tipo:"), ventana.get());
            *c = new QComboBox(ventana.get());
            (*c)->setEditable(editable);
            (*c)->addItems({QStringLiteral("C - Cobro"), QStringLiteral("P - Pago"), " "});
            rotulo->setBuddy(*c);
            fila->addWidget(rotulo);
            fila->addWidget(*c);
        }
        nombrada->setAccessibleName(QStringLiteral("Operación"));
        ventana->show();
        ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        qt = QAccessible::queryAccessibleInterface(simple);
        propia = QAccessible::queryAccessibleInterface(nombrada);
        ASSERT_NE(qt, nullptr);
        ASSERT_NE(propia, nullptr);
    }
    // The object an interface tells of (none without an interface).
    static QObject* Objeto(QAccessibleInterface* i) { return i ? i->object() : nullptr; }

    std::unique_ptr<QWidget> ventana;
    QLineEdit* campo = nullptr;
    QComboBox* simple = nullptr;
    QComboBox* nombrada = nullptr;
    QAccessibleInterface* qt = nullptr;
    QAccessibleInterface* propia = nullptr;
};

// Read by its name whatever it shows, with what it shows as its value (and as its description,
// which reaches the reader beside the name); its role, children, states, keys and actions are
// those of Qt's view of the plain list, for a list that can be typed into and for one that
// cannot. A list named no more reads as Qt's.
TEST_F(ListaNombradaPrueba, SeLeePorSuNombreYEnLoDemasComoLaDeQt) {
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "editable" : "de elegir");
        Construir(editable);
        for (const int indice : {0, 2}) {
            simple->setCurrentIndex(indice);
            nombrada->setCurrentIndex(indice);
            const std::string item = nombrada->itemText(indice).toStdString();
            EXPECT_EQ(Texto(qt, QAccessible::Name), item);
            EXPECT_EQ(Texto(propia, QAccessible::Name), "Operación");
            EXPECT_EQ(Texto(propia, QAccessible::Value), item);
            EXPECT_EQ(Texto(propia, QAccessible::Value), Texto(qt, QAccessible::Value));
            EXPECT_EQ(Texto(propia, QAccessible::Description), indice == 0 ? item : std::string());
        }
        EXPECT_EQ(Texto(propia, QAccessible::Accelerator), Texto(qt, QAccessible::Accelerator));
        EXPECT_EQ(propia->role(), QAccessible::ComboBox);
        EXPECT_EQ(propia->role(), qt->role());
        ASSERT_EQ(propia->childCount(), qt->childCount());
        EXPECT_EQ(propia->childCount(), editable ? 2 : 1);
        EXPECT_EQ(Objeto(propia->child(0)), nombrada->view());
        EXPECT_EQ(Objeto(qt->child(0)), simple->view());
        EXPECT_EQ(Objeto(propia->child(1)), editable ? nombrada->lineEdit() : nullptr);
        for (int k = 0; k < propia->childCount(); ++k) {
            EXPECT_EQ(propia->indexOfChild(propia->child(k)), k);
            EXPECT_EQ(propia->child(k)->parent(), propia);
        }
        EXPECT_EQ(Objeto(propia->focusChild()), editable ? nombrada->lineEdit() : nullptr);
        EXPECT_EQ(Objeto(qt->focusChild()), editable ? simple->lineEdit() : nullptr);
        EXPECT_EQ(propia->relations(QAccessible::Label).size(), 1);

        // Its states, with the focus elsewhere and on it (with its list open, below).
        campo->setFocus();
        EXPECT_EQ(Estados(propia->state()), Estados(qt->state()));
        simple->setFocus();
        const quint64 conFoco = Estados(qt->state());
        nombrada->setFocus();
        EXPECT_EQ(Estados(propia->state()), conFoco);
        EXPECT_TRUE(propia->state().focused);
        EXPECT_TRUE(propia->state().expandable);

        // The actions of Qt's view, then the focus one every control has; both open the list
        // and close it again.
        QAccessibleActionInterface* acciones = propia->actionInterface();
        ASSERT_NE(acciones, nullptr);
        ASSERT_NE(qt->actionInterface(), nullptr);
        EXPECT_EQ(acciones->actionNames().join(' ').toStdString(),
                  (qt->actionInterface()->actionNames() << acciones->setFocusAction())
                      .join(' ')
                      .toStdString());
        for (const QString& accion : {acciones->showMenuAction(), acciones->pressAction()}) {
            SCOPED_TRACE(accion.toStdString());
            EXPECT_FALSE(acciones->localizedActionDescription(accion).isEmpty());
            acciones->doAction(accion);
            ASSERT_TRUE(nombrada->view()->isVisible());
            EXPECT_TRUE(propia->state().expanded);
            acciones->doAction(accion);
            EXPECT_FALSE(nombrada->view()->isVisible());
            EXPECT_FALSE(propia->state().expanded);
        }
        campo->setFocus();
        acciones->doAction(acciones->setFocusAction());
        EXPECT_TRUE(nombrada->hasFocus());

        // Disabled, it offers no way to open its list.
        nombrada->setEnabled(false);
        EXPECT_FALSE(acciones->actionNames().contains(acciones->showMenuAction()));
        acciones->doAction(acciones->showMenuAction());
        EXPECT_FALSE(nombrada->view()->isVisible());
        nombrada->setEnabled(true);

        nombrada->setCurrentIndex(2);
        nombrada->setAccessibleName(QString());
        EXPECT_EQ(Texto(propia, QAccessible::Name), Texto(qt, QAccessible::Name));
        EXPECT_EQ(Texto(propia, QAccessible::Description), Texto(qt, QAccessible::Description));
        nombrada->setCurrentIndex(0);
        EXPECT_EQ(Texto(propia, QAccessible::Name), "C - Cobro");
        ventana.reset();
    }
}

// A list whose view was made before it was named (Qt makes one as soon as a list gets its items,
// before a window names it) is read by its name once it is shown.
TEST_F(ListaNombradaPrueba, NombradaDespuesDePreguntadaSeLeePorSuNombreAlMostrarse) {
    ventana = std::make_unique<QWidget>();
    auto* fila = new QHBoxLayout(ventana.get());
    auto* lista = new QComboBox(ventana.get());
    fila->addWidget(lista);
    lista->addItems({QStringLiteral("C - Cobro"), " "});
    lista->setCurrentIndex(1);
    ASSERT_EQ(Texto(QAccessible::queryAccessibleInterface(lista), QAccessible::Name), " ");
    lista->setAccessibleName(QStringLiteral("Operación"));
    ventana->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(lista);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(Texto(i, QAccessible::Name), "Operación");
    EXPECT_EQ(Texto(i, QAccessible::Value), " ");
    EXPECT_EQ(Objeto(i->child(0)), lista->view());
}

}  // namespace
