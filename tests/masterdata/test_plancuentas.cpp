// Chart of accounts and summarised chart: the parent rule, kinds, entry-line checks, and the
// windows driven by keys, read back from the company database.
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include "accesibilidad.h"
#include "frmActuPlanDeCuentas.h"
#include "frmActuPlanDeCuentasReflejo.h"
#include "frmBuscar.h"
#include "frmBuscarPlanDeCuentas.h"
#include "plancuentas.h"
#include "prueba_plan.h"

namespace {

// Exercises the windows that maintain the chart of accounts and its summarised version, mostly by
// typing keys, and then reads the company database to see what was really stored. A test writes
// its starting rows, opens a window with Activar, moves through it with Escribir, Tecla and Foco,
// and compares the messages gathered in mensajes. Answers to questions are queued before the key
// or click that raises them. OtroPuesto gives a second connection, used to change rows while a
// window still shows the old ones. A second fixture repeats the idea for the table
// PlanCuentasResumen.
class PlanCuentas : public PruebaPlan {
  protected:
    // The base set-up runs first because the rows go into the database it prepares. The third
    // argument is the stored IMPUTABLE flag, which reads backwards: 1 marks a summary account and
    // 0 one that takes entries. The last argument is the parent, so 1101 hangs from 11 and 11 from
    // 1. Later tests count on exactly these four rows.
    void SetUp() override {
        PruebaPlan::SetUp();
        Cuenta("1", "ACTIVO", 1);
        Cuenta("11", "DISPONIBILIDADES", 1, "0", "1");
        Cuenta("1101", "CAJA", 0, "0", "11");
        Cuenta("2", "PASIVO", 1);
    }
    // A column name cannot be bound as a parameter, so it is joined into the SQL text and checked
    // against a fixed list, while the number is bound. The check is an EXPECT: an unknown column
    // marks the test as failed but the query still runs.
    QVariant Campo(const QString& numero, const char* columna) {
        static const QStringList kColumnas{"Nombre",  "TipoCuenta", "IMPUTABLE", "Sumariza",
                                           "Reflejo", "Unidad",     "Promedia",  "ImputaAsientos",
                                           "CenCos",  "CuentaFin",  "TipoAjuste"};
        const QString c = QString::fromLatin1(columna);
        EXPECT_TRUE(kColumnas.contains(c));
        return Db().Valor("SELECT " + c + " FROM PlanCuentas WHERE Numero = ?", {numero});
    }
};

// ---- The parent rule

struct CasoSumariza {
    // The account being saved; it need not exist, as most rows here use numbers that are not
    // stored.
    const char* numero;
    // The parent as typed in the window, possibly blank or in another letter case.
    const char* sumariza;
    const char* mensaje;  // empty: passes
};

TEST_F(PlanCuentas, ValidarSumarizaAplicaLaReglaDelPadre) {
    // Gives the cases with letters a summary account to point at; the four base accounts have
    // digits only.
    Cuenta("1B", "BIENES", 1, "0", "1");
    // Numbers compare as text, not by value: parent "2" comes after "11", so it is refused, while
    // "11" comes before "1101" and passes. Existence is tested before order, which is why "99" for
    // "1102" is reported as missing and not as later. For "1a01" under "1B", a comparison by
    // character code would put "a" after "B" and accept the parent; ignoring case, "a" comes
    // before "b" and the parent is refused.
    const CasoSumariza casos[] = {
        {"1102", "", ""},
        {"1102", "  ", ""},
        {"1102", "99", "Cuenta inexistente"},
        {"1102", "1101", "La Cuenta 1101 debe ser NO IMPUTABLE"},
        {"11", "2", "La Cuenta a la que sumariza no puede ser ni mayor ni igual"},
        {"11", "11", "La Cuenta a la que sumariza no puede ser ni mayor ni igual"},
        {"1101", "11", ""},
        {"1102", "1", ""},  // any depth of summary accounts
        // Keys with letters: the parent is the stored row ("1b" names "1B"), and the order is
        // the database's, which does not tell capitals from small letters.
        {"1B01", "1b", ""},
        {"1b02", "1B", ""},
        {"1a01", "1B", "La Cuenta a la que sumariza no puede ser ni mayor ni igual"},
        {"1A01", "1b", "La Cuenta a la que sumariza no puede ser ni mayor ni igual"},
        {"1b", "1B", "La Cuenta a la que sumariza no puede ser ni mayor ni igual"},
    };
    // EXPECT lets the remaining rows run after a failure, and the printed pair tells which row
    // failed.
    for (const auto& c : casos)
        EXPECT_EQ(ValidarSumariza(Db(), TablaPlan::Cuentas, c.numero, c.sumariza),
                  QString::fromUtf8(c.mensaje))
            << c.numero << " <- " << c.sumariza;
}

TEST_F(PlanCuentas, UnPadreSinImputableGuardadoNoEsCuentaSumarizadora) {
    // The row is written without IMPUTABLE. Since "3" exists and sorts before "31", the flag is
    // the only thing left that can reject it, so an absent flag must count as an account that
    // takes entries.
    Db().Ejecutar("INSERT INTO PlanCuentas (Numero, Nombre) VALUES ('3', 'SIN DATO')");
    EXPECT_EQ(ValidarSumariza(Db(), TablaPlan::Cuentas, "31", "3"),
              "La Cuenta 3 debe ser NO IMPUTABLE");
}

TEST_F(PlanCuentas, ElTipoGuardadoSeLeeComoPosicionDeLaLista) {
    EXPECT_EQ(IndiceTipoCuenta("1"), 1);
    EXPECT_EQ(IndiceTipoCuenta("A"), 9);
    // The list has ten positions, 0 to 9, and "A" stands for the last one. "10" is therefore not a
    // position past the end, but an unknown value that falls back to 0.
    EXPECT_EQ(IndiceTipoCuenta("10"), 0);
    EXPECT_EQ(IndiceTipoCuenta("", true), 0);
    EXPECT_EQ(TiposCuenta().value(9), QString::fromUtf8("9 - Otros Créditos/Deudas"));
    EXPECT_EQ(TiposCuenta().size(), 10);
}

TEST_F(PlanCuentas, LaAdvertenciaDeTipoSoloParaImputablesDeOtroTipo) {
    // Prepares two odd parents for the checks below: 2 holds the old letter, which must compare
    // equal to 9, and 1 holds no kind, which must differ even from kind 0. Account 11 keeps kind
    // 0, so choosing 1 warns and choosing 0 does not.
    Db().Ejecutar("UPDATE PlanCuentas SET TipoCuenta = 'A' WHERE Numero = '2'");
    Db().Ejecutar("UPDATE PlanCuentas SET TipoCuenta = NULL WHERE Numero = '1'");
    EXPECT_TRUE(CorrespondeAdvertenciaTipo(Db(), "11", 0, 1));
    EXPECT_FALSE(CorrespondeAdvertenciaTipo(Db(), "11", 0, 0));
    EXPECT_FALSE(CorrespondeAdvertenciaTipo(Db(), "11", 1, 1));  // summary accounts: none
    EXPECT_FALSE(CorrespondeAdvertenciaTipo(Db(), "99", 0, 1));  // missing parent: none
    EXPECT_FALSE(CorrespondeAdvertenciaTipo(Db(), "2", 0, 9));   // legacy "A" is kind 9
    EXPECT_TRUE(CorrespondeAdvertenciaTipo(Db(), "1", 0, 0));    // parent without a kind
}

// ---- The window, driven by keys

TEST_F(PlanCuentas, AltaTecleadaDePrincipioAFinSeGrabaYLaVentanaVuelveAlNumero) {
    // The new account will be of kind 1 under 11. With the parent left at kind 0, saving would
    // show the warning about different kinds and the check for no messages would fail.
    Db().Ejecutar("UPDATE PlanCuentas SET TipoCuenta = '1' WHERE Numero = '11'");
    frmActuPlanDeCuentas w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Plan de Cuentas - Empresa Prueba  [2024]");
    // FilaVisible tells which row of buttons is on view: -1 for none while the number is awaited,
    // 0 while a record is being added or edited, 1 while a stored one is shown locked.
    EXPECT_EQ(w.FilaVisible(), -1);
    ASSERT_EQ(Foco(), w.txtNumero);
    Escribir("1102");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.ModoActual(), frmActuPlanDeCuentas::Modo::Alta);
    EXPECT_EQ(w.FilaVisible(), 0);
    ASSERT_EQ(Foco(), w.txtNombre);
    Escribir("BANCO NACION");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cboTipoCuenta);
    // One step down from position 0 selects kind 1, which fills in the unit and locks it at once,
    // before the combo box is left. The locked unit is then skipped by the Enter walk further
    // down.
    Tecla(Qt::Key_Down);  // "1 - Financieras"
    EXPECT_EQ(w.txtUnidad->text(), "CHEQUE");
    EXPECT_FALSE(w.txtUnidad->isEnabled());
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cboImputable);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cboTipoAjuste);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.medSumariza);
    Escribir("11");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.lblSumariza->text(), "DISPONIBILIDADES");
    ASSERT_EQ(Foco(), w.medReflejo);
    // The casts are needed because a braced list in a range loop must hold a single type, and
    // these pointers are of different widget classes. Each turn presses Enter first and then looks
    // at the focus, so the list starts with the field after medReflejo.
    for (QWidget* siguiente :
         {static_cast<QWidget*>(w.medCenCos), static_cast<QWidget*>(w.txtCuentaFin),
          static_cast<QWidget*>(w.txtUnidad2),  // unit 1 is locked
          static_cast<QWidget*>(w.cboPromedia), static_cast<QWidget*>(w.cboImputaAsientos),
          static_cast<QWidget*>(w.cmdConfirma)}) {
        Tecla(Qt::Key_Return);
        // ASSERT stops at the first wrong stop, since the presses after it would land on the wrong
        // widgets and only add misleading failures.
        ASSERT_EQ(Foco(), siguiente) << siguiente->objectName().toStdString();
    }
    Tecla(Qt::Key_Return);  // "Aceptar"

    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join("|").toStdString();
    EXPECT_EQ(Campo("1102", "Nombre").toString(), "BANCO NACION");
    EXPECT_EQ(Campo("1102", "TipoCuenta").toString(), "1");
    // The combo box was left at its first choice, which is stored as 0, an account that takes
    // entries. Promedia, ImputaAsientos and TipoAjuste were not touched either, so their values
    // here are the defaults of a new account.
    EXPECT_EQ(Campo("1102", "IMPUTABLE").toInt(), 0);
    EXPECT_EQ(Campo("1102", "Sumariza").toString(), "11");
    EXPECT_EQ(Campo("1102", "Unidad").toString(), "CHEQUE");
    EXPECT_EQ(Campo("1102", "Promedia").toInt(), 0);
    EXPECT_EQ(Campo("1102", "ImputaAsientos").toInt(), 1);
    EXPECT_EQ(Campo("1102", "TipoAjuste").toInt(), 0);
    // Saving does not close the window: it is emptied and waits for the next number, with no
    // button row showing.
    EXPECT_EQ(Foco(), w.txtNumero);
    EXPECT_TRUE(w.txtNumero->text().isEmpty());
    EXPECT_EQ(w.FilaVisible(), -1);
}

TEST_F(PlanCuentas, UnaCuentaExistenteSeMuestraBloqueadaYSeEditaConEditar) {
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("1101");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.ModoActual(), frmActuPlanDeCuentas::Modo::Cambio);
    EXPECT_EQ(w.FilaVisible(), 1);
    EXPECT_EQ(w.txtNombre->text(), "CAJA");
    EXPECT_EQ(w.lblSumariza->text(), "DISPONIBILIDADES");
    EXPECT_FALSE(w.txtNombre->isEnabled());
    EXPECT_FALSE(w.txtNumero->isEnabled());
    // The focus lands on the edit button, so a second Enter starts editing; several tests below
    // rely on this pair of presses.
    ASSERT_EQ(Foco(), w.cmdModifica);
    Tecla(Qt::Key_Return);  // "Editar"
    ASSERT_EQ(Foco(), w.txtNombre);
    // Editing unlocks the other fields but not the number, so saving cannot turn one account into
    // another.
    EXPECT_FALSE(w.txtNumero->isEnabled());
    EXPECT_EQ(w.FilaVisible(), 0);
    Escribir("CAJA CHICA");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Campo("1101", "Nombre").toString(), "CAJA CHICA");
    // Still the four rows of the set-up: the change updated the row instead of adding one.
    EXPECT_EQ(Contar("SELECT count(*) FROM PlanCuentas"), 4);
}

TEST_F(PlanCuentas, ElPadrePosteriorSeRechazaAlGrabarConElFocoEnElPadre) {
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("11");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);  // "Editar"
    // "2" exists and is a summary account, so only the order rule can reject it: as text it comes
    // after "11". Setting the text directly leaves the focus elsewhere, so finding it in the
    // parent field afterwards shows that the refusal moved it there.
    w.medSumariza->setText("2");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Mostrados(),
              QStringList{"La Cuenta a la que sumariza no puede ser ni mayor ni igual"});
    EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Exclamacion);
    EXPECT_EQ(Foco(), w.medSumariza);
    // The refusal comes before anything is written, so the old parent is still stored.
    EXPECT_EQ(Campo("11", "Sumariza").toString(), "1");
}

TEST_F(PlanCuentas, UnPadreInexistenteSoloMarcaLaEtiquetaYLuegoImpideGrabar) {
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("1102");
    Tecla(Qt::Key_Return);
    w.medSumariza->setFocus();
    Escribir("77");
    Tecla(Qt::Key_Return);
    // Leaving the field only puts the problem in the label, without a message, so the user can go
    // on filling in the window. The same text becomes a message, and stops the save, when the
    // account is confirmed.
    EXPECT_EQ(w.lblSumariza->text(), "Cuenta inexistente");
    EXPECT_TRUE(Mostrados().isEmpty());
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{"Cuenta inexistente"});
    EXPECT_EQ(Contar("SELECT count(*) FROM PlanCuentas WHERE Numero = '1102'"), 0);
}

TEST_F(PlanCuentas, LaAdvertenciaDeTipoSeMuestraDespuesDeGrabar) {
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("1102");
    Tecla(Qt::Key_Return);
    // Kind 1 against the parent's kind 0 is what calls for the warning. No name is entered, and
    // the account is saved all the same.
    w.cboTipoCuenta->setCurrentIndex(1);
    w.medSumariza->setText("11");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{"Advertencia: para no ver desordenadas las cuentas al "
                                       "buscarlas con [F1], es conveniente que tanto la cuenta 11 "
                                       "como la cuenta 1102 sean del mismo tipo"});
    EXPECT_EQ(Campo("1102", "TipoCuenta").toString(), "1");  // written before the warning
}

TEST_F(PlanCuentas, UnaCuentaConMovimientosNoPasaASumarizadora) {
    // The entry is posted before the window opens, so the attempt is turned down as soon as the
    // combo box changes, with no need to save.
    Movimiento("1101");
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("1101");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);  // "Editar"
    w.cboImputable->setFocus();
    Tecla(Qt::Key_Down);  // "No"
    EXPECT_EQ(Mostrados(), QStringList{"La cuenta tiene movimientos"});
    // The combo box goes back to its earlier choice after the message, so the window does not keep
    // a value that could not be saved.
    EXPECT_EQ(w.cboImputable->currentText(), QString::fromUtf8("Sí"));
}

TEST_F(PlanCuentas, MostrarUnaSumarizadoraConMovimientosLaVuelveImputable) {
    // Account 11 is stored as a summary account and now also has an entry, a state the window does
    // not let a user reach. Just showing it raises the message and switches the combo box, before
    // any editing.
    Movimiento("11");
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("11");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{"La cuenta tiene movimientos"});
    EXPECT_EQ(w.cboImputable->currentText(), QString::fromUtf8("Sí"));
}

TEST_F(PlanCuentas, LosMovimientosPosterioresImpidenGrabarComoSumarizadora) {
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("1101");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);  // "Editar"
    // With no entries yet the change is accepted silently. The entry arrives afterwards through
    // the other connection, so only a fresh look at the entries during the save can catch it.
    w.cboImputable->setCurrentIndex(1);
    EXPECT_TRUE(Mostrados().isEmpty());
    OtroPuesto()->Ejecutar("INSERT INTO AsiReng (Asiento, Cuenta, Debe) VALUES (7, '1101', 5000)");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{"La cuenta tiene movimientos"});
    EXPECT_EQ(Campo("1101", "IMPUTABLE").toInt(), 0);
}

TEST_F(PlanCuentas, BorrarPreguntaConNoPorDefectoYRespetaLaRespuesta) {
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("2");
    Tecla(Qt::Key_Return);
    // The question is answered while the click is being handled, so the reply has to be queued
    // beforehand.
    mensajes->Responder(Respuesta::No);
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto, QString::fromUtf8("¿Desea eliminar la cuenta?"));
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::SiNo);
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::No);
    EXPECT_EQ(Contar("SELECT count(*) FROM PlanCuentas WHERE Numero = '2'"), 1);

    // After the No the account is still on view, so the delete button can be clicked again without
    // typing the number.
    mensajes->Responder(Respuesta::Si);
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    EXPECT_EQ(Contar("SELECT count(*) FROM PlanCuentas WHERE Numero = '2'"), 0);
    EXPECT_EQ(w.FilaVisible(), -1);
    EXPECT_EQ(Foco(), w.txtNumero);
    EXPECT_TRUE(w.txtNumero->isEnabled());
}

TEST_F(PlanCuentas, BorrarMiraLosMovimientosAlMomentoDeBorrar) {
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("1101");
    Tecla(Qt::Key_Return);
    // Another workstation posts to the account while it is shown.
    OtroPuesto()->Ejecutar("INSERT INTO AsiReng (Asiento, Cuenta, Debe) VALUES (9, '1101', 1)");
    mensajes->Responder(Respuesta::Si);
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    // The confirmation question is recorded too, so the refusal is looked for as the last message.
    // The user said yes, yet the row stays because entries are looked up at the time of deleting.
    EXPECT_EQ(Mostrados().last(), "La cuenta tiene movimientos");
    EXPECT_EQ(Contar("SELECT count(*) FROM PlanCuentas WHERE Numero = '1101'"), 1);
}

TEST_F(PlanCuentas, BorrarUnaSumarizadoraConHijasEstaPermitido) {
    mensajes->Responder(Respuesta::Si);
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("11");
    Tecla(Qt::Key_Return);
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    EXPECT_EQ(Contar("SELECT count(*) FROM PlanCuentas WHERE Numero = '11'"), 0);
    // Deleting a summary account neither takes its children with it nor is refused because of
    // them: 1101 stays in the table although its parent has gone.
    EXPECT_EQ(Contar("SELECT count(*) FROM PlanCuentas WHERE Numero = '1101'"), 1);
}

TEST_F(PlanCuentas, ValoresViejosSeMuestranYSeGrabanNormalizados) {
    // Two rows the window itself would not write: one with the old kind letter and nulls in the
    // name and ImputaAsientos, the other of kind 1 with a unit that does not go with that kind.
    Db().Ejecutar(
        "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta, Unidad, "
        "ImputaAsientos) VALUES ('1190', NULL, 0, 'A', 'KG', NULL)");
    Db().Ejecutar(
        "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta, Unidad) "
        "VALUES ('1191', 'BANCO', 0, '1', 'KG')");
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("1190");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.cboTipoCuenta->currentText(), QString::fromUtf8("9 - Otros Créditos/Deudas"));
    EXPECT_EQ(w.cboImputaAsientos->currentText(), "No");
    // A null name is shown as one blank, not as an empty text.
    EXPECT_EQ(w.txtNombre->text(), " ");
    Tecla(Qt::Key_Return);  // "Editar"
    // Nothing is changed by hand, yet saving rewrites the row in today's form: kind "A" becomes
    // "9" and the null ImputaAsientos becomes 0.
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Campo("1190", "TipoCuenta").toString(), "9");
    EXPECT_EQ(Campo("1190", "ImputaAsientos").toInt(), 0);

    Escribir("1191");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.txtUnidad->text(), "CHEQUE");  // kind 1, whatever is stored
}

TEST_F(PlanCuentas, LasReferenciasInexistentesSeAvisanYVacian) {
    Db().Ejecutar("INSERT INTO CenCos (Numero, Nombre, IMPUTABLE) VALUES ('C1', 'VENTAS', 0)");
    Db().Ejecutar("INSERT INTO CuentasFin (Numero, Nombre) VALUES ('F1', 'COBRANZAS')");
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("1102");
    Tecla(Qt::Key_Return);
    // Each case runs a field twice: a bad value must give its message and leave the field empty,
    // then a good one must fill the label.
    struct Caso {
        QLineEdit* campo;
        QLabel* etiqueta;
        const char* malo;
        const char* mensaje;
        const char* bueno;
        const char* nombre;
    } casos[] = {
        {w.medCenCos, w.lblCenCos, "ZZ", "Centro de Resultados Inexistente", "c1", "VENTAS"},
        {w.txtCuentaFin, w.lblCuentaFin, "ZZ", "Cuenta financiera inexistente", "F1", "COBRANZAS"},
        {w.medReflejo, w.lblReflejo, "ZZ", "Cuenta inexistente", "", " "},
    };
    for (const Caso& c : casos) {
        // Messages pile up during a test, so the list is emptied to compare only those of this
        // case.
        mensajes->mostrados.clear();
        c.campo->setFocus();
        c.campo->setText(c.malo);
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Mostrados(), QStringList{c.mensaje});
        EXPECT_TRUE(c.campo->text().isEmpty());
        // Focus is set again so the second half does not depend on where the refusal left it.
        c.campo->setFocus();
        c.campo->setText(c.bueno);
        Tecla(Qt::Key_Return);
        EXPECT_EQ(c.etiqueta->text(), c.nombre);
    }
}

TEST_F(PlanCuentas, F1EnLosCamposAbreSuBusquedaYElValorSeVerificaAlSalir) {
    Db().Ejecutar(
        "INSERT INTO CenCos (Numero, Nombre, IMPUTABLE) VALUES ('C1', 'VENTAS', 0), "
        "('C2', 'COMPRAS', 0)");
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("1102");
    Tecla(Qt::Key_Return);
    w.medCenCos->setFocus();
    int filas = 0;
    // The lookup is modal, so the F1 press below does not return until it closes. The timer has to
    // be armed first: it fires inside the lookup's own event loop, picks the second row and closes
    // it with Enter.
    QTimer::singleShot(0, [&] {
        auto* b = qobject_cast<frmBuscar*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        filas = b->CantidadFilas();
        b->grdGrilla->setCurrentCell(1, 0);
        QTest::keyClick(b->grdGrilla, Qt::Key_Return);
    });
    QTest::keyClick(w.medCenCos, Qt::Key_F1);
    // Focus and later keys depend on the window being active again, which may take a moment after
    // a modal window closes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));  // the window is active again
    EXPECT_EQ(filas, 2);
    EXPECT_EQ(w.medCenCos->text(), "C2");
    EXPECT_TRUE(w.lblCenCos->text().isEmpty());  // checked when the field is left
    EXPECT_EQ(Foco(), w.medCenCos);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.lblCenCos->text(), "COMPRAS");

    // The parent field takes the account lookup; the window's checks wait meanwhile.
    w.medSumariza->setFocus();
    // Same arrangement for the account lookup. The second top-level item is 11, not 2, so the tree
    // is not nesting 11 under its parent here.
    QTimer::singleShot(0, [] {
        auto* b = qobject_cast<frmBuscarPlanDeCuentas*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        b->trwCuentas->setCurrentItem(b->trwCuentas->topLevelItem(1));
        QTest::keyClick(b->trwCuentas, Qt::Key_Return);
    });
    // Control pressed and released on its own opens the lookup from this field; no other key goes
    // with it.
    QTest::keyPress(w.medSumariza, Qt::Key_Control);
    QTest::keyRelease(w.medSumariza, Qt::Key_Control);
    EXPECT_EQ(w.medSumariza->text(), "11");
    EXPECT_TRUE(Mostrados().isEmpty());
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Campo("1102", "Sumariza").toString(), "11");
    EXPECT_EQ(Campo("1102", "CenCos").toString(), "C2");
}

TEST_F(PlanCuentas, SumarizadoraNoLlevaReflejo) {
    // R1 is a real row, so the field is emptied because the account becomes a summary one and not
    // because the reference is missing.
    Db().Ejecutar(
        "INSERT INTO PlanCuentasResumen (Numero, Nombre, IMPUTABLE) VALUES ('R1', 'X', 0)");
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("3");
    Tecla(Qt::Key_Return);
    w.medReflejo->setText("R1");
    // Position 1 is "No", stored as 1. The change both clears and locks the field, so a reference
    // entered earlier cannot slip into the saved row.
    w.cboImputable->setCurrentIndex(1);
    EXPECT_TRUE(w.medReflejo->text().isEmpty());
    EXPECT_FALSE(w.medReflejo->isEnabled());
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Campo("3", "IMPUTABLE").toInt(), 1);
    EXPECT_TRUE(Campo("3", "Reflejo").toString().isEmpty());
}

TEST_F(PlanCuentas, CopiarYPegarLlevanLosOnceValoresPeroNoNumeroNiNombre) {
    Db().Ejecutar("INSERT INTO CenCos (Numero, Nombre, IMPUTABLE) VALUES ('C1', 'VENTAS', 0)");
    // These values differ from what a new account starts with, so finding them after the paste
    // proves that they were copied.
    Db().Ejecutar(
        "UPDATE PlanCuentas SET CenCos = 'C1', Unidad2 = 'LTS', Promedia = 1, "
        "TipoAjuste = 1 WHERE Numero = '1101'");
    frmActuPlanDeCuentas w;
    Activar(w);
    EXPECT_FALSE(w.actPegar->isEnabled());
    Escribir("1101");
    Tecla(Qt::Key_Return);
    w.actCopiar->trigger();
    EXPECT_TRUE(w.actPegar->isEnabled());
    // Pasting is enabled once something has been copied, even while a locked account is shown; the
    // refusal comes when the action runs. The copied values outlive this and the Escape below.
    w.actPegar->trigger();  // the shown account is locked
    EXPECT_EQ(Mostrados(), QStringList{"No se puede pegar"});

    Tecla(Qt::Key_Escape);  // back to an empty number
    ASSERT_EQ(Foco(), w.txtNumero);
    Escribir("1102");
    Tecla(Qt::Key_Return);
    // The name is typed before the paste to show that pasting leaves it alone, along with the
    // focus.
    Escribir("FONDO FIJO");
    w.actPegar->trigger();
    EXPECT_EQ(Foco(), w.txtNombre);
    EXPECT_EQ(w.txtNombre->text(), "FONDO FIJO");
    EXPECT_EQ(w.medSumariza->text(), "11");
    // The labels are filled by the paste itself, without passing through the fields, so the
    // looked-up names match the pasted codes at once.
    EXPECT_EQ(w.lblSumariza->text(), "DISPONIBILIDADES");
    EXPECT_EQ(w.lblCenCos->text(), "VENTAS");
    EXPECT_EQ(w.txtUnidad2->text(), "LTS");
    EXPECT_EQ(w.cboPromedia->currentText(), "Totaliza");
    EXPECT_EQ(w.cboTipoAjuste->currentIndex(), 1);
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Campo("1102", "CenCos").toString(), "C1");
    EXPECT_EQ(Campo("1102", "Nombre").toString(), "FONDO FIJO");
}

TEST_F(PlanCuentas, EscapeVuelveAlNumeroYEnElNumeroCierra) {
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("1102");
    Tecla(Qt::Key_Return);
    Escribir("NUEVA");
    // The first Escape drops the unsaved account and goes back to the number; only the second,
    // pressed in the number, closes the window.
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(Foco(), w.txtNumero);
    EXPECT_TRUE(w.txtNumero->text().isEmpty());
    EXPECT_TRUE(w.txtNombre->text().isEmpty());
    EXPECT_EQ(w.FilaVisible(), -1);
    EXPECT_TRUE(w.isVisible());
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Contar("SELECT count(*) FROM PlanCuentas WHERE Numero = '1102'"), 0);
}

TEST_F(PlanCuentas, EnterConElNumeroVacioCierraLaVentana) {
    frmActuPlanDeCuentas w;
    Activar(w);
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
}

// A shown account's name, locked, reads from its beginning, and every panel and locked field of
// the window shows its whole text or says it whole.
TEST_F(PlanCuentas, ElNombreDeUnaCuentaMostradaSeLeeDesdeSuComienzo) {
    // The name is long enough to overflow its field. A line edit scrolls to keep its cursor in
    // view, so a cursor left at the end would hide the beginning of the name.
    Cuenta("1102", "Banco Nación cuenta corriente en pesos 1", 0, "1", "11");
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("1102");
    Tecla(Qt::Key_Return);
    ASSERT_FALSE(w.txtNombre->isEnabled());
    // repaint draws immediately instead of waiting for the event loop, so the window and its
    // visible children have been painted before they are examined.
    w.repaint();
    for (QWidget* c : w.findChildren<QWidget*>())
        if (c->isVisible()) c->repaint();
    EXPECT_EQ(w.txtNombre->cursorPosition(), 0);
    // The complaints are joined into one text, so a failure prints them all and an empty text
    // means there were none.
    EXPECT_EQ(RevisarTextosEnteros(&w).join(u'\n').toStdString(), "");
}

// Tab in a blank number keeps the focus there and says why, beside the field and to a screen
// reader; the notice goes once a number is typed.
TEST_F(PlanCuentas, TabConElNumeroVacioDiceQueFaltaElNumero) {
    const QString aviso = QStringLiteral(
        "Ingresar un número de cuenta. Enter con el número en blanco cierra la ventana");
    frmActuPlanDeCuentas w;
    Activar(w);
    EXPECT_TRUE(w.lblAviso->text().isEmpty());
    // Repeated presses must neither get past the field nor make the notice disappear.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(Foco(), w.txtNumero);
        EXPECT_TRUE(w.lblAviso->isVisible());
        EXPECT_EQ(w.lblAviso->text(), aviso);
        EXPECT_EQ(w.txtNumero->accessibleDescription(), aviso);
    }
    // The panel is queried as a screen reader would see it: a fixed name says what it is, and the
    // notice itself is given as its value.
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(w.lblAviso);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(QAccessible::Name), "Aviso");
    EXPECT_EQ(panel->text(QAccessible::Value), aviso);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(Mostrados().isEmpty());
    Escribir("1102");
    EXPECT_TRUE(w.lblAviso->text().isEmpty());
    EXPECT_TRUE(w.txtNumero->accessibleDescription().isEmpty());
    // With a number typed, Tab does the same as Enter: the number is looked up and, being unknown,
    // starts a new account.
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(w.ModoActual(), frmActuPlanDeCuentas::Modo::Alta);
    EXPECT_NE(Foco(), w.txtNumero);
}

TEST_F(PlanCuentas, UnaCuentaBorradaPorOtroPuestoNoSeRecreaAlGrabar) {
    frmActuPlanDeCuentas w;
    Activar(w);
    Escribir("2");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);  // "Editar"
    // The row disappears while it is being edited. Saving has to report this, since inserting the
    // edited values would bring back an account another user removed.
    OtroPuesto()->Ejecutar("DELETE FROM PlanCuentas WHERE Numero = '2'");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{"Cuenta inexistente"});
    EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Ninguno);
    EXPECT_EQ(Contar("SELECT count(*) FROM PlanCuentas WHERE Numero = '2'"), 0);
}

// ---- Summarised chart

class PlanResumido : public PruebaPlan {
  protected:
    // One summary account and one that takes entries beneath it, in the summarised chart's own
    // table. The flag is inverted here too: 1 means a summary account.
    void SetUp() override {
        PruebaPlan::SetUp();
        Db().Ejecutar(
            "INSERT INTO PlanCuentasResumen (Numero, Nombre, IMPUTABLE, Sumariza) VALUES "
            "('1', 'ACTIVO', 1, ''), ('11', 'CAJA Y BANCOS', 0, '1')");
    }
};

TEST_F(PlanResumido, ValidarSumarizaValeIgualParaElPlanResumido) {
    EXPECT_EQ(ValidarSumariza(Db(), TablaPlan::Resumen, "12", "1"), "");
    EXPECT_EQ(ValidarSumariza(Db(), TablaPlan::Resumen, "111", "11"),
              "La Cuenta 11 debe ser NO IMPUTABLE");
    // "1" exists and is a summary account, but it comes after "0", so only the order rule applies.
    EXPECT_EQ(ValidarSumariza(Db(), TablaPlan::Resumen, "0", "1"),
              "La Cuenta a la que sumariza no puede ser ni mayor ni igual");
    EXPECT_EQ(ValidarSumariza(Db(), TablaPlan::Resumen, "3", "2"), "Cuenta inexistente");
}

TEST_F(PlanResumido, AltaTecleadaSinTocarElPadreEsDeNivelSuperior) {
    frmActuPlanDeCuentasReflejo w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Plan de cuentas resumido - Empresa Prueba  [2024]");
    Escribir("2");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtNombre);
    Escribir("PASIVO");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cboImputable);
    Tecla(Qt::Key_Down);  // "No"
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.medSumariza);
    // An untouched parent holds eight blanks, not an empty text. Saving treats them as no parent
    // and stores an empty value, as checked below.
    EXPECT_EQ(w.medSumariza->text(), "        ");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join("|").toStdString();
    EXPECT_EQ(Db().Valor("SELECT Nombre FROM PlanCuentasResumen WHERE Numero = '2'").toString(),
              "PASIVO");
    EXPECT_EQ(Db().Valor("SELECT IMPUTABLE FROM PlanCuentasResumen WHERE Numero = '2'").toInt(), 1);
    EXPECT_EQ(Db().Valor("SELECT Sumariza FROM PlanCuentasResumen WHERE Numero = '2'").toString(),
              "");
    // Eight blanks, selected: typing starts the next row, Enter closes.
    EXPECT_EQ(Foco(), w.txtNumero);
    EXPECT_EQ(w.txtNumero->text(), "        ");
    EXPECT_EQ(w.txtNumero->selectedText(), "        ");
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PlanResumido, ElPadreSeMuestraConEnterYSeValidaAlGrabar) {
    frmActuPlanDeCuentasReflejo w;
    Activar(w);
    Escribir("12");
    Tecla(Qt::Key_Return);
    w.medSumariza->setFocus();
    w.medSumariza->setText("11");
    Tecla(Qt::Key_Return);
    // Enter only brings up the name of the parent, even though 11 takes entries and cannot be one.
    // The rule is applied on saving, which then returns the focus to the field.
    EXPECT_EQ(w.lblSumariza->text(), "CAJA Y BANCOS");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{"La Cuenta 11 debe ser NO IMPUTABLE"});
    EXPECT_EQ(Foco(), w.medSumariza);
    EXPECT_EQ(Contar("SELECT count(*) FROM PlanCuentasResumen WHERE Numero = '12'"), 0);
}

TEST_F(PlanResumido, NoSeBorraLaCuentaQueUnaCuentaDelPlanRefleja) {
    // The reference is stored with blanks around it, and it must still count as pointing to 11.
    Db().Ejecutar(
        "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, Reflejo) "
        "VALUES ('1101', 'CAJA', 0, ' 11  ')");
    frmActuPlanDeCuentasReflejo w;
    Activar(w);
    Escribir("11");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.FilaVisible(), 1);
    EXPECT_EQ(w.lblSumariza->text(), "ACTIVO");
    mensajes->Responder(Respuesta::Si);
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    EXPECT_EQ(Mostrados().last(), "Otras cuentas sumarizan en esta. Baja cancelada");
    EXPECT_EQ(Contar("SELECT count(*) FROM PlanCuentasResumen WHERE Numero = '11'"), 1);

    // Once no account maps to it, the shown row goes, never its parent.
    Db().Ejecutar("UPDATE PlanCuentas SET Reflejo = ''");
    // The second deletion asks again, so it needs an answer of its own.
    mensajes->Responder(Respuesta::Si);
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    EXPECT_EQ(Contar("SELECT count(*) FROM PlanCuentasResumen WHERE Numero = '11'"), 0);
    EXPECT_EQ(Contar("SELECT count(*) FROM PlanCuentasResumen WHERE Numero = '1'"), 1);
}

}  // namespace
