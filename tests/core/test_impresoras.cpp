// Dot-matrix printer definitions: new definitions with their starting values, existing ones
// shown read-only, change, immediate delete, Esc, and the number boxes.
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "basedatos.h"
#include "entorno.h"
#include "frmActuImpresorasMatriciales.h"
#include "frmBuscar.h"
#include "globales.h"
#include "rutas.h"

namespace {

// Drives the printer definition window with real key and mouse events and then compares what it
// left in the database. Entering a code decides the path: an unknown code opens the boxes for a
// new definition, while a known one is shown disabled with buttons to change or delete it.
// Confirming, deleting or abandoning empties the window and returns it to the code box. The
// fixture gives each test a new database and an active window, Insertar prepares rows behind the
// window's back, and Filas reads the table as text.
class Impresoras : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        // The database and both names must be in place before the window is created, as its title
        // shows them.
        AbrirBaseEjercicio(CrearEjercicio(1, "Empresa", "2024"));
        gNombreEmpresa = "Empresa";
        gNombreEjercicio = "2024";
        v = new frmActuImpresorasMatriciales;
        v->show();
        v->activateWindow();
        // Focus checks and focus changes work only in an active window, so the test stops here if
        // activation fails.
        ASSERT_TRUE(QTest::qWaitForWindowActive(v));
    }
    void TearDown() override {
        // The window goes before the database it uses is closed. The pointer may already be null,
        // and deleting null does nothing.
        delete v.data();
        gDbEjercicio.reset();
        gDbRutas.reset();
        EntornoPrueba::TearDown();
    }

    // Every stored row, one text per row.
    static QStringList Filas() {
        QStringList filas;
        // SQLite's quote() writes NULL as a word and puts text in quotes, so a bare 66 in the
        // result proves that a number was stored. The other columns are read as plain text.
        auto c = gDbEjercicio->Preparar(
            "SELECT Codigo, Nombre, quote(RenglonesXPagina), quote(RenglonesEncabezado), "
            "quote(ImprimeEnLPT), NombreEnLaRed, CodigoComprimido, CodigoNuevaPagina, "
            "ImprimeNroPagina, ImprimeTotalesIVA, VistaPrevia FROM ImpresorasMatriciales "
            "ORDER BY rowid");
        while (c.Siguiente()) {
            QStringList f;
            // The limit must match the eleven columns selected above.
            for (int i = 0; i < 11; ++i) f << c.Texto(i);
            filas << f.join('|');
        }
        return filas;
    }
    void Escribir(QLineEdit* e, const QString& texto) {
        // Clears the default first, then types key by key so that the box's own key handling takes
        // part.
        e->clear();
        QTest::keyClicks(e, texto);
    }
    void IngresarCodigo(const QString& codigo) {
        v->txtCodigo->setFocus();
        QTest::keyClicks(v->txtCodigo, codigo);
        // Return is what makes the window look the code up; typing alone leaves it in its empty
        // state.
        QTest::keyClick(v->txtCodigo, Qt::Key_Return);
    }
    static void Insertar(const QString& valores) {
        // There is no column list, so the values must cover all the columns in table order.
        gDbEjercicio->Ejecutar("INSERT INTO ImpresorasMatriciales VALUES (" + valores + ")");
    }

    // Becomes null by itself if the window is destroyed during a test.
    QPointer<frmActuImpresorasMatriciales> v;
};

}  // namespace

TEST_F(Impresoras, LaTablaEstaEnLaBaseNueva) {
    EXPECT_TRUE(gDbEjercicio->ExisteTabla("ImpresorasMatriciales"));
    EXPECT_EQ(v->windowTitle(), "Impresoras Matriciales - Empresa  [2024]");
    // isHidden() reads the frame's own state, regardless of whether its parent is showing.
    EXPECT_TRUE(v->Frame1_0->isHidden());
    EXPECT_TRUE(v->Frame1_1->isHidden());
}

TEST_F(Impresoras, UnaDefinicionNuevaEmpiezaConCeroCeroPuertoUnoYN) {
    IngresarCodigo("01");
    EXPECT_EQ(v->ModoActual(), frmActuImpresorasMatriciales::Modo::Agrega);
    EXPECT_FALSE(v->Frame1_0->isHidden());
    EXPECT_TRUE(v->Frame1_1->isHidden());
    EXPECT_EQ(v->txtRenglonesPagina->text(), "0");
    EXPECT_EQ(v->txtRenglonesEncabezado->text(), "0");
    EXPECT_EQ(v->txtLPT->text(), "1");
    EXPECT_EQ(QApplication::focusWidget(), v->txtNombre);
    QTest::keyClicks(v->txtNombre, "Epson");
    QTest::mouseClick(v->cmdConfirma, Qt::LeftButton);

    // Only the name was typed: the zeros and port 1 are the starting values, and the three
    // unchecked boxes are stored as N.
    EXPECT_EQ(Filas(), QStringList{"01|Epson|0|0|1||||N|N|N"});
    EXPECT_EQ(v->txtCodigo->text(), "");
    EXPECT_EQ(v->txtNombre->text(), "");
    EXPECT_TRUE(v->Frame1_0->isHidden());
    EXPECT_EQ(v->ModoActual(), frmActuImpresorasMatriciales::Modo::Vacio);
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(Impresoras, TodosLosCamposSeGraban) {
    IngresarCodigo("A1");
    Escribir(v->txtNombre, "Oki");
    Escribir(v->txtRenglonesPagina, "72");
    Escribir(v->txtRenglonesEncabezado, "6");
    Escribir(v->txtLPT, "2");
    Escribir(v->txtNombreEnLaRed, "\\\\servidor\\oki");
    Escribir(v->txtComprimida, "27,15");
    Escribir(v->txtCodigoNuevaPAgina, "12");
    v->chkNumeroPagina->setChecked(true);
    v->chkPreview->setChecked(true);
    QTest::mouseClick(v->cmdConfirma, Qt::LeftButton);
    // The next to last N is the VAT totals box, left unchecked between two checked ones. The list
    // "27,15" is kept as typed.
    EXPECT_EQ(Filas(), QStringList{"A1|Oki|72|6|2|\\\\servidor\\oki|27,15|12|S|N|S"});
}

TEST_F(Impresoras, ElCodigoAdmiteDosCaracteres) {
    v->txtCodigo->setFocus();
    QTest::keyClicks(v->txtCodigo, "ABC");
    EXPECT_EQ(v->txtCodigo->text(), "AB");
}

TEST_F(Impresoras, UnaExistenteSeMuestraDeshabilitadaYSeBorraSinPreguntar) {
    // The NULL port and the X in the preview column test the reading of unusual values: they show
    // as port 1 and an unchecked box.
    Insertar("'07', 'Star', 66, 3, NULL, NULL, '15', NULL, 'S', 'N', 'X'");
    Insertar("'08', 'Otra', 60, 0, 1, NULL, NULL, NULL, 'N', 'N', 'N'");
    IngresarCodigo("07");
    EXPECT_EQ(v->ModoActual(), frmActuImpresorasMatriciales::Modo::Modifica);
    EXPECT_EQ(v->txtNombre->text(), "Star");
    EXPECT_EQ(v->txtRenglonesPagina->text(), "66");
    EXPECT_EQ(v->txtLPT->text(), "1");  // Null port
    EXPECT_EQ(v->txtComprimida->text(), "15");
    EXPECT_TRUE(v->chkNumeroPagina->isChecked());
    EXPECT_FALSE(v->chkPreview->isChecked());  // only "S" is on
    for (QWidget* w :
         std::initializer_list<QWidget*>{v->txtCodigo, v->txtNombre, v->txtLPT, v->chkNumeroPagina})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(v->Frame1_1->isHidden());
    EXPECT_TRUE(v->Frame1_0->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), v->cmdModifica);

    QTest::mouseClick(v->cmdBorra, Qt::LeftButton);
    // Deletion asks nothing, so no message may have been recorded.
    EXPECT_TRUE(mensajes->mostrados.empty());
    EXPECT_EQ(Filas(), QStringList{"08|Otra|60|0|1||||N|N|N"});
    EXPECT_TRUE(v->txtCodigo->isEnabled());
    EXPECT_EQ(v->txtCodigo->text(), "");
    EXPECT_TRUE(v->Frame1_1->isHidden());
}

TEST_F(Impresoras, CambiarUnaDefinicion) {
    Insertar("'07', 'Star', 66, 3, 1, NULL, NULL, NULL, 'N', 'N', 'N'");
    IngresarCodigo("07");
    QTest::mouseClick(v->cmdModifica, Qt::LeftButton);
    // The code identifies the row to be written, so it stays locked while the other boxes open.
    EXPECT_FALSE(v->txtCodigo->isEnabled());
    EXPECT_TRUE(v->txtNombre->isEnabled());
    EXPECT_FALSE(v->Frame1_0->isHidden());
    EXPECT_TRUE(v->Frame1_1->isHidden());
    Escribir(v->txtNombre, "Star NX");
    Escribir(v->txtLPT, "3");
    v->chkTotalesDeIVA->setChecked(true);
    QTest::mouseClick(v->cmdConfirma, Qt::LeftButton);
    // The boxes left alone write back their loaded values, 66 and 3.
    EXPECT_EQ(Filas(), QStringList{"07|Star NX|66|3|3||||N|S|N"});
    EXPECT_TRUE(v->txtCodigo->isEnabled());
}

TEST_F(Impresoras, UnaDefinicionSeCambiaYBorraPorSuCodigo) {
    // Another workstation deletes the definition shown here and adds another, which takes the
    // freed row number: changing or deleting the shown one must not reach the new one.
    Insertar("'07', 'Star', 66, 3, 1, NULL, NULL, NULL, 'N', 'N', 'N'");
    IngresarCodigo("07");
    gDbEjercicio->Ejecutar("DELETE FROM ImpresorasMatriciales WHERE Codigo = '07'");
    Insertar("'09', 'Epson', 72, 0, 2, NULL, NULL, NULL, 'N', 'N', 'N'");
    // In an emptied table SQLite gives the next row number 1 again, so the new row now has the
    // number the shown one had. Without this the test would prove nothing.
    ASSERT_EQ(gDbEjercicio->Valor("SELECT rowid FROM ImpresorasMatriciales").toInt(), 1);
    // Looks for code 07, finds no row and must leave 09 as it is.
    QTest::mouseClick(v->cmdBorra, Qt::LeftButton);
    EXPECT_EQ(Filas(), QStringList{"09|Epson|72|0|2||||N|N|N"});

    IngresarCodigo("09");
    QTest::mouseClick(v->cmdModifica, Qt::LeftButton);
    // The same swap during a change: the row being edited disappears and 10 takes its row number.
    gDbEjercicio->Ejecutar("DELETE FROM ImpresorasMatriciales");
    Insertar("'10', 'Oki', 60, 0, 1, NULL, NULL, NULL, 'N', 'N', 'N'");
    Escribir(v->txtNombre, "Epson LX");
    QTest::mouseClick(v->cmdConfirma, Qt::LeftButton);
    // The change of a definition gone meanwhile writes it anew under its code.
    EXPECT_EQ(Filas(), (QStringList{"10|Oki|60|0|1||||N|N|N", "09|Epson LX|72|0|2||||N|N|N"}));
}

TEST_F(Impresoras, UnNumeroInvalidoNoGrabaYLoDice) {
    // Pointers to members let one loop aim at a different box each time. A word, an empty box and
    // a decimal number must all be refused; empty does not count as zero.
    const std::vector<std::pair<QLineEdit * frmActuImpresorasMatriciales::*, QString>> casos = {
        {&frmActuImpresorasMatriciales::txtRenglonesPagina, "x"},
        {&frmActuImpresorasMatriciales::txtRenglonesEncabezado, ""},
        {&frmActuImpresorasMatriciales::txtLPT, "1,5"},
    };
    for (const auto& [campo, texto] : casos) {
        mensajes->mostrados.clear();
        // The same code serves every round, since nothing is saved and 09 remains unknown.
        IngresarCodigo("09");
        Escribir((*v).*campo, texto);
        QTest::mouseClick(v->cmdConfirma, Qt::LeftButton);
        EXPECT_EQ(mensajes->Textos(), QStringList{kTextoNumeroInvalido}) << texto.toStdString();
        EXPECT_TRUE(Filas().isEmpty());
        // Focus goes to the offending box, ready for correction.
        EXPECT_EQ(QApplication::focusWidget(), (*v).*campo);
        // Empties the window so that the next round can enter its code.
        v->Abandonar();
    }
}

TEST_F(Impresoras, EscapeFueraDelCodigoAbandonaYEnElCodigoCierra) {
    IngresarCodigo("05");
    QTest::keyClicks(v->txtNombre, "Borrador");
    // Away from the code box, Escape drops the draft without saving and keeps the window open. A
    // second Escape, now in the code box, closes it.
    QTest::keyClick(v->txtNombre, Qt::Key_Escape);
    EXPECT_EQ(v->txtCodigo->text(), "");
    EXPECT_EQ(v->txtNombre->text(), "");
    EXPECT_TRUE(v->Frame1_0->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), v->txtCodigo);
    EXPECT_TRUE(Filas().isEmpty());
    EXPECT_TRUE(v->isVisible());

    QTest::keyClick(v->txtCodigo, Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
}

TEST_F(Impresoras, EnterConElCodigoVacioCierra) {
    QTest::keyClick(v->txtCodigo, Qt::Key_Return);
    EXPECT_FALSE(v->isVisible());
}

TEST_F(Impresoras, SalirDelCodigoConTabTambienBusca) {
    Insertar("'07', 'Star', 66, 3, 1, NULL, NULL, NULL, 'N', 'N', 'N'");
    v->txtCodigo->setFocus();
    QTest::keyClicks(v->txtCodigo, "07");
    QTest::keyClick(v->txtCodigo, Qt::Key_Tab);
    // Lets any work queued by the focus change finish before the mode is checked.
    QApplication::processEvents();
    EXPECT_EQ(v->ModoActual(), frmActuImpresorasMatriciales::Modo::Modifica);
    EXPECT_EQ(v->txtNombre->text(), "Star");
}

TEST_F(Impresoras, F1BuscaEntreLasDefinicionesYTraeElCodigo) {
    Insertar("'07', 'Star', 66, 3, 1, NULL, NULL, NULL, 'N', 'N', 'N'");
    Insertar("'08', 'Otra', 60, 0, 1, NULL, NULL, NULL, 'N', 'N', 'N'");
    // Scheduled before F1 is pressed, because the search window is modal and the key click does
    // not return until it closes. The timer fires inside that window's event loop.
    QTimer::singleShot(0, [&] {
        auto* b = qobject_cast<frmBuscar*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->CantidadFilas(), 2);
        // The selection starts on the first row, 07, so one step down reaches 08.
        QTest::keyClick(b->grdGrilla, Qt::Key_Down);
        QTest::keyClick(b->grdGrilla, Qt::Key_Return);
    });
    v->txtCodigo->setFocus();
    QTest::keyClick(v->txtCodigo, Qt::Key_F1);
    EXPECT_EQ(v->txtCodigo->text(), "08");
    // Choosing a row only fills in the code. The definition is loaded by the Return that follows.
    EXPECT_EQ(v->ModoActual(), frmActuImpresorasMatriciales::Modo::Vacio);
    QTest::keyClick(v->txtCodigo, Qt::Key_Return);
    EXPECT_EQ(v->ModoActual(), frmActuImpresorasMatriciales::Modo::Modifica);
    EXPECT_EQ(v->txtNombre->text(), "Otra");
}
