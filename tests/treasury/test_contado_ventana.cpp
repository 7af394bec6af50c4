// The cash voucher window driven by keys: opening, the number, the line grid, the name picker.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QWindow>
#include "configuracion.h"

#include "frmBuscarDetallesContado.h"
#include "prueba_contado.h"

namespace {

// Tests that load a stored voucher save it with Editor and Guardado and then reset ed, and only
// after that call AbrirVentana. Keys and cell entries go to w, and the outcome is read back from
// its widgets, from the messages gathered in mensajes and from the tables in db.
class VentanaContado : public ContadoPrueba {
  protected:
    // Returns the row by value, so a result kept from before a key does not follow later edits;
    // the tests call it again after each step.
    FilaContado Fila(int i) { return w->grdGrilla1->Fila(i); }
};

// With no operation chosen the number already reads 000001, but the number, the grid, the control
// amount and saving are all closed. The two settings on financial allocations must read No and Si
// once the window is open.
TEST_F(VentanaContado, AlAbrirLaOperacionEstaEnBlancoYNadaMasSeEscribe) {
    AbrirVentana();
    EXPECT_EQ(w->cboTOper->currentIndex(), kContadoSinOperacion);
    EXPECT_EQ(w->cboTOper->currentText(), "");
    EXPECT_FALSE(w->Med[0]->isEnabled());
    EXPECT_FALSE(w->grdGrilla1->isEnabled());
    EXPECT_EQ(w->Med[0]->text(), "000001");
    EXPECT_EQ(w->windowTitle(), "Cobros/Pagos Contado - Acme SA  [2025]");
    EXPECT_FALSE(w->mnuGrabar->isEnabled());
    EXPECT_FALSE(w->Text[4]->isEnabled());
    EXPECT_EQ(LeerValor("Editar Aplicaciones Financieras Contado"), "No");
    EXPECT_EQ(LeerValor("Alerta de Aplicaciones Financieras"), "Si");
}

// The window fits a 1024×768 screen whole: laid out with its frame at that size, it stays so.
TEST_F(VentanaContado, CabeEnUnaPantallaDe1024Por768) {
    AbrirVentana();
    // The frame margins come from the native window, which has to exist first, hence AbrirVentana
    // before this line.
    const QMargins marco = w->windowHandle()->frameMargins();
    // resize sets the size without the frame, so the margins are taken off first. A layout does
    // not let the window shrink below its minimum, so contents that need more room leave
    // frameGeometry above 1024 or 768 and the test fails.
    w->resize(1024 - marco.left() - marco.right(), 768 - marco.top() - marco.bottom());
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    EXPECT_LE(w->frameGeometry().width(), 1024);
    EXPECT_LE(w->frameGeometry().height(), 768);
}

// Choosing the collection replaces the opening number 000001 with 000042 and opens the number and
// the grid. Accepting the number then closes both the operation and the number, so the pair that
// identifies the voucher stays fixed while its lines are typed, and saving is enabled.
TEST_F(VentanaContado, ElegirCobroProponeElNumeroYCargaLasCuentasDeIva) {
    AbrirVentana();
    Operacion(kContadoCobro);
    EXPECT_EQ(w->Med[0]->text(), "000042");
    EXPECT_TRUE(w->Med[0]->isEnabled());
    EXPECT_TRUE(w->grdGrilla1->isEnabled());
    EXPECT_EQ(w->cboIVA->count(), 5);
    EXPECT_EQ(w->cboTasa->currentText(), "21");
    EXPECT_EQ(w->lblCtaRet->text(), "1150         Retenciones sufridas");
    Numero("42");
    EXPECT_FALSE(w->cboTOper->isEnabled());
    EXPECT_FALSE(w->Med[0]->isEnabled());
    EXPECT_TRUE(w->mnuGrabar->isEnabled());
}

TEST_F(VentanaContado, NumeroCeroSeRechazaYConservaElFoco) {
    AbrirVentana();
    Operacion(kContadoCobro);
    Tecla(Qt::Key_Return);
    w->Med[0]->selectAll();
    Escribir("0");
    // The check runs when the field loses the focus, so moving on to the date is what triggers it.
    // The refused number is blanked, which reads as six spaces and not as an empty string, and the
    // focus comes back.
    w->Med[1]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Mostrados(), QStringList{T("Número de recibo inválido")});
    EXPECT_EQ(w->Med[0]->text(), "      ");
    EXPECT_EQ(Foco(), w->Med[0]);
}

// 1000 taxed at 21% gives 210 of VAT and a total of 1210. The entry also updates the voucher total
// and moves the cursor to the next amount column, and the VAT column's title carries the rate in
// force.
TEST_F(VentanaContado, GravadoPorTasaDaElIvaYElTotal) {
    NuevoCobro();
    Celda(0, GrillaContado::kGravado, "1000");
    EXPECT_EQ(Texto(0, GrillaContado::kIva), "210,00");
    EXPECT_EQ(Texto(0, GrillaContado::kTotal), "1.210,00");
    EXPECT_EQ(w->lblTotMov->text(), "1.210,00");
    EXPECT_EQ(w->grdGrilla1->ColumnaActual(), GrillaContado::kNE);
    EXPECT_EQ(w->grdGrilla1->Modelo()->Titulo(GrillaContado::kIva), "21% IVA");

    // Index 1 of the VAT list is the 10.5% rate: 100.01 × 0.105 = 10.50105, shown as 10,50 but
    // kept to four decimals as 10.5011, that is 105011 ten-thousandths. The row's alicuota holds
    // the list index, not the percentage.
    w->cboIVA->setCurrentIndex(1);
    Celda(0, GrillaContado::kGravado, "100,01");
    EXPECT_EQ(Texto(0, GrillaContado::kIva), "10,50");
    EXPECT_EQ(Fila(0).alicuota, 1);
    // Stored unrounded.
    EXPECT_EQ(Fila(0).Monto(Fila(0).iva), Importe::DesdeDiezmilesimos(105011));
}

// The base is 100 plus 21 of VAT, 121. Marked R, the 50 is subtracted and the total is 71; marked
// P, it is added and the total is 171. A mark other than these is emptied, the amount then becomes
// 0 and the total returns to 121. The amount is typed again after each mark, and the total is
// checked only then.
TEST_F(VentanaContado, RetencionRestaPercepcionSumaYSinMarcaSeAnula) {
    NuevoCobro();
    Celda(0, GrillaContado::kGravado, "100");
    Celda(0, GrillaContado::kRP, "r");
    EXPECT_EQ(Fila(0).rp, "R");
    Celda(0, GrillaContado::kRetPer, "50");
    EXPECT_EQ(Fila(0).total, "71,00");
    // Entering the withholding amount also completes the line, and since it was the last one a
    // second line appears.
    EXPECT_EQ(w->grdGrilla1->CantidadFilas(), 2);

    Celda(0, GrillaContado::kRP, "P");
    Celda(0, GrillaContado::kRetPer, "50");
    EXPECT_EQ(Fila(0).total, "171,00");
    Celda(0, GrillaContado::kRP, "x");
    EXPECT_EQ(Fila(0).rp, "");
    Celda(0, GrillaContado::kRetPer, "50");
    EXPECT_EQ(Fila(0).retPer, "0");
    EXPECT_EQ(Fila(0).total, "121,00");
}

TEST_F(VentanaContado, UnaLineaSinImporteNoSeCompleta) {
    NuevoCobro();
    // Leaving the last amount cell empty would complete a line that has an amount. Here there is
    // none, so no line is added and the cursor stays where it was.
    Celda(0, GrillaContado::kRetPer, "");
    EXPECT_EQ(Mostrados(), QStringList{"Debe ingresar un importe"});
    EXPECT_EQ(w->grdGrilla1->CantidadFilas(), 1);
    EXPECT_EQ(w->grdGrilla1->ColumnaActual(), GrillaContado::kRetPer);
}

TEST_F(VentanaContado, CompletarLaUltimaLineaAgregaOtraConContraparteYCheque) {
    NuevoCobro();
    w->Text[1]->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(w->Text[1], "3101");
    w->Text[3]->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w->Text[3], "123a.4");
    // Entering the grid is what copies the counterpart fields into the current line: the account,
    // the name and document number found for it, and the cheque number, which lost its letter as
    // it was typed.
    w->grdGrilla1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Fila(0).cuentaCon, "3101");
    EXPECT_EQ(Fila(0).nombreCon, "Cliente Uno");
    EXPECT_EQ(Fila(0).numDoc, "30-11111111-1");
    EXPECT_EQ(Fila(0).cheque, "123.4");
    Celda(0, GrillaContado::kGravado, "10");
    Celda(0, GrillaContado::kRetPer, "");
    ASSERT_EQ(w->grdGrilla1->CantidadFilas(), 2);
    // The added line takes over the counterpart account and the cheque number, but its name is
    // still blank. Its asiento is -1 and its day and month come from the voucher date. The focus
    // goes back to the counterpart account so that it can be changed for this line.
    EXPECT_EQ(Fila(1).cuentaCon, "3101");
    EXPECT_EQ(Fila(1).cheque, "123.4");
    EXPECT_EQ(Fila(1).nombreCon, "");
    EXPECT_EQ(Fila(1).asiento, -1);
    const QDate fecha = LeerFecha(w->Med[1]->displayText());
    EXPECT_EQ(Fila(1).dia, QString::number(fecha.day()));
    EXPECT_EQ(Fila(1).mes, QString::number(fecha.month()));
    EXPECT_EQ(w->grdGrilla1->FilaActual(), 1);
    EXPECT_EQ(Foco(), w->Text[1]);
}

// Day 31 with month 4 gives one refusal and day 1 with month 13 another, both with the same text,
// which speaks of the day even when the month is the wrong value. The refused month is emptied and
// keeps the cursor; 1 February exists, so the cursor goes on to the expense account.
TEST_F(VentanaContado, ElDiaSeControlaConSuMesEnElAnioDelComprobante) {
    NuevoCobro();
    Celda(0, GrillaContado::kDia, "31");
    Celda(0, GrillaContado::kMes, "4");
    Celda(0, GrillaContado::kDia, "1");
    Celda(0, GrillaContado::kMes, "13");
    EXPECT_EQ(Mostrados(), (QStringList{T("Día de fecha inválido"), T("Día de fecha inválido")}));
    EXPECT_EQ(Fila(0).mes, "");
    EXPECT_EQ(w->grdGrilla1->ColumnaActual(), GrillaContado::kMes);
    Celda(0, GrillaContado::kMes, "2");
    EXPECT_EQ(w->grdGrilla1->ColumnaActual(), GrillaContado::kCuentaGto);
}

// A day that does not exist in the line's month of the voucher's year is refused where it is
// typed, on Enter and on leaving the cell by an arrow: the cell is emptied and keeps the cursor.
TEST_F(VentanaContado, UnDiaQueNoExisteEnSuMesSeRechazaDondeSeEscribe) {
    NuevoCobro();
    // Fixing the voucher date in 2025 gives February 28 days whatever day the test runs, which the
    // 29 and 28 cases depend on.
    w->Med[1]->setText("10/06/2025");
    Celda(0, GrillaContado::kDia, "10");
    Celda(0, GrillaContado::kMes, "6");
    ASSERT_EQ(Mostrados(), QStringList{});
    struct Caso {
        const char* mes;  // typed first when not empty
        const char* dia;
        bool aceptado;
    };
    // The cases build on each other and must keep their order, since an empty month means the one
    // left by the case before: 31 and 0 are tried against June, 29 and 28 against February, and 31
    // again against December.
    const Caso casos[] = {{"", "31", false},
                          {"", "0", false},
                          {"2", "29", false},
                          {"", "28", true},
                          {"12", "31", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.mes) + "/" + c.dia);
        // Cleared before the month is typed, so a message raised by the month itself would fail
        // the case too.
        mensajes->mostrados.clear();
        if (*c.mes) Celda(0, GrillaContado::kMes, c.mes);
        Celda(0, GrillaContado::kDia, c.dia);
        EXPECT_EQ(Mostrados(),
                  c.aceptado ? QStringList{} : QStringList{T("Día de fecha inválido")});
        EXPECT_EQ(Fila(0).dia, c.aceptado ? QString::fromLatin1(c.dia) : QString());
        EXPECT_EQ(w->grdGrilla1->ColumnaActual(),
                  c.aceptado ? GrillaContado::kMes : GrillaContado::kDia);
    }
    // Leaving the day by an arrow instead of Enter.
    Celda(0, GrillaContado::kDia, "10");
    // The day was set to 10 before this month because the last case left 31 December, and 31 with
    // June would be refused here instead of at the arrow key below.
    Celda(0, GrillaContado::kMes, "6");
    mensajes->mostrados.clear();
    w->grdGrilla1->IrA(0, GrillaContado::kDia);
    QTest::keyClicks(w->grdGrilla1, "31");
    QTest::keyClick(w->grdGrilla1, Qt::Key_Right);
    EXPECT_EQ(Mostrados(), QStringList{T("Día de fecha inválido")});
    EXPECT_EQ(Fila(0).dia, "");
    EXPECT_EQ(w->grdGrilla1->ColumnaActual(), GrillaContado::kDia);
}

// One account for each refusal, in the order of the expected messages: 8888 is not in the chart,
// 1100 does not take entries and 1102 is a financial account. Each refusal leaves the cell empty;
// 4101 passes, shows its name and moves the cursor on.
TEST_F(VentanaContado, LaCuentaDeGastoSeControla) {
    NuevoCobro();
    Celda(0, GrillaContado::kCuentaGto, "8888");
    Celda(0, GrillaContado::kCuentaGto, "1100");
    Celda(0, GrillaContado::kCuentaGto, "1102");
    EXPECT_EQ(Mostrados(), (QStringList{"Cuenta inexistente", "La cuenta debe ser imputable",
                                        T("La cuenta de gasto no puede ser una cuenta financiera. "
                                          "No se pueden hacer transferencias desde C/P Contado")}));
    EXPECT_EQ(Fila(0).cuentaGto, "");
    Celda(0, GrillaContado::kCuentaGto, "4101");
    EXPECT_EQ(Fila(0).cuentaGto, "4101");
    EXPECT_EQ(w->lblCuentaGto->text(), "Ventas");
    EXPECT_EQ(w->grdGrilla1->ColumnaActual(), GrillaContado::kLetra);
}

// The season is judged by the expense account of its own line, so the account is entered first.
// With 4101 the season is refused and emptied; the same value on the same line is kept once the
// account is 5201.
TEST_F(VentanaContado, LaCampaniaSoloParaCuentasAgricolas) {
    NuevoCobro();
    Celda(0, GrillaContado::kCuentaGto, "4101");
    Celda(0, GrillaContado::kCampania, "1");
    EXPECT_EQ(Mostrados(), QStringList{T("No se puede ingresar la campaña. Es solo para cuentas de "
                                         "resultado agrícola")});
    EXPECT_EQ(Fila(0).camp, "");
    Celda(0, GrillaContado::kCuentaGto, "5201");
    Celda(0, GrillaContado::kCampania, "1");
    EXPECT_EQ(Fila(0).camp, "1");
}

TEST_F(VentanaContado, F5EnLaUnicaLineaPreguntaYNoQuitaNada) {
    NuevoCobro();
    // The answer is set before the key, because the question is put and answered while F5 is being
    // handled. Even answered Si, the only line stays, so the grid is not left without a row.
    mensajes->Responder(Respuesta::Si);
    Tecla(Qt::Key_F5);
    EXPECT_EQ(Mostrados(), QStringList{T("¿Desea borrar la imputación?")});
    EXPECT_EQ(w->grdGrilla1->CantidadFilas(), 1);
}

// A screen reader reads the voucher total by its caption, with the amount it shows as its value
// and description, the new amount as soon as the lines change it.
TEST_F(VentanaContado, ElTotalDelComprobanteSeLeeConSuTitulo) {
    NuevoCobro();
    // Looks the interface up again at each reading and gives an empty string if there is none, so
    // a lost interface fails the comparison instead of crashing the test.
    auto leer = [this](QAccessible::Text t) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w->lblTotMov);
        return i ? i->text(t) : QString();
    };
    QAccessibleInterface* total = QAccessible::queryAccessibleInterface(w->lblTotMov);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text(QAccessible::Name), "Total del comprobante");
    // The caption the window shows beside it is not the total's name.
    for (const auto& [otro, relacion] : total->relations(QAccessible::Label))
        EXPECT_NE(otro->text(QAccessible::Name), "Contador de movimientos");
    EXPECT_EQ(leer(QAccessible::Value), "0,00");
    Celda(0, GrillaContado::kGravado, "1000");
    EXPECT_EQ(w->lblTotMov->text(), "1.210,00");
    EXPECT_EQ(leer(QAccessible::Value), "1.210,00");
    EXPECT_EQ(leer(QAccessible::Description), "1.210,00");
    EXPECT_EQ(leer(QAccessible::Name), "Total del comprobante");
}

TEST_F(VentanaContado, MarcaDeUnaLineaNuevaYDeUnaGrabada) {
    Editor();
    Guardado(kContadoCobro, "120", {Linea("4101", "100"), Linea("4102", "50")});
    ed.reset();
    AbrirVentana();
    Operacion(kContadoCobro);
    Numero("120");
    ASSERT_EQ(w->grdGrilla1->CantidadFilas(), 2);
    EXPECT_EQ(w->lblTotMov->text(), "150,00");
    EXPECT_EQ(w->Text[4]->text(), "150,00");
    w->grdGrilla1->setFocus(Qt::OtherFocusReason);
    w->grdGrilla1->IrA(1, GrillaContado::kBorra);
    Tecla(Qt::Key_Space);
    // The X only marks the line for deletion. The total leaves it out at once, 150 - 50 = 100, and
    // a second Space removes the mark and brings back 150.
    EXPECT_EQ(Fila(1).borrar, "X");
    EXPECT_EQ(w->lblTotMov->text(), "100,00");
    Tecla(Qt::Key_Space);
    EXPECT_EQ(w->lblTotMov->text(), "150,00");
    mensajes->mostrados.clear();
    Tecla(Qt::Key_F5);
    EXPECT_EQ(Mostrados(), QStringList{T("Utilizar [F5] solo para borrar una imputación nueva. "
                                         "Para eliminar una imputación ya grabada hacer 'click' "
                                         "con el mouse sobre la columna 'Borra' de la imputación "
                                         "a borrar y luego grabar la operación")});

    // A line added now cannot be marked.
    Celda(1, GrillaContado::kGravado, "5");
    Celda(1, GrillaContado::kRetPer, "");
    ASSERT_EQ(w->grdGrilla1->CantidadFilas(), 3);
    mensajes->mostrados.clear();
    w->grdGrilla1->setFocus(Qt::OtherFocusReason);
    w->grdGrilla1->IrA(2, GrillaContado::kBorra);
    Tecla(Qt::Key_Space);
    EXPECT_EQ(Mostrados(), QStringList{T("Esta imputación no ha sido agregada aún")});
    EXPECT_EQ(Fila(2).borrar, "");
}

TEST_F(VentanaContado, UnaLineaConciliadaNoAceptaTeclas) {
    Editor();
    const auto a = Guardado(kContadoCobro, "120", {Linea("4101", "100")});
    // The reconciliation is written straight into the voucher's entry, on account 1101, before the
    // window is opened, so the window finds it when it loads the voucher.
    db->Ejecutar("UPDATE AsiReng SET Conciliado = 2 WHERE Asiento = ? AND Cuenta = '1101'",
                 {a.at(0)});
    ed.reset();
    AbrirVentana();
    Operacion(kContadoCobro);
    Numero("120");
    ASSERT_EQ(Mostrados(), QStringList{T("La cuenta 1101 está conciliada. El asiento no puede "
                                         "modificarse")});
    mensajes->mostrados.clear();
    w->grdGrilla1->setFocus(Qt::OtherFocusReason);
    w->grdGrilla1->IrA(0, GrillaContado::kGravado);
    Tecla(Qt::Key_5);
    w->grdGrilla1->IrA(0, GrillaContado::kBorra);
    Tecla(Qt::Key_Space);
    const QString msg =
        T("Este comprobante tiene hechas conciliaciones, no podrá modificarse ni eliminarse");
    // One message for the digit and one for the Space: each key is refused separately, and the
    // amount stays at 100,00.
    EXPECT_EQ(Mostrados(), (QStringList{msg, msg}));
    EXPECT_EQ(Fila(0).grav, "100,00");
}

TEST_F(VentanaContado, AlicuotaFueraDeLaListaSeAvisa) {
    Editor();
    Guardado(kContadoCobro, "120", {Linea("4101", "100")});
    // The VAT list of a collection has five items, indexes 0 to 4, so a stored 7 selects none of
    // them and loading the voucher says so.
    db->Ejecutar("UPDATE FonMovCon SET Alicuota = 7");
    ed.reset();
    AbrirVentana();
    Operacion(kContadoCobro);
    Numero("120");
    EXPECT_EQ(Mostrados(),
              QStringList{T("¡La alícuota definida para este comprobante es incorrecta!")});
}

TEST_F(VentanaContado, ChequeBuscadoAbreSuComprobante) {
    Editor();
    FilaContado f = Linea("5101", "30");
    f.cheque = "4455";
    Guardado(kContadoPago, "7", {f});
    ed.reset();
    AbrirVentana();
    // The prompt is answered once it shows, into its own field (never into the window under it).
    std::function<void()> responder = [&responder] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d) {
            // Tries again every 10 ms until the prompt is the active modal window. The lambda
            // refers to the local responder, so the search must be over before the test returns.
            QTimer::singleShot(10, responder);
            return;
        }
        QWidget* campo = d->findChild<QLineEdit*>();
        ASSERT_NE(campo, nullptr);
        QTest::keyClicks(campo, "4455");
        QTest::keyClick(campo, Qt::Key_Return);
    };
    // Queued before LocalizarCheque because that call stays inside the prompt until it is
    // answered; the timer fires from the prompt's own event loop.
    QTimer::singleShot(0, responder);
    w->LocalizarCheque();
    // No operation was chosen by hand: cheque 4455 belongs to payment 7, so the search itself sets
    // the operation and the number and loads the voucher for changes.
    EXPECT_EQ(w->cboTOper->currentIndex(), kContadoPago);
    EXPECT_EQ(w->Med[0]->text(), "000007");
    EXPECT_EQ(w->Cabecera().modo, kModoContadoModificar);
    EXPECT_EQ(w->grdGrilla1->Fila(0).cheque, "4455");
}

// Enter moves on only without Shift, Ctrl or Alt: in the VAT list, which has a step of its own
// (to the description), as in the other fields.
TEST_F(VentanaContado, EnterConShiftCtrlOAltNoAvanza) {
    NuevoCobro();
    struct Caso {
        QWidget* campo;
        QWidget* siguiente;
    };
    const Caso casos[] = {{w->Text[2], w->Med[2]}, {w->cboIVA, w->Text[5]}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo->objectName().toStdString());
        c.campo->setFocus(Qt::OtherFocusReason);
        for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
            Tecla(Qt::Key_Return, m);
            EXPECT_EQ(Foco()->objectName(), c.campo->objectName()) << m;
        }
        // The plain Enter comes last to show that the key does reach the field; without it, the
        // checks above would also pass if no key arrived at all.
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Foco()->objectName(), c.siguiente->objectName());
    }
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
}

// The voucher's dates are tested when it is saved, against the year's dates the window read,
// and nothing else: in a year loaded while it had no dates (the run-wide bounds then stand at
// that day) whose dates were written afterwards, a voucher dated within them is saved.
TEST_F(VentanaContado, LasFechasSePruebanAlGrabarContraLasDelEjercicio) {
    // Both run-wide bounds are set to today, and the voucher date below is chosen so as never to
    // be today: 15 June 2025, or the 16th when the test runs on the 15th. The voucher can
    // therefore be saved only if those bounds are not what its dates are tested against.
    gFechaInicioEjercicio = gFechaFinEjercicio = QDate::currentDate();
    const QDate fecha(2025, 6, QDate::currentDate() == QDate(2025, 6, 15) ? 16 : 15);
    NuevoCobro();
    for (QLineEdit* campo : {w->Med[1], w->Med[3]}) {
        campo->setFocus(Qt::OtherFocusReason);
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        // The date fields are masked, so after the old date is deleted the cursor is put back at
        // the start for the eight digits to fill the mask from its first position.
        campo->setCursorPosition(0);
        Escribir(fecha.toString("ddMMyyyy"));
    }
    w->Text[1]->setFocus(Qt::OtherFocusReason);
    Escribir("3101");
    Celda(0, GrillaContado::kCuentaGto, "4101");
    Celda(0, GrillaContado::kNoGravado, "100");
    Celda(0, GrillaContado::kRetPer, "");
    ASSERT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
    // Saving ends with the question about printing. It is answered No in advance, and it must be
    // the only message shown, so any complaint about the dates would fail the comparison.
    mensajes->Responder(Respuesta::No);
    w->grdGrilla1->setFocus(Qt::OtherFocusReason);
    Tecla(Qt::Key_F2);
    EXPECT_EQ(Mostrados(), QStringList{T("¿Desea imprimir el comprobante?")});
    const QString dia = fecha.toString("yyyy-MM-dd");
    EXPECT_EQ(db->Valor("SELECT Fecha || '|' || FComp FROM FonContado WHERE TOper = 0 AND "
                        "NumRec = 42")
                  .toString(),
              dia + "|" + dia);
    // One line and not two: the blank line added when the first one was completed is not stored.
    EXPECT_EQ(Cuenta("SELECT count(*) FROM FonMovCon WHERE NumRec = 42 AND Fecha = ?", {dia}), 1);
}

TEST_F(VentanaContado, TeclasRapidas) {
    AbrirVentana();
    w->mnuTeclas->trigger();
    // The help is a single message whose lines are parted by a carriage return alone, so the
    // expected text needs \r and not \n.
    EXPECT_EQ(Mostrados(),
              QStringList{T("F2 = Grabar comprobante\rF3 = Eliminar comprobante\rF4 = "
                            "Imprimir comprobante\rF5 = Eliminar imputación nueva\rF6 "
                            "= Ir a la lista de comprobantes\rF8 = Editar imputaciones "
                            "financieras")});
}

// ---- F3

// F3 deletes the voucher on screen once its question is answered: answered Cancelar (the
// default) nothing changes and the voucher stays on screen; answered Aceptar its entries, lines
// and allocations go, the payment of the same number stays, and the window is ready for the
// next voucher.
TEST_F(VentanaContado, F3EliminaElComprobanteEnPantallaTrasSuPregunta) {
    Editor();
    const auto cobro =
        Guardado(kContadoCobro, "120", {Linea("4101", "100", "21"), Linea("4102", "50")});
    // The payment shares number 120 with the collection, so a deletion that went by number without
    // the operation would show up in the checks at the end.
    const auto pago = Guardado(kContadoPago, "120", {Linea("5101", "30")});
    // Each voucher line has an entry of its own: two for the collection, one for the payment.
    ASSERT_EQ(cobro.size(), 2u);
    ASSERT_EQ(pago.size(), 1u);
    ed.reset();
    AbrirVentana();
    Operacion(kContadoCobro);
    Numero("120");
    ASSERT_EQ(w->Cabecera().modo, kModoContadoModificar) << Mostrados().join('\n').toStdString();
    ASSERT_EQ(Fila(1).cuentaGto, "4102");
    // Taken before F3 so that the state after Cancelar can be compared with it byte for byte.
    const QByteArray antes = Bytes();

    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Cancelar);
    Tecla(Qt::Key_F3);
    ASSERT_EQ(Mostrados(), QStringList{T("¿Desea borrar el comprobante?")});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Pregunta);
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::Cancelar);
    EXPECT_EQ(Bytes(), antes);
    EXPECT_EQ(w->Cabecera().modo, kModoContadoModificar);
    EXPECT_EQ(w->Med[0]->text(), "000120");
    EXPECT_EQ(Fila(0).cuentaGto, "4101");

    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Aceptar);
    Tecla(Qt::Key_F3);
    EXPECT_EQ(Mostrados(), QStringList{T("¿Desea borrar el comprobante?")});
    for (long long a : cobro) {
        EXPECT_EQ(Cuenta("SELECT count(*) FROM AsiCabeza WHERE Asiento = ?", {a}), 0) << a;
        EXPECT_EQ(Cuenta("SELECT count(*) FROM AsiReng WHERE Asiento = ?", {a}), 0) << a;
    }
    EXPECT_EQ(Cuenta("SELECT count(*) FROM FonContado WHERE TOper = 0 AND NumRec = 120"), 0);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM FonMovCon WHERE TOper = 0 AND NumRec = 120"), 0);
    EXPECT_EQ(Cuenta("SELECT count(*) FROM FonContado WHERE TOper = 1 AND NumRec = 120"), 1);
    // The payment's entry keeps its two rows, which shows that deleting the collection's entries
    // did not reach it.
    EXPECT_EQ(Cuenta("SELECT count(*) FROM AsiReng WHERE Asiento = ?", {pago[0]}), 2);
    // Ready for the next voucher: the operation and the number take input again, the grid
    // holds nothing of the deleted voucher, and the focus is on the operation.
    EXPECT_NE(w->Cabecera().modo, kModoContadoModificar);
    EXPECT_TRUE(w->cboTOper->isEnabled());
    EXPECT_TRUE(w->Med[0]->isEnabled());
    EXPECT_EQ(Foco(), w->cboTOper);
    for (int i = 0; i < w->grdGrilla1->CantidadFilas(); ++i) EXPECT_EQ(Fila(i).cuentaGto, "") << i;
    EXPECT_FALSE(w->mnuGrabar->isEnabled());
}

// A voucher not saved yet cannot be deleted: F3 says so and keeps what was typed.
TEST_F(VentanaContado, F3EnUnComprobanteSinGrabarAvisaYConservaLoEscrito) {
    NuevoCobro();
    w->Med[1]->setText("10/06/2025");
    Celda(0, GrillaContado::kCuentaGto, "4101");
    const QByteArray antes = Bytes();
    // Cleared so that the refusal is the only message: no question comes before it.
    mensajes->mostrados.clear();
    Tecla(Qt::Key_F3);
    EXPECT_EQ(Mostrados(),
              QStringList{T("No se puede eliminar un comprobante que todavía no ha sido grabado")});
    EXPECT_EQ(Fila(0).cuentaGto, "4101");
    EXPECT_EQ(w->Med[0]->text(), "000042");
    EXPECT_EQ(w->Cabecera().modo, kModoContadoAgregar);
    EXPECT_EQ(Bytes(), antes);
}

// ---- Name picker

TEST_F(VentanaContado, ElSelectorDeNombresOfreceLosNoBlancosYEnterSinListaNoDevuelveNada) {
    Editor();
    {
        frmBuscarDetallesContado vacio(nullptr, db);
        Activar(vacio);
        // The picker hands its choice back through this global. It is emptied first so that a name
        // left from an earlier use cannot pass for a result; with an empty list Enter still
        // accepts the dialog.
        gParamIntercambio.clear();
        QTest::keyClick(vacio.grdGrilla, Qt::Key_Return);
        EXPECT_EQ(gParamIntercambio, "");
        EXPECT_EQ(vacio.result(), QDialog::Accepted);
    }
    FilaContado a = Linea("4101", "1");
    FilaContado b = Linea("4101", "1");
    b.nombreCon = "  ";
    FilaContado c = Linea("4101", "1");
    c.nombreCon = "Otro Nombre";
    Lineas({a, b, c});
    frmBuscarDetallesContado picker(nullptr, db);
    Activar(picker);
    // Three lines but two names, since the name made of two spaces is left out. Down then moves
    // from the first row to Otro Nombre.
    ASSERT_EQ(picker.grdGrilla->rowCount(), 2);
    EXPECT_EQ(picker.windowTitle(), "Nombres");
    picker.grdGrilla->setFocus();
    QTest::keyClick(picker.grdGrilla, Qt::Key_Down);
    QTest::keyClick(picker.grdGrilla, Qt::Key_Return);
    EXPECT_EQ(gParamIntercambio, "Otro Nombre");
}

}  // namespace
