// The receipt window itself: opening from the registry, names for screen readers, the
// operation list and Esc, the header fields' checks, the amount fields, the cheque search, the
// help box, and the collection of the saving example typed key by key.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QTreeWidget>

#include "configuracion.h"
#include "frmBuscarPlanDeCuentas.h"
#include "prueba_recibos.h"
#include "ventanas.h"

namespace {

// Drives the receipt window as a user would, with keys, focus changes and menu actions, and checks
// the texts, the focus and the messages that result. Most tests open the window, choose an
// operation, which proposes and confirms a number, and then work through the header fields.
// Answers to message boxes are queued in mensajes before the key that raises them, because the
// question is asked while that key is being handled. The messages shown accumulate there too, so a
// test clears them before checking the next step. The last test joins the steps into one complete
// collection and checks the stored entry.
class VentanaRecibo : public RecibosPrueba {};

TEST_F(VentanaRecibo, AbreRegistradaConSusControlesNombrados) {
    ASSERT_TRUE(VentanaRegistrada("frmActuCtaCte"));
    // The registry hands back a bare widget that the test owns, so this window is separate from
    // the fixture's w.
    std::unique_ptr<QWidget> v(CrearVentana("frmActuCtaCte"));
    ASSERT_NE(v, nullptr);
    v->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get()));
    EXPECT_EQ(v->windowTitle(), "Cobros/Pagos/Transferencias - Acme SA  [2025]");
    // Every visible control that can take the focus must offer some name: its accessible name,
    // else a button's caption without the ampersand, else its tooltip.
    for (QWidget* c : v->findChildren<QWidget*>()) {
        if (c->focusPolicy() == Qt::NoFocus || !c->isVisibleTo(v.get())) continue;
        QString nombre = c->accessibleName();
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && nombre.isEmpty())
            nombre = b->text().remove('&');
        if (nombre.isEmpty()) nombre = c->toolTip();
        EXPECT_FALSE(nombre.trimmed().isEmpty())
            << c->metaObject()->className() << " " << c->objectName().toStdString();
    }
    auto* f = static_cast<frmActuCtaCte*>(v.get());
    QStringList operaciones;
    for (int i = 0; i < f->cboTOper->count(); ++i) operaciones << f->cboTOper->itemText(i);
    EXPECT_EQ(operaciones, QStringList({"C - Cobro", "P - Pago", "T - Transf.", " "}));
    // Index 3 is the blank item after the three operations, so nothing is chosen yet, and saving,
    // deleting and printing are off.
    EXPECT_EQ(f->cboTOper->currentIndex(), 3);
    EXPECT_EQ(f->cboMoneda->currentText(), "Pesos");
    EXPECT_EQ(f->txtImp[0]->text(), "0,00");
    EXPECT_FALSE(f->mnuGrabar->isEnabled());
    EXPECT_FALSE(f->mnuEliminar->isEnabled());
    EXPECT_FALSE(f->mnuImprimir->isEnabled());
    // The fourth withholding account is hidden while the VAT withholding option is No, which is
    // the default checked below.
    EXPECT_FALSE(f->txtCuentas[3]->isVisibleTo(f));
    QStringList cabeceras;
    for (int c = 0; c < f->grdGrilla1->model()->columnCount(); ++c)
        cabeceras << f->grdGrilla1->Modelo()->Titulo(c);
    EXPECT_EQ(cabeceras, QStringList({"Borra", "Asiento", "TC", "L", "Suc.", "Número", "Detalle",
                                      "Saldo Factura", "Saldo Pendiente", "Aplic/Aplicado"}));
    // The settings the window keeps get their defaults.
    EXPECT_EQ(LeerValor("Alerta de Aplicaciones Financieras"), "Si");
    EXPECT_EQ(LeerValor("Editar Aplicaciones Financieras Cuenta Corriente"), "No");
    EXPECT_EQ(LeerValor(kOpcRetencionIvaCobros), "No");
    EXPECT_TRUE(Mostrados().isEmpty());
}

// The operation list opens on its blank item: its drop-down list, opened with the keyboard, is
// read to a screen reader by its name.
TEST_F(VentanaRecibo, LaListaDeOperacionesSeLeeConSuNombre) {
    Abrir();
    ASSERT_EQ(NombreFoco(), "cboTOper");
    EXPECT_EQ(w->cboTOper->currentText(), " ");
    // Alt+Down opens the list without changing the item shown.
    Tecla(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(w->cboTOper->view()->isVisible());
    QWidget* lista = Foco();
    ASSERT_NE(lista, nullptr);
    // While the list is open the focus is in its own view, a different widget from the combo box,
    // so the view has to carry the name as well.
    ASSERT_NE(lista, w->cboTOper);
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(lista);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->text(QAccessible::Name), "C/P/T");
    // Esc closes just the list here. With the list shut, the same key in this field would close
    // the window.
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w->cboTOper->view()->isVisible());
    EXPECT_TRUE(w->isVisible());
}

// The operation list itself is read by its name as the accessibility interface tells it (what
// a screen reader gets), with the item it shows as its value, and the actions a reader offers
// open its list; once an operation is chosen in that list the name stays and the value follows.
TEST_F(VentanaRecibo, LaListaDeOperacionesSeLeePorSuNombreConSuOperacionComoValor) {
    Abrir();
    ASSERT_EQ(NombreFoco(), "cboTOper");
    // The same interface is kept for the whole test, so each later query must reflect the combo
    // box's current state rather than the one at opening.
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w->cboTOper);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->role(), QAccessible::ComboBox);
    EXPECT_EQ(i->text(QAccessible::Name), "C/P/T");
    EXPECT_EQ(i->text(QAccessible::Value), " ");
    EXPECT_TRUE(i->state().focused);
    EXPECT_TRUE(i->state().expandable);
    QAccessibleActionInterface* acciones = i->actionInterface();
    ASSERT_NE(acciones, nullptr);
    // Both actions work as a toggle: the first call opens the list and moves the focus into it,
    // the second closes it.
    for (const QString& accion : {QAccessibleActionInterface::showMenuAction(),
                                  QAccessibleActionInterface::pressAction()}) {
        SCOPED_TRACE(accion.toStdString());
        ASSERT_TRUE(acciones->actionNames().contains(accion));
        acciones->doAction(accion);
        ASSERT_TRUE(w->cboTOper->view()->isVisible());
        EXPECT_TRUE(i->state().expanded);
        EXPECT_EQ(Foco(), w->cboTOper->view());
        acciones->doAction(accion);
        EXPECT_FALSE(w->cboTOper->view()->isVisible());
        EXPECT_FALSE(i->state().expanded);
    }
    EXPECT_EQ(i->text(QAccessible::Name), "C/P/T");

    // Collection chosen in the list opened by the reader's action, with the keyboard.
    acciones->doAction(QAccessibleActionInterface::showMenuAction());
    ASSERT_TRUE(w->cboTOper->view()->isVisible());
    // The list opens on the blank last item, so Home is needed to reach the collection at the top.
    Tecla(Qt::Key_Home);
    Enter();
    EXPECT_FALSE(w->cboTOper->view()->isVisible());
    EXPECT_EQ(w->cboTOper->currentIndex(), kCobro);
    EXPECT_EQ(i->text(QAccessible::Name), "C/P/T");
    EXPECT_EQ(i->text(QAccessible::Value), "C - Cobro");
    EXPECT_EQ(i->text(QAccessible::Description), "C - Cobro");
    EXPECT_TRUE(w->isVisible());
}

// Enter moves on only without Shift, Ctrl or Alt: in the fields with a step of their own (the
// destination and the currency go to the cheque) as in the others.
TEST_F(VentanaRecibo, EnterConShiftCtrlOAltNoAvanza) {
    Abrir();
    Operacion(kCobro);
    struct Caso {
        QWidget* campo;
        const char* siguiente;
    };
    const Caso casos[] = {{w->txtDetalle, "txtCuentas_0"},
                          {w->txtCuentaDest, "txtCheque"},
                          {w->cboMoneda, "txtCheque"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo->objectName().toStdString());
        c.campo->setFocus(Qt::OtherFocusReason);
        // The focus must stay put for each modifier in turn. Only then does a plain Enter show
        // that the field does advance.
        for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
            Tecla(Qt::Key_Return, m);
            EXPECT_EQ(NombreFoco(), c.campo->objectName()) << m;
        }
        Enter();
        EXPECT_EQ(NombreFoco(), c.siguiente);
    }
    // The destination was left empty, and Enter passes over it without complaint.
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
}

TEST_F(VentanaRecibo, ElegirPagoProponeYConfirmaElNumero) {
    Abrir();
    EXPECT_EQ(NombreFoco(), "cboTOper");
    EXPECT_EQ(w->Estado->text(), "Ingresar el tipo de operación");
    Operacion(kPago);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(w->txtNumero->text(), "000005");
    EXPECT_FALSE(w->txtNumero->isEnabled());
    EXPECT_FALSE(w->cboTOper->isEnabled());
    EXPECT_EQ(NombreFoco(), "medFecha");
    EXPECT_EQ(w->medFecha->text(), "10/06/2025");
    // Accepting the proposed number locks both it and the operation and starts a new receipt. It
    // can be saved but not deleted, and its entry number stays blank because none has been
    // assigned yet.
    EXPECT_EQ(w->Cabecera().modo, "Agregar");
    EXPECT_TRUE(w->mnuNuevo->isEnabled());
    EXPECT_TRUE(w->mnuGrabar->isEnabled());
    EXPECT_FALSE(w->mnuEliminar->isEnabled());
    EXPECT_EQ(w->lblAsiento[1]->text(), "");
}

TEST_F(VentanaRecibo, EscCierraDesdeLaOperacionYPreguntaEnOtroCampo) {
    Abrir();
    Operacion(kCobro);
    // Yes to the cancel question abandons the receipt and goes back to the operation list, with
    // the number open again.
    mensajes->Responder(Respuesta::Si);
    Tecla(Qt::Key_Escape);
    ASSERT_EQ(Mostrados(), QStringList({"¿Desea cancelar la operación?"}));
    EXPECT_EQ(NombreFoco(), "cboTOper");
    EXPECT_TRUE(w->txtNumero->isEnabled());
    mensajes->mostrados.clear();
    // The focus is now in the operation list, so this second Esc closes the window without asking.
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(VentanaRecibo, FechasDeOperacionYRealizacion) {
    Abrir();
    Operacion(kCobro);
    w->medFecha->selectAll();
    // Only the digits are typed, as the mask supplies the bars. This is 15/01/2026, just outside
    // the 2025 year.
    Escribir("15012026");
    Enter();
    EXPECT_EQ(Mostrados(),
              QStringList({"La fecha no corresponde al período 01/01/2025 - 31/12/2025"}));
    EXPECT_EQ(NombreFoco(), "medFecha");
    // A refused date is emptied down to its bars, so the next one can be typed without selecting
    // anything.
    EXPECT_EQ(w->medFecha->text(), "//");
    mensajes->mostrados.clear();
    Escribir("20052025");
    Enter();
    EXPECT_EQ(NombreFoco(), "medFComp");
    // One day before the operation date of 20/05/2025, the nearest date that must be refused.
    w->medFComp->setText("19/05/2025");
    Enter();
    EXPECT_EQ(Mostrados(), QStringList({"La fecha de realización no puede ser anterior a la de "
                                        "la operación"}));
    // The date is emptied and keeps the focus.
    EXPECT_EQ(NombreFoco(), "medFComp");
    EXPECT_EQ(w->medFComp->text(), "//");
}

TEST_F(VentanaRecibo, CuentasDeLaCabecera) {
    Abrir();
    Operacion(kCobro);
    // A financial field with another kind of account: warning and question.
    mensajes->Responder(Respuesta::Aceptar);
    // Answers are used in the order queued: Aceptar closes the warning, then this No refuses the
    // account, which empties the field and keeps the focus in it.
    mensajes->Responder(Respuesta::No);
    EnCampo(w->txtCuentas[0], "2160");
    EXPECT_EQ(Mostrados(), QStringList({"La cuenta debe ser financiera",
                                        "¿ Desea ingresar la Cuenta de todas formas ?"}));
    EXPECT_EQ(w->txtCuentas[0]->text(), "");
    EXPECT_EQ(NombreFoco(), "txtCuentas_0");
    mensajes->mostrados.clear();
    // An account that is not imputable is refused outright, with no question offering to keep it.
    EnCampo(w->txtCuentas[0], "1");
    EXPECT_EQ(Mostrados(), QStringList({"La cuenta debe ser imputable"}));
    mensajes->mostrados.clear();
    EnCampo(w->txtCuentas[0], "1101");
    EXPECT_EQ(w->lblCuentas[0]->text(), "Banco Uno");
    // Accepting the financial account also fills in the bank with its name.
    EXPECT_EQ(w->txtBanco->text(), "Banco Uno");
    // Accepting a withholding account copies the financial account's name into the bank.
    w->txtBanco->setText("Otro");
    EnCampo(w->txtCuentas[1], "1160");
    EXPECT_EQ(w->lblCuentas[1]->text(), "Retención Ganancias sufrida");
    EXPECT_EQ(w->txtBanco->text(), "Banco Uno");
    EnCampo(w->txtCuentas[2], "9999");
    EXPECT_EQ(Mostrados(), QStringList({"Cuenta inexistente"}));
    mensajes->mostrados.clear();
    // The destination of a collection cannot be a financial account.
    EnCampo(w->txtCuentaDest, "1102");
    EXPECT_EQ(Mostrados(), QStringList({"La Cuenta no debe ser Financiera"}));
    EXPECT_EQ(NombreFoco(), "txtCuentaDest");
    mensajes->mostrados.clear();
    EnCampo(w->txtCuentaDest, "1301");
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(w->lblCuentaDest->text(), "Cliente Uno");
    EXPECT_EQ(NombreFoco(), "txtCheque");
}

TEST_F(VentanaRecibo, DestinoDeUnaTransferenciaYRegimenDelProveedor) {
    Abrir();
    Operacion(kTransferencia);
    mensajes->Responder(Respuesta::Aceptar);
    // A transfer expects a financial destination, but Yes keeps the customer account 1301 all the
    // same.
    mensajes->Responder(Respuesta::Si);
    EnCampo(w->txtCuentaDest, "1301");
    EXPECT_EQ(Mostrados(), QStringList({"La cuenta debe ser financiera",
                                        "¿ Desea ingresar la Cuenta de todas formas ?"}));
    EXPECT_EQ(w->txtCuentaDest->text(), "1301");
    // A payment remembers the supplier's regime.
    mensajes->Responder(Respuesta::Si);
    // The transfer has to be cancelled before another operation can be chosen, and the queued Yes
    // answers that question.
    QTest::keyClick(Foco(), Qt::Key_Escape);
    w->cboTOper->setEnabled(true);
    Operacion(kPago);
    EnCampo(w->txtCuentaDest, "2102");
    EXPECT_EQ(w->Cabecera().codRet, "R1");
    EXPECT_EQ(w->Cabecera().inscripto, 1);
}

TEST_F(VentanaRecibo, LaBusquedaDelDestinoOfreceLasCuentasDeLaOperacion) {
    Abrir();
    Operacion(kCobro);
    QStringList ofrecidas;
    // F1 does not return until the search window closes, so the check is scheduled beforehand and
    // runs inside that window's event loop. It must close the window itself or the test would
    // hang.
    QTimer::singleShot(0, [&ofrecidas] {
        auto* b = qobject_cast<frmBuscarPlanDeCuentas*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        // Each tree item reads as code, dash, name, and only the code is kept for comparison.
        for (QTreeWidgetItemIterator it(b->trwCuentas); *it; ++it)
            ofrecidas << (*it)->text(0).section(" - ", 0, 0);
        b->close();
    });
    w->txtCuentaDest->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w->txtCuentaDest, Qt::Key_F1);
    EXPECT_TRUE(ofrecidas.contains("1301"));
    EXPECT_TRUE(ofrecidas.contains("1302"));
    // The supplier 2101 is left out because a collection is received from a customer.
    EXPECT_FALSE(ofrecidas.contains("2101"));
    EXPECT_FALSE(ofrecidas.contains("1399"));
}

TEST_F(VentanaRecibo, CamposDeImporte) {
    Abrir();
    Operacion(kCobro);
    w->txtImp[0]->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(w->Estado->text(), "Ingresar el Importe de la Cuenta Financiera");
    w->txtImp[0]->selectAll();
    // The point becomes the comma, the x is dropped and the second comma is ignored, which leaves
    // 1234,56.
    Escribir("1234.5x,6");
    EXPECT_EQ(w->txtImp[0]->text(), "1234,56");
    // The sign goes to the front even though the cursor is at the end, and a second one changes
    // nothing.
    Escribir("-");
    EXPECT_EQ(w->txtImp[0]->text(), "-1234,56");
    Escribir("-");
    EXPECT_EQ(w->txtImp[0]->text(), "-1234,56");
    w->txtImp[0]->setText("1234,56");
    Enter();
    EXPECT_EQ(NombreFoco(), "txtCuentas_1");
    EXPECT_EQ(w->txtImp[0]->text(), "1234,56");
    // The total is grouped with a point for thousands, while the field itself is not.
    EXPECT_EQ(w->lblImporte->text(), "1.234,56");
    // An empty field becomes 0; the others are reformatted too.
    EnCampo(w->txtImp[1], "");
    EXPECT_EQ(w->txtImp[1]->text(), "0,00");
    EnCampo(w->txtImp[2], "10,5");
    EXPECT_EQ(w->txtImp[2]->text(), "10,50");
    // The total adds the three fields: 1234,56 + 0,00 + 10,50 = 1245,06.
    EXPECT_EQ(w->lblImporte->text(), "1.245,06");
}

TEST_F(VentanaRecibo, LocalizarChequeCargaElRecibo) {
    Guardado(kPago, "2101", "100");
    db->Ejecutar("UPDATE FonCabeza SET CHEQUE = '001.234'");
    // The fixture's own editor is dropped, so what the window shows has to come from the database.
    ed.reset();
    Abrir();
    // The cheque prompt is modal, so its typing is scheduled before the menu action that opens it.
    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* t = d->findChild<QLineEdit*>();
        ASSERT_NE(t, nullptr);
        // The stored cheque is 001.234, so points and leading zeros must not count in the search.
        QTest::keyClicks(t, "1234");
        QTest::keyClick(t, Qt::Key_Return);
    });
    w->mnuLocalizarCheque->trigger();
    EXPECT_EQ(w->cboTOper->currentIndex(), kPago);
    EXPECT_EQ(w->txtNumero->text(), "000005");
    // The receipt found opens as a stored one, for modification rather than as new.
    EXPECT_EQ(w->Cabecera().modo, "Modificar");
    EXPECT_EQ(w->txtCheque->text(), "001.234");
    // A cheque nobody has.
    mensajes->mostrados.clear();
    QTimer::singleShot(0, [] {
        auto* t = QApplication::activeModalWidget()->findChild<QLineEdit*>();
        QTest::keyClicks(t, "99");
        QTest::keyClick(t, Qt::Key_Return);
    });
    w->mnuLocalizarCheque->trigger();
    EXPECT_EQ(Mostrados(),
              QStringList({"Cheque inexistente en los comprobantes de cuenta corriente"}));
}

// F4 and F11 run the receipt's printout and the certificate's reprint; their menu items are on
// for a stored receipt (the certificate only while it has archived withholdings).
TEST_F(VentanaRecibo, ImpresionYConstanciaDesdeTeclas) {
    // The entry number ties the archived withholding inserted next to this payment, and that is
    // what turns on the certificate's menu item.
    const long long asiento = Guardado(kPago, "2101", "100");
    db->Ejecutar(
        "INSERT INTO Reten_Archivo (FECHA, PROV, NUMRET, ASIENTO, IMPORTE, ANULADO) VALUES "
        "('2025-06-10', '2101', 7, ?, 1000, 'N')",
        {asiento});
    ed.reset();
    Abrir();
    EXPECT_FALSE(w->mnuImprimir->isEnabled());
    EXPECT_FALSE(w->mnuImprimirRetencion->isEnabled());
    int impresos = 0;
    int constancias = 0;
    // Both print actions are replaced with counters, so the keys can be checked without printing
    // anything.
    w->Editor().imprimirRecibo = [&](EditorRecibo&) { ++impresos; };
    w->Editor().imprimirConstancia = [&](EditorRecibo&) { ++constancias; };
    w->cboTOper->setEnabled(true);
    Operacion(kPago);
    // Choosing the operation starts a new payment, so it is cancelled first and the stored receipt
    // 5 is then loaded.
    mensajes->Responder(Respuesta::Si);
    Tecla(Qt::Key_Escape);
    Cargar("5");
    ASSERT_EQ(w->Cabecera().modo, "Modificar");
    EXPECT_TRUE(w->mnuImprimir->isEnabled());
    EXPECT_TRUE(w->mnuImprimirRetencion->isEnabled());
    Tecla(Qt::Key_F4);
    Tecla(Qt::Key_F11);
    EXPECT_EQ(impresos, 1);
    EXPECT_EQ(constancias, 1);
    // In the operation list the keys are off.
    w->cboTOper->setEnabled(true);
    w->cboTOper->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w->cboTOper, Qt::Key_F4);
    // The count stays at 1, so F4 pressed in the operation list did not reach the printout.
    EXPECT_EQ(impresos, 1);
}

TEST_F(VentanaRecibo, TeclasRapidas) {
    Abrir();
    w->mnuTeclas->trigger();
    // The text is compared exactly, including the padding that lines up the equals signs.
    EXPECT_EQ(Mostrados(), QStringList({"F2  = Grabar comprobante\nF3  = Eliminar comprobante\n"
                                        "F4  = Imprimir comprobante\nF5  = Eliminar imputación "
                                        "nueva\nF6  = Ir a la lista de comprobantes\nF7  = Ir a "
                                        "la lista de imputaciones financieras\nF11 = Imprimir "
                                        "constancia de retención a las ganancias"}));
}

// The saving example, typed: a collection of 1.000 through the bank with a VAT withholding of
// 50 (certificate 4567) and an income-tax withholding of 20.
TEST_F(VentanaRecibo, CobroDelEjemploTecleado) {
    // The option is stored before the window opens, and the fourth withholding account is then
    // visible.
    GrabarValor(kOpcRetencionIvaCobros, kSiAcento);
    Abrir();
    Operacion(kCobro);
    ASSERT_TRUE(w->txtCuentas[3]->isVisibleTo(w.get()));
    // The certificate number stays hidden until an account is entered for that withholding.
    EXPECT_FALSE(w->txtNumRet->isVisibleTo(w.get()));
    Enter();  // the date
    Enter();  // the date of realisation
    Escribir("Cobro factura diez");
    Enter();
    ASSERT_EQ(NombreFoco(), "txtCuentas_0");
    Escribir("1101");
    Enter();
    Escribir("1000");
    Enter();
    Escribir("1160");
    Enter();
    Escribir("20");
    Enter();
    Enter();  // no other withholding
    Enter();
    ASSERT_EQ(NombreFoco(), "txtCuentas_3");
    Escribir("1150");
    Enter();
    // Accepting account 1150 reveals the certificate field and stops there before going on to the
    // amount.
    ASSERT_EQ(NombreFoco(), "txtNumRet");
    EXPECT_TRUE(w->txtNumRet->isVisibleTo(w.get()));
    Escribir("4567");
    Enter();
    ASSERT_EQ(NombreFoco(), "txtImp_3");
    Escribir("50");
    Enter();
    ASSERT_EQ(NombreFoco(), "txtCuentaDest");
    Escribir("1301");
    Enter();
    // The total is 1000 + 20 + 50, as the skipped third withholding adds nothing.
    EXPECT_EQ(w->lblImporte->text(), "1.070,00");
    ASSERT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
    // Two boxes follow F2: the notice with the entry number, then the print question, which is
    // answered No.
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::No);
    Tecla(Qt::Key_F2);
    EXPECT_EQ(Mostrados(), QStringList({"Se ha generado el asiento nro. 101",
                                        "¿Desea imprimir el comprobante de cobro?"}));
    // The amount is stored in ten-thousandths, so 1.070,00 becomes 10700000. The entry's document
    // number is the certificate typed above, not the receipt's own number.
    EXPECT_EQ(Campo("SELECT Monto || '|' || Origen || '|' || TComp || '|' || NComp FROM "
                    "AsiCabeza WHERE Asiento = 101")
                  .toString(),
              "10700000|2|RC|4567");
    // The bank and the two withholdings are debits, and the customer's single credit of 1.070,00
    // balances them.
    EXPECT_EQ(Renglones(101),
              QStringList({"1101 D 1.000,00", "1160 D 20,00", "1150 D 50,00", "1301 H 1.070,00"}));
    // After the save the window is ready for another receipt: it offers 13, the number after the
    // one just used, with the amounts back at zero.
    EXPECT_EQ(w->txtNumero->text(), "000013");
    EXPECT_EQ(w->txtImp[0]->text(), "0,00");
    EXPECT_EQ(NombreFoco(), "cboTOper");
}

}  // namespace
