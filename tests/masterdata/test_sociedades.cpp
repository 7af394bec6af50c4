// The company list Sociedad.txt: adding a company and the company picker.
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTableWidget>
#include <QTest>

#include "entorno.h"
#include "frmBuscarSociedades.h"
#include "globales.h"
#include "sociedades.h"
#include "verificador.h"

// Checks the company list kept in Sociedad.txt in the server folder, where a company takes two
// lines: its name and the code that CodigoVerificador gives for it. Tests write the file as raw
// bytes, add companies through CrearEmpresa or open the picker, and then compare the bytes, the
// parsed list or the messages. The picker hands its choice back through the globals
// gParamIntercambio and gParamIntercambio2.
class SociedadesPrueba : public EntornoPrueba {
  protected:
    QString Lista() const { return QDir(CarpetaServidor()).filePath("Sociedad.txt"); }
    // Opening for writing discards the old content, so an empty argument leaves an existing but
    // empty list, which the code treats differently from a missing one.
    void Escribir(const QByteArray& datos) {
        QFile f(Lista());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    // A missing file and an empty one both give an empty result; a test that must tell them apart
    // asks whether the file exists.
    QByteArray Leer() const {
        QFile f(Lista());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // CrearEmpresa gets the name by calling a function, so the test supplies it here without any
    // dialog.
    bool Crear(const QString& nombre) {
        return CrearEmpresa([nombre] { return nombre; });
    }
};

TEST_F(SociedadesPrueba, NuevaEmpresaAgregaElParConSuVerificador) {
    Escribir("");
    EXPECT_TRUE(Crear("  Acme SA  "));
    EXPECT_EQ(mensajes->Textos(), QStringList{"La nueva empresa ha sido creada"});
    // The blanks around the name are gone, and the code is worked out from the trimmed name.
    EXPECT_EQ(Leer(), "Acme SA\r\n" + CodigoVerificador("Acme SA").toLatin1() + "\r\n");
    EXPECT_TRUE(Crear("Peña Hnos"));
    const auto lista = LeerSociedades(CarpetaServidor());
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->size(), 2u);
    EXPECT_EQ((*lista)[1].nombre, "Peña Hnos");
    EXPECT_EQ((*lista)[1].registro, CodigoVerificador("Peña Hnos"));
}

TEST_F(SociedadesPrueba, NombresRechazados) {
    Escribir("Acme SA\r\n" + CodigoVerificador("Acme SA").toLatin1() + "\r\n");
    const QByteArray antes = Leer();
    const QString largo = QString(41, u'a');
    // In turn: a name already listed in another case, characters that are refused, a name one
    // letter over the limit of 40, a tab, and a sign that Latin-1 lacks, unlike the "ñ" accepted
    // earlier.
    for (const QString& n : {QString("ACME sa"), QString("A & B"), QString("A/B"), QString("x:y"),
                             QString(".."), largo, QString("Tab\tSA"), QString("Euro €")}) {
        mensajes->mostrados.clear();
        EXPECT_FALSE(Crear(n)) << n.toStdString();
        ASSERT_EQ(mensajes->mostrados.size(), 1u) << n.toStdString();
        EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    }
    EXPECT_EQ(Leer(), antes);
    // Exactly 40 letters is still accepted.
    EXPECT_TRUE(Crear(QString(40, u'a')));
    // An empty answer is a cancel.
    mensajes->mostrados.clear();
    EXPECT_FALSE(Crear("   "));
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(SociedadesPrueba, LasLineasAjenasSeConservanYLosParesQuedanAlineados) {
    // A pair edited by hand and a last name line without its check line.
    Escribir("Vieja SA\r\n999\r\nSuelta SRL\r\n");
    EXPECT_TRUE(Crear("Nueva SA"));
    // The file had three lines, so a blank one completes the unfinished pair. Without it "Nueva
    // SA" would be line four and be read as the code of "Suelta SRL".
    EXPECT_EQ(Leer(), "Vieja SA\r\n999\r\nSuelta SRL\r\n\r\nNueva SA\r\n" +
                          CodigoVerificador("Nueva SA").toLatin1() + "\r\n");
    const auto lista = LeerSociedades(CarpetaServidor());
    ASSERT_TRUE(lista);
    // The older entries stay in the file but are not listed, because their codes do not match
    // their names.
    ASSERT_EQ(lista->size(), 1u);
    EXPECT_EQ((*lista)[0].nombre, "Nueva SA");
}

TEST_F(SociedadesPrueba, SinListaSeAvisa) {
    EXPECT_FALSE(Crear("Acme SA"));
    EXPECT_EQ(mensajes->Textos(), QStringList{"No existe el archivo con las sociedades"});
    EXPECT_FALSE(QFile::exists(Lista()));
    // The installation creates it.
    EXPECT_EQ(AgregarSociedad(CarpetaServidor(), "Demo SA", true), std::nullopt);
    EXPECT_TRUE(LeerSociedades(CarpetaServidor()).has_value());
}

TEST_F(SociedadesPrueba, OtroPuestoConLaListaBloqueadaHaceEsperarYCancelarNoCambiaNada) {
    Escribir("");
    // The lock is held by the test itself, in the place of another workstation; a zero timeout
    // makes the attempt return at once.
    QLockFile otro(QDir(CarpetaServidor()).filePath("Sociedad.lck"));
    ASSERT_TRUE(otro.tryLock(0));
    mensajes->Responder(Respuesta::Cancelar);
    EXPECT_FALSE(Crear("Acme SA"));
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
    EXPECT_TRUE(
        mensajes->Textos()[0].contains("Otro puesto está modificando la lista de sociedades"));
    EXPECT_EQ(Leer(), "");
    otro.unlock();
    EXPECT_TRUE(Crear("Acme SA"));
}

TEST_F(SociedadesPrueba, ElSelectorListaLasEmpresasValidasYDevuelveLaElegida) {
    // "Mala" carries a wrong code and is left out, so the grid has Acme, Beta and Gamma in rows 0
    // to 2. Home and one step down therefore land on Beta.
    Escribir("Acme SA\r\n" + CodigoVerificador("Acme SA").toLatin1() +
             "\r\nMala\r\n1\r\nBeta SRL\r\n" + CodigoVerificador("Beta SRL").toLatin1() +
             "\r\nGamma SA\r\n" + CodigoVerificador("Gamma SA").toLatin1() + "\r\n");
    frmBuscarSociedades w;
    w.show();
    auto* grilla = w.findChild<QTableWidget*>("grdGrilla");
    ASSERT_EQ(grilla->rowCount(), 3);
    EXPECT_EQ(grilla->item(1, 0)->text(), "Beta SRL");
    QTest::keyClick(grilla, Qt::Key_End);
    EXPECT_EQ(grilla->currentRow(), 2);
    QTest::keyClick(grilla, Qt::Key_Home);
    QTest::keyClick(grilla, Qt::Key_Down);
    QTest::keyClick(grilla, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(gParamIntercambio, "Beta SRL");
    EXPECT_EQ(gParamIntercambio2, CodigoVerificador("Beta SRL"));

    frmBuscarSociedades w2;
    w2.show();
    // The globals still hold Beta from the first picker, so this button has to clear them, or the
    // caller would take the old choice for a new one.
    QTest::mouseClick(w2.findChild<QWidget*>("cmdBotones_1"), Qt::LeftButton);
    EXPECT_TRUE(gParamIntercambio.isEmpty() && gParamIntercambio2.isEmpty());
}

TEST_F(SociedadesPrueba, ElSelectorSinListaOVaciaNoDevuelveNada) {
    {
        // The list is read on construction: the message appears although the window is never
        // shown. The inner block ends this picker before the file is created.
        frmBuscarSociedades w;
        EXPECT_EQ(mensajes->Textos(), QStringList{"No existe el archivo con las sociedades"});
        w.Aceptar();
        EXPECT_TRUE(gParamIntercambio.isEmpty());
    }
    Escribir("");
    frmBuscarSociedades w;
    EXPECT_EQ(w.findChild<QTableWidget*>("grdGrilla")->rowCount(), 0);
    w.Aceptar();
    EXPECT_TRUE(gParamIntercambio.isEmpty());
}
