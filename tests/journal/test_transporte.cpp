// The carry of pending vouchers into the open year (frmTraerSaldos, frmTranspListPend) and the
// marked-row list it uses for "Individuales".
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include "frmTraerSaldos.h"
#include "frmTranspListPend.h"
#include "grilla_marcas.h"
#include "plancuentas.h"
#include "prueba_fin_ejercicio.h"
#include "transporte.h"

// Checks how the pending vouchers of the previous year reach SaldosPend in the open year, and what
// the user is asked and shown on the way. SetUp fills `anterior` with vouchers and applications
// that leave different balances. Tests of the carry open the window with Ventana(), choose
// accounts by range or by marks, queue answers in `mensajes` and call Aceptar(). The confirmation
// is replaced there, so the listing lands in `listados` and the reply comes from `confirmar`; the
// real dialog has its own test. Amounts are integers in ten-thousandths: 100 is stored as 1000000.
class TransportePrueba : public FinEjercicioPrueba {
  protected:
    void SetUp() override {
        // The base set-up goes first because the helpers below write through `anterior` and `db`.
        FinEjercicioPrueba::SetUp();
        // Vouchers of 2024 (their Pagado left at 0: the recomposition before the carry sets it
        // from the applications).
        Comprobante(100, "2024-03-01", "1301", "FV", P(100), "Factura 100");
        // Receipt 101 is applied in full, so it has nothing pending itself and must not appear
        // beside invoice 100.
        Comprobante(101, "2024-03-10", "1301", "RE", P(40), "Recibo 101");
        Aplicar(*anterior, "1301", 101, 100, P(40));  // 100 keeps 60 pending
        Comprobante(102, "2024-03-02", "1301", "FV", P(100), "Factura 102");
        // 100 less 100,004 is -0,004, which is 0,00 at two decimals, so neither 102 nor 103 may be
        // carried. Compare 104 below, where a whole cent remains and the voucher does go.
        Comprobante(103, "2024-03-11", "1301", "RE", 1000040, "Recibo 103");
        Aplicar(*anterior, "1301", 103, 102, 1000040);  // 100,004: settled at two decimals
        Comprobante(104, "2024-02-01", "1302", "FV", P(50), "Factura 104");
        Comprobante(105, "2024-03-12", "1302", "RE", P(49.99), "Recibo 105");
        Aplicar(*anterior, "1302", 105, 104, P(49.99));  // 0,01 pending
        // Nothing is applied to 106 or 107 and their account is in the tested range, yet neither
        // is expected in the listing: one has type RC and the other a null type.
        Comprobante(106, "2024-04-01", "1301", "RC", P(70), "Cobro contado");
        Comprobante(107, "2024-04-02", "1301", QVariant(), P(80), "Sin tipo");
        Comprobante(108, "2024-05-01", "2101", "FC", P(200), "Compra 108");
        // Account 1101 lies below the range 1301 to 2101, so these 30 stay out although they are
        // unpaid.
        Comprobante(109, "2024-05-02", "1101", "FV", P(30), "Cuenta de caja");
        // Carried into 2024 from year 7: 100 with 30 applied before 2024 and 20 during it.
        Transportado(*anterior, 7, 500, "2023-11-05", "1301", P(100), P(30));
        Comprobante(110, "2024-06-01", "1301", "RE", P(20), "Recibo 110");
        AplicarTransportado(*anterior, "1301", 110, 500, 7, P(20));
        // 60 less the 60 already applied leaves 0, so 501 is in none of the expected results.
        Transportado(*anterior, 7, 501, "2023-11-06", "1301", P(60), P(60));  // settled
        // The open year: a carried voucher of an account outside the selection.
        Transportado(*db, 1, 900, "2024-01-01", "4101", P(5), 0);
    }

    // The account and the type are QVariant so that a test can store a null, as voucher 107 does.
    void Comprobante(long long asiento, const QVariant& fecha, const QVariant& cuenta,
                     const QVariant& tipo, long long monto, const QString& detalle) {
        Cabecera(*anterior, asiento, fecha, cuenta, tipo, monto, 0, detalle);
    }
    // Writes only the application, not the Pagado of either voucher. A test that expects a voucher
    // to be settled relies on Aceptar() recomputing it.
    static void Aplicar(BaseDatos& b, const QString& cuenta, long long aplicante,
                        long long aplicado, long long monto) {
        b.Ejecutar(
            "INSERT INTO APLIC_ACTUAL (CUENTA, APLICANTE, APLICADO, MONTO) VALUES (?, ?, ?, ?)",
            {cuenta, aplicante, aplicado, monto});
    }
    // A carried voucher is identified by its year and its number together, so the application
    // needs both: 500 of year 7, or 100 of year 1.
    static void AplicarTransportado(BaseDatos& b, const QString& cuenta, long long aplicante,
                                    long long aplicado, long long ejercicio, long long monto) {
        b.Ejecutar(
            "INSERT INTO APLIC_ACTUALPEND (CUENTA, APLICANTE, APLICADO, EJERCICIO, MONTO) VALUES "
            "(?, ?, ?, ?, ?)",
            {cuenta, aplicante, aplicado, ejercicio, monto});
    }
    // `original` is what had been applied before this year began and goes to PagadoOriginal, while
    // Pagado starts at 0. The null Origen tells these rows from those written by the carry, which
    // have 1.
    static void Transportado(BaseDatos& b, long long ejercicio, long long asiento,
                             const QVariant& fecha, const QString& cuenta, long long monto,
                             long long original) {
        b.Ejecutar(
            "INSERT INTO SaldosPend (Asiento, Ejercicio, Fecha, Cuenta, Detalle, TComp, LComp, "
            "BComp, NComp, Monto, PagadoOriginal, Pagado, Origen) VALUES (?, ?, ?, ?, ?, 'FV', "
            "'A', 2, ?, ?, ?, 0, NULL)",
            {asiento, ejercicio, fecha, cuenta, QStringLiteral("Transportado %1").arg(asiento),
             asiento, monto, original});
    }

    // Reads the whole table, so a row left behind or added by mistake also breaks the comparison.
    // Filas gives one text for each row, with the columns joined by "|" and a null shown as
    // <null>.
    QStringList Saldos() {
        return Filas(*db,
                     "SELECT Ejercicio, Asiento, Cuenta, Monto, PagadoOriginal, Pagado, Origen "
                     "FROM SaldosPend ORDER BY Ejercicio, Asiento");
    }

    // The callback keeps `this`, so the window must be destroyed before the fixture, as the local
    // unique_ptr of each test ensures. `confirmar` is read when the callback runs, so a test can
    // change it after opening the window.
    std::unique_ptr<frmTraerSaldos> Ventana() {
        auto v = std::make_unique<frmTraerSaldos>();
        v->confirmarPendientes = [this](const QStringList& lineas) {
            listados << lineas;
            return confirmar;
        };
        Mostrar(v.get());
        return v;
    }
    // The range mode with both accounts typed.
    static void Rango(frmTraerSaldos& v, const QString& desde, const QString& hasta) {
        // The texts are set directly, without the Return key, so this skips the step by step
        // checking of the fields that CuentasDelRango covers.
        v.Option1[0]->setChecked(true);
        v.txtCuentaD->setText(desde);
        v.txtCuentaH->setText(hasta);
    }

    // Grows by one list for each confirmation within a test, so its size counts the confirmations
    // since the test began.
    QList<QStringList> listados;
    bool confirmar = true;

    // What was applied up to the end of 2024 becomes PagadoOriginal and Pagado starts again at 0.
    // For 500 that is 30 + 20 = 50, stored as 500000, and it keeps year 7 instead of taking year
    // 1. Row 900 is outside the selection and must stay as SetUp wrote it.
    const QStringList despuesDelPrimero{
        "1|100|1301|1000000|400000|0|1", "1|104|1302|500000|499900|0|1", "1|108|2101|2000000|0|0|1",
        "1|900|4101|50000|0|0|<null>", "7|500|1301|1000000|500000|0|1"};
};

TEST_F(TransportePrueba, LlevaLosPendientesConLoAplicadoAntesYListaExactamenteEso) {
    auto v = Ventana();
    EXPECT_EQ(v->windowTitle(), kTituloTraerSaldos);
    EXPECT_EQ(v->lblLabels[0]->text(), "Acme SA");
    EXPECT_EQ(v->lblLabels[1]->text(), "2024");
    Rango(*v, "1301", "2101");
    mensajes->Responder(Respuesta::Si);
    EXPECT_TRUE(v->Aceptar());
    // Exactly two messages are expected, the question and the final notice. The listing does not
    // show here because the replaced callback takes it.
    EXPECT_EQ(Mostrados(),
              (QStringList{"Transporte de Saldos Pendientes del ejercicio\n2024\nDesde Cuenta: "
                           "1301\nHasta Cuenta: 2101\n¿Confirma el transporte?",
                           kMsgTransporteFinalizado}));
    EXPECT_EQ(Saldos(), despuesDelPrimero);
    // The rest of the voucher is copied too. For 500 the date stays in 2023, so the carry does not
    // restart its age.
    EXPECT_EQ(Filas(*db,
                    "SELECT Fecha, Detalle, TComp, LComp, BComp, NComp FROM SaldosPend "
                    "WHERE Asiento IN (100, 500) ORDER BY Asiento"),
              (QStringList{"2024-03-01|Factura 100|FV|A|1|100",
                           "2023-11-05|Transportado 500|FV|A|2|500"}));
    // The listing before the carry: exactly what was carried, vouchers by date first.
    ASSERT_EQ(listados.size(), 1);
    // The last two columns are the amount and what is still pending: 50,00 less 49,99 gives 0,01,
    // and 100,00 less 30,00 and 20,00 gives 50,00. Voucher 500 has the oldest date but comes last,
    // because it had already been carried into 2024.
    const QStringList esperado{
        "01/02/24 0000104  Factura 104                               50,00             0,01",
        "01/03/24 0000100  Factura 100                              100,00            60,00",
        "01/05/24 0000108  Compra 108                               200,00           200,00",
        "05/11/23 0000500  Transportado 500                         100,00            50,00"};
    EXPECT_EQ(listados[0], esperado);
    EXPECT_EQ(v->focusWidget(), v->cmdBotones[1]);
    EXPECT_EQ(v->Estado->text(), "");
    // The previous year was recomposed: 100 has 40 applied, the receipts are settled.
    EXPECT_EQ(anterior->Valor("SELECT Pagado FROM AsiCabeza WHERE Asiento = 100").toLongLong(),
              P(40));
}

TEST_F(TransportePrueba, OtraVezNoDuplicaYConservaLoAplicadoEnElEjercicio) {
    auto v = Ventana();
    Rango(*v, "1301", "2101");
    mensajes->Responder(Respuesta::Si);
    ASSERT_TRUE(v->Aceptar());
    // The open year applies 10 to carried voucher 100: its Pagado follows the applications.
    Cabecera(*db, 30, "2025-02-01", "1301", "RE", P(10), 0);
    AplicarTransportado(*db, "1301", 30, 100, 1, P(10));
    mensajes->Responder(Respuesta::Si);
    ASSERT_TRUE(v->Aceptar());
    QStringList esperado = despuesDelPrimero;
    // Only Pagado changes, to 10. The 40 applied in 2024 stay in PagadoOriginal, so the two years
    // are not mixed.
    esperado[0] = "1|100|1301|1000000|400000|100000|1";
    EXPECT_EQ(Saldos(), esperado);
    // The carry recomputes the vouchers of the open year as well as the rows of SaldosPend.
    EXPECT_EQ(db->Valor("SELECT Pagado FROM AsiCabeza WHERE Asiento = 30").toLongLong(), P(10));

    // Settled since in 2024, or deleted there: the rows go; the others stay as they were.
    Comprobante(111, "2024-07-01", "1301", "RE", P(60), "Recibo 111");
    // With the earlier 40 this makes 100, so voucher 100 is settled in 2024. Its row goes even
    // though receipt 30 of the open year is applied to it.
    Aplicar(*anterior, "1301", 111, 100, P(60));
    anterior->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento = 108");
    mensajes->Responder(Respuesta::Si);
    ASSERT_TRUE(v->Aceptar());
    EXPECT_EQ(Saldos(), (QStringList{"1|104|1302|500000|499900|0|1", "1|900|4101|50000|0|0|<null>",
                                     "7|500|1301|1000000|500000|0|1"}));
}

TEST_F(TransportePrueba, SinNadaPendienteSoloQuitaLoSaldadoDesde) {
    auto v = Ventana();
    // A range with the same account at both ends selects that account alone.
    Rango(*v, "2101", "2101");
    mensajes->Responder(Respuesta::Si);
    ASSERT_TRUE(v->Aceptar());
    EXPECT_EQ(Filas(*db, "SELECT Asiento FROM SaldosPend WHERE Cuenta = '2101'"),
              QStringList{"108"});
    // 108 is paid in 2024 after the carry: nothing is pending, the row goes without a list.
    Comprobante(112, "2024-08-01", "2101", "RE", P(200), "Pago 112");
    Aplicar(*anterior, "2101", 112, 108, P(200));
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    // Removing a settled row counts as a finished carry, so the result is true even with nothing
    // to list.
    EXPECT_TRUE(v->Aceptar());
    EXPECT_EQ(Mostrados().last(), kMsgTransporteFinalizado);
    // Still the one listing from the first carry: a run that only removes rows asks for no
    // confirmation.
    EXPECT_EQ(listados.size(), 1);
    EXPECT_EQ(Filas(*db, "SELECT Asiento FROM SaldosPend WHERE Cuenta = '2101'"), QStringList{});
    // Now there is nothing to carry nor to remove.
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    // This time neither kind of work is left, so the result is false and the notice is only
    // informative.
    EXPECT_FALSE(v->Aceptar());
    EXPECT_EQ(Mostrados().last(), kMsgNoHaySaldosPendientes);
    EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Informacion);
}

TEST_F(TransportePrueba, CancelarEnCualquierEsperaNoCambiaElEjercicio) {
    struct Caso {
        const char* nombre;
        bool anteriorOcupado;  // else the open year
    };
    // The carry can wait at two points: when it recomputes the previous year and when it writes
    // the open one. The order of the cases matters to the last check, because `listados` is not
    // emptied between them.
    for (const Caso c :
         {Caso{"recomposición del ejercicio anterior", true}, Caso{"transporte", false}}) {
        SCOPED_TRACE(c.nombre);
        auto v = Ventana();
        Rango(*v, "1301", "2101");
        // A dump of the whole open year, so that a change in some other table is noticed as well
        // as one in SaldosPend.
        const QString antes = Volcado(*db);
        mensajes->mostrados.clear();
        mensajes->Responder(Respuesta::Si);
        // The file is held busy while Aceptar() runs, and the offer to retry is answered with
        // Cancelar.
        ConArchivoOcupado(c.anteriorOcupado ? rutaAnterior : rutaActual, Respuesta::Cancelar,
                          [&] { EXPECT_FALSE(v->Aceptar()); });
        // In order: the question, the offer to retry and the notice of cancellation.
        ASSERT_EQ(mensajes->mostrados.size(), 3u);
        EXPECT_EQ(mensajes->mostrados[1].botones, Botones::ReintentarCancelar);
        EXPECT_EQ(mensajes->mostrados[2].texto, kMsgTransporteCancelado);
        EXPECT_EQ(mensajes->mostrados[2].icono, Icono::Exclamacion);
        EXPECT_EQ(Volcado(*db), antes);
        // The listing comes after the previous year is recomputed and before the open year is
        // written. Cancelling the first wait therefore shows none, and cancelling the second
        // happens with one already accepted.
        EXPECT_EQ(listados.size(), c.anteriorOcupado ? 0 : 1);
    }
}

TEST_F(TransportePrueba, ControlesAntesDePreguntar) {
    auto v = Ventana();
    // Range mode with an account missing.
    v->txtCuentaD->setText("1301");
    // The range is the mode in force when the window opens, so no option is chosen here. The
    // single message shows that the check runs before the question, and the focus goes to the
    // first account although the second is the empty one.
    EXPECT_FALSE(v->Aceptar());
    EXPECT_EQ(Mostrados(), QStringList{kMsgFaltaNumeroCuenta});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
    EXPECT_EQ(QApplication::focusWidget(), v->txtCuentaD);
    // Individual mode without marks.
    mensajes->mostrados.clear();
    // Changing the option swaps the frames, and from then on the marks count and the typed account
    // does not.
    v->Option1[1]->setChecked(true);
    EXPECT_FALSE(v->Frame1_3->isVisible());
    EXPECT_TRUE(v->Frame1_2->isVisible());
    EXPECT_FALSE(v->Aceptar());
    EXPECT_EQ(Mostrados(), QStringList{kMsgDebeSeleccionarCuenta});
    EXPECT_EQ(QApplication::focusWidget(), v->grdCuentas->grdGrilla);
    // "Salir" in the list leaves SaldosPend as it was.
    const QString antes = Volcado(*db);
    Rango(*v, "1301", "2101");
    confirmar = false;
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    EXPECT_FALSE(v->Aceptar());
    // Only the question appears. Leaving the list gives neither the final notice nor the one for a
    // cancelled carry.
    EXPECT_EQ(Mostrados().size(), 1);
    EXPECT_EQ(Volcado(*db), antes);
    // The first year of a company has nothing to carry from.
    gNumeroEjercicio = 1;
    // A new window is needed because the company and year labels are filled when it opens.
    auto primero = Ventana();
    EXPECT_EQ(primero->lblLabels[0]->text(), kInexistente);
    EXPECT_EQ(primero->lblLabels[1]->text(), kInexistente);
    // The range is complete, so the message that follows can only be about the missing year.
    Rango(*primero, "1301", "2101");
    mensajes->mostrados.clear();
    EXPECT_FALSE(primero->Aceptar());
    EXPECT_EQ(Mostrados(), QStringList{kMsgSinEjercicioAnterior});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
}

TEST_F(TransportePrueba, CuentasDelRango) {
    auto v = Ventana();
    v->txtCuentaD->setFocus();
    EXPECT_EQ(v->Estado->text(), kPistaDesdeCuentaTransporte);
    QTest::keyClicks(v->txtCuentaD, "1301");
    // Return looks the account up, shows its name and moves to the next field.
    QTest::keyClick(v->txtCuentaD, Qt::Key_Return);
    EXPECT_EQ(v->lblCuentaD->text(), "Cliente Uno");
    EXPECT_EQ(QApplication::focusWidget(), v->txtCuentaH);
    QTest::keyClicks(v->txtCuentaH, "8888");
    QTest::keyClick(v->txtCuentaH, Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{kMsgCuentaInexistente});
    // An unknown account is erased and the focus stays, so the user can type another at once.
    EXPECT_EQ(v->txtCuentaH->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), v->txtCuentaH);
    QTest::keyClicks(v->txtCuentaH, "2101");
    QTest::keyClick(v->txtCuentaH, Qt::Key_Return);
    EXPECT_EQ(v->lblCuentaH->text(), "Proveedor Uno");
    // After the second account is accepted the focus goes to the first button, the end of the path
    // by keyboard.
    EXPECT_EQ(QApplication::focusWidget(), v->cmdBotones[0]);
    // Esc closes the window.
    QTest::keyClick(v->cmdBotones[0], Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
}

TEST_F(TransportePrueba, IndividualesConLaListaDeMarcas) {
    auto v = Ventana();
    QTest::mouseClick(v->Option1[1], Qt::LeftButton);
    GrillaMarcas* g = v->grdCuentas;
    // The customers and suppliers of the open year's chart, in account order.
    ASSERT_EQ(g->CantidadFilas(), 4);
    EXPECT_EQ(g->Valor(0, "Numero"), "1301");
    EXPECT_EQ(g->Valor(3, "Nombre"), "Proveedor Uno");
    EXPECT_EQ(g->lblContador->text(), "0 cuentas seleccionadas");
    g->grdGrilla->setFocus();
    EXPECT_EQ(g->grdGrilla->frameShadow(), QFrame::Raised);
    // Space twice on an account leaves it as it was.
    QTest::keyClick(g->grdGrilla, Qt::Key_Space);
    EXPECT_EQ(g->lblContador->text(), "1 cuenta seleccionada");
    QTest::keyClick(g->grdGrilla, Qt::Key_Space);
    EXPECT_EQ(g->lblContador->text(), "0 cuentas seleccionadas");
    // The marks are also kept in temporal.CuenTmp, seen through the open year's connection, so the
    // table is checked as well as the counter.
    EXPECT_EQ(db->Valor("SELECT count(*) FROM temporal.CuenTmp WHERE Marca = 'X'").toInt(), 0);
    // End, then a double click on the second row: 2101 and 1302 marked.
    QTest::keyClick(g->grdGrilla, Qt::Key_End);
    EXPECT_EQ(g->FilaActual(), 3);
    QTest::keyClick(g->grdGrilla, Qt::Key_Space);
    const QRect celda = g->grdGrilla->visualItemRect(g->grdGrilla->item(1, 1));
    // The single click makes the cell the pressed one first, since Qt's item views take a double
    // click only on the cell last pressed.
    QTest::mouseClick(g->grdGrilla->viewport(), Qt::LeftButton, {}, celda.center());
    QTest::mouseDClick(g->grdGrilla->viewport(), Qt::LeftButton, {}, celda.center());
    EXPECT_EQ(g->lblContador->text(), "2 cuentas seleccionadas");
    EXPECT_EQ(g->grdGrilla->item(1, 0)->text(), "X");
    // 2101 was marked first but is second here: the rows keep the order of the chart, not that of
    // marking.
    EXPECT_EQ(Filas(*db, "SELECT Numero FROM temporal.CuenTmp WHERE Marca = 'X' ORDER BY rowid"),
              (QStringList{"1302", "2101"}));
    QTest::keyClick(g->grdGrilla, Qt::Key_Home);
    EXPECT_EQ(g->FilaActual(), 0);
    // Return leaves the grid without marking the current row, so 1301 stays out of the carry.
    QTest::keyClick(g->grdGrilla, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->cmdBotones[0]);

    mensajes->Responder(Respuesta::Si);
    ASSERT_TRUE(v->Aceptar());
    // With individual accounts the question has no lines for a range.
    EXPECT_EQ(Mostrados().first(),
              "Transporte de Saldos Pendientes del ejercicio\n2024\n¿Confirma el transporte?");
    // 1301 was not marked, so vouchers 100 and 500 are missing although they have a balance.
    EXPECT_EQ(Saldos(), (QStringList{"1|104|1302|500000|499900|0|1", "1|108|2101|2000000|0|0|1",
                                     "1|900|4101|50000|0|0|<null>"}));

    // "Anular Selección" clears every mark.
    QTest::mouseClick(g->cmdAnularSel, Qt::LeftButton);
    EXPECT_EQ(g->lblContador->text(), "0 cuentas seleccionadas");
    EXPECT_EQ(g->grdGrilla->item(1, 0)->text(), "");
    EXPECT_EQ(db->Valor("SELECT count(*) FROM temporal.CuenTmp WHERE Marca = 'X'").toInt(), 0);
}

TEST_F(TransportePrueba, LaListaDeConfirmacion) {
    const QStringList lineas{"uno", "dos"};
    // "Aceptar" asks with No preselected: Yes answers "SI".
    QTimer::singleShot(0, [] {
        auto* l = qobject_cast<frmTranspListPend*>(QApplication::activeModalWidget());
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->windowTitle(), kTituloSaldosPendientes);
        EXPECT_EQ(l->List1->count(), 2);
        EXPECT_EQ(l->List1->currentRow(), 0);
        EXPECT_TRUE(l->lblTitulos->text().startsWith("Fecha    Asiento  Detalle"));
        QTest::mouseClick(l->cmdBotones[0], Qt::LeftButton);
    });
    // Queued after the timer is set but still in time, because the timer cannot fire until the
    // dialog is open.
    mensajes->Responder(Respuesta::Si);
    EXPECT_TRUE(ConfirmarSaldosPendientes(lineas));
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto, kMsgConfirmaTransporte);
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::No);
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    // The shared exchange text is left empty, so the next window that reads it does not find this
    // answer.
    EXPECT_EQ(gParamIntercambio, "");
    // "Salir" and Esc answer no.
    for (bool salir : {true, false}) {
        QTimer::singleShot(0, [salir] {
            auto* l = qobject_cast<frmTranspListPend*>(QApplication::activeModalWidget());
            ASSERT_NE(l, nullptr);
            if (salir)
                QTest::mouseClick(l->cmdBotones[1], Qt::LeftButton);
            else
                QTest::keyClick(l->List1, Qt::Key_Escape);
        });
        EXPECT_FALSE(ConfirmarSaldosPendientes(lineas));
    }
}

// A voucher carried before and whose account (and amount) was changed since in the previous
// year: carrying the new account moves the row to it with the new figures, never leaving the
// old account and amount behind a "Transporte finalizado".
TEST_F(TransportePrueba, TrasCambiarLaCuentaElRenglonPasaALaNueva) {
    auto v = Ventana();
    Rango(*v, "1301", "1301");
    mensajes->Responder(Respuesta::Si);
    ASSERT_TRUE(v->Aceptar());
    EXPECT_EQ(
        Filas(*db, "SELECT Cuenta, Monto, PagadoOriginal FROM SaldosPend WHERE Asiento = 100"),
        QStringList{"1301|1000000|400000"});
    anterior->Ejecutar("UPDATE AsiCabeza SET Cuenta = '1302', Monto = ? WHERE Asiento = 100",
                       {P(150)});
    // The application moves with the voucher, so the 40 already applied still count under 1302.
    anterior->Ejecutar("UPDATE APLIC_ACTUAL SET CUENTA = '1302' WHERE APLICADO = 100");
    mensajes->mostrados.clear();
    // The range leaves out the old account, so the row has to be found by its year and number and
    // not by account.
    Rango(*v, "1302", "1302");
    mensajes->Responder(Respuesta::Si);
    ASSERT_TRUE(v->Aceptar());
    EXPECT_EQ(Mostrados().last(), kMsgTransporteFinalizado);
    // The query has no filter by account, so a copy left under 1301 would appear as a second row.
    EXPECT_EQ(Filas(*db,
                    "SELECT Ejercicio, Cuenta, Monto, PagadoOriginal FROM SaldosPend WHERE "
                    "Asiento = 100"),
              QStringList{"1|1302|1500000|400000"});
    // The listing said what was carried.
    ASSERT_EQ(listados.size(), 2);
    // The second listing must show the new amount, not the 100,00 of the first carry.
    EXPECT_TRUE(listados[1].join('\n').contains("150,00")) << listados[1].join('\n').toStdString();
}
