// Gross-income accounts per jurisdiction: the window driven by keys, rows read back from the
// year file, messages captured.
#include <QAccessible>
#include <QLabel>
#include <QPushButton>

#include "frmActuIBCuentaCon.h"
#include "prueba_ingresosbrutos.h"

namespace {

// Each test drives frmActuIBCuentaCon with keys and clicks, then checks where the focus landed,
// which messages were captured and which rows IB_Cuentas holds. A code typed in txtProvincia picks
// the path: one without a row opens the account fields in mode Alta, while a stored one comes up
// locked in mode Cambio until cmdModifica is pressed. The tests share the row seeded for CB, so it
// appears in the expected lists unless the test changes or deletes it.
class CuentasIBPrueba : public PruebaIngresosBrutos {
  protected:
    void SetUp() override {
        PruebaIngresosBrutos::SetUp();
        // The three accounts differ, so a value written to the wrong column shows in the rows read
        // back. CUEOTROSP is filled so that a change which dropped it would be noticed.
        Db().Ejecutar(
            "INSERT INTO IB_Cuentas (Provincia, CUERET, CUESFAVOR, CUEOTROSP) VALUES "
            "('CB', '1105', '1106', '2101')");
    }
    // Ordered by code because the tests compare whole lists: "9" comes before "CB", and "CB"
    // before "sf".
    QStringList Cuentas() {
        return Filas(
            "SELECT Provincia, CUERET, CUESFAVOR, CUEOTROSP FROM IB_Cuentas ORDER BY Provincia");
    }
};

TEST_F(CuentasIBPrueba, UnaFilaNuevaSinCuentasConElCodigoRecortado) {
    Db().Ejecutar("INSERT INTO Provincias (Codigo, Nombre) VALUES ('9', 'Jurisdiccion nueve')");
    frmActuIBCuentaCon w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Cuentas contables - Acme SA  [2025]");
    // FilaVisible tells which row of buttons shows: -1 for none, 0 for the one with cmdConfirma, 1
    // for the one offered on a stored record.
    EXPECT_EQ(w.FilaVisible(), -1);
    ASSERT_EQ(Foco(), w.txtProvincia);
    // The leading blank has to go before the lookup, since the province is stored as "9".
    Campo(" 9");
    EXPECT_EQ(w.txtProvincia->text(), "9");
    EXPECT_EQ(w.lblProvincia->text(), "Jurisdiccion nueve");
    EXPECT_EQ(w.ModoActual(), frmActuIBCuentaCon::Modo::Alta);
    EXPECT_EQ(w.FilaVisible(), 0);
    ASSERT_EQ(Foco(), w.medCuenta[0]);
    // A blank account reads as eight spaces, not as an empty string, so comparisons with "" would
    // fail here.
    EXPECT_EQ(w.medCuenta[0]->text(), "        ");
    EXPECT_EQ(w.Estado->text(), "Ingresar la Cuenta Contable para las Retenciones [F1] Buscar");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.medCuenta[1]);
    Tecla(Qt::Key_Return);  // blank: to the confirm button
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty());
    // Both blank accounts are stored as their eight spaces, while CUEOTROSP, which is not typed
    // here, stays null.
    EXPECT_EQ(Cuentas(), (QStringList{"9|        |        |<null>", "CB|1105|1106|2101"}));
    EXPECT_EQ(w.FilaVisible(), -1);
    EXPECT_EQ(w.txtProvincia->text(), "");
    EXPECT_EQ(w.lblProvincia->text(), "");
    EXPECT_EQ(Foco(), w.txtProvincia);
}

TEST_F(CuentasIBPrueba, CuentasTecleadasConSusNombres) {
    frmActuIBCuentaCon w;
    Activar(w);
    // The code is taken in lower case and stored as typed: the row read back at the end is "sf",
    // not "SF".
    Campo("sf");
    ASSERT_EQ(Foco(), w.medCuenta[0]);
    // An account not in the chart: information message, the field blanked, the focus kept.
    Campo("9999");
    EXPECT_EQ(Mostrados(), QStringList{"Cuenta inexistente"});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
    EXPECT_EQ(w.medCuenta[0]->text(), "        ");
    ASSERT_EQ(Foco(), w.medCuenta[0]);
    // Emptied so that the check after the confirm counts only messages that come after the refused
    // account.
    mensajes->mostrados.clear();
    Campo("1105");
    EXPECT_EQ(w.lblCuenta[0]->text(), "Retenciones IIBB");
    ASSERT_EQ(Foco(), w.medCuenta[1]);
    Campo(" 1107 ");  // a postable account without a name
    // Trimmed because what matters is that no name shows, whether the label is empty or holds
    // blanks.
    EXPECT_EQ(w.lblCuenta[1]->text().trimmed(), "");
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Cuentas(), (QStringList{"CB|1105|1106|2101", "sf|1105|1107|<null>"}));
}

TEST_F(CuentasIBPrueba, UnaProvinciaInexistenteSeRechaza) {
    frmActuIBCuentaCon w;
    Activar(w);
    Campo("ZZ");
    EXPECT_EQ(Mostrados(), QStringList{"Provincia inexistente"});
    // An unknown province warns with the exclamation icon, whereas an unknown account on this
    // window uses the information one.
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(w.txtProvincia->text(), "");
    EXPECT_EQ(w.lblProvincia->text(), "");
    EXPECT_EQ(Foco(), w.txtProvincia);
    EXPECT_EQ(w.FilaVisible(), -1);
    EXPECT_EQ(Cuentas().size(), 1);
}

TEST_F(CuentasIBPrueba, UnaFilaGuardadaSeMuestraBloqueadaYSeEdita) {
    frmActuIBCuentaCon w;
    Activar(w);
    Campo("CB");
    EXPECT_EQ(w.ModoActual(), frmActuIBCuentaCon::Modo::Cambio);
    EXPECT_EQ(w.FilaVisible(), 1);
    EXPECT_EQ(w.lblProvincia->text(), "Cordoba");
    EXPECT_EQ(w.medCuenta[0]->text(), "1105");
    EXPECT_EQ(w.lblCuenta[0]->text(), "Retenciones IIBB");
    EXPECT_EQ(w.medCuenta[1]->text(), "1106");
    EXPECT_EQ(w.lblCuenta[1]->text(), "Saldo a favor IIBB");
    // Nothing can be typed over a stored row until cmdModifica is pressed, so the focus has to go
    // to a button.
    for (QLineEdit* c : {w.txtProvincia, w.medCuenta[0], w.medCuenta[1]})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    ASSERT_EQ(Foco(), w.cmdAnula);
    EXPECT_EQ(w.Estado->text(), "Volver al menú anterior");

    QTest::mouseClick(w.cmdModifica, Qt::LeftButton);
    EXPECT_EQ(w.FilaVisible(), 0);
    ASSERT_EQ(Foco(), w.medCuenta[0]);
    EXPECT_TRUE(w.medCuenta[1]->isEnabled());
    EXPECT_FALSE(w.txtProvincia->isEnabled());  // the row found stays the one changed
    // Enter on a field left as it was keeps its account, here 1105, and moves on.
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.medCuenta[1]);
    // Typed over the stored 1106 without clearing it first. The row expected below holds 1105, so
    // typing must replace the text and not add to it.
    Escribir("1105");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);
    // The other payments' account is kept.
    EXPECT_EQ(Cuentas(), QStringList{"CB|1105|1105|2101"});
    // The code was locked during the change and must open again for the next province.
    EXPECT_TRUE(w.txtProvincia->isEnabled());
}

TEST_F(CuentasIBPrueba, UnaCuentaGuardadaQueNoEstaEnElPlanSeAvisaYSeBlanquea) {
    Db().Ejecutar(
        "INSERT INTO IB_Cuentas (Provincia, CUERET, CUESFAVOR) VALUES ('SF', NULL, "
        "'8888')");
    frmActuIBCuentaCon w;
    Activar(w);
    Campo("SF");
    // One message for two blanked fields: the null CUERET is blanked silently, and only 8888 is
    // reported.
    EXPECT_EQ(Mostrados(), QStringList{"Cuenta inexistente"});
    EXPECT_EQ(w.medCuenta[0]->text(), "        ");
    EXPECT_EQ(w.medCuenta[1]->text(), "        ");
    // The row still counts as found, so its buttons are offered despite the unknown account.
    EXPECT_EQ(w.FilaVisible(), 1);
    EXPECT_EQ(Foco(), w.cmdAnula);
}

TEST_F(CuentasIBPrueba, BorrarNoPreguntaYLaProvinciaQueda) {
    frmActuIBCuentaCon w;
    Activar(w);
    Campo("CB");
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_TRUE(Cuentas().isEmpty());
    // Only the accounts row goes; the province it refers to must survive.
    EXPECT_EQ(Contar("SELECT count(*) FROM Provincias WHERE Codigo = 'CB'"), 1);
    EXPECT_EQ(w.FilaVisible(), -1);
    // The fields were locked while the row was on view, so deleting has to unlock them or the next
    // new code could not be filled in.
    EXPECT_TRUE(w.medCuenta[0]->isEnabled());
    EXPECT_EQ(w.txtProvincia->text(), "");
    EXPECT_EQ(Foco(), w.txtProvincia);
}

TEST_F(CuentasIBPrueba, EscapeVuelveAlCodigoYEnElCodigoCierra) {
    frmActuIBCuentaCon w;
    Activar(w);
    Campo("CB");
    ASSERT_EQ(Foco(), w.cmdAnula);
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.FilaVisible(), -1);
    // Esc leaves the code in its field, unlike the confirm and the delete, which clear it.
    EXPECT_EQ(w.txtProvincia->text(), "CB");
    EXPECT_EQ(w.medCuenta[0]->text(), "        ");
    EXPECT_EQ(w.lblCuenta[0]->text(), "");
    EXPECT_EQ(w.lblProvincia->text(), "");
    EXPECT_TRUE(w.medCuenta[0]->isEnabled());
    ASSERT_EQ(Foco(), w.txtProvincia);
    // No confirm button on view: Enter on a blank second account leaves the focus there.
    w.medCuenta[1]->setFocus();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), w.medCuenta[1]);
    // The focus goes back to the code first, because there Esc closes the window instead of
    // returning to the code.
    w.txtProvincia->setFocus();
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());

    frmActuIBCuentaCon otra;
    Activar(otra);
    Tecla(Qt::Key_Return);  // a blank code closes
    EXPECT_FALSE(otra.isVisible());
}

// A row that another workstation adds after the code's Enter is changed by the confirm, not
// added a second time (the key would refuse it).
TEST_F(CuentasIBPrueba, UnaFilaGrabadaMientrasTantoPorOtroPuestoSeCambia) {
    frmActuIBCuentaCon w;
    Activar(w);
    Campo("SF");
    // Checked before the other workstation writes: the window must already have taken SF as new
    // for the test to mean anything.
    ASSERT_EQ(w.ModoActual(), frmActuIBCuentaCon::Modo::Alta);
    Campo("1105");
    Campo("1106");
    OtroPuesto()->Ejecutar(
        "INSERT INTO IB_Cuentas (Provincia, CUERET, CUESFAVOR, CUEOTROSP) VALUES ('SF', "
        "'1107', '1107', '2101')");
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty());
    // The typed 1105 and 1106 replace the other workstation's 1107 in both columns, but its 2101
    // stays, so the confirm must leave CUEOTROSP alone.
    EXPECT_EQ(Cuentas(), (QStringList{"CB|1105|1106|2101", "SF|1105|1106|2101"}));
}

TEST_F(CuentasIBPrueba, LosBotonesDeFiguraSeNombranPorSuIndicacion) {
    frmActuIBCuentaCon w;
    Activar(w);
    const std::pair<QPushButton*, const char*> botones[] = {
        {w.cmdConfirma, "Confirma los Datos"},
        {w.cmdModiCuenta, "Modifica los Datos"},
        {w.cmdSalir, "Volver al menú anterior"},
        {w.cmdModifica, "Modificar Ingreso de Alícuotas"},
        {w.cmdBorra, "Borrar Datos"},
        {w.cmdAnula, "Volver al menú anterior"}};
    for (const auto& [boton, pista] : botones) {
        EXPECT_TRUE(boton->text().isEmpty());
        EXPECT_EQ(boton->toolTip(), QString::fromUtf8(pista));
        // With no text on the button, the name that assistive tools read is held to the same hint
        // as the tool tip.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(boton)->text(QAccessible::Name),
                  QString::fromUtf8(pista));
    }
    for (QLineEdit* c : {w.txtProvincia, w.medCuenta[0], w.medCuenta[1]})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name).isEmpty());
}

}  // namespace
