// The adjustment lists of the reconciliation window: their panels, the keys of an amount cell,
// the checks of the date and cheque cells, and the buttons with the sums they leave on the
// window, as a screen reader reads them.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "ajustes_conciliacion.h"
#include "frmActuConciliacion.h"
#include "prueba_tesoreria.h"

namespace {

class AjustesPrueba : public TesoreriaPrueba {
  protected:
    void SetUp() override {
        TesoreriaPrueba::SetUp();
        v = std::make_unique<frmActuConciliacion>();
        Activar(*v);
    }
    void TearDown() override {
        v.reset();
        TesoreriaPrueba::TearDown();
    }
    // Opens a list with its button and adds `filas` rows.
    PanelAjustes* Lista(ListaAjuste lista, int filas = 1) {
        QTest::mouseClick(v->cmdBotones[3 + static_cast<int>(lista)], Qt::LeftButton);
        PanelAjustes* p = v->Panel(lista);
        for (int i = 0; i < filas; ++i) QTest::mouseClick(p->cmdAgregar, Qt::LeftButton);
        return p;
    }
    // Starts editing a cell of the current row with the grid's edit key and gives its editor.
    QLineEdit* Editar(PanelAjustes* p, ColumnaAjuste c, int fila = 0) {
        p->DBGrid1->setFocus();
        p->DBGrid1->setCurrentIndex(p->modelo->index(fila, p->modelo->ColumnaDe(c)));
        QTest::keyClick(p->DBGrid1, Qt::Key_F2);
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_NE(e, nullptr);
        return e;
    }
    QString Celda(PanelAjustes* p, ColumnaAjuste c, int fila = 0) {
        return p->modelo->index(fila, p->modelo->ColumnaDe(c)).data().toString();
    }
    QVariant Guardado(const QString& sql) { return v->BaseConciliacion()->Valor(sql); }

    std::unique_ptr<frmActuConciliacion> v;
};

}  // namespace

TEST_F(AjustesPrueba, LosPanelesYSusListas) {
    for (const DefinicionListaAjuste& d : ListasAjuste()) {
        SCOPED_TRACE(d.tabla.toStdString());
        QPushButton* b = v->cmdBotones[3 + static_cast<int>(d.lista)];
        QTest::mouseClick(b, Qt::LeftButton);
        PanelAjustes* p = v->Panel(d.lista);
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(p->objectName(), d.fechada ? "pic_3" : "pic_2");
        EXPECT_EQ(p->lblTitulo->text(), d.titulo);
        QStringList titulos;
        for (int i = 0; i < p->modelo->columnCount(); ++i)
            titulos << p->modelo->headerData(i, Qt::Horizontal).toString();
        EXPECT_EQ(titulos, d.fechada ? QStringList({"Fecha", "Nro. Cheque", "Concepto", "Importe"})
                                     : QStringList({"Concepto", "Importe"}));
        // Placed under its button.
        EXPECT_GT(p->y(), b->mapTo(v.get(), QPoint(0, b->height())).y());
    }
    EXPECT_EQ(v->cmdBotones[3]->accessibleName(), "Impuesto al cheque");
    EXPECT_EQ(v->cmdBotones[7]->accessibleName(), "Depósitos no contabilizados");
    QTest::mouseClick(v->pic[0]->cmdCancelar, Qt::LeftButton);
    EXPECT_FALSE(v->pic[0]->isVisible());
    EXPECT_TRUE(v->pic[1]->isVisible());
}

// What a screen reader reads of a control: its name, value, description, role and the caption
// that labels it.
struct Leido {
    QString nombre, valor, descripcion, titulo;
    QAccessible::Role rol;
};
Leido Leer(QWidget* w) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    if (!i) return {};
    Leido r{i->text(QAccessible::Name), i->text(QAccessible::Value),
            i->text(QAccessible::Description), QString(), i->role()};
    for (const auto& [otro, relacion] : i->relations(QAccessible::Label))
        r.titulo = otro->text(QAccessible::Name);
    return r;
}

// Each sum is read by its caption: the adjustment buttons and the panels of the total reconciled
// and of the difference are named as their captions say and tell the amount they show as their
// value and description, the new amount after every change.
TEST_F(AjustesPrueba, LasSumasSeLeenConSuTitulo) {
    const struct {
        QWidget* control;
        const char* nombre;
        const char* titulo;
        QAccessible::Role rol;
    } casos[] = {
        {v->cmdBotones[3], "Impuesto al cheque", "Impuesto al cheque:", QAccessible::Button},
        {v->cmdBotones[4], "I.V.A.", "I.V.A.", QAccessible::Button},
        {v->cmdBotones[5], "Gastos bancarios", "Gastos bancarios:", QAccessible::Button},
        {v->cmdBotones[6], "Cheques no contabilizados",
         "Cheques no contabilizados:", QAccessible::Button},
        {v->cmdBotones[7], "Depósitos no contabilizados",
         "Depósitos no contabilizados:", QAccessible::Button},
        {v->lblTotalConci, "Total Conciliado", "Total Conciliado:", QAccessible::StaticText},
        {v->lblDif, "Diferencia", "Dif.:", QAccessible::StaticText},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Leido l = Leer(c.control);
        EXPECT_EQ(l.nombre, c.nombre);
        EXPECT_EQ(l.valor, "0,00");
        EXPECT_EQ(l.descripcion, "0,00");
        EXPECT_EQ(l.titulo, c.titulo);
        EXPECT_EQ(l.rol, c.rol);
    }

    // A new sum is read at once, on its button and in the difference.
    PanelAjustes* p = Lista(ListaAjuste::GastosBancarios);
    QLineEdit* e = Editar(p, ColumnaAjuste::Importe);
    ASSERT_NE(e, nullptr);
    e->selectAll();
    Tecla(Qt::Key_Delete);
    Escribir("1234,5");
    Escribir("-");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(v->cmdBotones[5]->text(), "-1.234,50");
    for (QWidget* w : {static_cast<QWidget*>(v->cmdBotones[5]), static_cast<QWidget*>(v->lblDif)}) {
        const Leido l = Leer(w);
        EXPECT_EQ(l.valor, "-1.234,50") << l.nombre.toStdString();
        EXPECT_EQ(l.descripcion, "-1.234,50") << l.nombre.toStdString();
    }
    EXPECT_EQ(Leer(v->cmdBotones[5]).nombre, "Gastos bancarios");

    // The reader presses a button as a click does: its list opens.
    QAccessibleInterface* boton = QAccessible::queryAccessibleInterface(v->cmdBotones[7]);
    ASSERT_NE(boton->actionInterface(), nullptr);
    EXPECT_TRUE(boton->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    boton->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(v->Panel(ListaAjuste::Debitos)->isVisible());
    EXPECT_EQ(v->Panel(ListaAjuste::Debitos)->lblTitulo->text(), "Depósitos no contabilizados");
}

TEST_F(AjustesPrueba, TeclasDeUnImporte) {
    PanelAjustes* p = Lista(ListaAjuste::GastosBancarios);
    EXPECT_EQ(Celda(p, ColumnaAjuste::Importe), "0");
    EXPECT_EQ(Foco(), p->DBGrid1);
    QLineEdit* e = Editar(p, ColumnaAjuste::Importe);
    ASSERT_NE(e, nullptr);
    e->selectAll();
    Tecla(Qt::Key_Delete);
    Escribir("-");  // an empty cell: nothing
    EXPECT_EQ(e->text(), "");
    Escribir("12x.5,");  // "." becomes ","; a second "," is ignored; letters too
    EXPECT_EQ(e->text(), "12,5");
    Escribir("-");
    EXPECT_EQ(e->text(), "-12,5");
    Escribir("-");  // it already has one
    EXPECT_EQ(e->text(), "-12,5");
    Escribir("7");
    EXPECT_EQ(e->text(), "-12,57");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Celda(p, ColumnaAjuste::Importe), "-12,57");
    EXPECT_EQ(Guardado("SELECT Importe FROM \"Gastos bancarios\"").toLongLong(), -125700);
    EXPECT_EQ(v->cmdBotones[5]->text(), "-12,57");
    EXPECT_EQ(v->lblDif->text(), "-12,57");
    // Typing on a cell starts with what is typed.
    p->DBGrid1->setFocus();
    Escribir("3");
    Escribir(",25");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Celda(p, ColumnaAjuste::Importe), "3,25");
    EXPECT_EQ(v->cmdBotones[5]->text(), "3,25");
}

TEST_F(AjustesPrueba, FechaYNumeroDeCheque) {
    PanelAjustes* p = Lista(ListaAjuste::Creditos);
    QLineEdit* e = Editar(p, ColumnaAjuste::Cheque);
    ASSERT_NE(e, nullptr);
    Escribir("12345678901");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(mensajes->Textos(), QStringList{"El nro. de cheque supera los 10 dígitos"});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(Foco(), e);
    EXPECT_EQ(Celda(p, ColumnaAjuste::Cheque), "");
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Backspace);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Celda(p, ColumnaAjuste::Cheque), "1234567890");
    EXPECT_EQ(Guardado("SELECT Cheque FROM Creditos").toString(), "1234567890");

    mensajes->mostrados.clear();
    e = Editar(p, ColumnaAjuste::Fecha);
    ASSERT_NE(e, nullptr);
    e->setText("31/02/2025");
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(mensajes->Textos(), QStringList{"La fecha es incorrecta"});
    EXPECT_EQ(Foco(), e);
    e->setText("28/02/2025");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Celda(p, ColumnaAjuste::Fecha), "28/02/2025");
    EXPECT_EQ(Guardado("SELECT Fecha FROM Creditos").toString(), "2025-02-28");

    e = Editar(p, ColumnaAjuste::Concepto);
    ASSERT_NE(e, nullptr);
    Escribir("Cheque de Perez & Cia.");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Guardado("SELECT Concepto FROM Creditos").toString(), "Cheque de Perez & Cia.");
    EXPECT_EQ(mensajes->Textos().size(), 1);
}

TEST_F(AjustesPrueba, AgregarYEliminar) {
    PanelAjustes* p = Lista(ListaAjuste::Debitos, 0);
    EXPECT_EQ(p->modelo->rowCount(), 0);
    QTest::mouseClick(p->cmdEliminar, Qt::LeftButton);
    EXPECT_EQ(mensajes->Textos(), QStringList{"No hay registro activo."});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(Foco(), p->DBGrid1);
    mensajes->mostrados.clear();
    QTest::mouseClick(p->cmdAgregar, Qt::LeftButton);
    QTest::mouseClick(p->cmdAgregar, Qt::LeftButton);
    EXPECT_EQ(p->modelo->rowCount(), 2);
    EXPECT_EQ(p->DBGrid1->currentIndex().row(), 1);
    EXPECT_EQ(Guardado("SELECT count(*) FROM Debitos WHERE Importe = 0").toInt(), 2);
    Editar(p, ColumnaAjuste::Importe, 0);
    Escribir("40");
    Tecla(Qt::Key_Return);
    Editar(p, ColumnaAjuste::Importe, 1);
    Escribir("2");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(v->cmdBotones[7]->text(), "42,00");
    p->DBGrid1->setCurrentIndex(p->modelo->index(0, 0));
    QTest::mouseClick(p->cmdEliminar, Qt::LeftButton);
    EXPECT_EQ(p->modelo->rowCount(), 1);
    EXPECT_EQ(Celda(p, ColumnaAjuste::Importe), "2");
    EXPECT_EQ(v->cmdBotones[7]->text(), "2,00");
    EXPECT_EQ(v->lblDif->text(), "2,00");
    EXPECT_EQ(Foco(), p->DBGrid1);
    EXPECT_TRUE(mensajes->Textos().isEmpty());
}

TEST_F(AjustesPrueba, OtroPuestoVeLasMismasListas) {
    PanelAjustes* p = Lista(ListaAjuste::Iva);
    Editar(p, ColumnaAjuste::Importe);
    Escribir("21");
    Tecla(Qt::Key_Return);
    auto otro = BaseDatos::Abrir(gCarpetaEjercicio + "/Temporal/Conciliacion.db", kClavePrueba);
    EXPECT_EQ(otro->Valor("SELECT sum(Importe) FROM IVA").toLongLong(), 210000);
    otro->Ejecutar("INSERT INTO IVA (Concepto, Importe) VALUES ('Otro puesto', 10000)");
    // Cancelar recomputes the sums with what the other workstation added.
    QTest::mouseClick(p->cmdCancelar, Qt::LeftButton);
    EXPECT_EQ(v->cmdBotones[4]->text(), "22,00");
}
