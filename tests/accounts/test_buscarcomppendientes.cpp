// The pending-voucher picker: what it lists for a receipt and for the applications window,
// which vouchers an operation may choose, what it returns, its searches and its messages.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "frmBuscar.h"
#include "frmBuscarCompPendientes.h"
#include "prueba_cuentas.h"

// Opens the picker over a fixed set of vouchers and checks its rows, its keyboard handling and the
// choice it hands back. SetUp stores the vouchers before a window exists; a test then calls Abrir,
// moves with IrA, presses Enter and reads Eleccion, which stays readable after the window has
// closed. The row numbers used in the tests follow from the stored vouchers and from whether
// settled ones are listed, so adding or removing a voucher in SetUp shifts them. The last test
// goes through BuscarComprobantePendiente instead of the fixture's window.
class BuscarPendientes : public CuentasPrueba {
  protected:
    void SetUp() override {
        CuentasPrueba::SetUp();
        // Customer 1301: invoice 10 settled, 11 settled but for less than half a cent, 12
        // overpaid, 13 pending; collection 20 pending; carried invoice 5 of year 1 pending, 6
        // of year 2 settled by the carry. An occasional party on 13 does not name a customer.
        Comprobante(10, "1301", "FV", 100 * P, 100 * P, "Factura diez");
        // Amounts are in ten-thousandths, so the 40 left over is 0,0040: below half a cent, it
        // rounds to 0,00 and the voucher counts as settled.
        Comprobante(11, "1301", "FV", 100 * P, 100 * P - 40, "Factura once");
        Comprobante(12, "1301", "FV", 100 * P, 120 * P, "Factura doce");
        Comprobante(13, "1301", "FV", 50 * P, 0, "Factura trece");
        Comprobante(20, "1301", "RC", 30 * P, 0, "Cobranza veinte", "X", 7, 4500);
        // Pending is the amount less both later figures: 300 - 100 - 50 = 150, shown as "150,00"
        // in the grid.
        Transportado(5, 1, "1301", "FV", 300 * P, 100 * P, 50 * P, "Saldo cinco");
        Transportado(6, 2, "1301", "FV", 80 * P, 80 * P, 0, "Saldo seis");
        db->Ejecutar("INSERT INTO Ocasionales (Asiento, Nombre) VALUES (13, 'No se muestra')");
        // Other receivables 1399: voucher 40 of an occasional party, 41 without one.
        Comprobante(40, "1399", "FV", 10 * P, 0, "Ocasional");
        Comprobante(41, "1399", "FV", 10 * P, 0, "Sin ocasional");
        db->Ejecutar("INSERT INTO Ocasionales (Asiento, Nombre) VALUES (40, 'Juan Perez')");
    }
    void TearDown() override {
        // The window goes before the base fixture is torn down; left to the member's destructor,
        // it would outlive that teardown.
        v.reset();
        CuentasPrueba::TearDown();
    }
    // The ASSERT leaves just this helper, not the calling test. A second call builds the new
    // window before the assignment destroys the previous one.
    void Abrir(const QString& cuenta, OperacionPendiente op, bool todos) {
        v = std::make_unique<frmBuscarCompPendientes>(nullptr, nullptr, cuenta, op, todos);
        v->show();
        v->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    }
    // Column 1 is "Asiento", since column 0 has an empty heading. The order is that of the grid,
    // so the comparisons check sorting as well as content.
    QStringList Asientos() {
        QStringList r;
        for (int i = 0; i < v->CantidadFilas(); ++i) r << v->grdGrilla->item(i, 1)->text();
        return r;
    }
    void IrA(int fila) { v->grdGrilla->setCurrentCell(fila, 1); }
    void Enter() { QTest::keyClick(v->grdGrilla, Qt::Key_Return); }
    QString Celda(int fila, int columna) { return v->grdGrilla->item(fila, columna)->text(); }
    std::unique_ptr<frmBuscarCompPendientes> v;
};

TEST_F(BuscarPendientes, UnCobroVeLosPendientesYEligeUnaFactura) {
    // The blanks around the account number must not matter: the rows are those of 1301.
    Abrir(" 1301 ", OperacionPendiente::Cobro, false);
    EXPECT_EQ(v->windowTitle(), "Buscar comprobantes");
    EXPECT_EQ(v->Eleccion().asiento, "");
    // Settled (also after rounding) and carried-settled vouchers are left out; the overpaid
    // one stays. Current-year first, each part in voucher order.
    EXPECT_EQ(Asientos(), QStringList({"12", "13", "20", "5"}));
    QStringList cabeceras;
    for (int c = 0; c < v->grdGrilla->columnCount(); ++c)
        cabeceras << v->grdGrilla->horizontalHeaderItem(c)->text();
    EXPECT_EQ(cabeceras, QStringList({"", "Asiento", "TC", "L", "Suc.", "Nro.", "Detalle", "Cuenta",
                                      "Pendiente", "¿Transp.?", "Ejercicio"}));
    // Invoice 12 is overpaid, 100 - 120, and keeps its negative balance instead of being shown as
    // zero.
    EXPECT_EQ(Celda(0, 8), "-20,00");
    EXPECT_EQ(Celda(1, 7), "Cliente Uno");
    EXPECT_EQ(Celda(2, 3), "X");
    EXPECT_EQ(Celda(2, 4), "0007");
    EXPECT_EQ(Celda(2, 5), "00004500");
    // A carried voucher has an empty "Cuenta" cell, and "S" with its year of origin; those of the
    // current year show "N" and an empty year.
    EXPECT_EQ(QStringList({Celda(3, 6), Celda(3, 7), Celda(3, 8), Celda(3, 9), Celda(3, 10)}),
              QStringList({"Saldo cinco", "", "150,00", "S", "1"}));
    EXPECT_EQ(Celda(1, 9), "N");
    EXPECT_EQ(Celda(1, 10), "");
    EXPECT_EQ(QApplication::focusWidget(), v->grdGrilla);

    IrA(1);
    Enter();
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(v->Eleccion().asiento, "13");
    EXPECT_FALSE(v->Eleccion().transportado);
    EXPECT_EQ(v->Eleccion().ejercicio, "");
}

// A collection takes "+" vouchers, a payment "-" ones, a transfer neither and Cualquiera both. A
// refused Enter is silent: no message, the window still open and the choice still empty.
TEST_F(BuscarPendientes, CadaOperacionEligeSoloSuLado) {
    struct Caso {
        OperacionPendiente op;
        int fila;  // 0 invoice 12 ("+"), 2 collection 20 ("-")
        bool elige;
    };
    const Caso casos[] = {{OperacionPendiente::Cobro, 2, false},
                          {OperacionPendiente::Pago, 0, false},
                          {OperacionPendiente::Pago, 2, true},
                          {OperacionPendiente::Transferencia, 0, false},
                          {OperacionPendiente::Transferencia, 2, false},
                          {OperacionPendiente::Cualquiera, 2, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.op));
        Abrir("1301", c.op, false);
        IrA(c.fila);
        Enter();
        EXPECT_EQ(v->isVisible(), !c.elige);
        // The fixed "20" works because the cases that expect a choice are all on row 2.
        EXPECT_EQ(v->Eleccion().asiento, c.elige ? "20" : "");
        EXPECT_TRUE(mensajes->mostrados.empty());
        v->Salir();
    }
}

// With settled vouchers included there are seven rows, the current year's first, so row 6 is
// carried voucher 6 and its choice must bring year 2.
TEST_F(BuscarPendientes, MostrarTodosListaCadaComprobanteYElTransportadoDevuelveSuEjercicio) {
    Abrir("1301", OperacionPendiente::Cualquiera, true);
    EXPECT_EQ(Asientos(), QStringList({"10", "11", "12", "13", "20", "5", "6"}));
    EXPECT_EQ(Celda(0, 8), "0,00");
    EXPECT_EQ(Celda(6, 8), "0,00");
    IrA(6);
    Enter();
    EXPECT_EQ(v->Eleccion().asiento, "6");
    EXPECT_TRUE(v->Eleccion().transportado);
    EXPECT_EQ(v->Eleccion().ejercicio, "2");
}

// Voucher 41 has no occasional party and falls back to the account's own name. The opposite case,
// an occasional party ignored on a customer account, is checked with voucher 13 in the first test.
TEST_F(BuscarPendientes, ElNombreEsElDelOcasionalSoloEnCuentasQueNoSonDeClientesNiProveedores) {
    Abrir("1399", OperacionPendiente::Cualquiera, false);
    EXPECT_EQ(Asientos(), QStringList({"40", "41"}));
    EXPECT_EQ(Celda(0, 7), "Juan Perez");
    EXPECT_EQ(Celda(1, 7), "Deudores varios");
}

// Enter on an empty list leaves the window open for a collection but closes it for Cualquiera,
// with an empty choice that callers must expect.
TEST_F(BuscarPendientes, ListaVaciaCierraSoloParaCualquierComprobante) {
    Abrir("1302", OperacionPendiente::Cobro, false);
    EXPECT_EQ(v->CantidadFilas(), 0);
    Enter();
    EXPECT_TRUE(v->isVisible());
    v->Salir();
    Abrir("1302", OperacionPendiente::Cualquiera, false);
    Enter();
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(v->Eleccion().asiento, "");
}

TEST_F(BuscarPendientes, BusquedasPorTextoYPorComprobante) {
    Abrir("1301", OperacionPendiente::Cualquiera, true);
    // By entry number, from the current row on.
    v->txtBuscar->setText("1");
    // Row 0 holds entry 10, which also contains "1", yet row 1 is found: the search begins after
    // the current row, so repeating it advances to entry 12.
    ASSERT_TRUE(v->BuscarTexto());
    EXPECT_EQ(v->FilaActual(), 1);
    ASSERT_TRUE(v->BuscarTexto());
    EXPECT_EQ(v->FilaActual(), 2);
    // By detail, with the options and Enter.
    v->optBuscar[1]->setFocus();
    v->optBuscar[1]->setChecked(true);
    v->txtBuscar->setText("SALDO");
    // Enter on the option itself runs the search, ignoring case, and moves the focus to the grid
    // on "Saldo cinco".
    QTest::keyClick(v->optBuscar[1], Qt::Key_Return);
    EXPECT_EQ(v->FilaActual(), 5);
    EXPECT_EQ(QApplication::focusWidget(), v->grdGrilla);
    // Not found.
    v->txtBuscar->setText("nada de esto");
    EXPECT_FALSE(v->BuscarTexto());
    EXPECT_EQ(Mostrados(), QStringList({"Búsqueda no encontrada"}));
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
    // A failed search leaves the current row where it was.
    EXPECT_EQ(v->FilaActual(), 5);
    // By voucher: type, letter, point of sale and number as numbers.
    v->txtTComp->setText("rc");
    v->txtLComp->setText("x");
    v->txtBComp->setText("7");
    v->txtNComp->setText("00004500");
    v->cmdBuscar2->setFocus();
    QTest::keyClick(v->cmdBuscar2, Qt::Key_Return);
    // The match lies above the current row 5, so this search is not limited to the rows below.
    // "rc" and "x" match in lower case, and 7 and 00004500 by value.
    EXPECT_EQ(v->FilaActual(), 4);
    v->txtNComp->setText("4501");
    EXPECT_FALSE(v->BuscarComprobante());
    EXPECT_EQ(Mostrados().size(), 2);
}

TEST_F(BuscarPendientes, TipoDeComprobanteInexistente) {
    Abrir("1301", OperacionPendiente::Cualquiera, true);
    v->txtTComp->setFocus();
    QTest::keyClicks(v->txtTComp, "ZZ");
    QTest::keyClick(v->txtTComp, Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList({"Tipo de comprobante inexistente"}));
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    // An unknown type holds the focus in its field; a known one, even in lower case, lets Enter
    // walk through letter, point of sale and number to the button.
    EXPECT_EQ(QApplication::focusWidget(), v->txtTComp);
    v->txtTComp->setText("fv");
    QTest::keyClick(v->txtTComp, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->txtLComp);
    QTest::keyClick(v->txtLComp, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->txtBComp);
    QTest::keyClick(v->txtBComp, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->txtNComp);
    QTest::keyClick(v->txtNComp, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->cmdBuscar2);
}

TEST_F(BuscarPendientes, EscDespuesDeBuscarElTipoNoDevuelveNada) {
    Abrir("1301", OperacionPendiente::Cualquiera, true);
    v->txtTComp->setFocus();
    // Queued before F1 because the key press does not return until the modal search closes; the
    // timer fires inside that search's own event loop.
    QTimer::singleShot(0, [] {
        auto* b = qobject_cast<frmBuscar*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        // NC is the fifth code in order.
        for (int i = 0; i < b->CantidadFilas(); ++i)
            if (b->Filas().Valor(i, 0).toString() == "NC") b->grdGrilla->setCurrentCell(i, 0);
        b->Elegir();
    });
    QTest::keyClick(v->txtTComp, Qt::Key_F1);
    EXPECT_EQ(v->txtTComp->text(), "NC");
    // The closed search had taken the activation, so the picker must be active again before Esc is
    // sent.
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    QTest::keyClick(v->txtTComp, Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
    // The type picked in the inner search must not come back as the chosen voucher.
    EXPECT_EQ(v->Eleccion().asiento, "");
    EXPECT_FALSE(v->Eleccion().transportado);
}

TEST_F(BuscarPendientes, LaFuncionHaceLaVueltaCompleta) {
    // The call below blocks in a modal window, so the choice is queued first. The last row without
    // settled vouchers is carried voucher 5 of year 1.
    QTimer::singleShot(0, [] {
        auto* b = qobject_cast<frmBuscarCompPendientes*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        b->grdGrilla->setCurrentCell(b->CantidadFilas() - 1, 1);
        b->Elegir();
    });
    const EleccionPendiente e =
        BuscarComprobantePendiente(nullptr, "1301", OperacionPendiente::Cualquiera, false);
    EXPECT_EQ(e.asiento, "5");
    EXPECT_TRUE(e.transportado);
    EXPECT_EQ(e.ejercicio, "1");
    // The result travels in the returned value; the shared exchange globals must end up empty, so
    // that no later window reads a leftover.
    EXPECT_EQ(gParamIntercambio, "");
    EXPECT_EQ(gParamIntercambioExtra[1], "");
}
