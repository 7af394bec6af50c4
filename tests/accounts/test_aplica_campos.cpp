// The applications window: opening, the account and applicant fields with their lookups and
// refusals, Esc, and the save's refusals when nothing is chosen.
#include <QHeaderView>
#include <QTreeWidget>

#include "frmBuscarPlanDeCuentas.h"

#include "prueba_aplica.h"
#include "ventanas.h"

// Each test drives the window through the fixture with keys, clicks and widget calls, then
// compares labels, focus, grid cells, the messages recorded in mensajes and the stored
// applications. Control follows the window's own order: the account is confirmed first and locks
// its field, then the applicant entry is read and fills the grid, and only then can rows be added.
// Answers and picker choices must be set up before the key that needs them, because the question
// or modal dialog runs inside that key's handling. Rows typed in the grid stay out of the database
// until a save succeeds.
TEST_F(AplicaPrueba, AbreYLeeElAplicanteConSusEtiquetas) {
    Abrir();
    EXPECT_EQ(w->windowTitle(), "Aplicaciones - Acme SA  [2025]");
    EXPECT_EQ(w->cmdBotones[0]->text(), "Aceptar");
    EXPECT_EQ(w->cmdBotones[1]->text(), "Salir");
    QStringList cabeceras;
    for (int c = 0; c < Grilla()->model()->columnCount(); ++c)
        cabeceras << Grilla()->Modelo()->Titulo(c);
    EXPECT_EQ(cabeceras, QStringList({"Borra", "Asiento", "TC", "Nº de Comp.", "Detalle",
                                      "Total Factura", "Pendiente", "Importe"}));
    EXPECT_EQ(Grilla()->CantidadFilas(), 0);
    EXPECT_EQ(w->lblPendiente->text(), "0,00");
    EXPECT_EQ(w->lblTotal->text(), "0,00");
    EXPECT_EQ(NombreFoco(), "Text_0");
    EXPECT_EQ(w->Estado->text(),
              "Ingresar la Cuenta del Cliente o Proveedor - [F1] Buscar [ENTER] Confirma");

    Cuenta("1301");
    EXPECT_EQ(w->lblCuenta->text(), "Cliente Uno");
    EXPECT_FALSE(w->Text[0]->isEnabled());
    EXPECT_EQ(w->Estado->text(), "Ingresar el Número de Asiento del Comprobante - [F1] Buscar");
    Aplicante("20");
    EXPECT_EQ(QStringList({w->lblTC->text(), w->lblLComp->text(), w->lblBComp->text(),
                           w->lblNComp->text(), w->lblPendiente->text()}),
              QStringList({"RC", "X", "0001", "00000020", "100,00"}));
    ASSERT_EQ(Grilla()->CantidadFilas(), 1);
    // The cells follow the header order joined by "|": Borra is empty, Asiento is 0, the three
    // text columns are empty and the three amounts are 0,00.
    EXPECT_EQ(FilaGrilla(0), "|0||||0,00|0,00|0,00");
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAplica::kAsiento);
    EXPECT_EQ(w->Estado->text(), "[F1] Buscar - [F2] Grabar - [F5] Borrar imputación nueva");
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_TRUE(VentanaRegistrada("frmActuAplica"));
}

TEST_F(AplicaPrueba, CuentaInexistente) {
    Abrir();
    // Not in the chart, and in the chart but not a customer or supplier.
    for (const QString& cuenta : {QStringLiteral("9999"), QStringLiteral("4101")}) {
        SCOPED_TRACE(cuenta.toStdString());
        // Messages accumulate, so the list is emptied on each pass; otherwise the second account
        // would be compared against two refusals.
        mensajes->mostrados.clear();
        Escribir(cuenta);
        Enter();
        EXPECT_EQ(Mostrados(), QStringList({"Cuenta inexistente"}));
        EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
        EXPECT_EQ(w->Text[0]->text(), "");
        EXPECT_EQ(NombreFoco(), "Text_0");
        EXPECT_TRUE(w->Text[0]->isEnabled());
    }
    // An empty account is not checked.
    mensajes->mostrados.clear();
    Enter();
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(AplicaPrueba, AplicanteVacioDesconocidoODeOtraCuenta) {
    Abrir();
    Cuenta("1301");
    // The three cases are nothing typed, an entry that does not exist, and entry 30, which belongs
    // to another account.
    for (const QString& asiento : {QString(), QStringLiteral("77"), QStringLiteral("30")}) {
        SCOPED_TRACE(asiento.toStdString());
        mensajes->mostrados.clear();
        Escribir(asiento);
        Enter();
        EXPECT_EQ(Mostrados(), QStringList({"Comprobante inexistente"}));
        EXPECT_EQ(w->Text[1]->text(), "");
        EXPECT_EQ(NombreFoco(), "Text_1");
        EXPECT_EQ(Grilla()->CantidadFilas(), 0);
    }
}

TEST_F(AplicaPrueba, SinCuentaNingunAsientoEsAplicante) {
    // An entry without a counterparty account stores it empty.
    Comprobante(90, "", "AS", 10 * P, 0, "Asiento comun");
    Abrir();
    Enter();
    ASSERT_EQ(NombreFoco(), "Text_1");
    Escribir("90");
    Enter();
    EXPECT_EQ(Mostrados(), QStringList({"Comprobante inexistente"}));
    // Nor does the picker list them.
    QTimer::singleShot(0, [] {
        auto* b = qobject_cast<frmBuscarCompPendientes*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->CantidadFilas(), 0);
        b->Salir();
    });
    Tecla(Qt::Key_F1);
    Reactivar();
    EXPECT_EQ(w->Text[1]->text(), "");
}

TEST_F(AplicaPrueba, F2ConLaCuentaSinConfirmarLaControlaPrimero) {
    Abrir();
    Escribir("4101");
    // F2 on an unconfirmed account runs the account check instead of saving, which is why no
    // confirmation question shows up in either case.
    Tecla(Qt::Key_F2);
    EXPECT_EQ(Mostrados(), QStringList({"Cuenta inexistente"}));
    mensajes->mostrados.clear();
    Escribir("1301");
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(w->lblCuenta->text(), "Cliente Uno");
    EXPECT_EQ(NombreFoco(), "Text_1");
}

TEST_F(AplicaPrueba, UnTransportadoElegidoComoAplicanteSeRechaza) {
    Abrir();
    Cuenta("1301");
    // The second argument picks the year the voucher was carried from; the later call for entry 20
    // leaves it out because that one is of the current year.
    ElegirEnPicker(5, 1);
    Tecla(Qt::Key_F1);
    Reactivar();
    EXPECT_EQ(Mostrados(), QStringList({"El asiento debe ser de este ejercicio"}));
    EXPECT_EQ(w->Text[1]->text(), "");
    EXPECT_EQ(NombreFoco(), "Text_1");
    // A current-year voucher picked is taken, and read when the field is left.
    ElegirEnPicker(20);
    Tecla(Qt::Key_F1);
    Reactivar();
    EXPECT_EQ(w->Text[1]->text(), "20");
    Enter();
    EXPECT_EQ(NombreFoco(), "grdGrilla2");
    EXPECT_EQ(w->lblPendiente->text(), "100,00");
    EXPECT_EQ(w->AplicanteCargado(), 20);
}

TEST_F(AplicaPrueba, LaBusquedaDeCuentaOfreceClientesYProveedores) {
    Abrir();
    QStringList ofrecidas;
    QTimer::singleShot(0, [&ofrecidas] {
        auto* b = qobject_cast<frmBuscarPlanDeCuentas*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        for (QTreeWidgetItemIterator it(b->trwCuentas); *it; ++it) {
            // Items read "code - name", so the part before the separator is the code. Matching
            // "2101 - " with its separator keeps a longer code that starts with 2101 from being
            // chosen.
            ofrecidas << (*it)->text(0).section(" - ", 0, 0);
            if ((*it)->text(0).startsWith("2101 - ")) b->trwCuentas->setCurrentItem(*it);
        }
        b->Elegir();
    });
    QTest::mouseClick(w->cmdBrow[0], Qt::LeftButton);
    Reactivar();
    EXPECT_TRUE(ofrecidas.contains("1301"));
    EXPECT_TRUE(ofrecidas.contains("1302"));
    EXPECT_TRUE(ofrecidas.contains("2101"));
    EXPECT_FALSE(ofrecidas.contains("1399"));
    EXPECT_FALSE(ofrecidas.contains("4101"));
    // The lookup's answer replaces the text; the usual check runs when the field is left.
    EXPECT_EQ(w->Text[0]->text(), "2101");
    EXPECT_EQ(NombreFoco(), "Text_0");
    Enter();
    EXPECT_EQ(w->lblCuenta->text(), "Proveedor Uno");
}

TEST_F(AplicaPrueba, EscVuelveALaCuentaYEnLaCuentaCierra) {
    Abrir();
    Cuenta("1301");
    Aplicante("20");
    // This row is left unsaved on purpose: after Esc the only stored application is still 21 to 14
    // for 80, and the 30 is gone.
    Renglon("10", "30");
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(NombreFoco(), "Text_0");
    EXPECT_TRUE(w->Text[0]->isEnabled());
    EXPECT_EQ(w->Text[0]->text(), "");
    EXPECT_EQ(w->lblCuenta->text(), "");
    EXPECT_EQ(w->lblPendiente->text(), "0,00");
    EXPECT_EQ(w->lblTotal->text(), "0,00");
    ASSERT_EQ(Grilla()->CantidadFilas(), 1);
    EXPECT_EQ(FilaGrilla(0), "|0||||0,00|0,00|0,00");
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:21>14=80"}));
    EXPECT_TRUE(Mostrados().isEmpty());
    // The account is checked again when left.
    Cuenta("2101");
    EXPECT_EQ(w->lblCuenta->text(), "Proveedor Uno");
    // The first Esc leaves the applicant field for the account, and the second, pressed in the
    // account field, closes the window.
    Tecla(Qt::Key_Escape);
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(AplicaPrueba, GrabarSinCuentaOSinAsiento) {
    Abrir();
    // The question comes before the checks, so a Yes must be waiting even though the save is then
    // refused for lack of an account.
    mensajes->Responder(Respuesta::Si);
    QTest::mouseClick(w->cmdBotones[0], Qt::LeftButton);
    EXPECT_EQ(Mostrados(),
              QStringList({"¿Confirma la aplicación?", "Debe seleccionar una cuenta"}));
    EXPECT_EQ(NombreFoco(), "Text_0");
    mensajes->mostrados.clear();
    Cuenta("1301");
    mensajes->Responder(Respuesta::Si);
    // With the applicant field empty, F2 goes on to the save and its own refusal, whereas Enter
    // there reports "Comprobante inexistente".
    Tecla(Qt::Key_F2);
    EXPECT_EQ(Mostrados(),
              QStringList({"¿Confirma la aplicación?", "Debe seleccionar un asiento"}));
    EXPECT_EQ(NombreFoco(), "Text_1");
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:21>14=80"}));
}

TEST_F(AplicaPrueba, F2ConOtroAplicanteEscritoLeeEseAplicanteYNoGraba) {
    Abrir();
    Cuenta("1301");
    Aplicante("20");
    Renglon("10", "30");
    // Back to the applicant field: another applicant typed, F2 before leaving the field.
    w->Text[1]->setFocus();
    w->Text[1]->setText("21");
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(w->AplicanteCargado(), 21);
    // Entry 14 is what applicant 21 already has recorded, so the grid was reloaded and the unsaved
    // row for entry 10 was dropped rather than stored under either applicant.
    EXPECT_EQ(Celda(0, GrillaAplica::kAsiento), "14");
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:21>14=80"}));
}
