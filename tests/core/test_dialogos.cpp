// The common dialogs driven offscreen with real key presses: the generic lookup over a real
// SQLite file, the text, question and date inputs, the list and the wait window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "basedatos.h"
#include "entorno.h"
#include "frmBuscar.h"
#include "frmInputBox.h"
#include "frmInputFecha.h"
#include "frmListBox.h"
#include "frmMess.h"
#include "frmPregunta.h"
#include "globales.h"
#include "mensajes.h"

namespace {

// Exercises the shared dialogs through key and mouse events and checks both what they show and
// what they hand back. Data travels through global slots: the caller fills gParamIntercambio and
// its companions, the lookup and question constructors take and empty them, and the answer returns
// in gParamIntercambio, empty when the user leaves without choosing. Some tests build a window and
// drive it directly. The wrappers that block until the dialog closes need their steps queued with
// AlAbrirModal before the call. Messages are recorded in mensajes, except in the last test, which
// brings up the real box.
const QString kConsultaProvincias =
    QStringLiteral("SELECT CODIGO,NOMBRE FROM PROVINCIAS ORDER BY CODIGO");

// Runs `pasos` on the modal window that the next exec() shows; closes it with Esc when the
// steps left it open, and reports that.
void AlAbrirModal(const std::function<void(QWidget*)>& pasos, bool* quedoAbierta = nullptr) {
    // A zero timer fires when an event loop next runs, which is the one inside exec(), so this has
    // to be called before the blocking function. The steps are copied into the timer, but
    // quedoAbierta is a bare pointer and its bool must outlive the dialog.
    QTimer::singleShot(0, [pasos, quedoAbierta] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        pasos(modal);
        // A window still visible here would keep exec() from returning and hang the test, so it is
        // rejected and the fact recorded. The cast relies on the modal window being a QDialog.
        if (modal->isVisible()) {
            if (quedoAbierta) *quedoAbierta = true;
            static_cast<QDialog*>(modal)->reject();
        }
    });
}

// Gives the tests nine provinces whose position follows from their code: with the query ordered by
// CODIGO, code 01 is row 0 and 09 is row 8. The row numbers expected below depend on this, so
// adding or reordering provinces changes them.
class DialogosTest : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        gDbEjercicio = BaseDatos::Crear(Ruta("empresa.db"), kClavePrueba);
        gDbEjercicio->Ejecutar(
            "CREATE TABLE PROVINCIAS (CODIGO TEXT COLLATE NOCASE PRIMARY KEY, NOMBRE TEXT)");
        const char* filas[][2] = {{"01", "Buenos Aires"}, {"02", "Catamarca"}, {"03", "Chaco"},
                                  {"04", "Chubut"},       {"05", "Córdoba"},   {"06", "Corrientes"},
                                  {"07", "O'Higgins"},    {"08", "Tucumán"}};
        // Bound parameters carry the apostrophe of O'Higgins without any quoting.
        for (const auto& f : filas)
            gDbEjercicio->Ejecutar("INSERT INTO PROVINCIAS VALUES (?, ?)",
                                   {QString::fromUtf8(f[0]), QString::fromUtf8(f[1])});
        // The last row has a Null name, for the search that must skip it.
        gDbEjercicio->Ejecutar("INSERT INTO PROVINCIAS VALUES ('09', NULL)");
    }

    // A lookup over the provinces, shown, with the search on the chosen option.
    std::unique_ptr<frmBuscar> Buscador(int opcion = 1,
                                        const QString& consulta = kConsultaProvincias) {
        // The slots have to be filled before the window is built, because its constructor reads
        // and empties them.
        gParamIntercambio = consulta;
        gParamIntercambio2 = QStringLiteral("CODIGO");
        auto b = std::make_unique<frmBuscar>();
        b->show();
        // The option picks the column searched: 0 is CODIGO and 1 is NOMBRE.
        QTest::mouseClick(b->optBuscar[opcion], Qt::LeftButton);
        return b;
    }

    // Typing appends, so the field is cleared first. The search starts from the current row, which
    // means the result depends on where the previous search or key left it.
    void BuscarTexto(frmBuscar& b, const QString& texto) {
        b.txtBuscar->clear();
        QTest::keyClicks(b.txtBuscar, texto);
        QTest::mouseClick(b.cmdBuscar, Qt::LeftButton);
    }
};

}  // namespace

// ---- Generic lookup

TEST_F(DialogosTest, BuscarCargaLaConsultaYVaciaLasRanuras) {
    gParamIntercambio = kConsultaProvincias;
    gParamIntercambio2 = QStringLiteral("CODIGO");
    frmBuscar b;
    // Both slots are already empty after construction, so a later dialog cannot pick up this query
    // by mistake.
    EXPECT_TRUE(gParamIntercambio.isEmpty());
    EXPECT_TRUE(gParamIntercambio2.isEmpty());
    EXPECT_EQ(b.windowTitle(), "Buscar");
    EXPECT_EQ(b.lblBuscar->text(), "Busqueda:");
    EXPECT_EQ(b.optBuscar[0]->text(), "CODIGO");
    EXPECT_EQ(b.optBuscar[1]->text(), "NOMBRE");
    EXPECT_TRUE(b.optBuscar[0]->isChecked());
    EXPECT_EQ(b.grdGrilla->rowCount(), 9);
    EXPECT_EQ(b.grdGrilla->item(4, 1)->text(), "Córdoba");
    // Integer division: the expected widths are 80 and 363 pixels.
    EXPECT_EQ(b.grdGrilla->columnWidth(0), 1200 / 15);
    EXPECT_EQ(b.grdGrilla->columnWidth(1), 5450 / 15);
    EXPECT_EQ(b.FilaActual(), 0);
    // The widgets must also be reachable by object name, where an array element carries its index
    // after an underscore.
    EXPECT_EQ(b.findChild<QTableWidget*>("grdGrilla"), b.grdGrilla);
    EXPECT_EQ(b.findChild<QRadioButton*>("optBuscar_1"), b.optBuscar[1]);

    b.show();
    // Two steps down from row 0 reach row 2, whose code 03 is what Return leaves in the slot
    // before the window closes.
    QTest::keyClick(b.grdGrilla, Qt::Key_Down);
    QTest::keyClick(b.grdGrilla, Qt::Key_Down);
    QTest::keyClick(b.grdGrilla, Qt::Key_Return);
    EXPECT_EQ(gParamIntercambio, "03");
    EXPECT_FALSE(b.isVisible());
}

TEST_F(DialogosTest, BuscarHaciaAdelanteYLuegoHaciaAtras) {
    auto b = Buscador();
    // Letter case is ignored, and the two names holding this text are Chaco in row 2 and Chubut in
    // row 3. From row 0 the first match forward is row 2.
    BuscarTexto(*b, "ch");
    EXPECT_EQ(b->FilaActual(), 2);  // Chaco
    EXPECT_EQ(b->focusWidget(), b->grdGrilla);
    QTest::mouseClick(b->cmdBuscar, Qt::LeftButton);
    EXPECT_EQ(b->FilaActual(), 3);  // Chubut
    // Nothing after Chubut: the nearest match going backwards.
    QTest::mouseClick(b->cmdBuscar, Qt::LeftButton);
    EXPECT_EQ(b->FilaActual(), 2);

    QTest::keyClick(b->grdGrilla, Qt::Key_End);
    EXPECT_EQ(b->FilaActual(), 8);
    // From the last row there is nothing ahead, so the search goes back and stops at row 3, the
    // nearest match, and not at row 2, the first in the table.
    QTest::mouseClick(b->cmdBuscar, Qt::LeftButton);
    EXPECT_EQ(b->FilaActual(), 3);
    QTest::keyClick(b->grdGrilla, Qt::Key_Home);
    EXPECT_EQ(b->FilaActual(), 0);
    EXPECT_TRUE(mensajes->mostrados.empty());

    // End and then Up land on row 7, code 08, which shows that Return takes the row the keys
    // reached and not the last one found.
    QTest::keyClick(b->grdGrilla, Qt::Key_End);
    QTest::keyClick(b->grdGrilla, Qt::Key_Up);
    QTest::keyClick(b->grdGrilla, Qt::Key_Return);
    EXPECT_EQ(gParamIntercambio, "08");
}

TEST_F(DialogosTest, BuscarPorLaPrimeraColumnaYSinDistinguirMayusculas) {
    auto b = Buscador(0);
    BuscarTexto(*b, "08");
    EXPECT_EQ(b->FilaActual(), 7);
    // Changing the option moves the next search to the names. Row 7 is already current and is the
    // only one holding the text, so the row stays.
    QTest::mouseClick(b->optBuscar[1], Qt::LeftButton);
    BuscarTexto(*b, "TUCU");
    EXPECT_EQ(b->FilaActual(), 7);
    BuscarTexto(*b, "buenos");  // only the first row holds it: found going backwards
    EXPECT_EQ(b->FilaActual(), 0);
    BuscarTexto(*b, "aires");  // held only by the current row itself: found, no message
    EXPECT_EQ(b->FilaActual(), 0);
    EXPECT_EQ(mensajes->mostrados.size(), 0u);
}

TEST_F(DialogosTest, BuscarTextoConComilla) {
    auto b = Buscador();
    // The quote has to be searched as an ordinary character: it finds O'Higgins in row 6.
    BuscarTexto(*b, "o'h");
    EXPECT_EQ(b->FilaActual(), 6);
    EXPECT_TRUE(mensajes->mostrados.empty());
    QTest::keyClick(b->grdGrilla, Qt::Key_Return);
    EXPECT_EQ(gParamIntercambio, "07");
}

TEST_F(DialogosTest, BusquedaFallidaAvisaYDejaLaFila) {
    auto b = Buscador();
    // Moves off row 0 so that a failed search that keeps the row can be told from one that resets
    // it to the start.
    for (int i = 0; i < 4; ++i) QTest::keyClick(b->grdGrilla, Qt::Key_Down);
    ASSERT_EQ(b->FilaActual(), 4);
    // The last two texts are shaped like SQL. They must be looked for literally, match no name,
    // and give the same notice as any other failed search.
    for (const QString& texto : {QStringLiteral("zzz"), QStringLiteral("x' OR '1'='1"),
                                 QStringLiteral("'); DROP TABLE PROVINCIAS; --")}) {
        mensajes->mostrados.clear();
        BuscarTexto(*b, texto);
        ASSERT_EQ(mensajes->mostrados.size(), 1u) << texto.toStdString();
        EXPECT_EQ(mensajes->mostrados[0].texto, "Búsqueda no encontrada");
        EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
        EXPECT_EQ(b->FilaActual(), 4);
    }
    // The eight named provinces and the Null one are still there, so none of the texts ran as a
    // statement.
    EXPECT_EQ(gDbEjercicio->Valor("SELECT COUNT(*) FROM PROVINCIAS").toInt(), 9);
}

TEST_F(DialogosTest, BuscarSaltaLosNulos) {
    auto b = Buscador();
    // Leaves row 7 current, with the Null name as the one row after it. The search passes over
    // that row, turns back and stops at row 6; the current row matches too but is not preferred
    // over another match.
    QTest::keyClick(b->grdGrilla, Qt::Key_End);
    QTest::keyClick(b->grdGrilla, Qt::Key_Up);
    BuscarTexto(*b, "");  // every name matches the empty text; the Null name does not
    EXPECT_EQ(b->FilaActual(), 6);
}

TEST_F(DialogosTest, EnterEnElTextoEligeSinBuscar) {
    auto b = Buscador();
    // The typed name is never searched, because Return in the field accepts the current row. That
    // is still row 0, hence code 01 and not 04.
    QTest::keyClicks(b->txtBuscar, "chubut");
    QTest::keyClick(b->txtBuscar, Qt::Key_Return);
    EXPECT_EQ(gParamIntercambio, "01");
    EXPECT_FALSE(b->isVisible());
}

TEST_F(DialogosTest, EscapeDobleClicYCierreDelBuscador) {
    auto b = Buscador();
    QTest::keyClick(b->txtBuscar, Qt::Key_Escape);
    EXPECT_EQ(gParamIntercambio, "");
    EXPECT_FALSE(b->isVisible());

    b = Buscador();
    // The point clicked is the middle of a cell in row 1, so the double click must return code 02.
    const QRect celda = b->grdGrilla->visualItemRect(b->grdGrilla->item(1, 1));
    QTest::mouseClick(b->grdGrilla->viewport(), Qt::LeftButton, {}, celda.center());
    QTest::mouseDClick(b->grdGrilla->viewport(), Qt::LeftButton, {}, celda.center());
    EXPECT_EQ(gParamIntercambio, "02");

    b = Buscador();
    // The constructor has already emptied the slot, so an empty value at the end would prove
    // nothing by itself. Rubbish put there first shows that closing the window clears it.
    gParamIntercambio = "basura";
    b->close();
    EXPECT_EQ(gParamIntercambio, "");
}

TEST_F(DialogosTest, ConsultaSinFilasDaResultadoVacio) {
    bool abierta = false;
    AlAbrirModal(
        [this](QWidget* w) {
            auto* b = qobject_cast<frmBuscar*>(w);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->CantidadFilas(), 0);
            QTest::mouseClick(b->cmdBuscar, Qt::LeftButton);
            ASSERT_EQ(mensajes->mostrados.size(), 1u);
            EXPECT_EQ(mensajes->mostrados[0].texto, "Búsqueda no encontrada");
            // With no row to choose, Return must still close the window and give an empty result;
            // otherwise abierta would turn true.
            QTest::keyClick(b->grdGrilla, Qt::Key_Return);
        },
        &abierta);
    const QString r =
        BuscarEnConsulta("SELECT CODIGO, NOMBRE FROM PROVINCIAS WHERE CODIGO = ? ORDER BY CODIGO",
                         "CODIGO", nullptr, {QStringLiteral("99")});
    EXPECT_FALSE(abierta);
    EXPECT_EQ(r, "");
    EXPECT_EQ(gParamIntercambio, "");
}

// The field to return is named by its alias and in another letter case: numero finds the column
// NUMERO. The bound pattern Ch% leaves Chaco and Chubut, so one step down and the keypad Enter
// give 04.
TEST_F(DialogosTest, ModalConParametrosYCampoConAlias) {
    AlAbrirModal([](QWidget* w) {
        auto* b = qobject_cast<frmBuscar*>(w);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->CantidadFilas(), 2);
        EXPECT_EQ(b->optBuscar[0]->text(), "NUMERO");
        QTest::keyClick(b->grdGrilla, Qt::Key_Down);
        QTest::keyClick(b->grdGrilla, Qt::Key_Enter);
    });
    const QString r = BuscarEnConsulta(
        "SELECT CODIGO AS NUMERO, NOMBRE AS DETALLE FROM PROVINCIAS WHERE NOMBRE LIKE ? "
        "ORDER BY CODIGO",
        "numero", nullptr, {QStringLiteral("Ch%")});
    EXPECT_EQ(r, "04");  // Chubut after Chaco
}

// ---- Text input

TEST_F(DialogosTest, CampoNumericoTeclaPorTecla) {
    struct Caso {
        const char* teclas;
        const char* texto;
    };
    // The point is turned into a comma and a second separator is refused, so 1.2.3 becomes 1,23.
    // The minus goes at the end, once, and is refused in an empty field, as is a leading comma.
    // Letters and blanks are dropped.
    const Caso casos[] = {
        {"12.5", "12,5"},  {"125-", "125-"}, {"125--", "125-"}, {"1,2,3", "1,23"},
        {"1.2.3", "1,23"}, {",5", "5"},      {"-5", "5"},       {"12a b3", "123"},
    };
    for (const Caso& c : casos) {
        // A new dialog per case, because what a key does depends on the text already in the field.
        frmInputBox d;
        d.setOnlyNum(true);
        d.show();
        QTest::keyClicks(d.Text1, QString::fromLatin1(c.teclas));
        EXPECT_EQ(d.Text1->text(), QString::fromLatin1(c.texto)) << c.teclas;
    }
    // Backspace passes; without OnlyNum everything passes.
    frmInputBox d;
    d.setOnlyNum(true);
    d.show();
    QTest::keyClicks(d.Text1, "12");
    QTest::keyClick(d.Text1, Qt::Key_Backspace);
    EXPECT_EQ(d.Text1->text(), "1");
    // The filter can be switched off on an open dialog; from then on the point stays a point, as
    // 1.a- shows.
    d.setOnlyNum(false);
    QTest::keyClicks(d.Text1, ".a-");
    EXPECT_EQ(d.Text1->text(), "1.a-");

    QLineEdit campo;
    // The function returns the character to insert, and 0 means that the key is swallowed.
    EXPECT_EQ(fnCampoNumerico(&campo, '.'), 0) << "a leading decimal separator is refused";
    campo.setText("7");
    EXPECT_EQ(fnCampoNumerico(&campo, '.'), ',');
    EXPECT_EQ(fnCampoNumerico(&campo, 8), 8);
    // The minus returns 0 although it is accepted: the function appends it to the field itself, so
    // inserting it again in the caller would double it.
    EXPECT_EQ(fnCampoNumerico(&campo, '-'), 0);
    EXPECT_EQ(campo.text(), "7-");
}

TEST_F(DialogosTest, InputBoxDevuelveElTextoOVacio) {
    AlAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<frmInputBox*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Consola");
        EXPECT_EQ(d->Label1->text(), "Número de asiento:");
        EXPECT_EQ(d->Text1->text(), "1");
        // The keys are added after the initial 1, and the point becomes a comma, which gives 12,5.
        QTest::keyClicks(d->Text1, "2.5");
        QTest::keyClick(d->Text1, Qt::Key_Return);
    });
    EXPECT_EQ(PedirTexto("Número de asiento:", "Consola", "1", {}, true), "12,5");

    AlAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<frmInputBox*>(w);
        EXPECT_EQ(d->Text1->echoMode(), QLineEdit::Password);
        QTest::keyClicks(d->Text1, "secreto");
        // The limit of 3 passed in the call cuts the typed word to its first three letters, and
        // the asterisk passed there turns on the password display.
        EXPECT_EQ(d->Text1->text(), "sec");
        // Leaving with Escape gives an empty result even though the field holds text; closing the
        // window in the next block does the same.
        QTest::keyClick(d->Text1, Qt::Key_Escape);
    });
    EXPECT_EQ(PedirTexto("Clave:", "Consola", {}, "*", false, 3), "");

    AlAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<frmInputBox*>(w);
        QTest::keyClicks(d->Text1, "algo");
        d->close();
    });
    EXPECT_EQ(PedirTexto("Nombre:", "Consola"), "");
}

// ---- Question

TEST_F(DialogosTest, PreguntaResponde1o2yVacioAlSalir) {
    gParamIntercambio = "¿Continuar?";
    gParamIntercambioExtra[1] = "&Reemplazar";
    gParamIntercambioExtra[2] = "&Agregar";
    {
        // Built without being run, to look at what the constructor does with the slots.
        frmPregunta d;
        // All five extra slots are emptied although just two held captions, so nothing stays
        // behind for the next dialog.
        for (int i = 1; i <= 5; ++i) EXPECT_TRUE(gParamIntercambioExtra[i].isEmpty());
        EXPECT_TRUE(gParamIntercambio.isEmpty());
        EXPECT_EQ(d.Label1->text(), "¿Continuar?");
        EXPECT_EQ(d.cmdOpcion[1]->text(), "&Reemplazar");
        EXPECT_EQ(d.cmdOpcion[2]->text(), "&Agregar");
    }

    struct Caso {
        bool segundaPorDefecto;
        std::function<void(frmPregunta*)> pasos;
        int respuesta;
    };
    // Return presses whichever button has the focus, so the first two cases differ only in the
    // default: 1 normally, 2 when the second button is the default. Escape and closing the window
    // both count as no answer, 0.
    const Caso casos[] = {
        {false, [](frmPregunta* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Return); }, 1},
        {true, [](frmPregunta* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Return); }, 2},
        {false, [](frmPregunta* d) { QTest::mouseClick(d->cmdOpcion[2], Qt::LeftButton); }, 2},
        {false, [](frmPregunta* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Escape); }, 0},
        {false, [](frmPregunta* d) { d->close(); }, 0},
    };
    for (const Caso& c : casos) {
        // Capturing the case by reference is sound because Preguntar blocks until these steps have
        // run.
        AlAbrirModal([&c](QWidget* w) {
            auto* d = qobject_cast<frmPregunta*>(w);
            ASSERT_NE(d, nullptr);
            c.pasos(d);
        });
        EXPECT_EQ(Preguntar("¿Desea borrar?", "&Sí", "&No", {}, c.segundaPorDefecto), c.respuesta);
        // The slot carries the same answer as text, with 0 turned into an empty string.
        EXPECT_EQ(gParamIntercambio, c.respuesta ? QString::number(c.respuesta) : QString());
    }
}

// ---- Date input

TEST_F(DialogosTest, FechaValidaIncorrectaYFueraDelEjercicio) {
    // The year's limits are globals, and the last call below tests against them.
    gFechaInicioEjercicio = QDate(2024, 1, 1);
    gFechaFinEjercicio = QDate(2024, 12, 31);

    AlAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<frmInputFecha*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->mskFecha->displayText(), "  /  /    ");
        // Just the digits are typed; the mask supplies the slashes.
        QTest::keyClicks(d->mskFecha, "15032024");
        QTest::keyClick(d->mskFecha, Qt::Key_Return);
    });
    EXPECT_EQ(PedirFecha("Fecha:", "Fecha de corte"), QDate(2024, 3, 15));
    EXPECT_EQ(gParamIntercambio, "15/03/2024");

    bool abierta = false;
    AlAbrirModal(
        [this](QWidget* w) {
            auto* d = qobject_cast<frmInputFecha*>(w);
            // 31 February does not exist, so the date is refused with a notice and the window
            // stays open for a correction.
            QTest::keyClicks(d->mskFecha, "31022024");
            QTest::keyClick(d->mskFecha, Qt::Key_Return);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(mensajes->Textos(), QStringList{"La fecha es incorrecta"});
            d->mskFecha->clear();
            QTest::keyClick(d->mskFecha, Qt::Key_Return);  // the empty mask is no date
            EXPECT_EQ(mensajes->mostrados.size(), 2u);
            QTest::keyClick(d->mskFecha, Qt::Key_Escape);
        },
        &abierta);
    // Cancelling gives an invalid QDate, and callers have to test for it.
    EXPECT_FALSE(PedirFecha("Fecha:", {}).isValid());
    EXPECT_FALSE(abierta);
    EXPECT_EQ(gParamIntercambio, "");

    // Textos() returns every message since the last clearing, so the two from the previous dialog
    // must go before the next comparison.
    mensajes->mostrados.clear();
    AlAbrirModal([this](QWidget* w) {
        auto* d = qobject_cast<frmInputFecha*>(w);
        EXPECT_EQ(d->mskFecha->displayText(), "31/12/2024");
        d->mskFecha->clear();
        // A real date, but one day past the end of the year, so it is refused by the range check
        // that the last argument of PedirFecha turns on. The next attempt, 1 January 2024, is the
        // first day of the year and is accepted: the limits are part of the range.
        QTest::keyClicks(d->mskFecha, "01012025");
        QTest::keyClick(d->mskFecha, Qt::Key_Return);
        EXPECT_EQ(mensajes->Textos(), QStringList{"La fecha no corresponde al ejercicio"});
        d->mskFecha->clear();
        QTest::keyClicks(d->mskFecha, "01012024");
        QTest::mouseClick(d->cmdBotones[0], Qt::LeftButton);
    });
    EXPECT_EQ(PedirFecha("Fecha:", {}, QDate(2024, 12, 31), true), QDate(2024, 1, 1));
}

// ---- List and wait window

TEST_F(DialogosTest, ListaMuestraLasLineasYSeCierraConSalir) {
    bool abierta = false;
    AlAbrirModal(
        [](QWidget* w) {
            auto* d = qobject_cast<frmListBox*>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), " ");
            // The title bar offers no close button, so the window is left here through its own
            // button.
            EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_EQ(d->Label1->text(), "&Asientos contables generados:");
            // The count is asserted first because item(1) would be null in a shorter list, and the
            // next line dereferences it.
            ASSERT_EQ(d->List1->count(), 2);
            EXPECT_EQ(d->List1->item(1)->text(), "0000013");
            EXPECT_EQ(d->cmdBotones_1->text(), "Salir");
            QTest::mouseClick(d->cmdBotones_1, Qt::LeftButton);
        },
        &abierta);
    MostrarLista("&Asientos contables generados:", {"0000012", "0000013"});
    EXPECT_FALSE(abierta);
}

TEST_F(DialogosTest, VentanaDeEsperaEsUnaSola) {
    frmMess* m = frmMess::Ventana();
    m->Mensaje("Generando Informe. Aguarde unos instantes...");
    m->Mostrar();
    EXPECT_TRUE(m->isVisible());
    // Not being modal, the window does not block the code that shows it, which can go on working
    // and change the text meanwhile.
    EXPECT_FALSE(m->isModal());
    EXPECT_EQ(frmMess::Ventana(), m);
    frmMess::Ventana()->Mensaje("Recomponiendo saldos...");
    frmMess::Ventana()->Mostrar();
    EXPECT_EQ(m->Label1->text(), "Recomponiendo saldos...");
    EXPECT_TRUE(m->Label1->font().bold());
    EXPECT_FALSE(m->PB->isVisible());
    EXPECT_EQ(m->lblEmpresa->text(), "Brenmoor Software");
    // Counts the windows themselves, since comparing pointers would not reveal a second one left
    // on the screen.
    int abiertas = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmMess*>(w) && w->isVisible()) ++abiertas;
    EXPECT_EQ(abiertas, 1);

    m->Cerrar();
    EXPECT_FALSE(frmMess::Existe());
    // Closing drops the shared window at once, but the object is destroyed by a posted event. No
    // event loop is running here, so that event is delivered by hand; m must not be used after
    // this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<frmMess*>(w), nullptr);
    // The next use starts from a fresh window.
    EXPECT_EQ(frmMess::Ventana()->Label1->text(), "");
    // Closes the window that the line above created, so that none is left for the tests that
    // follow.
    frmMess::Ventana()->Cerrar();
}

// ---- Message boxes

// The real message box: the window under it is active again, with its field focused, when the
// box returns, so that a key typed at once reaches that field and is not lost.
TEST_F(DialogosTest, TrasElMensajeLaTeclaLlegaAlCampoDeAbajo) {
    // Takes out the recording presenter so that MsgBox shows the real box, and keeps it to be put
    // back afterwards.
    const auto guion = InstalarPresentador(nullptr);
    QWidget ventana;
    // A first field that is not the focused one lets the test tell focus given back to the right
    // field from focus falling on the first.
    auto* primero = new QLineEdit(&ventana);
    auto* campo = new QLineEdit(&ventana);
    campo->move(0, 40);
    ventana.resize(300, 100);
    ventana.show();
    ventana.activateWindow();
    // Keyboard focus takes effect in an active window, so the test waits for activation before
    // setting it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    campo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), campo);
    QString texto;
    AlAbrirModal([&](QWidget* box) {
        // The label is found by the object name that Qt gives to the text of its message box. The
        // text is copied now because the box is gone once MsgBox returns.
        texto = box->findChild<QLabel*>("qt_msgbox_label")->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    MsgBox(QStringLiteral("Cuenta inexistente"), Icono::Exclamacion);
    InstalarPresentador(guion);
    EXPECT_EQ(texto, "Cuenta inexistente");
    // No event has run since the box closed.
    EXPECT_EQ(QApplication::activeWindow(), &ventana);
    EXPECT_EQ(QApplication::focusWidget(), campo);
    // The key goes to the window, as the platform would send it, and Qt routes it to the focused
    // field. Sending it straight to campo would pass even with the focus lost.
    QTest::keyClick(ventana.windowHandle(), Qt::Key_7);
    EXPECT_EQ(campo->text(), "7");
    EXPECT_EQ(primero->text(), "");
}
