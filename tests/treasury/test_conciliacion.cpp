// The bank reconciliation window: what it lists and counts, the difference, the state chooser
// with a change made meanwhile by another workstation, the confirmation and leaving questions
// with the parameters kept, its database, and how the entry editor and the main window meet
// it.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>

#include "asientos.h"
#include "base_conciliacion.h"
#include "carga.h"
#include "corridas_otro_puesto.h"
#include "editor_asiento.h"
#include "formato.h"
#include "frmAAAPrincipal.h"
#include "frmActuConciliacion.h"
#include "frmActuConciliacionOp.h"
#include "frmBuscarPlanDeCuentas.h"
#include "lineas_conciliacion.h"
#include "prueba_tesoreria.h"

namespace {

// Drives the bank reconciliation window through its own widgets and checks it against rows placed
// straight in the accounting tables and in the separate reconciliation database. A typical test
// adds entry lines, stores an account, period and balances, opens the window, then compares the
// grid, the totals and the messages recorded by `mensajes`. The stored parameters have to be in
// place before the window is built, because it takes them back as it opens. Answers to questions
// are queued before the action that asks them, and modal dialogs are answered from a timer set
// before the key that opens them. A second fixture reaches the same window from the main one.
class ConciliacionPrueba : public TesoreriaPrueba {
  protected:
    // The window goes first, while the environment set up by the base fixture still stands. Left
    // to the destructor, `v` would outlive the base TearDown.
    void TearDown() override {
        v.reset();
        TesoreriaPrueba::TearDown();
    }
    QString Hoy() const { return FormatoFecha(QDate::currentDate()); }

    // The reconciliation database with its parameters (no row when `cuenta` is null).
    std::shared_ptr<BaseDatos> Base() {
        // The fixture keeps no pointer to what this returns, so a caller that writes `Base()`
        // inside an expression lets go of its share when that statement ends.
        return CrearBaseConciliacion(gCarpetaEjercicio, kClavePrueba);
    }
    // Balances come in as plain numbers and pass through `P` to ten-thousandths. The ASSERT inside
    // a void helper only leaves the helper: the failure is recorded, but the calling test goes on.
    void Campos(const QString& cuenta, const QDate& d, const QDate& h, double saldoI,
                double saldoF) {
        CamposConciliacion c{d, h, cuenta, Importe::DesdeDiezmilesimos(P(saldoI)),
                             Importe::DesdeDiezmilesimos(P(saldoF))};
        ASSERT_TRUE(GuardarCamposConciliacion(*Base(), c));
    }
    // The table name is put into the SQL text because an identifier cannot be a bound parameter,
    // and it is quoted because names such as "Impuesto al cheque" contain spaces. Only the amount
    // is bound.
    void Ajuste(const QString& tabla, double importe) {
        Base()->Ejecutar(
            QStringLiteral("INSERT INTO \"%1\" (Concepto, Importe) VALUES ('x', ?)").arg(tabla),
            {P(importe)});
    }
    // Building the window reads the database, so rows and parameters written after this call are
    // not in its first list. On a second call the new window is built before the assignment
    // destroys the previous one.
    void Abrir() {
        v = std::make_unique<frmActuConciliacion>();
        Activar(*v);
    }
    // The grid's rows: date, entry, comment, cheque, debit, credit, state.
    QStringList Filas() {
        // Cells are taken as the model displays them, so dates, padding and decimals are checked
        // along with the values. A line without a cheque leaves an empty cell, hence the double
        // bar in "06/03/2025|0000022|Movimiento||70,00|0,00|0".
        QStringList r;
        auto* m = v->Lineas();
        for (int f = 0; f < m->rowCount(); ++f) {
            QStringList c;
            for (int k = 0; k < m->columnCount(); ++k) c << m->index(f, k).data().toString();
            r << c.join(u'|');
        }
        return r;
    }
    // Opens the state chooser with `tecla` on the current line and answers it: `estado` chosen
    // and accepted with Enter (-1: closed with Esc). `visto` receives the option it showed
    // selected. The window is active again afterwards, as the desktop leaves it.
    void Elegir(int estado, int* visto = nullptr, Qt::Key tecla = Qt::Key_Space) {
        bool abierto = false;
        // The key sent below opens a modal dialog and does not return until it closes, so the
        // answer has to be scheduled first; the zero timer fires inside the dialog's own event
        // loop. The ASSERT leaves only the lambda, and `abierto` then stays false, which makes the
        // check after the key fail as well.
        QTimer::singleShot(0, [&abierto, estado, visto] {
            auto* op = qobject_cast<frmActuConciliacionOp*>(QApplication::activeModalWidget());
            ASSERT_NE(op, nullptr);
            abierto = true;
            if (visto) {
                *visto = -1;
                // The option is read before anything is chosen, so `visto` holds the state the
                // dialog proposed for the line. It stays at -1 if none of the four is checked.
                for (int i = 0; i < 4; ++i)
                    if (op->optEstado[static_cast<size_t>(i)]->isChecked()) *visto = i;
            }
            if (estado < 0) {
                QTest::keyClick(op, Qt::Key_Escape);
                return;
            }
            op->optEstado[static_cast<size_t>(estado)]->setChecked(true);
            QTest::keyClick(op->optEstado[static_cast<size_t>(estado)], Qt::Key_Return);
        });
        Tecla(tecla);
        EXPECT_TRUE(abierto);
        Activar(*v);
    }
    // Focus is given before the row is chosen, so that the next key reaches the grid and acts on
    // that row. Rows count from 0 in the order shown, by due date in these tests.
    void IrALinea(int fila) {
        v->grdGrilla->setFocus();
        v->grdGrilla->setCurrentIndex(v->Lineas()->index(fila, 0));
    }

    // Owned here and replaced by each `Abrir`. It stays null in tests that build their own window,
    // and a reset on null does nothing.
    std::unique_ptr<frmActuConciliacion> v;
};

}  // namespace

// With no parameters stored, both dates fall back to today, the account stays blank and no line is
// listed, although entry 10 exists. The five adjustments are summed all the same, so the
// difference is not zero even before an account is typed.
TEST_F(ConciliacionPrueba, PrimerUsoDelEjercicio) {
    // The database already holds adjustments but no parameters.
    Ajuste("Impuesto al cheque", 1.5);
    Ajuste("IVA", 2);
    Ajuste("Gastos bancarios", 10);
    Ajuste("Creditos", 100);
    Ajuste("Debitos", 40);
    Linea(10, "1102", "2025-03-01", 500, 0);
    Abrir();
    EXPECT_EQ(v->windowTitle(), "Conciliación Bancaria - Acme SA  [2025]");
    EXPECT_EQ(v->med[0]->text(), Hoy());
    EXPECT_EQ(v->med[1]->text(), Hoy());
    EXPECT_EQ(v->txtFields[0]->text(), "");
    EXPECT_EQ(v->Lineas()->rowCount(), 0);
    EXPECT_EQ(v->txtFields[1]->text(), "0,00");
    EXPECT_EQ(v->txtFields[2]->text(), "0,00");
    EXPECT_EQ(v->lblTotalConci->text(), "0,00");
    const QStringList sumas{"1,50", "2,00", "10,00", "100,00", "40,00"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(v->cmdBotones[3 + i]->text(), sumas[i]);
    // 1,5 + 2 + 10 + 40 − 100
    EXPECT_EQ(v->lblDif->text(), "-46,50");
    // A negative difference is painted in red.
    EXPECT_EQ(v->lblDif->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(Foco(), v->txtFields[0]);
    EXPECT_EQ(v->Estado->text(), "Ingresar el número de la cuenta");
    EXPECT_TRUE(mensajes->Textos().isEmpty());
}

// Each line differs from a listed one in one respect, so a wrong filter shows up as an extra or a
// missing row. Unreconciled lines are listed when due up to the period's end, even before its
// start; reconciled ones only when due inside it. The total has no lower date limit: it takes
// entry 20 from February though neither list shows it.
TEST_F(ConciliacionPrueba, LasListasYElTotalConciliado) {
    Linea(1, "1102", "2025-01-01", 1000, 0, 1);  // the opening entry, never listed or counted
    Linea(1, "1102", "2025-01-01", 5, 0, 0);
    Linea(20, "1102", "2025-02-10", 100, 0, 1);  // reconciled before the period
    Linea(21, "1102", "2025-03-05", 0, 30, 1, 12345, "Cheque 12345");
    Linea(22, "1102", "2025-03-06", 70, 0, 0);
    Linea(23, "1102", "2025-02-01", 0, 8, 3);           // older and not reconciled: listed
    Linea(24, "1102", "2025-04-01", 9, 0, 0);           // due after the period
    Linea(25, "1102", "2025-03-07", 1, 0, QVariant());  // no state: nowhere
    Linea(26, "1103", "2025-03-07", 2, 0, 0);           // another account
    Linea(27, "1102", QString(), 3, 0, 0);              // no due date
    Campos("1102", QDate(2025, 3, 1), QDate(2025, 3, 31), 1000, 1200);
    Abrir();
    EXPECT_EQ(v->lblCuenta->text(), "Banco");
    // Rows follow the due date and not the entry number: entry 23, due on 1 February, comes before
    // entry 22, due on 6 March.
    EXPECT_EQ(Filas(), (QStringList{"01/02/2025|0000023|Movimiento||0,00|8,00|3",
                                    "06/03/2025|0000022|Movimiento||70,00|0,00|0"}));
    // 100 − 30, counting the line due before the period.
    EXPECT_EQ(v->lblTotalConci->text(), "70,00");
    // The balances add 1200 − 1000 = 200 and the reconciled total adds 70, with no adjustments
    // stored.
    EXPECT_EQ(v->lblDif->text(), "270,00");
    // Ticking the box swaps the list for the reconciled lines of the period and leaves the total
    // alone, since the total does not depend on which list is shown.
    v->Check1->setChecked(true);
    EXPECT_EQ(Filas(), QStringList{"05/03/2025|0000021|Cheque 12345|12345|0,00|30,00|1"});
    EXPECT_EQ(v->lblTotalConci->text(), "70,00");
}

// Credits are the one adjustment that is subtracted; the other four are added. Each amount is
// different, so a swapped sign or a skipped table changes the result.
TEST_F(ConciliacionPrueba, LaDiferenciaSigueSuFormula) {
    Linea(30, "1102", "2025-03-02", 250, 0, 1);
    Linea(31, "1102", "2025-03-03", 0, 50, 1);
    Ajuste("Impuesto al cheque", 1.2);
    Ajuste("IVA", 2.52);
    Ajuste("Gastos bancarios", 12);
    Ajuste("Debitos", 300);
    Ajuste("Creditos", 80);
    Campos("1102", QDate(2025, 3, 1), QDate(2025, 3, 31), 1000, 600);
    Abrir();
    // (600 − 1000) + 200 + 1,2 + 2,52 + 12 + 300 − 80
    EXPECT_EQ(v->Diferencia(), Importe::DesdeDiezmilesimos(P(35.72)));
    EXPECT_EQ(v->lblDif->text(), "35,72");
    // Balances are typed with their keys and rewritten when left: the difference follows.
    v->txtFields[2]->setFocus();
    v->txtFields[2]->selectAll();
    // The point typed appears as a decimal comma. Lowering the final balance from 600 to 564,28
    // takes off exactly the 35,72 left over, so the difference reaches zero.
    Escribir("564.28");
    EXPECT_EQ(v->txtFields[2]->text(), "564,28");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), v->cmdBotones[3]);
    EXPECT_EQ(v->Estado->text(), "Salir");
    EXPECT_EQ(v->txtFields[2]->text(), "564,28");
    EXPECT_EQ(v->lblDif->text(), "0,00");
    EXPECT_TRUE(v->Diferencia().EsCero());
}

TEST_F(ConciliacionPrueba, TeclasDeLosSaldos) {
    Abrir();
    QLineEdit* s = v->txtFields[1];
    s->setFocus();
    EXPECT_EQ(v->Estado->text(), "Ingresar el saldo inicial del extracto bancario");
    s->clear();
    Escribir("-");  // empty: ignored
    EXPECT_EQ(s->text(), "");
    // Character by character: 1 and 2 enter, the letter is dropped, the point becomes the comma, 5
    // enters, the second comma is dropped, 3 enters, the minus goes to the front wherever the
    // cursor is, and x is dropped.
    Escribir("12a.5,3-x");
    EXPECT_EQ(s->text(), "-12,53");
    Escribir("-");  // it already has a minus
    EXPECT_EQ(s->text(), "-12,53");
    Tecla(Qt::Key_Backspace);
    EXPECT_EQ(s->text(), "-12,5");
    // Leaving the field completes the two decimals, so "-12,5" becomes "-12,50"; until then the
    // text stays as typed.
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), v->txtFields[2]);
    EXPECT_EQ(s->text(), "-12,50");
    EXPECT_EQ(v->Estado->text(), "Ingresar el saldo final del extracto bancario");
    Tecla(Qt::Key_Up);
    EXPECT_EQ(Foco(), s);
}

// The state is read back from the entry line itself after each choice, as the grid alone could
// show a value that was never written. Only state 1 adds to the reconciled total: the cheque put
// in state 2 leaves it at 0,00, and the debit of 60 put in state 1 raises both the total and the
// difference to 60,00.
TEST_F(ConciliacionPrueba, ElEstadoElegidoSeGrabaEnLaLinea) {
    Linea(40, "1102", "2025-03-02", 0, 150, 0, 777);
    Linea(41, "1102", "2025-03-03", 60, 0, 0);
    Campos("1102", QDate(2025, 3, 1), QDate(2025, 3, 31), 0, 0);
    Abrir();
    ASSERT_EQ(v->Lineas()->rowCount(), 2);
    IrALinea(0);
    EXPECT_EQ(v->Estado->text(), "Seleccionar con la barra - Moverse con las teclas cursoras");
    int visto = -2;
    Elegir(2, &visto);
    EXPECT_EQ(visto, 0);
    EXPECT_EQ(EstadoDe(40, "1102").toInt(), 2);
    // "2 - Cheque no debitado" stays listed and outside the total reconciled.
    EXPECT_EQ(v->Lineas()->rowCount(), 2);
    EXPECT_EQ(v->Lineas()->index(0, 6).data().toString(), "2");
    EXPECT_EQ(v->lblTotalConci->text(), "0,00");
    // Enter opens it too; it shows the line's state; Esc changes nothing.
    Elegir(-1, &visto, Qt::Key_Return);
    EXPECT_EQ(visto, 2);
    EXPECT_EQ(EstadoDe(40, "1102").toInt(), 2);
    // The second line reconciled: it stays in the grid until the list is read again.
    Tecla(Qt::Key_End);
    Elegir(1);
    EXPECT_EQ(EstadoDe(41, "1102").toInt(), 1);
    EXPECT_EQ(v->Lineas()->rowCount(), 2);
    EXPECT_EQ(v->lblTotalConci->text(), "60,00");
    EXPECT_EQ(v->lblDif->text(), "60,00");
    // The exchange parameter between the window and the chooser has to be left empty, or a later
    // dialog would find the old value.
    EXPECT_TRUE(gParamIntercambio.isEmpty());
    EXPECT_TRUE(mensajes->Textos().isEmpty());
}

// The window compares the line it shows with the stored one before writing a state. On a mismatch
// it writes nothing, warns and reads the list again, so the other workstation's change wins and
// becomes visible.
TEST_F(ConciliacionPrueba, UnCambioDeOtroPuestoNoSePisa) {
    Linea(50, "1102", "2025-03-02", 0, 150, 0);
    Linea(51, "1102", "2025-03-03", 60, 0, 0);
    Campos("1102", QDate(2025, 3, 1), QDate(2025, 3, 31), 0, 0);
    Abrir();
    IrALinea(0);
    // Meanwhile another workstation reconciles the first line on its own connection.
    {
        auto otro = BaseDatos::Abrir(ruta, kClavePrueba);
        otro->Ejecutar("UPDATE AsiReng SET Conciliado = 3 WHERE Asiento = 50");
    }
    Elegir(1);
    EXPECT_EQ(mensajes->Textos(),
              QStringList{"El movimiento fue modificado en otro puesto de trabajo. La lista se "
                          "leerá nuevamente."});
    EXPECT_EQ(EstadoDe(50, "1102").toInt(), 3);
    EXPECT_EQ(v->Lineas()->index(0, 6).data().toString(), "3");
    // An entry saved again writes its lines anew: the same rowid no longer is the line shown.
    mensajes->mostrados.clear();
    {
        auto otro = BaseDatos::Abrir(ruta, kClavePrueba);
        // The state is still 0 here and only the debit changes, from 60 to 70 (700000
        // ten-thousandths). A comparison of the state alone would let this write through.
        otro->Ejecutar("UPDATE AsiReng SET Debe = 700000 WHERE Asiento = 51");
    }
    Tecla(Qt::Key_End);
    Elegir(1);
    EXPECT_EQ(mensajes->Textos().size(), 1);
    EXPECT_EQ(EstadoDe(51, "1102").toInt(), 0);
    EXPECT_EQ(v->Lineas()->index(1, 4).data().toString(), "70,00");
}

TEST_F(ConciliacionPrueba, GrabarPideDiferenciaCero) {
    Linea(60, "1102", "2025-03-02", 100, 0, 1);
    // 400 − 500 + 100 reconciled gives exactly zero, the only difference that reaches the
    // confirmation. With 401 the difference is 1 and the window refuses without asking.
    Campos("1102", QDate(2025, 3, 1), QDate(2025, 3, 31), 500, 400);
    Abrir();
    EXPECT_EQ(v->lblDif->text(), "0,00");
    mensajes->Responder(Respuesta::Si);
    // After a Yes the window closes with just this one message: saving does not go on to ask
    // whether to abandon the reconciliation.
    v->mnuGrabar->trigger();
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto, "¿Confirma la conciliación?");
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::No);
    EXPECT_FALSE(v->isVisible());

    mensajes->mostrados.clear();
    Campos("1102", QDate(2025, 3, 1), QDate(2025, 3, 31), 500, 401);
    Abrir();
    v->mnuGrabar->trigger();
    EXPECT_EQ(mensajes->Textos(), QStringList{"La diferencia debe ser cero"});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_TRUE(v->isVisible());
    // No to the confirmation keeps the window.
    v->txtFields[2]->setText("400,00");
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::No);
    v->mnuGrabar->trigger();
    EXPECT_EQ(mensajes->Textos(), QStringList{"¿Confirma la conciliación?"});
    EXPECT_TRUE(v->isVisible());
}

TEST_F(ConciliacionPrueba, CerrarPreguntaYGuardaLosCampos) {
    Abrir();
    v->txtFields[0]->setText("1102");
    v->med[0]->setText("01/03/2025");
    v->med[1]->setText("31/03/2025");
    v->txtFields[1]->setText("1.234,50");
    v->txtFields[2]->setText("-20,00");
    mensajes->Responder(Respuesta::No);
    v->close();
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(mensajes->Textos(), QStringList{"¿Abandona la conciliación?"});
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::No);
    // A refused close stores nothing: there is still no row of parameters, and the read gives back
    // an empty optional.
    EXPECT_FALSE(LeerCamposConciliacion(*Base()));
    mensajes->Responder(Respuesta::Si);
    v->close();
    EXPECT_FALSE(v->isVisible());
    const auto c = LeerCamposConciliacion(*Base());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->cuenta, "1102");
    EXPECT_EQ(c->desde, QDate(2025, 3, 1));
    EXPECT_EQ(c->hasta, QDate(2025, 3, 31));
    // The thousands point is accepted when the text is read back: "1.234,50" is stored as 1234.5
    // and not as 1.234.
    EXPECT_EQ(c->saldoInicial, Importe::DesdeDiezmilesimos(P(1234.5)));
    EXPECT_EQ(c->saldoFinal, Importe::DesdeDiezmilesimos(-P(20)));
    // The next opening takes them back; "Salir" asks the same and saves too.
    Abrir();
    EXPECT_EQ(v->txtFields[0]->text(), "1102");
    EXPECT_EQ(v->med[0]->text(), "01/03/2025");
    EXPECT_EQ(v->txtFields[1]->text(), "1.234,50");
    EXPECT_EQ(v->txtFields[2]->text(), "-20,00");
    v->txtFields[2]->setText("5,00");
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    QTest::mouseClick(v->cmdBotones[1], Qt::LeftButton);
    EXPECT_EQ(mensajes->Textos(), QStringList{"¿Abandona la conciliación?"});
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(LeerCamposConciliacion(*Base())->saldoFinal, Importe::DesdeDiezmilesimos(P(5)));
}

// Follows the keyboard path from account to dates. A wrong value is replaced and keeps the focus:
// an unknown account is blanked, and an impossible date such as 31 February goes back to today.
TEST_F(ConciliacionPrueba, CamposDeCuentaYPeriodo) {
    Linea(70, "1102", "2025-03-02", 100, 0, 0);
    Linea(71, "1101", "2025-03-02", 40, 0, 0);
    Abrir();
    v->txtFields[0]->setText("9999");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(mensajes->Textos(), QStringList{"Cuenta inexistente"});
    EXPECT_EQ(Foco(), v->txtFields[0]);
    EXPECT_EQ(v->txtFields[0]->text(), "");
    mensajes->mostrados.clear();
    Escribir("1102");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(v->lblCuenta->text(), "Banco");
    EXPECT_EQ(Foco(), v->med[0]);
    EXPECT_EQ(v->Estado->text(), "Ingresar el período de fechas");
    // Today is the period's end: the line of March is listed when due before it.
    EXPECT_EQ(v->Lineas()->rowCount(), QDate::currentDate() >= QDate(2025, 3, 2) ? 1 : 0);
    v->med[0]->setText("31/02/2025");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(mensajes->Textos(), QStringList{"La fecha es incorrecta"});
    EXPECT_EQ(v->med[0]->text(), Hoy());
    EXPECT_EQ(Foco(), v->med[0]);
    v->med[0]->setText("01/03/2025");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), v->med[1]);
    // Narrows the period to one day, so that account 1101 lists nothing at first: its line is due
    // on 2 March, one day after the end.
    v->med[1]->setText("01/03/2025");
    Tecla(Qt::Key_Return);
    // Changing the period reads nothing until the next reload.
    v->txtFields[0]->setFocus();
    v->txtFields[0]->setText("1101");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(v->lblCuenta->text(), "Caja");
    EXPECT_EQ(v->Lineas()->rowCount(), 0);
    v->med[1]->setText("31/03/2025");
    // Setting the dates by code does not read the lines again, but each change of the box does.
    // Ticking and unticking it ends on the unreconciled list with the new period applied.
    v->Check1->setChecked(true);
    v->Check1->setChecked(false);
    EXPECT_EQ(Filas(), QStringList{"02/03/2025|0000071|Movimiento||40,00|0,00|0"});
}

TEST_F(ConciliacionPrueba, AyudaDeLosEstados) {
    Abrir();
    v->mnuEstados->trigger();
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto,
              "0 - No Conciliado\n1 - Conciliado\n2 - Cheques no debitados\n3 - Depósitos no "
              "acreditados");
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
}

TEST_F(ConciliacionPrueba, UnEjercicioNuevoTieneSuBase) {
    const QString base = gCarpetaEjercicio + "/Temporal/Conciliacion.db";
    // These checks come first because opening the window is what creates the folder and the
    // database; had they existed already, the test would prove nothing.
    ASSERT_FALSE(QFile::exists(base));
    ASSERT_FALSE(QDir(gCarpetaEjercicio + "/Temporal").exists());
    Abrir();
    ASSERT_TRUE(QFile::exists(base));
    for (int i = 3; i <= 7; ++i) EXPECT_EQ(v->cmdBotones[i]->text(), "0,00");
    auto b = BaseDatos::Abrir(base, kClavePrueba);
    for (const char* t :
         {"Campos", "Impuesto al cheque", "IVA", "Gastos bancarios", "Creditos", "Debitos"}) {
        EXPECT_TRUE(b->ExisteTabla(t)) << t;
        // Every table starts empty, including the parameters: the window writes those when it
        // closes, not when it opens.
        EXPECT_EQ(b->Valor(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t)).toInt(), 0) << t;
    }
    // Another password does not open it.
    EXPECT_ANY_THROW(BaseDatos::Abrir(base, "OtraClave1"));
    // No file with the ".nueva" ending may remain in the folder once the database is in place.
    EXPECT_TRUE(QDir(gCarpetaEjercicio + "/Temporal").entryList({"*.nueva"}).isEmpty());
}

TEST_F(ConciliacionPrueba, SinSuBaseLaVentanaNoAbre) {
    QDir().mkpath(gCarpetaEjercicio + "/Temporal");
    const QString base = gCarpetaEjercicio + "/Temporal/Conciliacion.db";
    {
        QFile f(base);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("esto no es una base de datos de ninguna clase, solo texto suelto");
    }
    // Built directly and not through `Abrir`, since that helper activates the window and this one
    // must never show. The warning already comes from the constructor, and from then on `exec` is
    // rejected at once and `show` has no effect.
    auto w = std::make_unique<frmActuConciliacion>();
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(mensajes->mostrados[0].texto.contains(QDir::toNativeSeparators(base)))
        << mensajes->mostrados[0].texto.toStdString();
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_FALSE(w->Cargado());
    EXPECT_EQ(w->exec(), QDialog::Rejected);
    w->show();
    EXPECT_FALSE(w->isVisible());
}

// Another workstation holds the reconciliation database (its own window's save) as the window
// opens: let go at the retry rule's first wait, the window opens with its parameters and nothing
// said; held past the rule's limit, the question naming the file is answered Cancelar and the
// window does not open, nothing else said; once the file is let go it opens.
TEST_F(ConciliacionPrueba, SuBaseRetenidaPorOtroPuesto) {
    Campos("1102", QDate(2025, 3, 1), QDate(2025, 3, 31), 0, 0);
    const QString base = RutaBaseConciliacion(gCarpetaEjercicio);
    for (const bool suelta : {true, false}) {
        SCOPED_TRACE(suelta ? "lo suelta" : "lo retiene");
        mensajes->mostrados.clear();
        CasoOtroPuesto caso(base, suelta, *mensajes, reloj);
        // Checks that the lock is really held before the window is built; without it both rounds
        // would pass for the wrong reason.
        ASSERT_TRUE(caso.otro.Retiene());
        caso.Empezar();
        auto w = std::make_unique<frmActuConciliacion>();
        caso.Terminar();
        // At least one wait proves that the constructor met the lock and retried, rather than
        // opening before or after it.
        EXPECT_GE(caso.Esperas(), 1);
        if (suelta) {
            EXPECT_TRUE(w->Cargado());
            EXPECT_TRUE(mensajes->Textos().isEmpty()) << mensajes->Textos().join('|').toStdString();
            continue;
        }
        EXPECT_EQ(mensajes->Textos(), QStringList{PreguntaBloqueado(base)});
        EXPECT_FALSE(w->Cargado());
        w->show();
        EXPECT_FALSE(w->isVisible());
        // The failed window is destroyed before the file is let go, and a new one is built,
        // because loading happens only in the constructor.
        w.reset();
        caso.otro.Soltar();
        mensajes->mostrados.clear();
        w = std::make_unique<frmActuConciliacion>();
        EXPECT_TRUE(w->Cargado());
        EXPECT_TRUE(mensajes->Textos().isEmpty()) << mensajes->Textos().join('|').toStdString();
    }
}

// The line is reconciled through the window and not by SQL, so the test covers the state as the
// window really writes it. The editor then has to refuse the whole entry, though only one of its
// two lines is reconciled.
TEST_F(ConciliacionPrueba, ElEditorDeAsientosRechazaUnaLineaConciliada) {
    Linea(80, "1102", "2025-03-02", 100, 0, 0);
    Linea(80, "4101", "2025-03-02", 0, 100, 0);
    Campos("1102", QDate(2025, 3, 1), QDate(2025, 3, 31), 0, 0);
    Abrir();
    IrALinea(0);
    Elegir(1);
    ASSERT_EQ(EstadoDe(80, "1102").toInt(), 1);
    v.reset();
    mensajes->mostrados.clear();

    CrearAsieTmp(*db);
    EditorAsiento editor;
    editor.cabecera.numero = QStringLiteral("0000080");
    editor.cabecera.fecha = QStringLiteral("02/03/2025");
    editor.cabecera.modo = kModoModificar;
    // Joins the debit and account of each stored line into one value, so that a line rewritten,
    // lost or added by the refused save would show as a difference.
    const QByteArray antes =
        db->Valor("SELECT group_concat(Debe || Cuenta) FROM AsiReng").toByteArray();
    EXPECT_FALSE(editor.Grabar());
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{"La cuenta 1102 está conciliada. El asiento no puede modificarse",
                           "Este asiento tiene hechas conciliaciones y no podrá modificarse ni "
                           "eliminarse"}));
    EXPECT_EQ(db->Valor("SELECT group_concat(Debe || Cuenta) FROM AsiReng").toByteArray(), antes);
}

// Needs the main window rather than an isolated one, so it builds on the general environment and
// not on the treasury fixture. The main window is unloaded before that environment is taken down.
class ConciliacionPrincipal : public EntornoPrueba, public TecladoPrueba {
  protected:
    void TearDown() override {
        DescargarVentanaPrincipal();
        EntornoPrueba::TearDown();
    }
};

// The main window hides its item whenever it loads; Ctrl+B is the way to the window.
TEST_F(ConciliacionPrincipal, CtrlBAbreLaVentanaConElItemOculto) {
    const QString ruta = CrearEjercicio(1, QStringLiteral("Acme SA"), "2025");
    BaseDatos::Abrir(ruta, kClavePrueba)
        ->Ejecutar(
            "INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES ('2025-01-01', "
            "'2025-12-31')");
    EscribirConta(QStringLiteral("Acme SA"), 1);
    ASSERT_TRUE(CargarEjercicio());
    mensajes->mostrados.clear();
    frmAAAPrincipal* p = VentanaPrincipal();
    p->ActualizarDisponibilidad();
    QAction* item = p->findChild<QAction*>(QStringLiteral("mnuConciliacion"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(item->text(), "Conciliación &bancaria");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_EQ(item->parent()->objectName(), "mnuIngresoDeDatos");
    Activar(*p);
    QString abierta;
    // Runs inside the modal window opened by the shortcut sent below. If nothing opened, `abierta`
    // stays empty and the comparison fails instead of the test hanging. The Yes is queued before
    // the close, which asks whether to abandon.
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        abierta = w->objectName() + " " + w->windowTitle();
        mensajes->Responder(Respuesta::Si);
        w->close();
    });
    QTest::keyClick(p, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(abierta, "frmActuConciliacion Conciliación Bancaria - Acme SA  [2025]");
    EXPECT_EQ(mensajes->Textos(), QStringList{"¿Abandona la conciliación?"});
    EXPECT_TRUE(QFile::exists(gCarpetaEjercicio + "/Temporal/Conciliacion.db"));
    // The financial movements item opens its window.
    QAction* mov = p->findChild<QAction*>(QStringLiteral("mnuMovFinan"));
    ASSERT_TRUE(mov && mov->isEnabled());
    mov->trigger();
    QWidget* movimientos = nullptr;
    // This window does not block `trigger`, so it is looked for afterwards among the top-level
    // widgets by object name, and only counts if visible.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmInfMovFinan" && w->isVisible()) movimientos = w;
    ASSERT_NE(movimientos, nullptr);
    movimientos->close();
}

TEST_F(ConciliacionPrueba, LaBusquedaDeCuentaOfreceLasFinancieras) {
    Linea(90, "1103", "2025-03-02", 25, 0, 0);
    // A null account leaves the field blank on opening, with the focus on it, which is where F1
    // has to be pressed.
    Campos(QString(), QDate(2025, 3, 1), QDate(2025, 3, 31), 0, 0);
    Abrir();
    QStringList ofrecidas;
    QTimer::singleShot(0, [&ofrecidas] {
        auto* b = qobject_cast<frmBuscarPlanDeCuentas*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        for (QTreeWidgetItemIterator it(b->trwCuentas); *it; ++it) {
            // Items read "number - name", so the part before the first " - " is the account
            // number. The whole tree is walked, so an account that should not be offered would
            // appear in the list.
            ofrecidas << (*it)->text(0).section(" - ", 0, 0);
            if ((*it)->text(0).startsWith("1103 - ")) b->trwCuentas->setCurrentItem(*it);
        }
        b->Elegir();
    });
    Tecla(Qt::Key_F1);
    Activar(*v);
    EXPECT_EQ(ofrecidas, (QStringList{"1101", "1102", "1103"}));
    EXPECT_EQ(v->txtFields[0]->text(), "1103");
    // Choosing in the search only fills in the number; the name and the lines are read when the
    // field is left.
    Tecla(Qt::Key_Return);
    EXPECT_EQ(v->lblCuenta->text(), "Banco Dos");
    EXPECT_EQ(Filas(), QStringList{"02/03/2025|0000090|Movimiento||25,00|0,00|0"});
    EXPECT_TRUE(mensajes->Textos().isEmpty());
}
