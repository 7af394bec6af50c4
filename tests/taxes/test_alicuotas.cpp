// Jurisdictions and gross-income rates: the window driven by keys, rows read back from the
// year file, rows stored meanwhile by another workstation and a failed confirm.
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "frmActuAlicIngresosBrutos.h"
#include "frmBuscar.h"
#include "prueba_ingresosbrutos.h"

namespace {

// Fixture whose helpers read the tables back as text, one string per row with the fields joined by
// "|". Both queries sort by key, so whole lists can be compared, and a database Null reads
// "<null>", which keeps it apart from an empty name.
class Alicuotas : public PruebaIngresosBrutos {
  protected:
    QStringList Provincias() {
        return Filas("SELECT Codigo, Nombre FROM Provincias ORDER BY Codigo");
    }
    // Rates come back as stored numbers with a decimal point ("4.75"), while the window shows the
    // same value with a comma ("4,75").
    QStringList Tasas() {
        return Filas(
            "SELECT Provincia, Producto, Nombre, Alicuota FROM IB_Alicuotas ORDER BY Provincia, "
            "Producto");
    }
    // Idle: no buttons, names and codes empty, rate "0,00", the focus in the jurisdiction.
    static void EsperarInactiva(frmActuAlicIngresosBrutos& w) {
        // FilaVisible tells which row of buttons is on view: -1 for none, 0 while a row is added
        // or edited (confirm), 1 when a stored row was found (edit and delete).
        EXPECT_EQ(w.FilaVisible(), -1);
        EXPECT_EQ(w.txtProvincia->text(), "");
        EXPECT_EQ(w.txtProducto->text(), "");
        EXPECT_EQ(w.txtNomPcia->text(), "");
        EXPECT_EQ(w.txtNombre->text(), "");
        EXPECT_EQ(w.txtAlicuota->text(), "0,00");
        EXPECT_EQ(Foco(), w.txtProvincia);
    }
};

TEST_F(Alicuotas, UnaProvinciaNuevaEnMinusculasYUnProductoDeOtraProvincia) {
    frmActuAlicIngresosBrutos w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Alícuotas de Ingresos Brutos - Acme SA  [2025]");
    ASSERT_EQ(Foco(), w.txtProvincia);
    EXPECT_EQ(w.Estado->text(), "Ingresar el Código de Provincia [F1] Buscar - [Esc] Salida");
    EXPECT_EQ(w.FilaVisible(), -1);

    // Campo types the text and presses Enter, so each call also triggers the field's look-up and
    // the move to the next control. Escribir only types.
    Campo("ba");
    ASSERT_EQ(Foco(), w.txtNomPcia);  // a new jurisdiction: its name is typed
    Campo("Buenos Aires");
    ASSERT_EQ(Foco(), w.txtProducto);
    // Product 01 exists in Cordoba: its name is proposed and the rate is typed at once.
    Campo("01");
    EXPECT_EQ(w.ModoActual(), frmActuAlicIngresosBrutos::Modo::Alta);
    EXPECT_EQ(w.FilaVisible(), 0);
    EXPECT_EQ(w.txtNombre->text(), "Cereales");
    // The blank in front is part of the expected text: a proposed rate reads " 0,00", whereas the
    // idle window shows "0,00" without it.
    EXPECT_EQ(w.txtAlicuota->text(), " 0,00");
    ASSERT_EQ(Foco(), w.txtAlicuota);
    EXPECT_EQ(w.Estado->text(), "Ingresar la Alícuota en % - [Enter] Confirma");
    Escribir("3,5");
    Escribir("-");
    EXPECT_EQ(w.txtAlicuota->text(), "3,5-");
    Escribir(",");  // a second comma is refused
    EXPECT_EQ(w.txtAlicuota->text(), "3,5-");
    Tecla(Qt::Key_Return);
    // Enter moves the trailing minus to the front and fills up two decimals, so "3,5-" becomes
    // "-3,50".
    EXPECT_EQ(w.txtAlicuota->text(), "-3,50");
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);

    EXPECT_TRUE(Mostrados().isEmpty());
    // The jurisdiction typed as "ba" is stored in capitals. TU is a row that was already there
    // without a name.
    EXPECT_EQ(Provincias(),
              (QStringList{"BA|Buenos Aires", "CB|Cordoba", "SF|Santa Fe", "TU|<null>"}));
    // The rate row keeps the code as typed, "ba", yet the condition 'BA' finds it, so the column
    // compares without regard to case.
    EXPECT_EQ(Filas("SELECT Provincia, Producto, Nombre, Alicuota FROM IB_Alicuotas WHERE "
                    "Provincia = 'BA'"),
              QStringList{"ba|01|Cereales|-3.5"});
    EsperarInactiva(w);

    // The stored pair is found whatever the case typed.
    Campo("BA");
    EXPECT_EQ(w.txtNomPcia->text(), "Buenos Aires");
    ASSERT_EQ(Foco(), w.txtProducto);
    Campo("01");
    EXPECT_EQ(w.ModoActual(), frmActuAlicIngresosBrutos::Modo::Cambio);
    EXPECT_EQ(w.FilaVisible(), 1);
    EXPECT_EQ(Foco(), w.cmdModifica);
    EXPECT_EQ(w.cmdModifica->text(), "Editar");
    EXPECT_EQ(w.txtNombre->text(), "Cereales");
    EXPECT_EQ(w.txtAlicuota->text(), "-3,50");
    EXPECT_EQ(w.cmdBorra->toolTip(), "Borrar el Producto 01");
    EXPECT_EQ(w.Estado->text(), "Modificar Ingreso de Alícuotas");
}

TEST_F(Alicuotas, UnProductoNuevoPideSuNombreYEditarCambiaLaFilaHallada) {
    frmActuAlicIngresosBrutos w;
    Activar(w);
    Campo("CB");
    EXPECT_EQ(w.txtNomPcia->text(), "Cordoba");
    ASSERT_EQ(Foco(), w.txtProducto);
    Campo("09");
    EXPECT_EQ(w.ModoActual(), frmActuAlicIngresosBrutos::Modo::Alta);
    // No jurisdiction has a product 09, so there is no name to propose and the focus stops at the
    // name instead of going on to the rate.
    ASSERT_EQ(Foco(), w.txtNombre);
    EXPECT_EQ(w.txtNombre->text(), "");
    Campo("Hacienda");
    ASSERT_EQ(Foco(), w.txtAlicuota);
    Campo("2.25");  // "." is typed as ","
    EXPECT_EQ(w.txtAlicuota->text(), "2,25");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Tasas().contains("CB|09|Hacienda|2.25"));

    // A stored row: "Editar" moves to the name; the changed row replaces it.
    Campo("cb");
    Campo("02");
    ASSERT_EQ(Foco(), w.cmdModifica);
    EXPECT_EQ(w.txtAlicuota->text(), "4,75");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.FilaVisible(), 0);
    ASSERT_EQ(Foco(), w.txtNombre);
    // The stored name is selected first so that the typed one replaces it.
    w.txtNombre->selectAll();
    Campo("Servicios varios");
    // Nothing is selected by hand here, yet the saved rate is 5, so typing after Enter on the name
    // replaces the old "4,75".
    Campo("5");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty());
    // The full list shows that only CB's product 02 changed: SF has a product with the same code,
    // and its name and rate stay as they were.
    EXPECT_EQ(Tasas(),
              (QStringList{"CB|01|Cereales|1.5", "CB|02|Servicios varios|5", "CB|09|Hacienda|2.25",
                           "SF|02|Servicios SF|3", "SF|03|Sin alicuota|<null>"}));
    EXPECT_EQ(Contar("SELECT count(*) FROM Provincias"), 3);
}

TEST_F(Alicuotas, ConfirmarConElNombreDeLaProvinciaVacioLoBorra) {
    frmActuAlicIngresosBrutos w;
    Activar(w);
    Campo("SF");
    ASSERT_EQ(Foco(), w.txtProducto);
    // Enter on a known code skips the jurisdiction's name; Up from the product is the way back to
    // it.
    Tecla(Qt::Key_Up);
    ASSERT_EQ(Foco(), w.txtNomPcia);
    w.txtNomPcia->selectAll();
    Tecla(Qt::Key_Backspace);
    Tecla(Qt::Key_Return);
    Campo("02");
    Tecla(Qt::Key_Return);  // Editar
    Tecla(Qt::Key_Return);  // name
    Tecla(Qt::Key_Return);  // rate
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);
    // The cleared name is saved as an empty string; a Null would read "<null>".
    EXPECT_EQ(Filas("SELECT Nombre FROM Provincias WHERE Codigo = 'SF'"), QStringList{""});
    EXPECT_TRUE(Tasas().contains("SF|02|Servicios SF|3"));
}

TEST_F(Alicuotas, EliminarBorraLaAlicuotaSinPreguntarYLaProvinciaQueda) {
    frmActuAlicIngresosBrutos w;
    Activar(w);
    Campo("SF");
    Campo("03");
    // A Null rate is shown as zero with two blanks in front, a different text from both the idle
    // "0,00" and the " 0,00" of a new row.
    EXPECT_EQ(w.txtAlicuota->text(), "  0,00");  // stored without a rate
    ASSERT_EQ(w.FilaVisible(), 1);
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    EXPECT_TRUE(Mostrados().isEmpty());
    // SF starts with two rates, 02 and 03, so exactly one must remain once 03 is deleted.
    EXPECT_EQ(Contar("SELECT count(*) FROM IB_Alicuotas WHERE Provincia = 'SF'"), 1);
    EXPECT_EQ(Provincias().size(), 3);
    EsperarInactiva(w);
    EXPECT_TRUE(w.txtNombre->isEnabled());
}

TEST_F(Alicuotas, EnterEnUnCodigoVacioYEscapeEnElCodigoCierran) {
    {
        frmActuAlicIngresosBrutos w;
        Activar(w);
        // Blanks alone count as an empty code, so Enter closes the window instead of looking them
        // up.
        Escribir("  ");
        Tecla(Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
    }
    frmActuAlicIngresosBrutos w;
    Activar(w);
    Campo("CB");
    Campo("01");
    // Esc elsewhere: back to idle with the codes kept.
    ASSERT_EQ(Foco(), w.cmdModifica);
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.FilaVisible(), -1);
    EXPECT_EQ(w.txtProvincia->text(), "CB");
    EXPECT_EQ(w.txtProducto->text(), "01");
    EXPECT_EQ(w.txtNombre->text(), "");
    EXPECT_EQ(w.txtAlicuota->text(), "0,00");
    ASSERT_EQ(Foco(), w.txtProvincia);
    // The first Esc only left the row on view; this one, pressed in the jurisdiction code, closes
    // the window.
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Tasas().size(), 4);
}

TEST_F(Alicuotas, LaAlicuotaSeTipeaConUnaComaYElSignoAlFinal) {
    // Typing and Enter are checked apart, as they filter different things. "1234567" stops at six
    // characters and becomes "123.456,00"; "1-2" may be typed but is no number, so Enter gives
    // "0,00"; "0,125" keeps its three decimals until Enter rounds it to "0,13"; a lone "-" is
    // refused because no digit precedes it.
    const struct {
        const char* teclas;
        const char* texto;       // as typed
        const char* formateado;  // after Enter
    } casos[] = {
        {"3,5-", "3,5-", "-3,50"}, {"3.5", "3,5", "3,50"},
        {"3,5,", "3,5", "3,50"},   {"-", "", "0,00"},
        {"12--", "12-", "-12,00"}, {"1-2", "1-2", "0,00"},
        {"abc7", "7", "7,00"},     {"1234567", "123456", "123.456,00"},
        {",5", ",5", "0,50"},      {"0,125", "0,125", "0,13"},
    };
    frmActuAlicIngresosBrutos w;
    Activar(w);
    for (const auto& c : casos) {
        w.txtAlicuota->setFocus();
        // All cases share one window, so the field is emptied to keep the previous result out of
        // the next one.
        w.txtAlicuota->clear();
        Escribir(QString::fromUtf8(c.teclas));
        EXPECT_EQ(w.txtAlicuota->text(), c.texto) << c.teclas;
        Tecla(Qt::Key_Return);
        EXPECT_EQ(w.txtAlicuota->text(), c.formateado) << c.teclas;
        EXPECT_EQ(Foco(), w.txtAlicuota) << "no button on view";
    }
    // Backspace is taken; the minus never goes in at the caret.
    w.txtAlicuota->setText("45");
    // The caret is put between 4 and 5 to show that the minus still lands at the end.
    w.txtAlicuota->setCursorPosition(1);
    Escribir("-");
    EXPECT_EQ(w.txtAlicuota->text(), "45-");
    // Backspace removes the minus, not the 4, so the caret must have moved to the end along with
    // it.
    Tecla(Qt::Key_Backspace);
    EXPECT_EQ(w.txtAlicuota->text(), "45");
}

// Rows written by another workstation after the look-ups are changed, not added a second
// time (the unique pair would refuse the insert).
TEST_F(Alicuotas, FilasGrabadasMientrasTantoPorOtroPuestoSeCambian) {
    frmActuAlicIngresosBrutos w;
    Activar(w);
    Campo("mz");
    Campo("Mendoza");
    Campo("05");
    ASSERT_EQ(w.ModoActual(), frmActuAlicIngresosBrutos::Modo::Alta);
    Campo("Vinos");
    Campo("1,2");
    // The second connection writes after the window has already settled on Alta for this pair, so
    // the confirm cannot rely on what the look-ups found.
    auto otro = OtroPuesto();
    otro->Ejecutar("INSERT INTO Provincias (Codigo, Nombre) VALUES ('MZ', 'Mza')");
    otro->Ejecutar(
        "INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre, Alicuota) VALUES ('MZ', '05', "
        "'Vino', 1)");
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Filas("SELECT Codigo, Nombre FROM Provincias WHERE Codigo = 'MZ'"),
              QStringList{"MZ|Mendoza"});
    EXPECT_EQ(Filas("SELECT Provincia, Producto, Nombre, Alicuota FROM IB_Alicuotas WHERE "
                    "Provincia = 'MZ'"),
              QStringList{"MZ|05|Vinos|1.2"});
    EsperarInactiva(w);

    // A rate deleted meanwhile is written again by a confirm of the shown row.
    Campo("CB");
    Campo("02");
    Tecla(Qt::Key_Return);  // Editar
    // The row vanishes while it is being edited, so a plain update would change nothing and the
    // typed rate would be lost.
    otro->Ejecutar("DELETE FROM IB_Alicuotas WHERE Provincia = 'CB' AND Producto = '02'");
    Tecla(Qt::Key_Return);
    Campo("6");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_TRUE(Tasas().contains("CB|02|Servicios|6"));
}

// A failure while the rate row is written, cancelled at the prompt: the new jurisdiction is
// not left without its rate, and the window keeps what was typed.
TEST_F(Alicuotas, UnReintentoCanceladoAlConfirmarDejaLasTablasComoEstaban) {
    // The trigger is temporary, so it acts on this connection only, and it stops inserts into the
    // rates table alone; writing the jurisdiction does not fail by itself.
    Db().Ejecutar(
        "CREATE TEMP TRIGGER falla BEFORE INSERT ON main.IB_Alicuotas BEGIN SELECT "
        "RAISE(ABORT, 'disco lleno'); END");
    const QStringList provincias = Provincias();
    const QStringList tasas = Tasas();
    frmActuAlicIngresosBrutos w;
    Activar(w);
    Campo("NQ");
    Campo("Neuquen");
    Campo("04");
    Campo("Petroleo");
    Campo("3");
    // The answer is queued before Enter because the prompt comes up while that key is still being
    // handled.
    mensajes->Responder(Respuesta::Cancelar);
    Tecla(Qt::Key_Return);
    // Exactly one prompt: cancelling must not lead to another attempt. The assertion also guards
    // the indexing below.
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
    EXPECT_TRUE(mensajes->mostrados[0].texto.contains("disco lleno"));
    EXPECT_EQ(Provincias(), provincias);
    EXPECT_EQ(Tasas(), tasas);
    EXPECT_EQ(w.FilaVisible(), 0);
    EXPECT_EQ(w.txtProvincia->text(), "NQ");
    EXPECT_EQ(w.txtNombre->text(), "Petroleo");
}

TEST_F(Alicuotas, LasBusquedasListanProvinciasYLosProductosDeTodas) {
    frmActuAlicIngresosBrutos w;
    Activar(w);
    // Stays at -1 if no lookup opens, so the count check fails instead of passing by chance.
    int filas = -1;
    // Chooses a row of the lookup once it shows.
    auto elegir = [&](int fila) {
        // The lookup is modal and blocks the key or click that opens it, so the choice is
        // scheduled beforehand and runs inside the lookup's own event loop. The row is captured by
        // value because the parameter is gone by then; the count is a local of the test and
        // outlives the timer.
        QTimer::singleShot(0, [&filas, fila] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* b = qobject_cast<frmBuscar*>(modal);
            // A different modal window is closed, otherwise the call that opened it would never
            // return and the test would hang.
            if (!b) {
                if (modal) modal->close();
                return;
            }
            filas = b->CantidadFilas();
            b->grdGrilla->setCurrentCell(fila, 0);
            b->Elegir();
        });
    };
    elegir(1);
    Tecla(Qt::Key_F1);
    // Focus can only be checked once the main window is active again after the lookup closes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(filas, 3);
    EXPECT_EQ(w.txtProvincia->text(), "SF");
    ASSERT_EQ(Foco(), w.txtProvincia);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtProducto);
    // "..." opens the products of every jurisdiction, each product and name once.
    elegir(3);
    QTest::mouseClick(w.cmdBrow, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Four entries from four rates: 01 Cereales, 02 Servicios, 02 Servicios SF and 03 Sin
    // alicuota. Product 02 appears twice because its names differ, so row 3 is product 03.
    EXPECT_EQ(filas, 4);
    EXPECT_EQ(w.txtProducto->text(), "03");
    EXPECT_EQ(w.FilaVisible(), -1);  // Enter still has to be pressed
}

TEST_F(Alicuotas, CadaControlTieneNombreAccesible) {
    frmActuAlicIngresosBrutos w;
    Activar(w);
    for (QWidget* c : w.findChildren<QWidget*>()) {
        // Only controls the user types into or presses are checked; labels and containers are
        // skipped.
        if (!qobject_cast<QLineEdit*>(c) && !qobject_cast<QPushButton*>(c)) continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
        ASSERT_NE(a, nullptr);
        // A name made of blanks counts as missing, and the object name in the message tells which
        // control failed.
        EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
            << c->objectName().toStdString();
    }
}

}  // namespace
