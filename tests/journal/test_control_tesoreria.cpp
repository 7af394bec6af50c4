// The control reports of the treasury vouchers: vouchers and their entries, automatic entries
// and their vouchers, the registered movements, and their windows.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "fin_ejercicio.h"
#include "prueba_controles.h"
#include "ventanas_control.h"

class ControlTesoreriaPrueba : public ControlesPrueba {
  protected:
    void SetUp() override {
        ControlesPrueba::SetUp();
        tipos = LeerTiposTesoreria(*db);
        // A collection whose entry carries the withholding certificate 4567 in NComp.
        Asiento(100, "CO", "1301", "2025-05-02", "Cobro", 4567, "", 0);
        Recibo(0, 10, 100, "1301", P(1000));
        // A payment whose entry was deleted; a receipt without entry number.
        Recibo(1, 9, 101, "2101", P(300));
        Recibo(2, 12, QVariant(), "1102", P(50));
        // A cash payment of three lines, a cash collection without lines, and one whose first
        // line's entry 120 is gone and whose second has no entry number.
        Contado(1, 5);
        for (long long a : {200, 201, 202}) {
            Asiento(a, "PC", "4201", "2025-05-02", "000005-Gastos");
            LineaContado(1, 5, a, "4201", P(a - 190));
        }
        Contado(0, 6);
        Contado(0, 7, "2025-06-01");
        LineaContado(0, 7, 120, "4101", P(70));
        LineaContado(0, 7, QVariant(), "4101", P(30));
    }
    SeleccionTesoreria Todo(int tipo = 0) {
        SeleccionTesoreria s;
        s.tipo = tipo;
        return s;
    }
    TiposTesoreria tipos;
};

TEST_F(ControlTesoreriaPrueba, ComprobantesConSuAsiento) {
    ASSERT_EQ(
        GenerarControlComprobantes(*db, Todo(), tipos, false, OrdenControl::Comprobante, Siempre()),
        ResultadoControl::Listo);
    EXPECT_EQ(Informe("TOper, Fecha, TComp, NComp, CuentaDisp, CuentaDest, Monto, Asiento"),
              (QStringList{
                  "C|2025-05-02|CO|10|1101|1301|10000000|100",
                  "P|2025-05-02|PA|9|1101|2101|3000000|" + kErrPerdioAsiento,
                  "P|2025-05-02|PC|5|1101|4201|100000|200",
                  "P|2025-05-02|PC|5|1101|4201|110000|201",
                  "P|2025-05-02|PC|5|1101|4201|120000|202",
                  "C|2025-05-02|RC|6|||0|" + kErrSinImputaciones,
                  "C|2025-06-01|RC|7|1101|4101|700000|120" + kAsientoInexistente,
                  "C|2025-06-01|RC|7|1101|4101|300000|" + kErrAsientoContableNulo,
                  "T|2025-05-02|TR|12|1101|1102|500000|" + kErrAsientoNulo,
              }));

    // Problems only keeps the findings, "120 - Asiento Inexistente" among them; by entry the
    // findings come first.
    ASSERT_EQ(
        GenerarControlComprobantes(*db, Todo(), tipos, true, OrdenControl::Asiento, Siempre()),
        ResultadoControl::Listo);
    EXPECT_EQ(
        Informe("NComp, Asiento"),
        (QStringList{"9|" + kErrPerdioAsiento, "12|" + kErrAsientoNulo, "6|" + kErrSinImputaciones,
                     "7|" + kErrAsientoContableNulo, "7|120" + kAsientoInexistente}));

    // "Cobros" only; an account range leaves out the lines outside it.
    ASSERT_EQ(
        GenerarControlComprobantes(*db, Todo(1), tipos, false, OrdenControl::Fecha, Siempre()),
        ResultadoControl::Listo);
    EXPECT_EQ(Informe("TComp, NComp"), (QStringList{"CO|10", "RC|6", "RC|7", "RC|7"}));

    // The entry changed type: the receipt lost it.
    db->Ejecutar("UPDATE AsiCabeza SET TComp = 'AS' WHERE Asiento = 100");
    SeleccionTesoreria s = Todo(1);
    s.desde = QDate(2025, 5, 1);
    s.hasta = QDate(2025, 5, 31);
    ASSERT_EQ(GenerarControlComprobantes(*db, s, tipos, false, OrdenControl::Fecha, Siempre()),
              ResultadoControl::Listo);
    EXPECT_EQ(Informe("NComp, Asiento"),
              (QStringList{"10|" + kErrPerdioAsiento, "6|" + kErrSinImputaciones}));

    s.desde = QDate(2026, 1, 1);
    s.hasta = QDate();
    EXPECT_EQ(GenerarControlComprobantes(*db, s, tipos, false, OrdenControl::Fecha, Siempre()),
              ResultadoControl::SinFilas);
}

TEST_F(ControlTesoreriaPrueba, AsientosAutomaticosConSuComprobante) {
    Asiento(300, "RC", "4101", "2025-05-03", "000154-Venta de contado");
    Contado(0, 154, "2025-05-03");
    Asiento(301, "PA", "2101", "2025-05-04", "Pago", 88, "", 0);
    Recibo(1, 88, 301, "2101", P(10), "2025-12-30");  // outside the period: still found
    Asiento(302, "AS", "1301");
    Asiento(303, "rc", QVariant(), "2025-05-05", QVariant());
    SeleccionTesoreria s = Todo();
    s.desde = QDate(2025, 5, 1);
    s.hasta = QDate(2025, 5, 31);
    ASSERT_EQ(
        GenerarControlAsientosAutomaticos(*db, s, tipos, false, OrdenControl::Asiento, Siempre()),
        ResultadoControl::Listo);
    EXPECT_EQ(Informe("Asiento, TOper, Fecha, TComp, NComp, CuentaDest, Obs"),
              (QStringList{
                  "100|C|2025-05-02|CO|10|1301|OK",
                  "200|P|2025-05-02|PC|5|4201|OK",
                  "201|P|2025-05-02|PC|5|4201|OK",
                  "202|P|2025-05-02|PC|5|4201|OK",
                  "300|C|2025-05-03|RC|154|4101|OK",
                  "301|P|2025-05-04|PA|88|2101|OK",
                  "303|C|2025-05-05|rc|-1||" + kErrPerdioComprobante,
              }));

    db->Ejecutar("DELETE FROM FonContado WHERE TOper = 0 AND NumRec = 154");
    ASSERT_EQ(GenerarControlAsientosAutomaticos(*db, s, tipos, true, OrdenControl::Comprobante,
                                                Siempre()),
              ResultadoControl::Listo);
    EXPECT_EQ(Informe("Asiento, Obs"),
              (QStringList{"303|" + kErrPerdioComprobante, "300|" + kErrPerdioComprobante}));

    // "Pagos" keeps the payments, cash and current-account alike.
    s.tipo = 2;
    ASSERT_EQ(
        GenerarControlAsientosAutomaticos(*db, s, tipos, false, OrdenControl::Asiento, Siempre()),
        ResultadoControl::Listo);
    EXPECT_EQ(Informe("Asiento"), (QStringList{"200", "201", "202", "301"}));

    // Without automatic voucher types nothing is listed.
    ASSERT_EQ(GenerarControlAsientosAutomaticos(*db, Todo(), TiposTesoreria{}, false,
                                                OrdenControl::Asiento, Siempre()),
              ResultadoControl::Listo);
    EXPECT_TRUE(Informe("Asiento").isEmpty());
}

// Which voucher an automatic entry finds, as the database compares types, accounts and numbers:
// the type by its key (blanks around it and case aside), the receipt's account equal to the
// entry's without regard to case (blanks around the entry's account aside, not the receipt's),
// the first receipt stored of the entry's operation, the cash voucher by the number that opens
// the entry's description.
TEST_F(ControlTesoreriaPrueba, AsientosAutomaticosHallanSuComprobanteComoLaBase) {
    const QString fecha = "2025-07-01";
    Asiento(400, " pa ", "2101", fecha, "Pago");
    Recibo(1, 40, 400, "2101", P(1));
    Asiento(401, "PA", " 2102 ", fecha, "Pago");
    Recibo(1, 41, 401, "2102", P(1));
    Asiento(402, "PA", "21a", fecha, "Pago");
    Recibo(1, 42, 402, "21A", P(1));
    Asiento(403, "PA", "2103", fecha, "Pago");
    Recibo(1, 43, 403, "2103 ", P(1));
    Asiento(404, "PA", "2104", fecha, "Pago");
    Recibo(0, 50, 404, "2104", P(1));
    Recibo(1, 52, 404, "2104", P(1));
    Recibo(1, 51, 404, "2104", P(1));
    Asiento(405, "CO", "2105", fecha, "Cobro");
    Recibo(1, 53, 405, "2105", P(1));
    Contado(1, 9, fecha);
    Asiento(406, "PC", "4201", fecha, "000009 Gastos");
    Asiento(407, "pc ", "4201", fecha, "000010 Gastos");
    Asiento(408, "RC", "4101", fecha, "000009 Venta");
    SeleccionTesoreria s = Todo();
    s.desde = QDate(2025, 7, 1);
    ASSERT_EQ(
        GenerarControlAsientosAutomaticos(*db, s, tipos, false, OrdenControl::Asiento, Siempre()),
        ResultadoControl::Listo);
    EXPECT_EQ(Informe("Asiento, TOper, TComp, NComp, CuentaDest, Obs"),
              (QStringList{
                  "400|P| pa |40|2101|OK",
                  "401|P|PA|41| 2102 |OK",
                  "402|P|PA|42|21a|OK",
                  "403|P|PA|403|2103|" + kErrPerdioComprobante,
                  "404|P|PA|52|2104|OK",
                  "405|C|CO|405|2105|" + kErrPerdioComprobante,
                  "406|P|PC|9|4201|OK",
                  "407|P|pc |10|4201|" + kErrPerdioComprobante,
                  "408|C|RC|9|4101|" + kErrPerdioComprobante,
              }));
    // A period with entries but none automatic lists nothing; one without entries has no rows.
    Asiento(500, "AS", "1101", "2025-08-01");
    s.desde = s.hasta = QDate(2025, 8, 1);
    EXPECT_EQ(
        GenerarControlAsientosAutomaticos(*db, s, tipos, false, OrdenControl::Asiento, Siempre()),
        ResultadoControl::Listo);
    EXPECT_TRUE(Informe("Asiento").isEmpty());
    s.desde = s.hasta = QDate(2025, 8, 2);
    EXPECT_EQ(
        GenerarControlAsientosAutomaticos(*db, s, tipos, false, OrdenControl::Asiento, Siempre()),
        ResultadoControl::SinFilas);
}

TEST_F(ControlTesoreriaPrueba, MovimientosRegistrados) {
    Recibo(0, 11, 100, "1301", P(20), "2025-05-02", 1);
    Recibo(0, 13, 100, "1301", P(20), "2025-05-02", QVariant());
    Contado(1, 8, "2025-05-01");
    LineaContado(1, 8, 210, "4201", P(100));
    LineaContado(1, 8, 211, "4301", P(50), "1102");
    ASSERT_EQ(GenerarMovimientosRegistrados(*db, Todo(), tipos, Siempre()),
              ResultadoControl::Listo);
    EXPECT_EQ(Informe("Fecha, TOper, TComp, NComp, CuentaDisp, CuentaDest, Moneda, Monto"),
              (QStringList{
                  "2025-05-01|P|PC|8|1101|4201||1000000",
                  "2025-05-02|C|CO|10|1101|1301|P|10000000",
                  "2025-05-02|C|CO|11|1101|1301|S|200000",
                  "2025-05-02|C|CO|13|1101|1301|P|200000",
                  "2025-05-02|P|PA|9|1101|2101|P|3000000",
                  "2025-05-02|P|PC|5|1101|4201||100000",
                  "2025-05-02|T|TR|12|1101|1102|P|500000",
                  "2025-06-01|C|RC|7|1101|4101||700000",
              }));
    // The same vouchers with the account fields on the first and the last disposal account.
    SeleccionTesoreria s = Todo();
    s.cuentaD = "1101";
    s.cuentaH = "1101";
    const QStringList todos = Informe("NComp");
    ASSERT_EQ(GenerarMovimientosRegistrados(*db, s, tipos, Siempre()), ResultadoControl::Listo);
    EXPECT_EQ(Informe("NComp"), todos);
}

TEST_F(ControlTesoreriaPrueba, VentanasDeTesoreria) {
    gFechaInicioEjercicio = QDate(2025, 1, 1);
    gFechaFinEjercicio = QDate(2025, 12, 31);
    auto v = std::make_unique<frmInfControlComp>();
    Mostrar(v.get());
    EXPECT_EQ(v->windowTitle(), "Control de Comprobantes - Acme SA  [2025]");
    EXPECT_TRUE(v->optOrden[1]->isChecked());
    EXPECT_EQ(v->cboTipo->currentText(), "Todas");
    EXPECT_EQ(v->cboTipo->count(), 4);
    // The date fields start empty and take the year's dates when the focus leaves one.
    EXPECT_TRUE(EsFechaVacia(v->medFechaD->text()));
    EXPECT_EQ(QApplication::focusWidget(), v->medFechaD);
    QTest::keyClick(v->medFechaD, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->medFechaH);
    EXPECT_EQ(v->medFechaD->text(), "01/01/2025");
    EXPECT_EQ(v->medFechaH->text(), "31/12/2025");
    QTest::keyClick(v->medFechaH, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->medCuentaD);
    QTest::keyClicks(v->medCuentaD, "9999");
    QTest::keyClick(v->medCuentaD, Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{kTextoCuentaInexistenteInforme});
    QTest::keyClicks(v->medCuentaD, "1101");
    QTest::keyClick(v->medCuentaD, Qt::Key_Return);
    EXPECT_EQ(v->lblCuentaD->text(), "Caja");
    QTest::keyClick(v->medCuentaH, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->cboTipo);
    QTest::keyClick(v->cboTipo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->cmdBotones[0]);

    mensajes->mostrados.clear();
    EXPECT_TRUE(v->Aceptar());
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Informe("NComp").size(), 9);
    const QString texto = TextoDeLaVista().join('\n');
    EXPECT_TRUE(texto.contains("CONTROL DE COMPROBANTES")) << texto.toStdString();
    EXPECT_TRUE(
        texto.contains(QRegularExpression("C +02/05/2025 +CO +000010 +1101 +1301 +1\\.000,00 "
                                          "+100")))
        << texto.toStdString();
    QTest::keyClick(v->cboTipo, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), v->medFechaD);
    QTest::keyClick(v->medFechaD, Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
    ReiniciarControlInforme();

    // The automatic entries window starts with the year's dates; the registered movements
    // window has neither orders nor check box.
    auto a = std::make_unique<frmInfControlAsientos>();
    Mostrar(a.get());
    EXPECT_EQ(a->medFechaD->text(), "01/01/2025");
    EXPECT_EQ(a->medFechaH->text(), "31/12/2025");
    EXPECT_EQ(a->chkDesbal->objectName(), "chkMal");
    EXPECT_TRUE(a->Aceptar());
    EXPECT_EQ(ControlInforme().VistasAbiertas()[0]->windowTitle(), kTituloControlAsiAutom);
    a->close();
    ReiniciarControlInforme();

    auto m = std::make_unique<frmInfMovRegis>();
    Mostrar(m.get());
    EXPECT_EQ(m->windowTitle(), "Movimientos Registrados - Acme SA  [2025]");
    EXPECT_EQ(m->optOrden[0], nullptr);
    EXPECT_EQ(m->chkDesbal, nullptr);
    EXPECT_EQ(m->cmdCancelPrn->text(), "CANCELAR");
    m->cboTipo->setCurrentIndex(3);
    EXPECT_TRUE(m->Aceptar());
    EXPECT_EQ(Informe("TOper, NComp"), QStringList{"T|12"});
    const QString mov = TextoDeLaVista().join('\n');
    EXPECT_TRUE(mov.contains("MOVIMIENTOS REGISTRADOS")) << mov.toStdString();
}
