// The occasional-party dialog, driven with real key presses: what it proposes, what it
// answers, and the list of earlier parties under the field being typed.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "frmActuOcasionales.h"
#include "prueba_asientos.h"
#include "ventanas.h"

// Checks a dialog that talks to its caller through global variables: an entry number goes in
// through gParamIntercambio, and the answer comes back as "OK", the CUIT and the name in three of
// those globals, or as three empty strings if the user leaves. Abrir sets the input and shows the
// dialog; the tests then type or click, and read the result with Respuesta3. Typing in either
// field fills List1 with the earlier parties that match, which Lista turns into text. Since the
// globals outlive a dialog, tests plant old values in them to prove that opening or leaving clears
// them.
class OcasionalesPrueba : public AsientosPrueba {
  public:
    void SetUp() override {
        AsientosPrueba::SetUp();
        // Entries 10 and 11 hold the same party, to show that the list merges duplicates, and 13
        // has a Null CUIT. "per" occurs in three different names, at the start or in the middle,
        // but not in Gomez SA.
        db->Ejecutar(
            "INSERT INTO Ocasionales (Asiento, CUIT, Nombre) VALUES "
            "(10, '20-11111111-2', 'Perez Juan'), (11, '20-11111111-2', 'Perez Juan'), "
            "(12, '27-22222222-3', 'Alvarez Perla'), (13, NULL, 'Peralta Hnos'), "
            "(14, '30-33333333-4', 'Gomez SA')");
    }
    std::unique_ptr<frmActuOcasionales> Abrir(const QString& asiento) {
        // Must be set before the dialog exists: opening consumes it, and it is already empty when
        // Abrir returns.
        gParamIntercambio = asiento;
        auto d = std::make_unique<frmActuOcasionales>();
        d->show();
        d->activateWindow();
        // Key presses and focus checks depend on the window being active, so the test waits for it
        // here.
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
    static QPushButton* Boton(frmActuOcasionales& d, int i) {
        return d.findChild<QPushButton*>(QStringLiteral("cmdBotones_%1").arg(i));
    }
    static QStringList Lista(frmActuOcasionales& d) {
        QStringList l;
        for (int i = 0; i < d.List1->topLevelItemCount(); ++i)
            l << d.List1->topLevelItem(i)->text(0) + "|" + d.List1->topLevelItem(i)->text(1);
        return l;
    }
    // The name travels in element 1 of the extra array, after the two plain globals.
    static QStringList Respuesta3() {
        return {gParamIntercambio, gParamIntercambio2, gParamIntercambioExtra[1]};
    }
};

TEST_F(OcasionalesPrueba, ProponeElOcasionalDelAsientoYAceptarloLoDevuelveIgual) {
    // Left over from an imagined earlier exchange; opening has to clear both so that they cannot
    // pass for an answer.
    gParamIntercambioExtra[1] = "viejo";
    gParamIntercambio2 = "viejo";
    // The leading zeros do not matter: "0000012" finds the party of entry 12.
    auto d = Abrir("0000012");
    EXPECT_EQ(d->windowTitle(), kTituloOcasionales);
    EXPECT_TRUE(gParamIntercambio.isEmpty());
    EXPECT_TRUE(gParamIntercambio2.isEmpty());
    EXPECT_TRUE(gParamIntercambioExtra[1].isEmpty());
    EXPECT_EQ(d->medCUIT->displayText(), "27-22222222-3");
    EXPECT_EQ(d->txtNombre->text(), "Alvarez Perla");
    EXPECT_FALSE(d->List1->isVisible());
    QTest::mouseClick(Boton(*d, 0), Qt::LeftButton);
    EXPECT_EQ(Respuesta3(), (QStringList{"OK", "27-22222222-3", "Alvarez Perla"}));
    EXPECT_EQ(d->result(), QDialog::Accepted);

    // A stored party without CUIT shows the empty mask.
    auto e = Abrir("13");
    EXPECT_EQ(e->medCUIT->displayText(), kCuitVacio);
    EXPECT_EQ(e->txtNombre->text(), "Peralta Hnos");
}

TEST_F(OcasionalesPrueba, SoloConNombreDevuelveElCuitVacio) {
    auto d = Abrir("");
    d->txtNombre->setFocus();
    QTest::keyClicks(d->txtNombre, "Zapateria Sol");
    // No earlier party matches: the list holds the placeholder only.
    EXPECT_TRUE(d->List1->isVisible());
    EXPECT_EQ(Lista(*d), QStringList{kCuitVacio + "|" + kListaVacia});
    // With only the placeholder in the list there is nothing to choose, so Enter hides it and goes
    // to the accept button instead of entering the list.
    QTest::keyClick(d->txtNombre, Qt::Key_Return);
    EXPECT_FALSE(d->List1->isVisible());
    EXPECT_EQ(d->focusWidget(), Boton(*d, 0));
    QTest::keyClick(Boton(*d, 0), Qt::Key_Return);
    EXPECT_EQ(Respuesta3(), (QStringList{"OK", kCuitVacio, "Zapateria Sol"}));
}

TEST_F(OcasionalesPrueba, SinNombreNoSeAcepta) {
    // Three texts that are not a name: nothing, only blanks, and the placeholder of the empty
    // list, which could otherwise be stored as a party.
    for (const QString& nombre : {QString(), QStringLiteral("   "), kListaVacia}) {
        auto d = Abrir("");
        d->txtNombre->setText(nombre);
        mensajes->mostrados.clear();
        EXPECT_FALSE(d->Aceptar());
        ASSERT_EQ(mensajes->mostrados.size(), 1u);
        EXPECT_EQ(mensajes->mostrados[0].texto, kMsgDebeIngresarNombre);
        EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->focusWidget(), d->txtNombre);
        // The refused answer must not leave "OK" behind, as the caller would read it as accepted.
        EXPECT_TRUE(gParamIntercambio.isEmpty());
    }
}

TEST_F(OcasionalesPrueba, ElApostrofoNoSeEscribeYElGuionSi) {
    auto d = Abrir("");
    d->txtNombre->setFocus();
    // The apostrophe is dropped as it is typed, with one message, and the letters after it still
    // go in.
    QTest::keyClicks(d->txtNombre, "O'Hara-Ruiz");
    EXPECT_EQ(d->txtNombre->text(), "OHara-Ruiz");
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto, kMsgCaracterNoPermitido + "'");
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);

    // The flag guion tells whether a hyphen is allowed: "a-b" is invalid only when it is false. An
    // apostrophe is invalid even with the flag true.
    struct {
        QString cadena;
        bool guion;
        bool invalido;
    } casos[] = {{"abc", false, false},
                 {"a'b", true, true},
                 {"a-b", true, false},
                 {"a-b", false, true},
                 {"", false, false}};
    for (const auto& c : casos)
        EXPECT_EQ(frmActuOcasionales::fnCaracteresInvalidos(c.cadena, c.guion), c.invalido)
            << c.cadena.toStdString() << " " << c.guion;
}

TEST_F(OcasionalesPrueba, ParteDelNombreMuestraLosAnterioresYElegirUnoLlenaAmbos) {
    auto d = Abrir("");
    d->txtNombre->setFocus();
    QTest::keyClicks(d->txtNombre, "per");
    ASSERT_TRUE(d->List1->isVisible());
    // Each pair once, in name order; a Null CUIT shows the empty mask.
    EXPECT_EQ(Lista(*d), (QStringList{"27-22222222-3|Alvarez Perla", kCuitVacio + "|Peralta Hnos",
                                      "20-11111111-2|Perez Juan"}));
    // The list sits directly under the field being typed in, aligned with its left edge.
    EXPECT_EQ(d->List1->y(), d->txtNombre->geometry().bottom() + 1);
    EXPECT_EQ(d->List1->x(), d->txtNombre->x());
    QTest::keyClick(d->txtNombre, Qt::Key_Return);
    EXPECT_EQ(d->focusWidget(), d->List1);
    // Enter moved the focus to the list with its first row current, so two steps down reach the
    // third, Perez Juan.
    QTest::keyClick(d->List1, Qt::Key_Down);
    QTest::keyClick(d->List1, Qt::Key_Down);
    QTest::keyClick(d->List1, Qt::Key_Return);
    EXPECT_FALSE(d->List1->isVisible());
    EXPECT_EQ(d->medCUIT->displayText(), "20-11111111-2");
    EXPECT_EQ(d->txtNombre->text(), "Perez Juan");
    EXPECT_EQ(d->focusWidget(), Boton(*d, 0));

    // A name with pattern characters is found literally.
    d->txtNombre->clear();
    d->txtNombre->setFocus();
    // As a LIKE wildcard, % would match every stored party; only the placeholder appears because
    // it is searched for as an ordinary character.
    QTest::keyClicks(d->txtNombre, "%");
    EXPECT_EQ(Lista(*d), QStringList{kCuitVacio + "|" + kListaVacia});
    // Esc in the list hides it and leaves the dialog open.
    d->List1->setFocus();
    QTest::keyClick(d->List1, Qt::Key_Escape);
    EXPECT_FALSE(d->List1->isVisible());
    EXPECT_TRUE(d->isVisible());
}

TEST_F(OcasionalesPrueba, UnCuitConocidoLlenaElNombreYUnoNuevoLoVacia) {
    auto d = Abrir("");
    d->medCUIT->setFocus();
    // The field has an input mask, so the cursor goes to its first position before the eleven
    // digits are typed; the mask supplies the hyphens.
    d->medCUIT->setCursorPosition(0);
    QTest::keyClicks(d->medCUIT, "30333333334");
    EXPECT_EQ(d->medCUIT->displayText(), "30-33333333-4");
    ASSERT_TRUE(d->List1->isVisible());
    EXPECT_EQ(Lista(*d), QStringList{"30-33333333-4|Gomez SA"});
    QTest::keyClick(d->medCUIT, Qt::Key_Return);
    EXPECT_EQ(d->txtNombre->text(), "Gomez SA");
    EXPECT_EQ(d->focusWidget(), d->List1);  // the list offers its parties

    // A name typed by hand, to show that an unknown CUIT erases it. The list is hidden too, so
    // that what is seen later comes from the new CUIT.
    d->txtNombre->setText("Escrito antes");
    d->OcultarLista();
    d->medCUIT->setFocus();
    d->medCUIT->setText(QString());
    d->medCUIT->setCursorPosition(0);
    QTest::keyClicks(d->medCUIT, "20999999990");
    EXPECT_EQ(Lista(*d), QStringList{kCuitVacio + "|" + kListaVacia});
    // Without a match there is no list to offer, so the focus goes to the name, now empty, for the
    // user to type it.
    QTest::keyClick(d->medCUIT, Qt::Key_Return);
    EXPECT_EQ(d->txtNombre->text(), "");
    EXPECT_FALSE(d->List1->isVisible());
    EXPECT_EQ(d->focusWidget(), d->txtNombre);
}

TEST_F(OcasionalesPrueba, SalirEscYLaCruzDevuelvenVacio) {
    // The three ways out are the second button, Esc in a field and closing the window.
    for (int forma = 0; forma < 3; ++forma) {
        SCOPED_TRACE(forma);
        auto d = Abrir("12");
        // Set after opening, because opening already clears these globals; only the way out can
        // empty them now, even with the party of entry 12 loaded.
        gParamIntercambio = "x";
        gParamIntercambio2 = "x";
        gParamIntercambioExtra[1] = "x";
        if (forma == 0) QTest::mouseClick(Boton(*d, 1), Qt::LeftButton);
        if (forma == 1) QTest::keyClick(d->txtNombre, Qt::Key_Escape);
        if (forma == 2) d->close();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(Respuesta3(), (QStringList{"", "", ""}));
    }
}

TEST_F(OcasionalesPrueba, NombreEnElTercerElementoLlevaElFocoAlNombre) {
    // Works for one opening only: the dialog clears the element when it reads it, so the second
    // one starts in the CUIT as usual.
    gParamIntercambioExtra[3] = "NOMBRE";
    auto d = Abrir("");
    EXPECT_EQ(d->focusWidget(), d->txtNombre);
    EXPECT_TRUE(gParamIntercambioExtra[3].isEmpty());
    auto e = Abrir("");
    EXPECT_EQ(e->focusWidget(), e->medCUIT);
}

TEST_F(OcasionalesPrueba, EstaRegistrada) {
    ASSERT_TRUE(VentanaRegistrada("frmActuOcasionales"));
    // The window created by name belongs to the caller, here the unique_ptr. The cast checks that
    // the name leads to the right class.
    std::unique_ptr<QWidget> w(CrearVentana("frmActuOcasionales"));
    EXPECT_NE(qobject_cast<frmActuOcasionales*>(w.get()), nullptr);
    EXPECT_EQ(w->objectName(), "frmActuOcasionales");
}
