// The ledger window: the pick list with its counter, marks and search, the modes at load,
// the templates chosen by the options, and the viewer that opens before the table is whole.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "frmBuscar.h"
#include "frmInfMayor.h"
#include "grilla_marcas.h"
#include "prueba_libros.h"

namespace {

// Calls `accion` with every widget that is being shown while it lives.
class AlMostrar : public QObject {
  public:
    explicit AlMostrar(std::function<void(QWidget*)> accion) : accion_(std::move(accion)) {
        qApp->installEventFilter(this);
    }
    ~AlMostrar() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType()) accion_(static_cast<QWidget*>(o));
        return false;
    }

  private:
    std::function<void(QWidget*)> accion_;
};

class VentanaMayor : public PruebaLibros {
  protected:
    std::unique_ptr<frmInfMayor> Ventana(const QString& modo = {}) {
        gParamIntercambio = modo;
        auto v = std::make_unique<frmInfMayor>();
        Mostrar(v.get());
        return v;
    }
    // Marks or unmarks the list's row of an account with Space.
    static void Marcar(frmInfMayor* v, const QString& cuenta) {
        GrillaMarcas* g = v->grdCuentas;
        for (int i = 0; i < g->CantidadFilas(); ++i)
            if (g->Valor(i, "Numero") == cuenta) g->grdGrilla->setCurrentCell(i, 1);
        g->grdGrilla->setFocus();
        QTest::keyClick(g->grdGrilla, Qt::Key_Space);
    }
    // The accounts of the ledger that a run of the window shows.
    QStringList CuentasDeLaCorrida(frmInfMayor* v) {
        QStringList cuentas;
        AlAbrirVisor([&](CR10*) {
            cuentas = Filas("SELECT DISTINCT Cuenta FROM temporal.frmInfMayor ORDER BY Cuenta");
        });
        EXPECT_TRUE(v->Aceptar());
        return cuentas;
    }
};

TEST_F(VentanaMayor, ContadorDeCuentasMarcadas) {
    for (int i = 1; i <= 9; ++i)
        db->Ejecutar("INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE) VALUES (?, ?, 0)",
                     {QStringLiteral("700%1").arg(i), QStringLiteral("Extra %1").arg(i)});
    for (const char* c : {"1301", "2101", "4101", "7001"})
        Asiento(QString(c).toInt(), "2025-04-01", c, "5101", 10);
    auto v = Ventana();
    QLabel* contador = v->grdCuentas->lblContador;
    EXPECT_EQ(contador->text(), "");
    EXPECT_EQ(v->grdCuentas->CantidadFilas(), 17);
    Marcar(v.get(), "1301");
    EXPECT_EQ(contador->text(), "1 cuenta seleccionada");
    Marcar(v.get(), "2101");
    Marcar(v.get(), "4101");
    Marcar(v.get(), "2101");
    EXPECT_EQ(contador->text(), "2 cuentas seleccionadas");
    EXPECT_EQ(Filas("SELECT Numero FROM temporal.Mayor_CuenTmp WHERE Marca = 'X'"),
              (QStringList{"1301", "4101"}));
    EXPECT_EQ(CuentasDeLaCorrida(v.get()), (QStringList{"1301", "4101"}));
    // "X" clears the marks: the range fields choose again.
    QTest::mouseClick(v->grdCuentas->cmdAnularSel, Qt::LeftButton);
    EXPECT_EQ(contador->text(), "0 cuentas seleccionadas");
    v->medCuentaD->setText("2101");
    v->medCuentaH->setText("4101");
    EXPECT_EQ(CuentasDeLaCorrida(v.get()), (QStringList{"2101", "4101"}));
    // Ten marks: the counter's text starts with "1" and the marks still choose.
    for (int i = 1; i <= 9; ++i) Marcar(v.get(), QStringLiteral("700%1").arg(i));
    Marcar(v.get(), "1301");
    EXPECT_EQ(contador->text(), "10 cuentas seleccionadas");
    EXPECT_EQ(CuentasDeLaCorrida(v.get()), (QStringList{"1301", "7001"}));
    // The marks live in the work table: one marked by another road is read at run time.
    QTest::mouseClick(v->grdCuentas->cmdAnularSel, Qt::LeftButton);
    db->Ejecutar("UPDATE temporal.Mayor_CuenTmp SET Marca = 'X' WHERE Numero = '7001'");
    EXPECT_EQ(CuentasDeLaCorrida(v.get()), (QStringList{"7001"}));
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(VentanaMayor, TeclasDeLaLista) {
    auto v = Ventana();
    QTableWidget* g = v->grdCuentas->grdGrilla;
    g->setFocus();
    QTest::keyClick(g, Qt::Key_End);
    EXPECT_EQ(v->grdCuentas->FilaActual(), 7);
    QTest::keyClick(g, Qt::Key_Home);
    EXPECT_EQ(v->grdCuentas->FilaActual(), 0);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->cmdBotones[0]);
}

TEST_F(VentanaMayor, BusquedaEnLaLista) {
    for (const char* c : {"1102", "2111"})
        db->Ejecutar("INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE) VALUES (?, ?, 0)",
                     {c, QStringLiteral("Banco %1").arg(c)});
    auto v = Ventana();
    auto fila = [&] { return v->grdCuentas->Valor(v->grdCuentas->FilaActual(), "Numero"); };
    // By number: the next account that begins with the text, from the top again at the end.
    v->txtBuscar->setText("11");
    struct Paso {
        int desde;
        QString encontrada;
    };
    // Rows: 1, 1101, 1102, 1201, 1202, 1301, 2101, 2111, 4101, 5101.
    for (const Paso& p : {Paso{0, "1101"}, Paso{1, "1102"}, Paso{2, "1101"}, Paso{9, "1101"}}) {
        v->grdCuentas->grdGrilla->setCurrentCell(p.desde, 1);
        QTest::mouseClick(v->cmdBuscar, Qt::LeftButton);
        EXPECT_EQ(fila(), p.encontrada) << p.desde;
    }
    EXPECT_EQ(QApplication::focusWidget(), v->grdCuentas->grdGrilla);
    // By name: a part of it, without regard to case; nothing found leaves the first row.
    v->optBuscar[1]->setChecked(true);
    v->txtBuscar->setFocus();
    v->txtBuscar->setText("banco");
    QTest::keyClick(v->txtBuscar, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->cmdBuscar);
    QTest::keyClick(v->cmdBuscar, Qt::Key_Space);
    EXPECT_EQ(fila(), "1102");
    v->txtBuscar->setText("no existe");
    QTest::mouseClick(v->cmdBuscar, Qt::LeftButton);
    EXPECT_EQ(fila(), "1");
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(VentanaMayor, ModoREIMuestraElIndiceDeCierre) {
    db->Ejecutar(
        "INSERT INTO Indices (Year, Enero, febrero, marzo) VALUES (2025, 1.1, 1.2, 1.2345)");
    auto normal = Ventana();
    EXPECT_FALSE(normal->cboMes->isVisible());
    EXPECT_FALSE(normal->cboMoneda->isVisible());
    auto v = Ventana(kPalabraMayorREI);
    EXPECT_EQ(v->Modo(), ModoMayor::REI);
    EXPECT_EQ(v->windowTitle(), "Mayor-R.E.I. - Empresa Demo S.A.  [2026]");
    EXPECT_TRUE(v->cboMes->isVisible());
    EXPECT_TRUE(v->medYear->isVisible());
    EXPECT_FALSE(v->cboMoneda->isVisible());
    EXPECT_EQ(v->cboMes->count(), 12);
    EXPECT_EQ(v->cboMes->currentText(), "Enero");
    EXPECT_EQ(v->Label1_5->text(), "0,00");
    v->cboMes->setCurrentIndex(2);
    v->medYear->setFocus();
    QTest::keyClicks(v->medYear, "2025");
    v->chkHoja->setFocus();
    EXPECT_EQ(v->Label1_5->text(), "1,2345");
    EXPECT_EQ(v->medYear->text(), "2025");
    // A year without indices gives 1; F1 offers the years of Indices.
    bool busqueda = false;
    QTimer::singleShot(0, [&] {
        auto* b = qobject_cast<frmBuscar*>(QApplication::activeModalWidget());
        busqueda = b && b->CantidadFilas() == 1;
        if (b) b->Salir();
    });
    v->medYear->setFocus();
    QTest::keyClick(v->medYear, Qt::Key_F1);
    EXPECT_TRUE(busqueda);
    Mostrar(v.get());
    v->medYear->setFocus();
    v->medYear->setText("99");
    v->chkHoja->setFocus();
    EXPECT_EQ(v->medYear->text(), "0099");
    EXPECT_EQ(v->Label1_5->text(), "1");
}

TEST_F(VentanaMayor, ModoCotizadoOfreceLasMonedas) {
    db->Ejecutar("INSERT INTO Monedas (Moneda1, Moneda2) VALUES ('Pesos', 'Dolares')");
    auto v = Ventana(kPalabraMayorCotizado);
    EXPECT_TRUE(v->cboMoneda->isVisible());
    QStringList monedas;
    for (int i = 0; i < v->cboMoneda->count(); ++i) monedas << v->cboMoneda->itemText(i);
    EXPECT_EQ(monedas, (QStringList{"Pesos", "Dolares", "Moneda 3", "Moneda 4", "Moneda 5"}));
    v->cboMoneda->setCurrentIndex(1);
    EXPECT_EQ(v->Pedido({}, {}, false).moneda, 2);
    EXPECT_EQ(v->Pedido({}, {}, false).modo, ModoMayor::Cotizado);
}

TEST_F(VentanaMayor, PlantillaSegunLasOpciones) {
    struct Caso {
        bool sinPU, hoja, spoolex;
        const char* plantilla;
    };
    const Caso casos[] = {
        {false, true, false, "Mayor.Rpt"},         {false, false, false, "Mayor2.Rpt"},
        {false, false, true, "Mayor2_Matriz.Rpt"}, {true, false, true, "Mayor3.Rpt"},
        {true, true, false, "Mayor4.Rpt"},
    };
    auto v = Ventana();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.plantilla);
        v->chkSinPU->setChecked(c.sinPU);
        v->chkHoja->setChecked(c.hoja);
        v->chkSpoolex->setChecked(c.spoolex);
        const PedidoMayor p = v->Pedido({}, {}, false);
        EXPECT_EQ(PlantillaMayor(p.sinPU, p.hoja, p.spoolex), c.plantilla);
    }
    // On screen the viewer reads frmInfMayor through the template of the options.
    Asiento(1, "2025-04-01", "1301", "4101", 10);
    v->chkSpoolex->setChecked(false);
    v->chkSinPU->setChecked(false);
    v->chkHoja->setChecked(true);
    QString plantilla, titulo, tabla;
    AlAbrirVisor([&](CR10* visor) {
        plantilla = visor->ReportFileName;
        titulo = visor->WindowTitle;
        tabla = visor->TableName;
    });
    EXPECT_TRUE(v->Aceptar());
    EXPECT_TRUE(plantilla.endsWith("/Reports/Mayor.Rpt")) << plantilla.toStdString();
    EXPECT_EQ(titulo, "Mayor");
    EXPECT_EQ(tabla, "frmInfMayor");
}

// A run that ends normally leaves the status line with the window's resting text, as the other
// report windows do: while its viewer shows the ledger, and after the viewer is closed.
TEST_F(VentanaMayor, AlTerminarLaLineaDeEstadoVuelveASuTexto) {
    for (int a = 1; a <= 30; ++a)
        Asiento(a, "2025-04-01", a % 2 ? "1301" : "2101", a % 3 ? "4101" : "5101", 10);
    auto v = Ventana();
    QString alMostrar;
    AlAbrirVisor([&](CR10*) { alMostrar = v->Estado->text(); });
    v->cmdBotones[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(v->cmdBotones[0], Qt::Key_Space);
    EXPECT_EQ(v->UltimoFin(), FinMayor::Mostrado);
    EXPECT_EQ(alMostrar, "Comenzar con el listado");
    EXPECT_EQ(v->Estado->text(), "Comenzar con el listado");
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(VentanaMayor, ElVisorSeAbreConElPrimerBloqueYRecibeElResto) {
    Transaccion t(*db);
    for (int a = 1; a <= 1500; ++a) {
        Cabecera(a, "2025-06-01");
        Renglon(a, "2025-06-01", a % 2 ? "1301" : "2101", P(a), 0, 0, 0, "Venta");
        Renglon(a, "2025-06-01", "4101", 0, P(a), 0, 0, "Venta");
    }
    t.Confirmar();
    auto v = Ventana();
    // The rows written when the viewer shows, before its event loop runs.
    long long alAbrir = -1;
    AlMostrar filtro([&](QWidget* w) {
        if (qobject_cast<CR10*>(w) && alAbrir < 0) alAbrir = Mayor("count(*)").first().toLongLong();
    });
    QStringList texto;
    AlAbrirVisor([&](CR10* visor) { texto = TextoVisor(visor); });
    EXPECT_TRUE(v->Aceptar());
    EXPECT_EQ(v->UltimoFin(), FinMayor::Mostrado);
    EXPECT_GE(alAbrir, kPrimerBloqueMayor);
    EXPECT_LT(alAbrir, 3000);
    EXPECT_EQ(Mayor("count(*)"), QStringList{"3000"});
    // The whole ledger reached the viewer: three accounts, each closed with its balance.
    EXPECT_EQ(texto.filter("SALDO FINAL:").size(), 3);
    EXPECT_EQ(texto.filter(QRegularExpression("^Cuenta: 4101 +Ventas")).size(), 1);
    const QString ventas = texto.filter("SALDO FINAL:").last();
    EXPECT_TRUE(ventas.endsWith("-1.125.750,00")) << ventas.toStdString();
    EXPECT_TRUE(Mostrados().isEmpty());
}

}  // namespace
