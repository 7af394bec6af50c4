// Voucher types: the code checks on Enter and on saving, the side only with a current-account
// effect, and the delete refused while a template carries the type.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <QLabel>
#include <QTableWidget>
#include <QTimer>

#include "frmBuscar.h"

#include "defcomp.h"
#include "frmActuDefinirComprobantes.h"
#include "frmActuTiposDeComprobante.h"
#include "prueba_plan.h"
#include "tipocomp.h"

namespace {

// Fixture shared by the voucher-type tests. Each test starts with one stored type, FA, in sales
// book V, with current-account sign + and side 1, so a test can load it by its code, and a code
// such as NC or ND is sure to be new.
class TiposComprobante : public PruebaPlan {
  protected:
    // The base set-up runs before the insert, because the insert needs the database that Db()
    // returns. The row has a side other than 0 on purpose: the test that blanks the sign can then
    // see the stored 1 become 0.
    void SetUp() override {
        PruebaPlan::SetUp();
        Db().Ejecutar(
            "INSERT INTO TipoComp (Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH) "
            "VALUES ('FA', 'FACTURA A', 'V', 'S', '+', 1)");
    }
    // Reads one column of one stored type. The column name is spliced into the SQL because an
    // identifier can't be bound, so pass literals; the code is bound. With no such row the
    // QVariant is invalid, and the tests use isValid() to tell whether a type exists.
    QVariant Campo(const QString& codigo, const char* columna) {
        return Db().Valor(QStringLiteral("SELECT %1 FROM TipoComp WHERE Codigo = ?").arg(columna),
                          {codigo});
    }
    // Empties a box with key events, not with clear(), so the window sees the change as an edit by
    // the user. Delete removes the whole selection in one step.
    static void Limpiar(QLineEdit* e) {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
    }
};

// Blank, of whatever length, passes both checks, since book and sign are optional. Padding is
// ignored, so " V" and "- " pass, but two codes together do not. Lower-case "c" is refused, which
// means that the window has to raise the case before it checks.
TEST_F(TiposComprobante, SubdiarioYCuentaCorrienteAdmitidos) {
    const struct {
        const char* texto;
        bool subdiario;
        bool ctaCte;
    } casos[] = {{"", true, true},     {" ", true, true},   {"  ", true, true},
                 {"C", true, false},   {"V", true, false},  {" V", true, false},
                 {"CV", false, false}, {"X", false, false}, {"c", false, false},
                 {"+", false, true},   {"-", false, true},  {"+-", false, false},
                 {"- ", false, true}};
    for (const auto& c : casos) {
        // Names the failing text in the report; without it a failure inside the loop would not
        // tell which case broke.
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(SubdiarioValido(c.texto), c.subdiario);
        EXPECT_EQ(CtaCteValido(c.texto), c.ctaCte);
    }
}

// Walks a new type through the window with the keyboard alone, so the order of the focus is part
// of what is checked: code, name, book, gross-income box, sign, side, confirm. A change of that
// order breaks the ASSERT on Foco(), and the test stops before it types into the wrong box.
TEST_F(TiposComprobante, AltaTecleadaConLibroSignoYLado) {
    frmActuTiposDeComprobante w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Tipos de comprobante - Empresa Prueba  [2024]");
    Escribir("nc");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.ModoActual(), frmActuTiposDeComprobante::Modo::Alta);
    // FilaVisible is 0 for a code not stored yet, 1 for the loaded FA in the delete test, and -1
    // when no code is in hand.
    EXPECT_EQ(w.FilaVisible(), 0);
    ASSERT_EQ(Foco(), w.txtNombre);
    Escribir("NOTA DE CREDITO");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtSubdiario);
    // The box raises the case while typing, so "x" is already "X" before Enter. X is neither C nor
    // V, hence the refusal that follows.
    Escribir("x");
    EXPECT_EQ(w.txtSubdiario->text(), "X");
    Tecla(Qt::Key_Return);  // refused: cleared, the focus stays
    EXPECT_EQ(w.txtSubdiario->text(), "");
    ASSERT_EQ(Foco(), w.txtSubdiario);
    Escribir("c");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cboAfectaIB);
    QTest::keyClick(w.cboAfectaIB, Qt::Key_Down);  // "No"
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtCtaCte);
    // The side depends on the sign box: it is off while the sign is blank and comes on as soon as
    // "-" is typed, before Enter. It must be on by then for Enter to move the focus there.
    EXPECT_FALSE(w.cboDH->isEnabled());
    Escribir("-");
    EXPECT_TRUE(w.cboDH->isEnabled());
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cboDH);
    // The position in the list is the number stored: two steps down from the first entry give
    // index 2, and DH is read back as 2.
    QTest::keyClick(w.cboDH, Qt::Key_Down);
    QTest::keyClick(w.cboDH, Qt::Key_Down);  // "Haber"
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Campo("NC", "Codigo").toString(), "nc");  // stored as typed, found in any case
    EXPECT_EQ(Campo("nc", "Nombre").toString(), "NOTA DE CREDITO");
    EXPECT_EQ(Campo("nc", "Subdiario").toString(), "C");
    EXPECT_EQ(Campo("nc", "AfectaIB").toString(), "N");
    EXPECT_EQ(Campo("nc", "CtaCte").toString(), "-");
    EXPECT_EQ(Campo("nc", "DH").toInt(), 2);
    // After saving, the window is ready for the next code: focus on an empty code box and no row
    // in hand.
    EXPECT_EQ(Foco(), w.txtCodigo);
    EXPECT_EQ(w.txtCodigo->text(), "");
    EXPECT_EQ(w.FilaVisible(), -1);
}

// Blanking the sign of a stored type must also drop its side in the table, even though the combo
// goes on showing the old one.
TEST_F(TiposComprobante, SinCuentaCorrienteElLadoSeGuardaCero) {
    frmActuTiposDeComprobante w;
    Activar(w);
    Escribir("FA");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(w.ModoActual(), frmActuTiposDeComprobante::Modo::Cambio);
    EXPECT_EQ(w.txtNombre->text(), "FACTURA A");
    EXPECT_EQ(w.cboDH->currentIndex(), 1);
    // A stored type is loaded locked. The change button, which has the focus, unlocks it, and from
    // then on the code box is locked instead, so the key can't be edited.
    EXPECT_FALSE(w.txtNombre->isEnabled());
    ASSERT_EQ(Foco(), w.cmdModifica);
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(w.txtCodigo->isEnabled());
    w.txtCtaCte->setFocus();
    Limpiar(w.txtCtaCte);
    Tecla(Qt::Key_Tab);  // leaves the box blank: the side is off
    EXPECT_FALSE(w.cboDH->isEnabled());
    // The combo is disabled but keeps index 1. The 0 expected in DH below therefore comes from the
    // saving step looking at the blank sign, not from the combo.
    EXPECT_EQ(w.cboDH->currentIndex(), 1);
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Campo("FA", "CtaCte").toString(), "");
    EXPECT_EQ(Campo("FA", "DH").toInt(), 0);
}

// Tab skips the check that Enter makes, so saving has to repeat it. The test leaves first a wrong
// book and then a wrong sign, and expects each to stop the save with its own message and no row
// written.
TEST_F(TiposComprobante, CodigosInvalidosDejadosConTabSeRechazanAlGrabar) {
    frmActuTiposDeComprobante w;
    Activar(w);
    Escribir("ND");
    Tecla(Qt::Key_Return);
    // The name is skipped and stays blank through the whole test; the last save goes through all
    // the same.
    w.txtSubdiario->setFocus();
    Escribir("x");
    Tecla(Qt::Key_Tab);  // only Enter checks the box: X stays
    EXPECT_EQ(w.txtSubdiario->text(), "X");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{kMsgSubdiarioInvalido});
    EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Exclamacion);
    // An invalid QVariant means no ND row: the check comes before the insert.
    EXPECT_FALSE(Campo("ND", "Codigo").isValid());
    // The focus goes back to the wrong box and its text is kept for correction, unlike Enter,
    // which clears it.
    EXPECT_EQ(Foco(), w.txtSubdiario);
    EXPECT_EQ(w.txtSubdiario->text(), "X");

    // The book has to be put right first, or the next save would stop there again and the sign
    // would not be reached.
    Limpiar(w.txtSubdiario);
    w.txtCtaCte->setFocus();
    Escribir("*");
    Tecla(Qt::Key_Tab);
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    // The list of messages grows during the test, so the first refusal is still in it and the new
    // one is the last.
    EXPECT_EQ(Mostrados().last(), kMsgCtaCteInvalida);
    EXPECT_FALSE(Campo("ND", "Codigo").isValid());
    EXPECT_EQ(Foco(), w.txtCtaCte);

    // With both boxes blank the save passes. The combo for AfectaIB was left alone, so its initial
    // entry is stored as S.
    Limpiar(w.txtCtaCte);
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Campo("ND", "Subdiario").toString(), "");
    EXPECT_EQ(Campo("ND", "AfectaIB").toString(), "S");
}

// The template is stored as 'fa' and the type as 'FA': the search for a related template must
// ignore case, or the delete would leave the template without its type.
TEST_F(TiposComprobante, ConModeloNoSeBorraSinModeloSeBorraSinPregunta) {
    Db().Ejecutar("INSERT INTO Modelos (Codigo, Cuenta, DH) VALUES ('fa', '1101', 0)");
    frmActuTiposDeComprobante w;
    Activar(w);
    Escribir("FA");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(w.FilaVisible(), 1);
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{"Imposible eliminarlo. Tiene un modelo de asiento "
                                       "relacionado; debe eliminar primero el modelo"});
    EXPECT_TRUE(Campo("FA", "Codigo").isValid());

    // The window still has FA loaded after the refusal, so the second click needs no new search.
    // The check reads the table again at each click.
    Db().Ejecutar("DELETE FROM Modelos");
    Db().Ejecutar("INSERT INTO DefComp (Cobro) VALUES ('FA')");  // does not protect it
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    // Still the one message of the refusal: the second delete neither asked nor warned.
    EXPECT_EQ(Mostrados().size(), 1);
    EXPECT_FALSE(Campo("FA", "Codigo").isValid());
    EXPECT_EQ(Foco(), w.txtCodigo);
    EXPECT_EQ(w.FilaVisible(), -1);
}

// Esc on a loaded type gives it up and unlocks the boxes; Enter on a blank code closes the window.
TEST_F(TiposComprobante, EnterEnCodigoVacioCierraYEscVuelveAlCodigo) {
    frmActuTiposDeComprobante w;
    Activar(w);
    Escribir("FA");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Escape);  // from the change button
    EXPECT_EQ(Foco(), w.txtCodigo);
    EXPECT_EQ(w.txtNombre->text(), "");
    EXPECT_TRUE(w.txtNombre->isEnabled());
    EXPECT_EQ(w.FilaVisible(), -1);
    // Emptied explicitly, because Enter closes the window for a blank code and would otherwise
    // look up whatever text the box holds.
    Limpiar(w.txtCodigo);
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
}

// ---- Automatic-voucher definitions

class DefinicionComprobantes : public TiposComprobante {
  protected:
    // No WHERE: DefComp is meant to hold a single row, and the tests count it after a save.
    QVariant Definido(const char* campo) {
        return Db().Valor(QStringLiteral("SELECT %1 FROM DefComp").arg(campo));
    }
};

// Covers the three ways of leaving a box: a known code, an unknown one and a blank. The boxes 0 to
// 4 match the columns Cobro, PAGO, Trans, CobroCo and PagoCo.
TEST_F(DefinicionComprobantes, UnCodigoExistenteVaEnMayusculasYUnoDesconocidoSeBlanquea) {
    Db().Ejecutar("INSERT INTO TipoComp (Codigo, Nombre) VALUES ('RC', 'RECIBO')");
    frmActuDefinirComprobantes w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Definición de comprobantes - Empresa Prueba  [2024]");
    EXPECT_TRUE(Mostrados().isEmpty());  // no row: the boxes stay as they are
    w.medCodComp[0]->setFocus();
    Escribir("rc");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.medCodComp[0]->text(), "RC");
    EXPECT_EQ(w.lblCodComp[0]->text(), "RECIBO");
    ASSERT_EQ(Foco(), w.medCodComp[1]);
    Escribir("zz");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{"Tipo de comprobante inexistente"});
    EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Exclamacion);
    // An unknown code is replaced by two blanks, the full width of a code, and the focus stays. A
    // second Enter then finds a blank and moves on.
    EXPECT_EQ(w.medCodComp[1]->text(), "  ");
    EXPECT_EQ(Foco(), w.medCodComp[1]);
    Tecla(Qt::Key_Return);  // blank: accepted
    EXPECT_EQ(Foco(), w.medCodComp[2]);
    Escribir("fa");  // typed without Enter: stored unchecked, in capitals
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Definido("Cobro").toString(), "RC");
    // PAGO gets the two blanks left by the refused code, while PagoCo, whose box was not touched,
    // is stored empty.
    EXPECT_EQ(Definido("PAGO").toString(), "  ");
    EXPECT_EQ(Definido("Trans").toString(), "FA");
    EXPECT_EQ(Definido("PagoCo").toString(), "");
    EXPECT_EQ(Contar("SELECT count(*) FROM DefComp"), 1);
}

// Of the five stored values only 'XX' names a missing type, so one warning is expected: 'fa'
// matches FA in any case, and NULL and '' count as undefined.
TEST_F(DefinicionComprobantes, AlMostrarUnCodigoBorradoAvisaYSeBlanquea) {
    Db().Ejecutar(
        "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES "
        "('fa', 'XX', NULL, 'FA', '')");
    frmActuDefinirComprobantes w;
    Activar(w);
    EXPECT_EQ(Mostrados(), QStringList{"Tipo de comprobante inexistente"});
    EXPECT_EQ(w.medCodComp[0]->text(), "FA");
    EXPECT_EQ(w.lblCodComp[0]->text(), "FACTURA A");
    EXPECT_EQ(w.medCodComp[1]->text(), "  ");
    EXPECT_EQ(w.medCodComp[2]->text(), "  ");
    EXPECT_EQ(w.lblCodComp[3]->text(), "FACTURA A");
    EXPECT_EQ(Foco(), w.cmdConfirma);
    // Esc away from the first box shows the stored definitions again.
    w.medCodComp[3]->setFocus();
    // Set directly, without Enter, so ZZ isn't checked; Esc must throw it away and bring back the
    // stored FA.
    w.medCodComp[3]->setText("ZZ");
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(w.medCodComp[3]->text(), "FA");
    EXPECT_EQ(Foco(), w.medCodComp[0]);
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Definido("PAGO").toString(), "XX");  // closed without writing
}

// Saving over an existing row must update it, not add another. Each code is cut to two characters
// and put in capitals: "rc1" becomes "RC" and " t" becomes " T", its leading blank kept.
TEST_F(DefinicionComprobantes, GrabarEscribeLaPrimeraFilaConDosCaracteres) {
    Db().Ejecutar("INSERT INTO DefComp (Cobro) VALUES ('FA')");
    CodigosDefComp c{"rc1", "pa", "", " t", "x"};
    GrabarDefComp(Db(), c);
    EXPECT_EQ(Contar("SELECT count(*) FROM DefComp"), 1);
    EXPECT_EQ(Definido("Cobro").toString(), "RC");
    EXPECT_EQ(Definido("CobroCo").toString(), " T");
    // The result is tested before it is dereferenced, since the read can come back with nothing.
    // Element 2 was written as "" and is read as two blanks.
    const auto leido = LeerDefComp(Db());
    ASSERT_TRUE(leido);
    EXPECT_EQ((*leido)[2], "  ");
}

// Insert and F1 open modal windows from a definition box, and the test has to work inside them
// before the key press returns.
TEST_F(DefinicionComprobantes, InsertAbreLosTiposYF1LaBusqueda) {
    frmActuDefinirComprobantes w;
    Activar(w);
    w.medCodComp[3]->setFocus();
    // Queued before the key is sent: the modal window runs its own event loop inside Tecla, and
    // the timer fires there. Queued afterwards, it would not run until somebody closed the window.
    // A failed ASSERT leaves just the lambda.
    QTimer::singleShot(0, [] {
        auto* t = qobject_cast<frmActuTiposDeComprobante*>(QApplication::activeModalWidget());
        ASSERT_NE(t, nullptr);
        QTest::keyClicks(t->txtCodigo, "CO");
        QTest::keyClick(t->txtCodigo, Qt::Key_Return);
        QTest::keyClicks(t->txtNombre, "COBRO CONTADO");
        QTest::mouseClick(t->cmdConfirma, Qt::LeftButton);
        // The save has emptied the code box, and Esc there closes the window, which ends the
        // nested loop and lets the test go on.
        QTest::keyClick(t->txtCodigo, Qt::Key_Escape);
    });
    Tecla(Qt::Key_Insert);
    // The main window must be active again before the focus is checked or keys are typed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(Foco(), w.medCodComp[3]);
    Escribir("co");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(w.lblCodComp[3]->text(), "COBRO CONTADO");

    QTimer::singleShot(0, [] {
        auto* b = qobject_cast<frmBuscar*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        // Two rows: the seeded FA and the CO added a moment ago, listed by code.
        ASSERT_EQ(b->CantidadFilas(), 2);
        b->grdGrilla->setCurrentCell(1, 0);  // FA, after CO
        QTest::keyClick(b->grdGrilla, Qt::Key_Return);
    });
    Tecla(Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Enter in box 3 had moved the focus on, so the search fills box 4.
    EXPECT_EQ(w.medCodComp[4]->text(), "FA");
    EXPECT_TRUE(w.lblCodComp[4]->text().isEmpty());  // checked when accepted
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.lblCodComp[4]->text(), "FACTURA A");
    EXPECT_EQ(Foco(), w.cmdConfirma);
}

}  // namespace

// Needs no database, hence no fixture. Case and outer blanks don't count, so "RC " matches " RC".
// A blank on either side gives false, even against another blank; otherwise an undefined entry
// would match a voucher without a type.
TEST(CodigoDefComp, UnCodigoEnBlancoNoNombraNingunTipo) {
    struct Caso {
        const char* codigo;
        const char* tipo;
        bool coincide;
    };
    const Caso casos[] = {
        {"RC", "RC", true},  {"rc", "RC", true},  {"RC ", " RC", true}, {"RC", "FC", false},
        {"  ", "  ", false}, {"", "", false},     {" ", "RC", false},   {"", " ", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(EsTipoDefComp(c.codigo, c.tipo), c.coincide) << c.codigo << "|" << c.tipo;
}
