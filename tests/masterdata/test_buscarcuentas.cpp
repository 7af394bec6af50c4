// Account lookups: the two-level tree, the caller's filter, the search and the choice, and the
// one-line set-up of an account field (F1, Ctrl alone, Insert).
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>

#include "arbolcuentas.h"
#include "campocuenta.h"
#include "frmActuPlanDeCuentas.h"
#include "frmBuscarPlanDeCuentas.h"
#include "frmBuscarPlanDeCuentasReflejo.h"
#include "prueba_plan.h"

namespace {

// Covers the account lookups from the data up to the field that uses them. The first tests build
// the tree with ArmarArbolCuentas and read filter texts with FiltroCuentas; the next ones drive
// the two lookup windows by keyboard and mouse; the last ones open a lookup or the chart from an
// account field. The windows receive the filter and return the chosen number through
// gParamIntercambio, so the tests also check when it is emptied. Both forms of Forma write a tree
// in the same short notation.
class BuscarCuentas : public PruebaPlan {
  protected:
    // The chart has three levels: 1, then 11 and 13, then four accounts. In this data IMPUTABLE is
    // 1 for the accounts that sum others and 0 for those below them. The type "A" of 1302 is there
    // for the customer filter.
    void SetUp() override {
        PruebaPlan::SetUp();
        Cuenta("1", "ACTIVO", 1);
        Cuenta("11", "DISPONIBILIDADES", 1, "0", "1");
        Cuenta("1101", "Caja", 0, "1", "11");
        Cuenta("1102", "BANCO NACION", 0, "1", "11");
        Cuenta("13", "CREDITOS", 1, "0", "1");
        Cuenta("1301", "DEUDORES POR VENTAS", 0, "3", "13");
        Cuenta("1302", "OTROS DEUDORES", 0, "A", "13");
    }
    // Top-level texts and, for each, the texts of its children.
    static QStringList Forma(const std::vector<NodoCuenta>& arbol) {
        // Writes a parent with its children in brackets, such as 13[1301,1302], and a node without
        // children as its number alone.
        QStringList r;
        for (const NodoCuenta& n : arbol) {
            QStringList hijos;
            for (const NodoCuenta& h : n.hijos) hijos << h.numero;
            r << n.numero + (hijos.isEmpty() ? QString() : "[" + hijos.join(',') + "]");
        }
        return r;
    }
    // The number is read from Qt::UserRole, because the visible text of an item also holds the
    // name.
    static QStringList Forma(QTreeWidget* t) {
        QStringList r;
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QTreeWidgetItem* n = t->topLevelItem(i);
            QStringList hijos;
            for (int j = 0; j < n->childCount(); ++j)
                hijos << n->child(j)->data(0, Qt::UserRole).toString();
            r << n->data(0, Qt::UserRole).toString() +
                     (hijos.isEmpty() ? QString() : "[" + hijos.join(',') + "]");
        }
        return r;
    }
    // Looks at the current item and not at the selected ones, and gives an empty text when there
    // is none.
    static QString Seleccionado(QTreeWidget* t) {
        return t->currentItem() ? t->currentItem()->data(0, Qt::UserRole).toString() : QString();
    }
};

TEST_F(BuscarCuentas, ElArbolTieneDosNivelesAunqueElPlanTengaTres) {
    const auto arbol = ArmarArbolCuentas(Db(), TablaPlan::Cuentas, FiltroCuentas::Todas());
    // 11 and 13 are summed into 1, but accounts that sum others all stay at the top, so 1 is left
    // without children.
    EXPECT_EQ(Forma(arbol), (QStringList{"1", "11[1101,1102]", "13[1301,1302]"}));
    EXPECT_EQ(arbol[1].texto, "11 - DISPONIBILIDADES");
    EXPECT_TRUE(arbol[0].resumen);
    EXPECT_FALSE(arbol[1].hijos[0].resumen);
}

TEST_F(BuscarCuentas, UnaHijaSinPadreEnElArbolQuedaArribaAlFinal) {
    // Three ways to have no parent in the tree: 99 does not exist, 1101 is not an account that
    // sums others, and 1401 names none. They go after the normal nodes, so 0901 is not first
    // despite its number.
    Cuenta("0901", "SIN PADRE", 0, "0", "99");
    Cuenta("1199", "PADRE IMPUTABLE", 0, "0", "1101");
    Db().Ejecutar("INSERT INTO PlanCuentas (Numero, IMPUTABLE, Sumariza) VALUES ('1401', 0, '')");
    const auto arbol = ArmarArbolCuentas(Db(), TablaPlan::Cuentas, FiltroCuentas::Todas());
    EXPECT_EQ(Forma(arbol),
              (QStringList{"1", "11[1101,1102]", "13[1301,1302]", "0901", "1199", "1401"}));
    EXPECT_TRUE(arbol[3].resumen);  // drawn as a summary node
    // The name of 1401 is null and is shown as empty, with the separator kept.
    EXPECT_EQ(arbol[5].texto, "1401 - ");
}

TEST_F(BuscarCuentas, UnaHijaEncuentraASuPadreSinDistinguirMayusculas) {
    Cuenta("2A", "PASIVO CORRIENTE", 1);
    // The parent is written as "2a" and as " 2A ", so case and outer spaces must both be ignored
    // when it is matched with 2A.
    Cuenta("2A01", "PROVEEDORES", 0, "2", "2a");
    Cuenta("2A02", "ACREEDORES", 0, "2", " 2A ");
    const auto arbol = ArmarArbolCuentas(Db(), TablaPlan::Cuentas, FiltroCuentas::Todas());
    EXPECT_EQ(Forma(arbol), (QStringList{"1", "11[1101,1102]", "13[1301,1302]", "2A[2A01,2A02]"}));
}

TEST_F(BuscarCuentas, ConFiltroDeFinancierasLaHijaDeOtroTipoQuedaArriba) {
    const auto arbol = ArmarArbolCuentas(Db(), TablaPlan::Cuentas, FiltroCuentas::Financieras());
    // 11 has type 0 and the filter drops it, so its accounts rise to the top instead of
    // disappearing with it.
    EXPECT_EQ(Forma(arbol), (QStringList{"1101", "1102"}));
    // Customers: '3', '4', '9', and the legacy "A" counts as 9.
    EXPECT_EQ(Forma(ArmarArbolCuentas(Db(), TablaPlan::Cuentas, FiltroCuentas::Clientes())),
              (QStringList{"1301", "1302"}));
}

// `tipos` is compared only when `valido` is true, so the rejected cases leave it empty.
struct CasoFiltro {
    const char* texto;
    bool valido;
    QStringList tipos;
};

TEST_F(BuscarCuentas, ElTextoDelFiltroSoloAdmiteTiposDeCuenta) {
    // An empty or blank text is valid and names no kinds. Otherwise the text needs "where" and
    // only comparisons of TipoCuenta joined by "or"; the parentheses may be missing but not
    // unbalanced. The kinds keep the order of the text, and a doubled quote inside a literal
    // becomes a single one.
    const CasoFiltro casos[] = {
        {"", true, {}},
        {"   ", true, {}},
        {"where (TipoCuenta = '1')", true, {"1"}},
        {"WHERE (tipocuenta='3' or tipocuenta='2' or TipoCuenta = '4')", true, {"3", "2", "4"}},
        {"Where (TIPOCUENTA = '2' Or TIPOCUENTA = '4' Or TIPOCUENTA = '9') ",
         true,
         {"2", "4", "9"}},
        {"where TipoCuenta = '1'", true, {"1"}},
        {"where (Nombre like '%a%')", false, {}},
        {"where (TipoCuenta = '1') ; drop table PlanCuentas", false, {}},
        {"where (TipoCuenta = '1' or 1 = 1)", false, {}},
        {"where (TipoCuenta = '1'", false, {}},
        {"(TipoCuenta = '1')", false, {}},
        {"where (TipoCuenta = 'x'' or ''1''=''1')", true, {"x' or '1'='1"}},
    };
    for (const auto& c : casos) {
        const auto f = FiltroCuentas::DesdeTexto(QString::fromUtf8(c.texto));
        EXPECT_EQ(f.has_value(), c.valido) << c.texto;
        if (f && c.valido) {
            EXPECT_EQ(f->tipos, c.tipos) << c.texto;
        }
    }
    // A literal holding quotes stays a value: it matches no kind.
    const auto raro = FiltroCuentas::DesdeTexto("where (TipoCuenta = 'x'' or ''1''=''1')");
    EXPECT_TRUE(ArmarArbolCuentas(Db(), TablaPlan::Cuentas, *raro).empty());
    // The seven accounts of SetUp are still there after reading all the texts.
    EXPECT_EQ(Contar("SELECT count(*) FROM PlanCuentas"), 7);
}

TEST_F(BuscarCuentas, LaVentanaTomaElFiltroDelIntercambioYLoVacia) {
    gParamIntercambio = "where (TipoCuenta = '1')";
    frmBuscarPlanDeCuentas w;
    // Emptied as soon as the window is built, so an old filter cannot reach the next lookup.
    EXPECT_TRUE(gParamIntercambio.isEmpty());
    EXPECT_EQ(w.windowTitle(), "Plan de Cuentas");
    EXPECT_EQ(Forma(w.trwCuentas), (QStringList{"1101", "1102"}));

    gParamIntercambio = "where Nombre <> ''";  // not a filter of the program: empty tree
    frmBuscarPlanDeCuentas malo;
    // A text that is not understood shows nothing, instead of falling back to the whole chart.
    EXPECT_EQ(malo.trwCuentas->topLevelItemCount(), 0);
}

TEST_F(BuscarCuentas, BuscarSigueDesdeLaPosicionYElegirDevuelveElNumero) {
    frmBuscarPlanDeCuentas w;
    Activar(w);
    EXPECT_EQ(Seleccionado(w.trwCuentas), "1");
    EXPECT_TRUE(w.trwCuentas->topLevelItem(1)->isExpanded());
    EXPECT_EQ(Foco(), w.trwCuentas);

    w.txtBuscar->setFocus();
    Escribir("deudores");  // case-insensitive "contains"
    Tecla(Qt::Key_Return);
    // From 1 the search goes down the tree, children included, and stops at DEUDORES POR VENTAS.
    // The next Return goes on from there to OTROS DEUDORES.
    EXPECT_EQ(Seleccionado(w.trwCuentas), "1301");
    EXPECT_EQ(Foco(), w.trwCuentas);
    w.txtBuscar->setFocus();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Seleccionado(w.trwCuentas), "1302");
    w.txtBuscar->setFocus();
    // The search does not start again from the top when it reaches the end.
    Tecla(Qt::Key_Return);  // nothing further: the selection stays
    EXPECT_EQ(Seleccionado(w.trwCuentas), "1302");

    w.trwCuentas->setFocus();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The number is returned both by Resultado() and in gParamIntercambio.
    EXPECT_EQ(w.Resultado(), "1302");
    EXPECT_EQ(gParamIntercambio, "1302");
}

TEST_F(BuscarCuentas, LaPrimeraBusquedaEmpiezaEnElSegundoNodoYLosDigitosEncuentranNumeros) {
    frmBuscarPlanDeCuentas w;
    Activar(w);
    w.txtBuscar->setText("1");  // every node contains a "1": the next one is chosen
    QTest::mouseClick(w.cmdBuscar, Qt::LeftButton);
    // Node 1 matches too, but the search begins after the current position, so the first match is
    // 11.
    EXPECT_EQ(Seleccionado(w.trwCuentas), "11");
    w.txtBuscar->clear();  // an empty text matches every node
    QTest::mouseClick(w.cmdBuscar, Qt::LeftButton);
    EXPECT_EQ(Seleccionado(w.trwCuentas), "1101");
    // Moving with the keyboard does not move the search position.
    w.trwCuentas->setFocus();
    // The two keys move the selection from 1101 to 1102 and then 13, while the search position
    // stays at 1101. The next search therefore finds 1102 and not 1301.
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Down);
    EXPECT_EQ(Seleccionado(w.trwCuentas), "13");
    QTest::mouseClick(w.cmdBuscar, Qt::LeftButton);
    EXPECT_EQ(Seleccionado(w.trwCuentas), "1102");
}

TEST_F(BuscarCuentas, UnPlanVacioDevuelveVacioComoEscape) {
    Db().Ejecutar("DELETE FROM PlanCuentas");
    frmBuscarPlanDeCuentas w;
    Activar(w);
    w.trwCuentas->setFocus();
    // With no node to choose, Return still closes the window, and the caller gets an empty text as
    // after Esc.
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.Resultado().isEmpty());
    EXPECT_TRUE(gParamIntercambio.isEmpty());

    frmBuscarPlanDeCuentas otra;
    Activar(otra);
    QTest::mouseClick(otra.cmdBuscar, Qt::LeftButton);  // nothing to search
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(otra.result(), QDialog::Rejected);
    EXPECT_TRUE(gParamIntercambio.isEmpty());
}

TEST_F(BuscarCuentas, ElegirUnaSumarizadoraConDobleClicDevuelveSuNumero) {
    frmBuscarPlanDeCuentas w;
    Activar(w);
    QTreeWidgetItem* once = w.trwCuentas->topLevelItem(1);
    w.trwCuentas->setCurrentItem(once);
    // The signal is emitted directly, so the test does not depend on where the row is drawn. An
    // account that sums others can be chosen like any other.
    emit w.trwCuentas->itemDoubleClicked(once, 0);
    EXPECT_EQ(w.Resultado(), "11");
}

TEST_F(BuscarCuentas, ElResumidoBuscaSiempreDesdeElPrincipioYNoDespliega) {
    // The parent of 2 is a text of spaces, which must count as no parent.
    Db().Ejecutar(
        "INSERT INTO PlanCuentasResumen (Numero, Nombre, IMPUTABLE, Sumariza) VALUES "
        "('1', 'ACTIVO', 1, ''), ('11', 'CAJA Y BANCOS', 0, '1'), "
        "('12', 'CREDITOS', 0, '1'), ('2', 'PASIVO', 0, '        ')");
    frmBuscarPlanDeCuentasReflejo w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Plan de Cuentas Resumido");
    EXPECT_EQ(Forma(w.trwCuentas), (QStringList{"1[11,12]", "2"}));
    // Unlike the full chart, this window opens with its nodes closed and nothing selected.
    EXPECT_FALSE(w.trwCuentas->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(w.trwCuentas->selectedItems().isEmpty());
    w.txtBuscar->setFocus();
    Escribir("caja");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Seleccionado(w.trwCuentas), "11");
    // The focus stays in the search box, so a second Return searches again instead of choosing the
    // account.
    EXPECT_EQ(Foco(), w.txtBuscar);
    Tecla(Qt::Key_Return);  // starts again at the first node: the same match
    EXPECT_EQ(Seleccionado(w.trwCuentas), "11");
    w.trwCuentas->setFocus();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.Resultado(), "11");
}

// ---- Account fields

// Answers the next modal window with a key once it is showing.
void AlAbrirModal(std::function<void(QWidget*)> accion) {
    // Call this before the key that opens the window: that key does not return until the window
    // closes, and the timer fires inside its event loop. For the same reason the action may use
    // local variables of the test by reference.
    QTimer::singleShot(0, [accion] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        accion(modal);
    });
}

TEST_F(BuscarCuentas, F1EnUnCampoDeCuentaAbreLaBusquedaFiltradaYTraeElNumero) {
    QWidget ventana;
    auto* campo = new QLineEdit(&ventana);
    auto* filtro = FiltroBusqueda::InstalarCuenta(campo, FiltroCuentas::Financieras());
    QSignalSpy elegido(filtro, &FiltroBusqueda::Elegido);
    Activar(ventana);
    campo->setFocus();
    QStringList vistos;
    AlAbrirModal([&](QWidget* modal) {
        auto* b = qobject_cast<frmBuscarPlanDeCuentas*>(modal);
        ASSERT_NE(b, nullptr);
        // BusquedaAbierta() is true only while the lookup is showing, and it is checked again
        // after closing.
        EXPECT_TRUE(BusquedaAbierta());
        vistos = Forma(b->trwCuentas);
        b->trwCuentas->setCurrentItem(b->trwCuentas->topLevelItem(1));
        QTest::keyClick(b->trwCuentas, Qt::Key_Return);
    });
    // Returns once the lookup has closed, so the number is already in the field on the next line.
    QTest::keyClick(campo, Qt::Key_F1);
    EXPECT_EQ(vistos, (QStringList{"1101", "1102"}));
    EXPECT_EQ(campo->text(), "1102");
    // The signal comes once for a choice, and the exchange text is empty again afterwards, since
    // the field has taken the number.
    EXPECT_EQ(elegido.count(), 1);
    EXPECT_FALSE(BusquedaAbierta());
    EXPECT_TRUE(gParamIntercambio.isEmpty());
}

TEST_F(BuscarCuentas, CtrlSoloAbreLaBusquedaYEscapeNoCambiaElCampo) {
    QWidget ventana;
    auto* campo = new QLineEdit(&ventana);
    FiltroBusqueda::InstalarCuenta(campo);
    Activar(ventana);
    campo->setText("1101");
    campo->setFocus();
    int abiertas = 0;
    AlAbrirModal([&](QWidget* modal) {
        ++abiertas;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    // The key is pressed and released with nothing between, which is what counts as Ctrl alone.
    QTest::keyPress(campo, Qt::Key_Control);
    QTest::keyRelease(campo, Qt::Key_Control);
    EXPECT_EQ(abiertas, 1);
    EXPECT_EQ(campo->text(), "1101");

    // Ctrl with another key is a shortcut, not the lookup.
    QTest::keyPress(campo, Qt::Key_Control);
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyRelease(campo, Qt::Key_Control);
    // Runs whatever the release may have queued before checking that no second lookup opened.
    QCoreApplication::processEvents();
    EXPECT_EQ(abiertas, 1);
}

TEST_F(BuscarCuentas, InsertAbreElPlanDeCuentasParaDarDeAltaLaCuenta) {
    QWidget ventana;
    auto* campo = new QLineEdit(&ventana);
    // The last argument is what this test adds to the set-up of the field, for the Insert key.
    auto* filtro = FiltroBusqueda::InstalarCuenta(campo, FiltroCuentas::Todas(), true);
    QSignalSpy cerrado(filtro, &FiltroBusqueda::PlanCerrado);
    Activar(ventana);
    campo->setFocus();
    AlAbrirModal([](QWidget* modal) {
        auto* plan = qobject_cast<frmActuPlanDeCuentas*>(modal);
        ASSERT_NE(plan, nullptr);
        QTest::keyClicks(plan->txtNumero, "1103");
        QTest::keyClick(plan->txtNumero, Qt::Key_Return);
        QTest::keyClicks(plan->txtNombre, "BANCO RIO");
        QTest::mouseClick(plan->cmdConfirma, Qt::LeftButton);
        // The chart window stays open after confirming, so Esc is needed for the Insert key below
        // to return and PlanCerrado to be counted.
        QTest::keyClick(plan->txtNumero, Qt::Key_Escape);
    });
    QTest::keyClick(campo, Qt::Key_Insert);
    EXPECT_EQ(cerrado.count(), 1);
    EXPECT_EQ(Db().Valor("SELECT Nombre FROM PlanCuentas WHERE Numero = '1103'").toString(),
              "BANCO RIO");
}

}  // namespace
