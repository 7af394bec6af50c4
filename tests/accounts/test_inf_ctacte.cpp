// The due-date projection, the pending financial allocation and the withholdings listing: the
// rows of their work tables read back, the formulas handed to the report, the messages of a
// run without rows, cancelling, and the main window's items that open them.
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "frmAAAPrincipal.h"
#include "frmBuscarPlanDeCuentas.h"
#include "frmInfMovPendientes.h"
#include "frmInfProyecciones.h"
#include "frmInfRetenciones.h"
#include "lectura.h"
#include "prueba_informes_ctacte.h"

#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>

namespace {

using InformesVarios = InformesCtaCte;

// ---- Due dates

TEST_F(InformesVarios, VencimientosDeVentasYDeCompras) {
    Vencimiento(1, "1301", "FV", 1000 * P, 400 * P, "2025-06-10");
    Vencimiento(2, "2101", "FC", 1000 * P, 400 * P, "2025-06-11");
    Vencimiento(3, "1301", "FV", 500 * P, 500 * P, "2025-06-12");  // fully applied
    Vencimiento(4, "1301", "FV", 300 * P, 0, "2025-06-13", 2);     // written by a receipt
    Vencimiento(5, "1301", "AS", 300 * P, 0, "2025-06-14");        // no side
    Vencimiento(6, "1302", "FV", 200 * P, 0, "2025-05-01");        // earlier due date
    Vencimiento(7, "9999", "FV", 200 * P, 0, "2025-06-15");        // not in the chart
    frmInfProyecciones w;
    EXPECT_EQ(w.medFechaD->text(), "01/01/2025");
    EXPECT_EQ(w.medFechaH->text(), "31/12/2025");
    auto informe = [&] {
        return Filas(
            "SELECT Cuenta, Nombre, Fecha, Asiento, TComp, Comprob, Monto / 10000, "
            "Saldo / 10000 FROM temporal.Informe ORDER BY rowid");
    };
    w.cboTipo->setCurrentIndex(1);
    ASSERT_TRUE(w.Aceptar());
    EXPECT_EQ(informe(), (QStringList{"1301|Cliente Uno|10/06/2025|1|FV|0003-00000010|1000|600",
                                      "1302|Cliente Dos|01/05/2025|6|FV|0003-00000060|200|200"}));
    EXPECT_EQ(ControlInforme().Formulas[1],
              FormulaTexto("Subtitulo", QStringLiteral("Vencimientos de Ventas")));
    w.cboTipo->setCurrentIndex(0);
    w.medFechaD->setText("01/06/2025");
    ASSERT_TRUE(w.Aceptar());
    EXPECT_EQ(informe(),
              QStringList{"2101|Proveedor Uno|11/06/2025|2|FC|0003-00000020|-1000|-600"});
    EXPECT_EQ(ControlInforme().Formulas[1],
              FormulaTexto("Subtitulo", QStringLiteral("Vencimientos de Compras")));
    EXPECT_EQ(Vistas(), 2u);
    EXPECT_TRUE(Mostrados().isEmpty());
}

// Stored texts as they come: a type with blanks or in lower case takes its side by the key
// rule and is written trimmed, a type not in the table counts as a sale, an empty side lists
// nowhere; a missing point of sale reads 0, a negative number by its digits, an impossible due
// date prints empty, a missing detail as an empty text. Purchases are negated.
TEST_F(InformesVarios, VencimientosConTextosComoSeGuardan) {
    const char* sql =
        "INSERT INTO AsiCabeza (Asiento, FVenc, Detalle, TComp, LComp, BComp, NComp, Cuenta, "
        "Monto, Pagado, Origen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)";
    db->Ejecutar(sql, {1, "2025-06-10", "Uno", " fv ", "A", 3, 10, "1301", 100 * P, 0});
    db->Ejecutar(sql, {2, "2025-02-30", QVariant(), "ZZ", QVariant(), QVariant(), -25, "1301",
                       50 * P, 20 * P});
    db->Ejecutar(sql, {3, "2025-06-11", "Tres", "AS", "A", 1, 1, "1301", 10 * P, 0});
    db->Ejecutar(sql, {4, "2025-06-12", "Cuatro", "fc", "B", 12345, 7, "2101", 30 * P, 5 * P});
    db->Ejecutar(sql, {5, "2025-06-09", "Cinco", "FV", "A", 1, 2, " 1301", 10 * P, 0});
    frmInfProyecciones w;
    const auto informe = [&] {
        return Filas(
            "SELECT Cuenta, Nombre, Fecha, Asiento, Detalle, TComp, LComp, Comprob, Monto / "
            "10000, Saldo / 10000, typeof(Detalle) || typeof(LComp) FROM temporal.Informe ORDER "
            "BY rowid");
    };
    w.cboTipo->setCurrentIndex(1);
    ASSERT_TRUE(w.Aceptar());
    EXPECT_EQ(informe(),
              (QStringList{"1301|Cliente Uno||2||ZZ||0000-00000025|50|30|texttext",
                           "1301|Cliente Uno|10/06/2025|1|Uno|fv|A|0003-00000010|100|100|texttext"}));
    w.cboTipo->setCurrentIndex(0);
    ASSERT_TRUE(w.Aceptar());
    EXPECT_EQ(informe(),
              QStringList{"2101|Proveedor Uno|12/06/2025|4|Cuatro|fc|B|12345-00000007|-30|-25|"
                          "texttext"});
    EXPECT_TRUE(Mostrados().isEmpty());
}

// The account fields' lookup offers the customer and supplier accounts (the filter goes to it
// as a value); Esc outside the fields goes to the first account field.
TEST_F(InformesVarios, LaBusquedaDeCuentasListaClientesYProveedores) {
    frmInfProyecciones w;
    Activar(w);
    QStringList ofrecidas;
    QTimer::singleShot(0, [&] {
        auto* b = qobject_cast<frmBuscarPlanDeCuentas*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        for (QTreeWidgetItemIterator it(b->trwCuentas); *it; ++it)
            ofrecidas << (*it)->data(0, Qt::UserRole).toString();
        const auto items =
            b->trwCuentas->findItems("2101", Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_FALSE(items.isEmpty());
        b->trwCuentas->setCurrentItem(items.first());
        b->Elegir();
    });
    w.medCuentaD->setFocus();
    mensajes->mostrados.clear();  // what leaving the date field said is not under test here
    QTest::keyClick(w.medCuentaD, Qt::Key_F1);
    Activar(w);
    EXPECT_EQ(ofrecidas, (QStringList{"1301", "1302", "2101"}));
    EXPECT_EQ(w.medCuentaD->text(), "2101");
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
    // Esc on the type list goes to "Desde Cuenta"; in a date field it closes the window.
    w.cboTipo->setFocus();
    QTest::keyClick(w.cboTipo, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w.medCuentaD);
}

// Esc from a control that is not a date or account field puts the focus on "Desde Cuenta", the
// key sent to the control, to whatever has the focus, or through the window as the window
// system delivers it (shortcuts first); the window opened from the menu and the type list
// reached with Enter, as a user does. With the type list open, Esc closes the list first.
TEST_F(InformesVarios, EscFueraDeLosCamposVaADesdeCuenta) {
    // The year's bounds, as its load sets them.
    gFechaInicioEjercicio = QDate(2025, 1, 1);
    gFechaFinEjercicio = QDate(2025, 12, 31);
    auto p = std::make_unique<frmAAAPrincipal>();
    p->ActualizarDisponibilidad();
    p->show();
    p->findChild<QAction*>("mnuProyecciones")->trigger();
    QCoreApplication::processEvents();
    auto* w = p->findChild<frmInfProyecciones*>();
    ASSERT_NE(w, nullptr);
    Activar(*w);
    ASSERT_EQ(QApplication::focusWidget(), w->medFechaD);
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(QApplication::focusWidget(), w->cboTipo);
    enum class Via { Control, Foco, Ventana };
    for (QWidget* origen :
         {static_cast<QWidget*>(w->cboTipo), static_cast<QWidget*>(w->cmdBotones[0]),
          static_cast<QWidget*>(w->cmdBotones[1])}) {
        for (Via via : {Via::Ventana, Via::Foco, Via::Control}) {
            SCOPED_TRACE(origen->objectName().toStdString() + " " +
                         std::to_string(static_cast<int>(via)));
            if (QApplication::focusWidget() != origen) origen->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), origen);
            if (via == Via::Ventana)
                QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
            else
                QTest::keyClick(via == Via::Foco ? QApplication::focusWidget() : origen,
                                Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), w->medCuentaD);
            ASSERT_TRUE(w->isVisible());
        }
    }
    w->cboTipo->setFocus(Qt::TabFocusReason);
    w->cboTipo->showPopup();
    ASSERT_TRUE(w->cboTipo->view()->isVisible());
    QTest::keyClick(w->cboTipo->view(), Qt::Key_Escape);
    EXPECT_FALSE(w->cboTipo->view()->isVisible());
    Activar(*w);
    EXPECT_EQ(QApplication::focusWidget(), w->cboTipo);
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->medCuentaD);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
    w->close();
}

// A lookup opened by its name with a filter text it cannot read says so and offers nothing,
// rather than an empty chart.
TEST_F(InformesVarios, UnFiltroIlegibleEsUnError) {
    gParamIntercambio = QStringLiteral("TipoCuenta = '3'");
    frmBuscarPlanDeCuentas b;
    EXPECT_TRUE(gParamIntercambio.isEmpty());
    EXPECT_EQ(b.exec(), QDialog::Rejected);
    EXPECT_EQ(Mostrados(),
              QStringList{"La búsqueda de cuentas recibió un filtro que no se puede leer."});
    EXPECT_TRUE(b.Resultado().isEmpty());
    mensajes->mostrados.clear();
    gParamIntercambio = QStringLiteral("where TipoCuenta = '2'");
    frmBuscarPlanDeCuentas proveedores;
    int filas = 0;
    for (QTreeWidgetItemIterator it(proveedores.trwCuentas); *it; ++it) ++filas;
    EXPECT_EQ(filas, 1);
}

TEST_F(InformesVarios, VencimientosPorRangoDeCuentas) {
    Vencimiento(1, "1301", "FV", 10 * P, 0, "2025-06-10");
    Vencimiento(2, "1302", "FV", 10 * P, 0, "2025-06-10");
    Vencimiento(3, "2101", "OP", 10 * P, 0, "2025-06-10");
    frmInfProyecciones w;
    w.cboTipo->setCurrentIndex(1);
    struct Caso {
        const char* desde;
        const char* hasta;
        QStringList cuentas;
    };
    for (const Caso& c :
         {Caso{"", "", {"1301", "1302", "2101"}}, Caso{"1302", "", {"1302", "2101"}},
          Caso{"", "1302", {"1301", "1302"}}, Caso{"1302", "1302", {"1302"}}}) {
        SCOPED_TRACE(std::string(c.desde) + "-" + c.hasta);
        w.medCuentaD->setText(c.desde);
        w.medCuentaH->setText(c.hasta);
        ASSERT_TRUE(w.Aceptar());
        EXPECT_EQ(Filas("SELECT Cuenta FROM temporal.Informe ORDER BY rowid"), c.cuentas);
    }
}

TEST_F(InformesVarios, VencimientosSinMovimientosYCancelados) {
    frmInfProyecciones w;
    EXPECT_FALSE(w.Aceptar());
    EXPECT_EQ(Mostrados(), QStringList{"No hay movimientos"});
    EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Exclamacion);
    // "CANCELAR" during the run: nothing is printed.
    Vencimiento(1, "1301", "FV", 10 * P, 0, "2025-06-10");
    QTimer::singleShot(0, [&w] { QTest::mouseClick(w.cmdCancelPrn, Qt::LeftButton); });
    EXPECT_FALSE(w.Aceptar());
    EXPECT_EQ(w.UltimoFin(), FinInformeCtaCte::Cancelado);
    EXPECT_EQ(Vistas(), 0u);
    EXPECT_FALSE(w.cmdCancelPrn->isVisible());
    EXPECT_EQ(Mostrados().size(), 1);
}

// ---- Pending financial allocation

class PendientesFinancieros : public InformesCtaCte {
  protected:
    void SetUp() override {
        InformesCtaCte::SetUp();
        // The cases start on a year without the cash-voucher lines; CrearFonMovCon adds them.
        db->Ejecutar("DROP TABLE IF EXISTS FonMovCon");
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES ('1101', "
            "'Caja', 0, '1'), ('1102', 'Banco', 0, '1')");
        db->Ejecutar(
            "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES ('RC', "
            "'OP', 'TR', 'CC', 'PC')");
    }
    void Recibo(int toper, long long numero, const QString& fecha, const QString& cuenta,
                long long monto, const QVariant& detalle = QStringLiteral("Recibo")) {
        db->Ejecutar(
            "INSERT INTO FonCabeza (Asiento, TOper, NumRec, Fecha, Detalle, cuentadisp, "
            "ImpDisp) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {1000 + toper * 100 + numero, toper, numero, fecha, detalle, cuenta, monto});
    }
    void Asignacion(int origen, long long asiento, int toper, long long numero, long long monto) {
        db->Ejecutar(
            "INSERT INTO FonFinan (Origen, Asiento, TOper, NumRec, Monto) VALUES (?, ?, "
            "?, ?, ?)",
            {origen, asiento, toper, numero, monto});
    }
    // The cash-voucher lines as the treasury keeps them.
    void CrearFonMovCon() {
        db->Ejecutar(
            "CREATE TABLE FonMovCon (Asiento INTEGER, TOper INTEGER, NumRec INTEGER, Fecha TEXT, "
            "CuentaDisp TEXT, Detalle TEXT, Total INTEGER)");
    }
    QStringList Informe() {
        return Filas(
            "SELECT Cuenta, Nombre, Fecha, TOper, TComp, NComp, Detalle, Importe / 100 "
            "FROM temporal.Informe ORDER BY rowid");
    }
};

TEST_F(PendientesFinancieros, ImporteSinAplicarPorRecibo) {
    Recibo(0, 1, "2025-03-01", "1101", 100 * P);  // fully allocated
    Asignacion(0, 1001, 0, 1, 60 * P);
    Asignacion(0, 1001, 0, 1, 40 * P);
    Recibo(0, 2, "2025-03-02", "1101", 100 * P);  // in part
    Asignacion(0, 1002, 0, 2, 40 * P);
    Recibo(0, 3, "2025-03-01", "1102", 100 * P, QVariant());  // nothing allocated
    Recibo(1, 4, "2025-03-03", "1101", 100 * P);              // beyond its amount
    Asignacion(0, 1104, 1, 4, 130 * P);
    Recibo(1, 5, "2025-03-01", "1101", 100 * P);  // negative sum: by its absolute value
    Asignacion(0, 1105, 1, 5, -40 * P);
    Recibo(0, 6, "2025-03-04", "1101", 100 * P);  // equal to two decimals
    Asignacion(0, 1006, 0, 6, 999990);
    Recibo(2, 7, "2025-03-04", "1101", 50 * P);  // a transfer
    Recibo(0, 8, "2025-03-04", "1399", 50 * P);  // money account not of kind '1'
    Asignacion(1, 1002, 0, 2, 10 * P);           // a cash row never counts for a receipt
    frmInfMovPendientes w;
    EXPECT_EQ(w.medFechaD->text(), "01/01/2025");
    ASSERT_TRUE(w.Aceptar());
    // Ordered by account, date, operation, type and number; amounts in hundredths.
    EXPECT_EQ(Informe(), (QStringList{"1101|Caja|01/03/2025|P|OP|5|Recibo|6000",
                                      "1101|Caja|02/03/2025|C|RC|2|Recibo|6000",
                                      "1101|Caja|03/03/2025|P|OP|4|Recibo|-3000",
                                      "1102|Banco|01/03/2025|C|RC|3|0|10000"}));
    EXPECT_EQ(Filas("SELECT count(*) FROM temporal.Informe2"), QStringList{"4"});
    EXPECT_EQ(Vistas(), 1u);
    // Only those with nothing allocated; then only collections; then the marked account.
    w.chkSinAplicar->setChecked(true);
    ASSERT_TRUE(w.Aceptar());
    EXPECT_EQ(Informe(), QStringList{"1102|Banco|01/03/2025|C|RC|3|0|10000"});
    w.chkSinAplicar->setChecked(false);
    w.cboOperacion->setCurrentIndex(2);
    ASSERT_TRUE(w.Aceptar());
    EXPECT_EQ(Informe().size(), 2);
    w.cboOperacion->setCurrentIndex(0);
    Marcar(w.grdCuentas, "1102");
    EXPECT_EQ(w.grdCuentas->lblContador->text(), "1 cuenta seleccionada");
    ASSERT_TRUE(w.Aceptar());
    EXPECT_EQ(Informe(), QStringList{"1102|Banco|01/03/2025|C|RC|3|0|10000"});
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(PendientesFinancieros, LineasDeComprobantesDeContado) {
    CrearFonMovCon();
    // One cash collection of two lines, each with an entry of its own.
    db->Ejecutar(
        "INSERT INTO FonMovCon VALUES (70, 0, 7, '2025-04-01', '1101', 'Linea uno', ?), "
        "(71, 0, 7, '2025-04-01', '1101', 'Linea dos', ?), (72, 1, 8, '2025-04-02', "
        "'1101', NULL, ?)",
        {50 * P, 30 * P, 20 * P});
    Asignacion(1, 70, 0, 7, 50 * P);
    Asignacion(1, 71, 0, 7, 10 * P);
    Asignacion(0, 71, 0, 7, 20 * P);  // a receipt's row does not count for a cash line
    Asignacion(1, 72, 1, 8, -20 * P);
    frmInfMovPendientes w;
    // No receipt in the period: the cash lines are still listed.
    ASSERT_TRUE(w.Aceptar());
    EXPECT_EQ(Informe(), QStringList{"1101|Caja|01/04/2025|C|CC|7|Linea dos|2000"});
    // Neither receipts nor cash lines in the period.
    w.medFechaD->setText("01/05/2025");
    EXPECT_FALSE(w.Aceptar());
    EXPECT_EQ(Mostrados(), QStringList{"No hay movimientos"});
    EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Informacion);
    EXPECT_EQ(Vistas(), 1u);
}

TEST_F(PendientesFinancieros, SinTablaDeContado) {
    ASSERT_FALSE(db->ExisteTabla("FonMovCon"));
    Recibo(0, 1, "2025-03-01", "1101", 10 * P);
    frmInfMovPendientes w;
    ASSERT_TRUE(w.Aceptar());
    EXPECT_EQ(Informe(), QStringList{"1101|Caja|01/03/2025|C|RC|1|Recibo|1000"});
}

// ---- Withholdings

TEST_F(InformesVarios, RetencionesDelMes) {
    Comprobante(30, "2101", "OP", 100 * P, 0, "Pago", "X", 1, 123);
    const char* sql =
        "INSERT INTO Reten_Archivo (FECHA, PROV, NUMRET, ASIENTO, IMPORTE, ANULADO) VALUES (?, ?, "
        "?, ?, ?, ?)";
    db->Ejecutar(sql, {"2025-05-20", "2101", 9, 31, 15 * P, QVariant()});  // entry missing
    db->Ejecutar(sql, {"2025-05-05", "2101", 8, 30, 12 * P, "S"});         // superseded
    db->Ejecutar(sql, {"2024-05-05", "2101", 5, 30, 1 * P, QVariant()});   // another year
    db->Ejecutar(sql, {"2025-06-05", "2101", 10, 30, 1 * P, QVariant()});  // another month
    db->Ejecutar(sql, {"2025-05-07", "1302", 11, 30, 2 * P, QVariant()});
    frmInfRetenciones w;
    Activar(w);
    w.cboMes->setCurrentIndex(4);
    w.medYear->setFocus();
    Escribir("2025");
    Enter();
    EXPECT_EQ(Foco(), w.cmdBotones[0]);
    ASSERT_TRUE(w.Aceptar());
    auto informe = [&] {
        return Filas(
            "SELECT Cuenta, Nombre, Fecha, NumReten, NumRec, Monto / 10000, Mes, Year, "
            "TComp FROM temporal.INFORME ORDER BY rowid");
    };
    EXPECT_EQ(informe(), (QStringList{"1302|Cliente Dos|07/05/2025|11|123|2|<null>|<null>|<null>",
                                      "2101|Proveedor Uno|05/05/2025|8|123|12|<null>|<null>|<null>",
                                      "2101|Proveedor Uno|20/05/2025|9|<null>|15|<null>|<null>|"
                                      "<null>"}));
    EXPECT_EQ(ControlInforme().Formulas[1],
              FormulaTexto("Titulo", QStringLiteral("RETENCIONES A LAS GANANCIAS")));
    // One bound alone leaves the other open; a month without withholdings still shows the
    // report.
    w.medCuentaD->setText("2000");
    ASSERT_TRUE(w.Aceptar());
    EXPECT_EQ(informe().size(), 2);
    w.cboMes->setCurrentIndex(0);
    ASSERT_TRUE(w.Aceptar());
    EXPECT_TRUE(informe().isEmpty());
    EXPECT_EQ(Vistas(), 3u);
    EXPECT_TRUE(Mostrados().isEmpty());
    // An empty or zero year becomes the current one when the field is left.
    w.medYear->setText("0");
    w.FormatearAnio();
    EXPECT_EQ(w.medYear->text(), QString::number(QDate::currentDate().year()));
}

// The previous run's large work table is set aside by the run and dropped only once the
// preview the run opened is closed; the run's rows are its own.
TEST_F(InformesVarios, RetencionesDescartaLaTablaAnteriorAlCerrarLaVista) {
    Comprobante(30, "2101", "OP", 100 * P, 0, "Pago", "X", 1, 123);
    db->Ejecutar(
        "INSERT INTO Reten_Archivo (FECHA, PROV, NUMRET, ASIENTO, IMPORTE) VALUES (?, ?, ?, ?, ?)",
        {"2025-05-20", "2101", 9, 30, 15 * P});
    TablaTrabajoGrande(*db, "Informe", "Cuenta TEXT", "Cuenta");
    frmInfRetenciones w;
    Activar(w);
    w.cboMes->setCurrentIndex(4);
    w.medYear->setText("2025");
    ASSERT_TRUE(w.Aceptar());
    EXPECT_EQ(Filas("SELECT Cuenta, NumReten FROM temporal.INFORME ORDER BY rowid"),
              QStringList{"2101|9"});
    QCoreApplication::processEvents();
    EXPECT_EQ(TablasApartadas(*db), 1);  // the preview is still open
    ControlInforme().CerrarVistas();
    QCoreApplication::processEvents();
    EXPECT_EQ(TablasApartadas(*db), 0);
    EXPECT_EQ(Filas("SELECT Cuenta, NumReten FROM temporal.INFORME ORDER BY rowid"),
              QStringList{"2101|9"});
}

// The withholdings listing of May 2025, run from its window: the rows written, in order.
class RetencionesDeMayo : public InformesCtaCte {
  protected:
    QStringList ListadoDeMayo() {
        frmInfRetenciones w;
        w.cboMes->setCurrentIndex(4);
        w.medYear->setText("2025");
        if (!w.Aceptar()) return {QStringLiteral("sin informe")};
        return Filas(
            "SELECT Cuenta, Nombre, Fecha, NumReten, NumRec, Monto / 10000 FROM "
            "temporal.INFORME ORDER BY rowid");
    }
};

// Suppliers are matched by the key rule (blanks around and ASCII case do not count, other
// letters do) and listed in the chart's order, each one's withholdings in number order; an entry
// without voucher number gives -1.
TEST_F(RetencionesDeMayo, PorClaveDeProveedor) {
    db->Ejecutar(
        "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES ('PÁ1', "
        "'Proveedor Acento', 0, '2'), ('pb2', 'Proveedor Minusculas', 0, '2')");
    db->Ejecutar("INSERT INTO AsiCabeza (Asiento, Monto, Pagado, Origen) VALUES (40, 0, 0, 1)");
    const char* sql =
        "INSERT INTO Reten_Archivo (FECHA, PROV, NUMRET, ASIENTO, IMPORTE) VALUES (?, ?, ?, ?, ?)";
    db->Ejecutar(sql, {"2025-05-03", " pÁ1 ", 6, 40, 3 * P});
    db->Ejecutar(sql, {"2025-05-01", "PÁ1", 3, 41, 4 * P});
    db->Ejecutar(sql, {"2025-05-02", "pá1", 4, 40, 5 * P});  // another letter: no supplier
    db->Ejecutar(sql, {"2025-05-04", "PB2 ", 2, 40, 6 * P});
    db->Ejecutar(sql, {"2025-05-31", "2101", 1, 40, 7 * P});
    EXPECT_EQ(ListadoDeMayo(),
              (QStringList{"2101|Proveedor Uno|31/05/2025|1|-1|7",
                           "pb2|Proveedor Minusculas|04/05/2025|2|-1|6",
                           "PÁ1|Proveedor Acento|01/05/2025|3|<null>|4",
                           "PÁ1|Proveedor Acento|03/05/2025|6|-1|3"}));
    EXPECT_TRUE(Mostrados().isEmpty());
}

// Only the suppliers with withholdings in the month are listed: one with withholdings in another
// month only, one without any and a withholding of a supplier missing from the chart give no
// rows; chart numbers stored with spaces around or in other case are still found and printed as
// stored without the spaces around, while a tab is part of the number, as the database takes
// it; a number made only of spaces is no supplier, so a withholding without supplier gives no
// row either; the range bounds compare the printed numbers.
TEST_F(InformesVarios, RetencionesSoloDeProveedoresConRetencionesEnElMes) {
    db->Ejecutar(
        "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES ('2102', "
        "'Proveedor Otro Mes', 0, '2'), ('2103', 'Proveedor Sin Retenciones', 0, '2'), (' 2104 ', "
        "'Proveedor Con Blancos', 0, '2'), ('2105' || char(9), 'Proveedor Con Tabulador', 0, "
        "'2'), ('AbC', 'Proveedor Letras', 0, '2'), ('   ', 'Sin Numero', 0, '2')");
    const char* sql =
        "INSERT INTO Reten_Archivo (FECHA, PROV, NUMRET, ASIENTO, IMPORTE) VALUES (?, ?, ?, ?, ?)";
    db->Ejecutar(sql, {"2025-06-01", "2102", 1, 0, 1 * P});     // another month
    db->Ejecutar(sql, {"2025-04-30", "2102", 2, 0, 2 * P});     // another month
    db->Ejecutar(sql, {"2025-05-10", "2104", 7, 0, 3 * P});
    db->Ejecutar(sql, {"2025-05-11", "2105\t ", 5, 0, 4 * P});
    db->Ejecutar(sql, {"2025-05-12", "abc ", 6, 0, 5 * P});
    db->Ejecutar(sql, {"2025-05-13", "9999", 8, 0, 6 * P});     // not in the chart
    db->Ejecutar(sql, {"2025-05-14", "2101", 4, 0, 7 * P});
    db->Ejecutar(sql, {"2025-05-15", " 2104", 3, 0, 8 * P});
    db->Ejecutar(sql, {"2025-05-17", " 2105", 10, 0, 10 * P});   // not 2105 and a tab
    db->Ejecutar(sql, {"2025-05-18", "abc\t", 11, 0, 11 * P});   // not AbC
    db->Ejecutar(sql, {"2025-05-16", QVariant(), 9, 0, 9 * P});  // without supplier
    frmInfRetenciones w;
    w.cboMes->setCurrentIndex(4);
    w.medYear->setText("2025");
    auto informe = [&] {
        return Filas(
            "SELECT replace(Cuenta, char(9), '<tab>'), Nombre, Fecha, NumReten, Monto / 10000 "
            "FROM temporal.INFORME ORDER BY rowid");
    };
    ASSERT_TRUE(w.Aceptar());
    EXPECT_EQ(informe(), (QStringList{"2104|Proveedor Con Blancos|15/05/2025|3|8",
                                      "2104|Proveedor Con Blancos|10/05/2025|7|3",
                                      "2101|Proveedor Uno|14/05/2025|4|7",
                                      "2105<tab>|Proveedor Con Tabulador|11/05/2025|5|4",
                                      "AbC|Proveedor Letras|12/05/2025|6|5"}));
    w.medCuentaD->setText("2102");
    w.medCuentaH->setText("2104");
    ASSERT_TRUE(w.Aceptar());
    EXPECT_EQ(informe(), (QStringList{"2104|Proveedor Con Blancos|15/05/2025|3|8",
                                      "2104|Proveedor Con Blancos|10/05/2025|7|3"}));
    w.medCuentaD->setText("2102");
    w.medCuentaH->setText("2103");
    ASSERT_TRUE(w.Aceptar());
    EXPECT_TRUE(informe().isEmpty());
    EXPECT_TRUE(Mostrados().isEmpty());
}

// A month of many withholdings is written several rows to a statement: every row keeps its
// values and its place, across full batches and the rows left after them.
TEST_F(RetencionesDeMayo, MuchasFilasEnOrden) {
    Comprobante(30, "2101", "OP", 100 * P, 0, "Pago", "X", 1, 123);
    db->Ejecutar("INSERT INTO AsiCabeza (Asiento, Monto, Pagado, Origen) VALUES (40, 0, 0, 1)");
    const char* sql =
        "INSERT INTO Reten_Archivo (FECHA, PROV, NUMRET, ASIENTO, IMPORTE) VALUES (?, ?, ?, ?, ?)";
    QStringList primero, segundo;  // 1302 comes before 2101 in the chart
    for (int i = 0; i < 37; ++i) {
        const bool cliente = i % 3 == 0;
        const int asiento = i % 4 == 0 ? 30 : i % 4 == 1 ? 31 : 40;  // voucher, none, no number
        const int numero = 200 - i;                                  // inserted out of order
        const int dia = 1 + i % 28;
        db->Ejecutar(sql, {QStringLiteral("2025-05-%1").arg(dia, 2, 10, QChar(u'0')),
                           cliente ? "1302" : "2101", numero, asiento, (i + 1) * P});
        const QString fila =
            QStringLiteral("%1|%2/05/2025|%3|%4|%5")
                .arg(cliente ? "1302|Cliente Dos" : "2101|Proveedor Uno")
                .arg(dia, 2, 10, QChar(u'0'))
                .arg(numero)
                .arg(asiento == 30 ? "123" : asiento == 31 ? "<null>" : "-1")
                .arg(i + 1);
        (cliente ? primero : segundo).prepend(fila);  // number order: the last inserted first
    }
    EXPECT_EQ(ListadoDeMayo(),
              primero + segundo);
    EXPECT_EQ(Filas("SELECT count(*) FROM temporal.INFORME WHERE rowid BETWEEN 1 AND 37"),
              QStringList{"37"});
}

// ---- Menu

TEST_F(InformesVarios, ElMenuAbreLosInformes) {
    auto p = std::make_unique<frmAAAPrincipal>();
    p->ActualizarDisponibilidad();
    for (const char* nombre : {"mnuProyecciones", "mnuMovPendApli", "Movimientos_Aplicados",
                               "mnuPendApli", "mnuInfRetenciones"}) {
        QAction* a = p->findChild<QAction*>(QString::fromLatin1(nombre));
        ASSERT_NE(a, nullptr) << nombre;
        EXPECT_TRUE(a->isEnabled()) << nombre;
    }
    p->findChild<QAction*>("mnuPendApli")->trigger();
    QCoreApplication::processEvents();
    auto* w = p->findChild<frmInfMovPendientes*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Pendientes de Aplicación Financiera - Acme SA  [2025]");
    w->close();
    EXPECT_TRUE(Mostrados().isEmpty());
}

}  // namespace
