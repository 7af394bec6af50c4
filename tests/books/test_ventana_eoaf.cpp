// The window of the statement of sources and uses of funds: its dates, the marked accounts,
// the page shown in the HTML viewer, and the runs that end without a page.
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextBrowser>

#include "frmInfEOAF.h"
#include "frmWebReport.h"
#include "grilla_marcas.h"
#include "prueba_eoaf.h"

namespace {

class VentanaEOAF : public PruebaEOAF {
  protected:
    std::unique_ptr<frmInfEOAF> Ventana() {
        auto v = std::make_unique<frmInfEOAF>();
        Mostrar(v.get());
        return v;
    }
    static void Marcar(frmInfEOAF* v, const QString& cuenta) {
        GrillaMarcas* g = v->grdCuentas;
        for (int i = 0; i < g->CantidadFilas(); ++i)
            if (g->Valor(i, "Numero") == cuenta) g->grdGrilla->setCurrentCell(i, 1);
        g->grdGrilla->setFocus();
        QTest::keyClick(g->grdGrilla, Qt::Key_Space);
    }
    // The viewers open now.
    static QList<frmWebReport*> Visores() {
        QList<frmWebReport*> r;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<frmWebReport*>(w); v && v->isVisible()) r << v;
        return r;
    }
    // Every text a screen reader can get from `i` and from all below it.
    static void TextosAccesibles(QAccessibleInterface* i, QStringList& textos, int nivel = 0) {
        if (!i || nivel > 12) return;
        for (QAccessible::Text t :
             {QAccessible::Name, QAccessible::Value, QAccessible::Description, QAccessible::Help})
            textos << i->text(t);
        if (QAccessibleTextInterface* ti = i->textInterface())
            textos << ti->text(0, ti->characterCount());
        for (int k = 0; k < i->childCount(); ++k) TextosAccesibles(i->child(k), textos, nivel + 1);
    }
    static QString Pagina(TipoEOAF tipo) {
        QFile f(RutaPaginaEOAF(tipo));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll());
    }
};

TEST_F(VentanaEOAF, FechasVaciasHastaDejarLaPrimera) {
    auto v = Ventana();
    EXPECT_TRUE(EsFechaVacia(v->medFechaD->displayText()));
    EXPECT_TRUE(EsFechaVacia(v->medFechaH->displayText()));
    EXPECT_TRUE(v->optTipo[1]->isChecked());
    EXPECT_EQ(v->cboMoneda->count(), 5);
    EXPECT_EQ(v->cboMoneda->itemText(2), "Moneda 3");
    v->medFechaD->setFocus();
    QTest::keyClick(v->medFechaD, Qt::Key_Tab);
    EXPECT_EQ(v->medFechaD->text(), "01/01/2025");
    EXPECT_EQ(v->medFechaH->text(), "31/12/2025");
    // A date outside the year keeps the focus in its field.
    v->medFechaH->setFocus();
    v->medFechaH->setText("01/01/2026");
    QTest::keyClick(v->medFechaH, Qt::Key_Tab);
    EXPECT_EQ(Mostrados(), QStringList{"La fecha no corresponde al ejercicio"});
    EXPECT_EQ(QApplication::focusWidget(), v->medFechaH);
}

// Marks choose the accounts; a second run replaces the page and shows it again.
TEST_F(VentanaEOAF, MarcasYPaginaEnElVisor) {
    Finan(0, 10, "2025-02-01", 0, 2, "101", "A01", 100, "1101");
    Finan(0, 11, "2025-02-01", 0, 3, "101", "A01", 40, "1102");
    gNombreEmpresa = "A&B <S.A.>";
    auto v = Ventana();
    QTest::mouseClick(v->optTipo[0], Qt::LeftButton);
    Marcar(v.get(), "1102");
    EXPECT_EQ(v->grdCuentas->lblContador->text(), "1 cuenta seleccionada");
    ASSERT_TRUE(v->Aceptar());
    QString html = Pagina(TipoEOAF::Centros);
    EXPECT_TRUE(html.contains("<TH>Banco</TH>"));
    EXPECT_FALSE(html.contains("<TH>Caja</TH>"));
    EXPECT_TRUE(html.contains("Establecimiento: A&amp;B &lt;S.A.&gt;"));
    EXPECT_TRUE(html.contains("<TD ALIGN=Center>01/01/2025 - 31/12/2025 </TD>"));
    ASSERT_EQ(Visores().size(), 1);
    frmWebReport* visor = Visores().front();
    EXPECT_EQ(visor->windowTitle(), "Estado de Origen y Aplicación de Fondos");
    EXPECT_FALSE(visor->isModal());
    EXPECT_TRUE(visor->Browser->toPlainText().contains("A&B <S.A.>"));
    EXPECT_EQ(v->Estado->text(), "Comenzar con el listado");
    visor->close();

    // Unmarked: every funds account; the page is written anew.
    Marcar(v.get(), "1102");
    EXPECT_EQ(v->grdCuentas->lblContador->text(), "0 cuentas seleccionadas");
    db->Ejecutar("UPDATE FonFinan SET Monto = ? WHERE Asiento = 11", {P(7777)});
    ASSERT_TRUE(v->Aceptar());
    html = Pagina(TipoEOAF::Centros);
    EXPECT_TRUE(html.contains("<TH>Banco</TH><TH>Caja</TH>"));
    EXPECT_TRUE(html.contains("7.777,00"));
    EXPECT_FALSE(html.contains("40,00"));
    EXPECT_EQ(Visores().size(), 1);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
}

TEST_F(VentanaEOAF, BusquedaEnLaLista) {
    auto v = Ventana();
    auto fila = [&] { return v->grdCuentas->Valor(v->grdCuentas->FilaActual(), "Numero"); };
    EXPECT_EQ(fila(), "1101");
    v->optBuscar[1]->setChecked(true);
    v->txtBuscar->setText("anc");
    QTest::mouseClick(v->cmdBuscar, Qt::LeftButton);
    EXPECT_EQ(fila(), "1102");
    // From the row after the current one, again from the top.
    v->optBuscar[0]->setChecked(true);
    v->txtBuscar->setText("110");
    QTest::mouseClick(v->cmdBuscar, Qt::LeftButton);
    EXPECT_EQ(fila(), "1101");
    v->txtBuscar->setText("9");
    QTest::mouseClick(v->cmdBuscar, Qt::LeftButton);
    EXPECT_EQ(fila(), "1101");
    // Enter in the list goes to "Aceptar"; Esc goes to the first date, and closes from there.
    v->grdCuentas->grdGrilla->setFocus();
    QTest::keyClick(v->grdCuentas->grdGrilla, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->cmdBotones[0]);
    QTest::keyClick(v->cmdBotones[0], Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), v->medFechaD);
    QTest::keyClick(v->medFechaD, Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
}

// Runs that end without a page: no currency list for the layout by financial account, no
// funds account, and Cancel at the retry prompt.
TEST_F(VentanaEOAF, CorridasSinPagina) {
    db->Ejecutar("DELETE FROM Monedas");
    {
        auto v = Ventana();
        EXPECT_EQ(v->cboMoneda->count(), 0);
        EXPECT_FALSE(v->Aceptar());
        EXPECT_EQ(Mostrados(), QStringList{"Elegir la moneda a utilizar"});
        EXPECT_FALSE(QFile::exists(RutaPaginaEOAF(TipoEOAF::CuentasFin)));
        // The other layouts need no currency.
        QTest::mouseClick(v->optTipo[2], Qt::LeftButton);
        EXPECT_TRUE(v->Aceptar());
        for (frmWebReport* w : Visores()) w->close();
    }
    mensajes->mostrados.clear();
    db->Ejecutar("UPDATE PlanCuentas SET TipoCuenta = '9' WHERE TipoCuenta = '1'");
    {
        auto v = Ventana();
        QTest::mouseClick(v->optTipo[0], Qt::LeftButton);
        EXPECT_FALSE(v->Aceptar());
        EXPECT_EQ(Mostrados(), QStringList{"No hay cuentas"});
        EXPECT_FALSE(QFile::exists(RutaPaginaEOAF(TipoEOAF::Centros)));
        EXPECT_TRUE(Visores().isEmpty());
    }
    mensajes->mostrados.clear();
    db->Ejecutar("UPDATE PlanCuentas SET TipoCuenta = '1' WHERE Numero IN ('1101', '1102')");
    {
        auto v = Ventana();
        QTest::mouseClick(v->optTipo[0], Qt::LeftButton);
        db->Ejecutar("DROP TABLE CenCos");
        mensajes->Responder(Respuesta::Cancelar);
        EXPECT_FALSE(v->Aceptar());
        ASSERT_EQ(mensajes->mostrados.size(), 1u);
        EXPECT_EQ(mensajes->mostrados.front().botones, Botones::ReintentarCancelar);
        EXPECT_FALSE(QFile::exists(RutaPaginaEOAF(TipoEOAF::Centros)));
        EXPECT_TRUE(Visores().isEmpty());
    }
}

}  // namespace

// A screen reader reads the page in the viewer line by line: a document named for the page,
// one line per row of its tables, cells apart by a tab, with no layout marks in any text, and
// each figure in the one format of the page, negative amounts with their thousands point.
TEST_F(VentanaEOAF, LaPaginaSeLeeLineaPorLinea) {
    Finan(0, 10, "2025-02-01", 0, 2, "101", "A01", 1500, "1101");
    Finan(0, 14, "2025-02-06", 1, 4, "101", "B01", -1200, "1102");
    gNombreEmpresa = "Empresa Demo S.A.";
    auto v = Ventana();
    QTest::mouseClick(v->optTipo[0], Qt::LeftButton);
    ASSERT_TRUE(v->Aceptar());
    ASSERT_EQ(Visores().size(), 1);
    frmWebReport* visor = Visores().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(visor));

    QAccessibleInterface* pagina = QAccessible::queryAccessibleInterface(visor->Browser);
    ASSERT_NE(pagina, nullptr);
    EXPECT_EQ(pagina->role(), QAccessible::Document);
    EXPECT_EQ(pagina->text(QAccessible::Name), "Página del informe");
    EXPECT_TRUE(pagina->state().readOnly);
    QStringList lineas;
    QRect anterior;
    for (int k = 0; k < pagina->childCount(); ++k) {
        QAccessibleInterface* l = pagina->child(k);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->role(), QAccessible::StaticText);
        EXPECT_EQ(pagina->indexOfChild(l), k);
        // Each line lies where the page draws it, below the one before.
        EXPECT_FALSE(l->rect().isEmpty()) << k;
        EXPECT_GT(l->rect().top(), anterior.top()) << k;
        anterior = l->rect();
        lineas << l->text(QAccessible::Name);
    }
    ASSERT_GT(pagina->childCount(), 0);
    const QRect primera = pagina->child(0)->rect();
    EXPECT_TRUE(QRect(visor->Browser->mapToGlobal(QPoint(0, 0)), visor->Browser->size())
                    .contains(primera.center()));
    EXPECT_EQ(pagina->childAt(primera.center().x(), primera.center().y()), pagina->child(0));
    ASSERT_NE(pagina->textInterface(), nullptr);
    const QString documento =
        pagina->textInterface()->text(0, pagina->textInterface()->characterCount());
    EXPECT_EQ(documento, lineas.join('\n'));
    EXPECT_EQ(lineas.value(0), "Establecimiento: Empresa Demo S.A.");
    EXPECT_EQ(lineas.value(1),
              "ESTADO DE ORIGEN Y APLICACIÓN DE FONDOS POR CENTRO DE RESULTADOS\t01/01/2025 - "
              "31/12/2025");
    EXPECT_TRUE(lineas.contains("Centro de Resultados\tBanco\tCaja\tTotal Cuenta Financiera"))
        << lineas.join('\n').toStdString();
    EXPECT_TRUE(lineas.contains("Sueldos\t(1.200,00)\t1.500,00\t300,00"))
        << lineas.join('\n').toStdString();

    // No text anywhere in the viewer holds a layout mark.
    QStringList textos;
    TextosAccesibles(QAccessible::queryAccessibleInterface(visor), textos);
    for (const QString& t : textos)
        for (char16_t marca : {u'\u2028', u'\u2029', u'\uFDD0', u'\uFDD1', u'\uFFFC'})
            EXPECT_FALSE(t.contains(QChar(marca)))
                << "U+" << QString::number(marca, 16).toStdString() << " in " << t.toStdString();

    // Every figure of the page in one format: thousands point, decimal comma, two decimals,
    // negative amounts between parentheses.
    static const QRegularExpression cifra(QStringLiteral("[(]?[0-9][0-9.]*,[0-9]+[)]?"));
    static const QRegularExpression formato(
        QStringLiteral("^[(]?[0-9]{1,3}(\\.[0-9]{3})*,[0-9]{2}[)]?$"));
    int cifras = 0;
    for (auto it = cifra.globalMatch(documento); it.hasNext(); ++cifras) {
        const QString c = it.next().captured();
        EXPECT_TRUE(formato.match(c).hasMatch()) << c.toStdString();
        EXPECT_EQ(c.startsWith('('), c.endsWith(')')) << c.toStdString();
    }
    EXPECT_GT(cifras, 10);
    visor->close();
}
