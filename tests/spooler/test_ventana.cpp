// Spoolex's window: the file list, the printer definitions in Spoolex.ini, the checks before
// a print run, the run to the screen and to a port, the keys and the accessible names.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "entorno_spoolex.h"
#include "frmSpoolex.h"

namespace {

// EPSON fills all six keys and OKI only two, so choosing OKI shows what an absent key does to its
// field. The bytes matter as much as the values: the tests compare the saved file byte for byte,
// including the CR LF ends and the blank line before [OKI].
const QByteArray kIniInicial =
    "[EPSON]\r\n"
    "RENGLONES POR PAGINA=66\r\n"
    "RENGLONES DEL ENCABEZADO=5\r\n"
    "RENGLONES ENTRE PAGINAS=6\r\n"
    "LPT=1\r\n"
    "CODIGO LETRA COMPRIMIDA=15\r\n"
    "NUMERO DE PAGINA=0\r\n"
    "\r\n"
    "[OKI]\r\n"
    "RENGLONES POR PAGINA=72\r\n"
    "LPT=2\r\n";

// Each test starts with a shown, active window over a folder that holds Spoolex.ini and four text
// files. Messages and prompts are read back from guion, which also supplies the scripted answers.
class Ventana : public EntornoSpoolex {
  protected:
    // The base runs first because Ruta and Carpeta are used right after it. The files are written
    // before Abrir, since the tests expect both lists to be filled as soon as the window is up.
    void SetUp() override {
        EntornoSpoolex::SetUp();
        Escribir(Ruta(QStringLiteral("Spoolex.ini")), kIniInicial);
        QByteArray libro;
        for (int i = 1; i <= 20; ++i) libro += "renglon " + QByteArray::number(i) + "\r\n";
        // The lower-case name checks that the list shows names in capitals. The other pair without
        // PUESTO1 must stay out of the list.
        Escribir(Ruta(QStringLiteral("mayor.txt puesto1")), libro);
        Escribir(Ruta(QStringLiteral("IVAVENTAS.TXT PUESTO1")), libro);
        Escribir(Ruta(QStringLiteral("otro.txt")), "x");
        Escribir(Ruta(QStringLiteral("NOTAS.TXT")), "x");
        Abrir();
    }
    // The window is destroyed before the base cleans up, so it does not outlive the base's part of
    // the fixture.
    void TearDown() override {
        v.reset();
        EntornoSpoolex::TearDown();
    }
    // Also serves to reopen: the new window is built before the assignment destroys the old one.
    // The wait is needed because the focus checks read QApplication::focusWidget, which is null
    // while no window of the program is active. A failed ASSERT here leaves this helper, not a
    // test body that called it.
    void Abrir() {
        v = std::make_unique<frmSpoolex>(Carpeta());
        v->show();
        v->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    }
    static QStringList Textos(const QListWidget* l) {
        QStringList t;
        for (int i = 0; i < l->count(); ++i) t << l->item(i)->text();
        return t;
    }
    // The order is fixed and the expected lists rely on it: lines per page, header lines, lines
    // between pages, port, compressed-type code. EPSON thus reads 66, 5, 6, 1, 15.
    QStringList Campos() const {
        return {v->txtRenglonesPagina->text(), v->txtRenglonesEncabezado->text(),
                v->txtEntrePaginas->text(), v->txtLPT->text(), v->txtComprimida->text()};
    }
    // Sends real key events, so the field's own key handling takes part, which setText would
    // bypass. Selecting everything first makes the typing replace the old value; an empty text
    // needs Delete, as no key would otherwise be sent.
    static void Teclear(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, texto);
    }
    // The name must be given as the list shows it, in capitals. With no match, or several, the
    // selection stays as it was and the calling test goes on.
    void ElegirArchivo(const QString& nombre) {
        const auto items = v->List1->findItems(nombre, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        v->List1->setCurrentItem(items.first());
    }
    QByteArray Ini() const { return Leer(Ruta(QStringLiteral("Spoolex.ini"))); }

    std::unique_ptr<frmSpoolex> v;
};

TEST_F(Ventana, AlAbrir) {
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Spoolex v0.1.0"));
    EXPECT_EQ(Textos(v->List1), (QStringList{"IVAVENTAS.TXT PUESTO1", "MAYOR.TXT PUESTO1"}));
    EXPECT_TRUE(v->List1->selectedItems().isEmpty());
    EXPECT_EQ(v->Frame1->title(), QStringLiteral("Configuracion de Impresoras (") +
                                      QDir::toNativeSeparators(Ruta("Spoolex.ini")) + ")");
    EXPECT_EQ(Textos(v->List2), (QStringList{"EPSON", "OKI"}));
    // The printer list opens on its first entry while the file list opens with nothing selected,
    // so a file has to be picked before a run.
    EXPECT_EQ(v->List2->currentRow(), 0);
    EXPECT_EQ(Campos(), (QStringList{"66", "5", "6", "1", "15"}));
    // The box is checked although [EPSON] holds NUMERO DE PAGINA=0: the stored value does not
    // clear it.
    EXPECT_TRUE(v->chkNumeroPagina->isChecked());
    EXPECT_FALSE(v->chkNumeroPagina->isVisible());
    EXPECT_FALSE(v->chkTotalesDeIVA->isChecked());
    EXPECT_FALSE(v->chkPreview->isChecked());

    // A section without some keys leaves those fields empty.
    v->List2->setCurrentRow(1);
    EXPECT_EQ(Campos(), (QStringList{"72", "", "", "2", ""}));
    EXPECT_TRUE(guion->avisos.empty());
}

TEST_F(Ventana, SinIniListaVacia) {
    QFile::remove(Ruta(QStringLiteral("Spoolex.ini")));
    // SetUp already opened a window on the full file, so a second one is needed to see the folder
    // without it.
    Abrir();
    EXPECT_EQ(v->List2->count(), 0);
    EXPECT_EQ(Campos(), (QStringList{"", "", "", "", ""}));
    // Saving with no printer chosen does nothing.
    v->cmdGuardarImpresora->click();
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("Spoolex.ini"))));
    EXPECT_TRUE(guion->avisos.empty());
}

TEST_F(Ventana, AgregarYGuardarImpresora) {
    // The padded, lower-case answer must come out trimmed and in capitals, as EPSON LX-300.
    guion->Escribir(QStringLiteral("  epson lx-300 "));
    v->cmdAgregarImpresora->click();
    ASSERT_EQ(guion->preguntas.size(), 1u);
    EXPECT_EQ(guion->preguntas[0].indicacion,
              QStringLiteral("Ingrese el nombre de la nueva impresora"));
    EXPECT_EQ(guion->preguntas[0].titulo, QStringLiteral("Agregar Impresora"));
    EXPECT_EQ(Textos(v->List2), (QStringList{"EPSON", "OKI", "EPSON LX-300"}));
    EXPECT_EQ(v->List2->currentItem()->text(), QStringLiteral("EPSON LX-300"));
    EXPECT_TRUE(v->List2->currentItem()->isSelected());
    EXPECT_EQ(Campos(), (QStringList{"", "", "", "", ""}));

    // Saving right after adding stores the new printer, the chosen one stays as it was.
    Teclear(v->txtRenglonesEncabezado, QStringLiteral("4 renglones"));
    Teclear(v->txtLPT, QStringLiteral("2"));
    Teclear(v->txtComprimida, QStringLiteral("15"));
    v->cmdGuardarImpresora->click();
    EXPECT_EQ(guion->Textos(), QStringList{"Datos de la impresora EPSON LX-300 guardados"});
    EXPECT_EQ(guion->avisos.back().icono, IconoSpoolex::Informacion);
    // The existing sections must survive unchanged, with the new one appended after a blank line.
    EXPECT_EQ(Ini(), kIniInicial +
                         "\r\n[EPSON LX-300]\r\nRENGLONES POR PAGINA=0\r\n"
                         "RENGLONES DEL ENCABEZADO=4\r\nRENGLONES ENTRE PAGINAS=0\r\n"
                         "LPT=2\r\nCODIGO LETRA COMPRIMIDA=15\r\nNUMERO DE PAGINA=1\r\n");

    // Chosen again, the empty page-lines field shows "0".
    v->List2->setCurrentRow(0);
    // Row 0 is chosen first because setting the row that is already current signals no change, so
    // the fields would not be loaded again.
    v->List2->setCurrentRow(2);
    EXPECT_EQ(Campos(), (QStringList{"0", "4", "0", "2", "15"}));

    // A name that would break the file is refused; an existing name is chosen, not repeated;
    // a cancelled or blank answer adds nothing.
    guion->Escribir(QStringLiteral("epson [2]"));
    v->cmdAgregarImpresora->click();
    EXPECT_EQ(guion->avisos.back().texto,
              "El nombre de la impresora no puede contener los caracteres [ ] = ; ni saltos de "
              "linea");
    // "oki" matches OKI once it is in capitals, so row 1 is chosen and its stored values replace
    // those in the fields.
    guion->Escribir(QStringLiteral("oki"));
    v->cmdAgregarImpresora->click();
    EXPECT_EQ(v->List2->currentRow(), 1);
    EXPECT_EQ(Campos(), (QStringList{"72", "", "", "2", ""}));
    guion->Escribir(QStringLiteral("   "));
    v->cmdAgregarImpresora->click();
    // One answer was scripted for two clicks: the first click gets the blank text, the second
    // finds no answer left and stands for a cancelled prompt.
    v->cmdAgregarImpresora->click();
    EXPECT_EQ(Textos(v->List2), (QStringList{"EPSON", "OKI", "EPSON LX-300"}));
}

TEST_F(Ventana, QuitarImpresora) {
    v->List2->setCurrentRow(1);
    // One No is scripted, so it covers the first click alone.
    guion->Responder(RespuestaSpoolex::No);
    v->Command1->click();
    ASSERT_EQ(guion->avisos.size(), 1u);
    // This refers into guion->avisos, so it is read before the second click adds another entry
    // there.
    const AvisoSpoolex& pregunta = guion->avisos[0];
    EXPECT_EQ(pregunta.texto,
              QStringLiteral("¿ Seguro quiere quitar la configuracion de la impresora OKI ?"));
    EXPECT_EQ(pregunta.icono, IconoSpoolex::Pregunta);
    EXPECT_TRUE(pregunta.siNo);
    EXPECT_FALSE(pregunta.noPorDefecto);
    EXPECT_EQ(Ini(), kIniInicial);
    EXPECT_EQ(Textos(v->List2), (QStringList{"EPSON", "OKI"}));

    v->Command1->click();  // the default answer: Yes
    // What remains is the text up to "[OKI]", with the blank line that came before it.
    EXPECT_EQ(Ini(), kIniInicial.left(kIniInicial.indexOf("[OKI]")));
    EXPECT_EQ(Textos(v->List2), QStringList{"EPSON"});
    EXPECT_TRUE(v->List2->selectedItems().isEmpty());
    // No printer is selected after the removal, yet the fields keep the values of the removed one,
    // 72 and port 2.
    EXPECT_EQ(Campos(), (QStringList{"72", "", "", "2", ""}));
    EXPECT_EQ(guion->avisos.size(), 2u);
}

TEST_F(Ventana, ControlesAntesDeImprimir) {
    // The rows follow the order of the checks: file, header lines, page lines, port, header range.
    // The first one that fails gives the message, so with all three fields empty the header is
    // named. Text that is no number counts as missing, and so does "66 renglones", although saving
    // accepts a number with text behind it. For a page of 66 lines, headers of 0 and 65 are both
    // out of range.
    const struct {
        const char* pagina;
        const char* encabezado;
        const char* puerto;
        bool archivo;
        QString mensaje;
        const char* foco;
    } casos[] = {
        {"66", "5", "1", false, kTextoFaltaArchivo, "List1"},
        {"", "", "", true, kTextoFaltaEncabezado, "List2"},
        {"x", "abc", "x", true, kTextoFaltaEncabezado, "List2"},
        {"", "5", "", true, kTextoFaltaPagina, "List2"},
        {"66 renglones", "5", "", true, kTextoFaltaPagina, "List2"},
        {"66", "5", " ", true, kTextoFaltaPuerto, "List2"},
        {"66", "0", "1", true, kTextoEncabezadoFueraDeRango, "txtRenglonesEncabezado"},
        {"66", "65", "1", true, kTextoEncabezadoFueraDeRango, "txtRenglonesEncabezado"},
        {"-5", "1", "1", true, kTextoEncabezadoFueraDeRango, "txtRenglonesEncabezado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        guion->avisos.clear();
        // Drops the file chosen by the previous row, which would otherwise hide the missing-file
        // case.
        v->List1->clearSelection();
        if (c.archivo) ElegirArchivo(QStringLiteral("MAYOR.TXT PUESTO1"));
        v->txtRenglonesPagina->setText(QString::fromLatin1(c.pagina));
        v->txtRenglonesEncabezado->setText(QString::fromLatin1(c.encabezado));
        v->txtLPT->setText(QString::fromLatin1(c.puerto));
        // The focus starts on the print button, so finding it on the expected control proves that
        // the failed check moved it.
        v->cmdImprimir->setFocus();
        v->cmdImprimir->click();
        EXPECT_EQ(guion->Textos(), QStringList{c.mensaje});
        EXPECT_EQ(guion->avisos[0].icono, IconoSpoolex::Informacion);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.foco));
        // The checks come before the pages are written, so a refused run leaves no output file.
        EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("WRITE.TXT"))));
    }
}

TEST_F(Ventana, VistaPreviaNoEnviaNada) {
    const QString dispositivo = Temporal(QStringLiteral("lp0"));
    Escribir(dispositivo, QByteArray());
    // The device of port 1 is an ordinary empty file here, so whatever is sent to the port can be
    // read back, or shown to be absent.
    ConfigurarPuerto(1, QStringLiteral("Dispositivo"), dispositivo);
    ElegirArchivo(QStringLiteral("IVAVENTAS.TXT PUESTO1"));
    v->List2->setCurrentRow(0);
    v->txtComprimida->clear();  // not needed on screen
    v->chkPreview->setChecked(true);
    QString estadoDurante;
    // The viewer is called in the middle of the run, the one moment when the label's progress text
    // can be sampled. Afterwards the label must show its earlier text again.
    InstalarVisor([&](const QString& ruta) {
        vistos << ruta;
        estadoDurante = v->Label1->text();
        return true;
    });
    const QString estado = v->Label1->text();
    QTest::keyClick(v->List1, Qt::Key_F10);
    EXPECT_EQ(vistos, QStringList{Ruta(QStringLiteral("WRITE.TXT"))});
    EXPECT_EQ(estadoDurante, kTextoProcesando);
    EXPECT_EQ(v->Label1->text(), estado);
    EXPECT_EQ(guion->Textos(), QStringList{kTextoImpresionFinalizada});
    EXPECT_TRUE(Leer(Ruta(QStringLiteral("WRITE.TXT"))).startsWith("renglon 1 "));
    // Four text files, Spoolex.ini and WRITE.TXT make six; a temporary file left behind would
    // raise the count.
    EXPECT_EQ(QDir(Carpeta()).entryList(QDir::Files).size(), 6);  // WRITE.TXT only added
    EXPECT_TRUE(Leer(dispositivo).isEmpty());

    // A viewer that cannot be started is reported.
    visorAbre = false;
    InstalarVisor([this](const QString&) { return visorAbre; });
    guion->avisos.clear();
    v->cmdImprimir->click();
    ASSERT_EQ(guion->avisos.size(), 1u);
    EXPECT_TRUE(guion->avisos[0].texto.startsWith(QStringLiteral("No se pudo abrir ")));
}

TEST_F(Ventana, ImprimirEnElPuerto) {
    const QString dispositivo = Temporal(QStringLiteral("lp0"));
    Escribir(dispositivo, QByteArray());
    ConfigurarPuerto(1, QStringLiteral("Dispositivo"), dispositivo);
    ElegirArchivo(QStringLiteral("MAYOR.TXT PUESTO1"));
    v->List2->setCurrentRow(0);  // P 66, E 5, G 6, port 1, code 15
    QTest::keyClick(v->txtComprimida, Qt::Key_F10);
    EXPECT_EQ(guion->Textos(), QStringList{kTextoImpresionFinalizada});
    const QByteArray paginas = Leer(Ruta(QStringLiteral("WRITE.TXT")));
    // The source has 20 lines, so they fit on one page, which is filled up to its 66 lines.
    EXPECT_EQ(paginas.count("\r\n"), 66);
    // Code 15 is sent as the byte 0x0f on a line of its own, and the content of WRITE.TXT follows
    // unchanged.
    EXPECT_EQ(Leer(dispositivo), "\x0f\r\n" + paginas);
    EXPECT_TRUE(vistos.isEmpty());

    // An unconfigured port or a code that is no character: reported, WRITE.TXT stays, no
    // "Impresion Finalizada".
    guion->avisos.clear();
    v->txtLPT->setText(QStringLiteral("3"));
    v->cmdImprimir->click();
    ASSERT_EQ(guion->avisos.size(), 1u);
    EXPECT_TRUE(guion->avisos[0].texto.startsWith(
        QStringLiteral("El puerto de impresion 3 no esta configurado")));
    EXPECT_EQ(guion->avisos[0].icono, IconoSpoolex::Exclamacion);
    EXPECT_EQ(Leer(Ruta(QStringLiteral("WRITE.TXT"))), paginas);

    guion->avisos.clear();
    v->txtLPT->setText(QStringLiteral("1"));
    v->txtComprimida->clear();
    // The device still holds the first run, so it is emptied for the last check to show that
    // nothing was sent. The preview accepts an empty code, printing to a port does not.
    Escribir(dispositivo, QByteArray());
    v->cmdImprimir->click();
    EXPECT_EQ(guion->Textos(), QStringList{kTextoComprimidaInvalida});
    EXPECT_EQ(QApplication::focusWidget(), v->txtComprimida);
    EXPECT_TRUE(Leer(dispositivo).isEmpty());
}

TEST_F(Ventana, Teclado) {
    v->txtLPT->setFocus();
    QTest::keyClick(v->txtLPT, Qt::Key_F5);
    EXPECT_EQ(QApplication::focusWidget(), v->List1);
    // Down in a list with nothing chosen chooses its first entry.
    QTest::keyClick(v->List1, Qt::Key_Down);
    ASSERT_EQ(v->List1->selectedItems().size(), 1);
    EXPECT_EQ(v->List1->selectedItems().first()->text(), QStringLiteral("IVAVENTAS.TXT PUESTO1"));
    QTest::keyClick(v->List1, Qt::Key_Down);
    EXPECT_EQ(v->List1->selectedItems().first()->text(), QStringLiteral("MAYOR.TXT PUESTO1"));

    QTest::keyClick(v->List1, Qt::Key_F9);
    EXPECT_EQ(QApplication::focusWidget(), v->List2);
    // EPSON is already current from the opening, so Down moves on to OKI, unlike in the file list,
    // where nothing was chosen.
    QTest::keyClick(v->List2, Qt::Key_Down);
    EXPECT_EQ(Campos(), (QStringList{"72", "", "", "2", ""}));
    QTest::keyClick(v->List2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), v->txtRenglonesPagina);
    // Mnemonics of the field labels.
    QTest::keyClick(v.get(), Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), v->txtLPT);

    v->cmdSalir->click();
    // Leaving asks for exactly one exit, with code 0, which is recorded here while the test goes
    // on.
    EXPECT_EQ(finales, std::vector<int>{0});
    EXPECT_FALSE(v->isVisible());
}

TEST_F(Ventana, NombresAccesiblesYLeyendasQueEntran) {
    for (QWidget* w : v->findChildren<QWidget*>()) {
        // Other kinds, such as the viewports and scroll bars Qt creates inside the lists, need no
        // name of their own.
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) &&
            !qobject_cast<QListWidget*>(w) && !qobject_cast<QLabel*>(w) &&
            !qobject_cast<QGroupBox*>(w))
            continue;
        EXPECT_FALSE(w->accessibleName().isEmpty())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
        // The name check comes before this, so hidden controls such as chkNumeroPagina need a name
        // too; widths are compared just for what is shown.
        if (!w->isVisible()) continue;
        const auto* etiqueta = qobject_cast<QLabel*>(w);
        if (qobject_cast<QAbstractButton*>(w) || (etiqueta && !etiqueta->wordWrap())) {
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
        }
    }
    EXPECT_GE(v->Frame1->width(), v->Frame1->minimumSizeHint().width());
}

}  // namespace
