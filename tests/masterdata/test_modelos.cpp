// Entry templates: writing replaces every row of the code in one transaction, blank rows are
// skipped, and the window is driven by keys.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include "vista_grilla.h"

#include "frmBuscarPlanDeCuentas.h"

#include "frmActuModelosDeAsientos.h"
#include "modelos.h"
#include "prueba_plan.h"
#include "tipocomp.h"

namespace {

// Fixture for GrabarModelo and the window that edits a model. The seeded voucher types and
// accounts are the ones the window will accept, and Filas shows the whole Modelos table after a
// save, with DH 0 for debit and 1 for credit.
class Modelos : public PruebaPlan {
  protected:
    void SetUp() override {
        PruebaPlan::SetUp();
        Db().Ejecutar(
            "INSERT INTO TipoComp (Codigo, Nombre) VALUES ('FA', 'FACTURA A'), "
            "('RC', 'RECIBO')");
        Cuenta("1101", "CAJA", 1);
        Cuenta("1102", "BANCO", 1);
        Cuenta("2101", "PROVEEDORES", 1);
    }
    // "<Codigo>/<Cuenta>/<DH>" of every row, in stored order.
    QStringList Filas() {
        QStringList r;
        // The rowid order exposes the order of insertion: a save deletes and inserts again, so the
        // rewritten rows come after those of other codes.
        Consulta q = Db().Preparar("SELECT Codigo, Cuenta, DH FROM Modelos ORDER BY rowid");
        while (q.Siguiente())
            r << QStringLiteral("%1/%2/%3").arg(q.Texto(0), q.Texto(1), q.Texto(2));
        return r;
    }
    static QString Celda(VistaGrilla* g, int f, int c) { return g->Texto(f, c); }
};

TEST_F(Modelos, GrabarReemplazaTodasLasFilasDelCodigoEnCualquierCasoYSaltaLasVacias) {
    Db().Ejecutar(
        "INSERT INTO Modelos (Codigo, Cuenta, DH) VALUES ('fa', '1101', 0), "
        "('FA', '2101', 1), ('RC', '1102', 0), ('Fa', '9', 1)");
    // The delete ignores case, so fa, FA and Fa all go while RC stays. Of the debit list only 1102
    // and the trimmed 1101 are stored, then 2101 from the credit list, and the new rows carry the
    // code as passed, fA.
    GrabarModelo(Db(), "fA", {"1102", " ", "", " 1101 "}, {"", "2101"});
    EXPECT_EQ(Filas(), (QStringList{"RC/1102/0", "fA/1102/0", "fA/1101/0", "fA/2101/1"}));
    // With nothing but blanks to insert, the replacement amounts to a delete.
    GrabarModelo(Db(), "FA", {"", " "}, {});
    EXPECT_EQ(Filas(), QStringList{"RC/1102/0"});
    EXPECT_FALSE(ExisteModelo(Db(), "fa"));
}

TEST_F(Modelos, UnaGrabacionQueFallaDejaElModeloComoEstaba) {
    Db().Ejecutar(
        "INSERT INTO Modelos (Codigo, Cuenta, DH) VALUES ('FA', '1101', 0), "
        "('FA', '2101', 1)");
    // The refusal hits the second insert: by then the old rows are deleted and 2101 is in, so only
    // a rollback of the whole save gives back the two original rows.
    Db().Ejecutar(
        "CREATE TRIGGER Rechazo BEFORE INSERT ON Modelos WHEN NEW.Cuenta = '1102' "
        "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
    EXPECT_ANY_THROW(GrabarModelo(Db(), "FA", {"2101", "1102"}, {"1101"}));
    EXPECT_EQ(Filas(), (QStringList{"FA/1101/0", "FA/2101/1"}));
}

TEST_F(Modelos, AltaTecleadaEnLasGrillas) {
    frmActuModelosDeAsientos w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Modelos de asiento - Empresa Prueba  [2024]");
    EXPECT_EQ(w.Estado->text(), "Ingresar el Tipo de Comprobante [F1] Buscar - [Esc] Salida");
    // Typed in lower case it still finds FA, but the rows are saved as fa.
    Escribir("fa");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.ModoActual(), frmActuModelosDeAsientos::Modo::Alta);
    EXPECT_EQ(w.lblCodigo->text(), "FACTURA A");
    EXPECT_EQ(w.grdDebe->CantidadFilas(), 1);
    EXPECT_EQ(w.grdHaber->CantidadFilas(), 1);
    ASSERT_EQ(Foco(), w.grdDebe);
    EXPECT_EQ(w.Estado->text(), "Ingresar el número de la cuenta");
    Escribir("110123456");  // a ninth character is refused
    EXPECT_EQ(Celda(w.grdDebe, 0, 0), "11012345");
    QTest::keyClick(w.grdDebe, Qt::Key_Backspace);
    QTest::keyClick(w.grdDebe, Qt::Key_Backspace);
    QTest::keyClick(w.grdDebe, Qt::Key_Backspace);
    QTest::keyClick(w.grdDebe, Qt::Key_Backspace);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Celda(w.grdDebe, 0, 1), "CAJA");
    EXPECT_EQ(w.grdDebe->CantidadFilas(), 2);
    EXPECT_EQ(w.grdDebe->FilaActual(), 1);
    // An unknown account is refused on Return: the cell is emptied and the cursor stays on row 1,
    // so the next number is typed there.
    Escribir("9999");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{"Cuenta inexistente"});
    EXPECT_EQ(Celda(w.grdDebe, 1, 0), "");
    EXPECT_EQ(w.grdDebe->FilaActual(), 1);
    Escribir("1102");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_F7);
    ASSERT_EQ(Foco(), w.grdHaber);
    Escribir("2101");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Celda(w.grdHaber, 0, 1), "PROVEEDORES");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Filas(), (QStringList{"fa/1101/0", "fa/1102/0", "fa/2101/1"}));
    EXPECT_EQ(Foco(), w.txtCodigo);
    EXPECT_EQ(w.txtCodigo->text(), "");
    EXPECT_EQ(w.FilaVisible(), -1);
    EXPECT_EQ(w.grdDebe->CantidadFilas(), 1);
}

TEST_F(Modelos, UnModeloExistenteSeMuestraSeCambiaYSeReemplaza) {
    Db().Ejecutar(
        "INSERT INTO Modelos (Codigo, Cuenta, DH) VALUES ('FA', '2101', 1), "
        "('FA', '1101', 0), ('FA', '7777', 0)");
    frmActuModelosDeAsientos w;
    Activar(w);
    Escribir("FA");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(w.ModoActual(), frmActuModelosDeAsientos::Modo::Cambio);
    EXPECT_EQ(w.FilaVisible(), 1);
    EXPECT_FALSE(w.grdDebe->isEnabled());
    // Loading splits the rows by DH: 1101 and 7777 go to the debit grid and 2101 to the credit
    // grid, though 2101 was stored first.
    ASSERT_EQ(w.grdDebe->CantidadFilas(), 2);
    EXPECT_EQ(Celda(w.grdDebe, 0, 1), "CAJA");
    EXPECT_EQ(Celda(w.grdDebe, 1, 0), "7777");
    EXPECT_EQ(Celda(w.grdDebe, 1, 1), "");  // not in the chart
    EXPECT_EQ(Celda(w.grdHaber, 0, 0), "2101");
    ASSERT_EQ(Foco(), w.cmdModifica);
    EXPECT_EQ(w.Estado->text(), "Modificar Modelo");
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(w.txtCodigo->isEnabled());
    ASSERT_EQ(Foco(), w.grdDebe);
    // Typing over 7777 replaces it. As the save writes the debit rows before the credit ones, 2101
    // now comes last.
    w.grdDebe->IrA(1, 0);
    Escribir("1102");
    Tecla(Qt::Key_Return);
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Filas(), (QStringList{"FA/1101/0", "FA/1102/0", "FA/2101/1"}));
}

TEST_F(Modelos, UnaGrabacionCanceladaDejaLaVentanaYElModelo) {
    Db().Ejecutar("INSERT INTO Modelos (Codigo, Cuenta, DH) VALUES ('FA', '1101', 0)");
    frmActuModelosDeAsientos w;
    Activar(w);
    Escribir("FA");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);  // change
    Escribir("1102");
    Tecla(Qt::Key_Return);
    // The trigger is created only after the change has been typed, so that the save is what fails.
    OtroPuesto()->Ejecutar(
        "CREATE TRIGGER Rechazo BEFORE INSERT ON Modelos WHEN NEW.Cuenta = "
        "'1102' BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
    // The answer is set before the click because the message comes up while the click is being
    // handled.
    mensajes->Responder(Respuesta::Cancelar);
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(mensajes->mostrados.size(), 1u);
    // Cancelling keeps both sides: the table has the old 1101 and the grid still has the typed
    // 1102.
    EXPECT_EQ(Filas(), QStringList{"FA/1101/0"});
    EXPECT_EQ(w.FilaVisible(), 0);
    EXPECT_EQ(Celda(w.grdDebe, 0, 0), "1102");
}

TEST_F(Modelos, CodigoInexistenteSeRechazaYBorrarEsInmediato) {
    Db().Ejecutar(
        "INSERT INTO Modelos (Codigo, Cuenta, DH) VALUES ('rc', '1101', 0), "
        "('RC', '2101', 1)");
    frmActuModelosDeAsientos w;
    Activar(w);
    Escribir("ZZ");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{"Tipo de comprobante inexistente"});
    EXPECT_EQ(w.txtCodigo->text(), "");
    EXPECT_EQ(Foco(), w.txtCodigo);
    Escribir("RC");
    Tecla(Qt::Key_Return);
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    // The one message is still that of ZZ: the delete asked nothing, and it took the rows of both
    // casings, rc and RC.
    EXPECT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Filas().isEmpty());
    EXPECT_EQ(w.FilaVisible(), -1);
    EXPECT_EQ(w.txtCodigo->text(), "");
    // Now the voucher type itself can go.
    EXPECT_TRUE(BorrarTipoComp(Db(), "RC"));
}

TEST_F(Modelos, SinLineasNoSeGuardaNadaYEscVuelveAlCodigo) {
    frmActuModelosDeAsientos w;
    Activar(w);
    Escribir("RC");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.grdDebe);
    Escribir("1101");
    // Esc drops the typed account but keeps the code, so Return alone opens RC again.
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(Foco(), w.txtCodigo);
    EXPECT_EQ(w.txtCodigo->text(), "RC");
    EXPECT_EQ(Celda(w.grdDebe, 0, 0), "");
    EXPECT_EQ(w.FilaVisible(), -1);
    Tecla(Qt::Key_Return);
    // Both grids are blank, so confirming stores no row.
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_TRUE(Filas().isEmpty());
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Modelos, F1EnLaGrillaTraeLaCuentaDeLaBusquedaYLaAcepta) {
    frmActuModelosDeAsientos w;
    Activar(w);
    Escribir("FA");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.grdDebe);
    // The search window is modal and holds up the F1 key call until it closes, so its keys must be
    // queued first; the zero timer then fires inside its event loop.
    QTimer::singleShot(0, [] {
        auto* b = qobject_cast<frmBuscarPlanDeCuentas*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        // Without the recursive flag only top-level items would be searched; the prefix match
        // allows for text after the account number.
        const auto items =
            b->trwCuentas->findItems("2101", Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_FALSE(items.isEmpty());
        b->trwCuentas->setCurrentItem(items.first());
        QTest::keyClick(b->trwCuentas, Qt::Key_Return);
    });
    Tecla(Qt::Key_F1);
    // Activation comes back asynchronously once the search closes, and the focus check below needs
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(Celda(w.grdDebe, 0, 0), "2101");
    EXPECT_EQ(Celda(w.grdDebe, 0, 1), "PROVEEDORES");
    // The chosen account is accepted as if typed and followed by Return: its name is filled in and
    // the cursor moves down a row.
    EXPECT_EQ(w.grdDebe->FilaActual(), 1);
    EXPECT_EQ(Foco(), w.grdDebe);
}

}  // namespace
