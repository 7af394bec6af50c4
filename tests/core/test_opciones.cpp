// The options dialog: defaults of a new workstation, the font format, Esc, the withholding
// items, the two accented yes values, the company's colours, picture and screen design.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTest>

#include "basedatos.h"
#include "configuracion.h"
#include "entorno.h"
#include "frmActuPropiedades.h"
#include "globales.h"
#include "opciones.h"
#include "rutas.h"
#include "ventanas.h"

namespace {

class Opciones : public EntornoPrueba {
  protected:
    // The year's database is opened from the path CrearEjercicio returned, so the order of these
    // calls matters. The two names are the ones the dialog puts in its title.
    void SetUp() override {
        EntornoPrueba::SetUp();
        ruta_ = CrearEjercicio(1, "Empresa", "2024");
        PrepararBaseTemporal();
        AbrirBaseEjercicio(ruta_);
        gNombreEmpresa = "Empresa";
        gNombreEjercicio = "2024";
    }
    void TearDown() override {
        // The notice goes first: a test may have installed a lambda that refers to its own locals,
        // which are gone by now.
        InstalarAvisoOpciones(nullptr);
        gDbEjercicio.reset();
        gDbRutas.reset();
        gDbTemporal.reset();
        EntornoPrueba::TearDown();
    }

    // Reads the file through a QSettings of its own and returns the whole section, so comparing
    // the map also catches a key too many or one missing.
    static QMap<QString, QString> Ajustes() {
        QSettings ini(ArchivoConfiguracion(), QSettings::IniFormat);
        ini.beginGroup(kSeccionConfiguracion);
        QMap<QString, QString> v;
        for (const QString& k : ini.allKeys()) v[k] = ini.value(k).toString();
        return v;
    }
    // The raw file, to prove that nothing was rewritten. A file that cannot be opened gives an
    // empty array, the same as an empty file.
    static QByteArray BytesAjustes() {
        QFile f(ArchivoConfiguracion());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QStringList FilasParametros() {
        QStringList filas;
        // quote() keeps NULL and the empty text apart: the first reads NULL, the second ''.
        // Numbers come without quotes, so a row looks like 8421504|65280|16777215|0|''|''.
        auto c = gDbEjercicio->Preparar(
            "SELECT quote(COLOR1), quote(COLOR2), quote(COLOR3), quote(USARIMAGEN), quote(IMAGEN), "
            "quote(Skin_Name) FROM Parametros ORDER BY rowid");
        while (c.Siguiente()) {
            QStringList f;
            for (int i = 0; i < 6; ++i) f << c.Texto(i);
            filas << f.join('|');
        }
        return filas;
    }
    // Leaves exactly one row, whatever was there before. The assignments go into the UPDATE as
    // they are, so text values must bring their own quotes.
    static void UnaFilaParametros(const QString& asignaciones = {}) {
        gDbEjercicio->Ejecutar("DELETE FROM Parametros");
        gDbEjercicio->Ejecutar("INSERT INTO Parametros (EjerFecha1) VALUES ('2024-01-01')");
        if (!asignaciones.isEmpty())
            gDbEjercicio->Ejecutar("UPDATE Parametros SET " + asignaciones);
    }

    QString ruta_;
};

// A stand-in for the main window: its two withholding items, found by name.
struct Principal {
    Principal() {
        w.setObjectName("frmAAAPrincipal");
        for (const char* n : {"mnuRetenciones", "mnuInfRetenciones"}) {
            auto* a = new QAction(QString::fromLatin1(n), &w);
            a->setObjectName(QString::fromLatin1(n));
            acciones << a;
        }
        w.show();
    }
    // Not the opposite of Ocultos(): with one item shown and the other hidden both return false,
    // so a change that reaches only one item fails either expectation.
    bool Visibles() const { return acciones[0]->isVisible() && acciones[1]->isVisible(); }
    bool Ocultos() const { return !acciones[0]->isVisible() && !acciones[1]->isVisible(); }
    QMainWindow w;
    // Plain pointers: the actions are children of w, which deletes them.
    QList<QAction*> acciones;
};

}  // namespace

TEST_F(Opciones, PuestoNuevoMuestraCadaValorPorDefectoYLoGraba) {
    frmActuPropiedades v;
    EXPECT_EQ(v.windowTitle(), "Opciones - Empresa  [2024]");
    // The keys are indexes into Check, listed out of order; the map sorts them.
    const std::map<int, bool> esperados = {
        {0, true},  {7, false}, {1, false},  {2, false},  {6, false},  {3, true},   {5, false},
        {8, false}, {9, true},  {11, false}, {12, false}, {13, false}, {10, false}, {4, false}};
    for (const auto& [i, marcado] : esperados) EXPECT_EQ(v.Check[i]->isChecked(), marcado) << i;
    EXPECT_EQ(v.FuenteMuestra(0).nombre, "Ms Sans Serif");
    EXPECT_EQ(EscribirFormatoFuente(v.FuenteMuestra(1).formato), "08NNNN");
    EXPECT_EQ(v.cboSkin->currentText(), "(Diseño predeterminado)");

    // No save has been called yet: building the window is enough to write the defaults to the
    // settings file.
    const QMap<QString, QString> a = Ajustes();
    const QMap<QString, QString> defectos = {
        {"Buscar Cuenta de Cta Cte en el Asiento", "No"},
        {"Retenciones a las Ganancias", "No"},
        {"Próximo Asiento", "Siguiente"},
        {"Próximo Comprobante", "Siguiente"},
        {"Editar Aplicaciones Financieras Contado", "No"},
        {"Alerta de Aplicaciones Financieras", "Si"},
        {"Vista previa de comprobantes", "No"},
        {"Ordenar las cuentas en los asientos", "No"},
        {"Mostrar líneas en las rejillas", "Si"},
        {"Retención de IVA en Cobros Cta Cte", "No"},
        {"Fuente de los caracteres - Nombre de la fuente", "Ms Sans Serif"},
        {"Fuente de los caracteres - Color de la fuente", "0"},
        {"Fuente de los caracteres - Formato de la fuente", "08NNNN"},
        {"Afectar fuente de los campos de ingreso de datos", "No"},
        {"Fuente de las rejillas - Nombre de la fuente", "Ms Sans Serif"},
        {"Fuente de las rejillas - Color de la fuente", "0"},
        {"Fuente de las rejillas - Formato de la fuente", "08NNNN"},
        {"Sumar Percepciones en IVA Compras", "No"},
        {"Sumar Percepciones en IVA Ventas", "No"},
    };
    EXPECT_EQ(a, defectos);
    // Opening shows no restart notice and writes nothing into Parametros.
    EXPECT_TRUE(mensajes->mostrados.empty());
    EXPECT_TRUE(FilasParametros().isEmpty());
}

TEST_F(Opciones, FuenteDeDiezEnNegritaSeGrabaComo10SNNN) {
    frmActuPropiedades v;
    // Takes the place of the font chooser, so the click below gets its answer without a dialog.
    v.elegirFuente = [](const QFont&) -> std::optional<QFont> {
        QFont f("Arial", 10);
        f.setBold(true);
        return f;
    };
    QTest::mouseClick(v.cmdFuenteLetra[0], Qt::LeftButton);
    EXPECT_EQ(v.Letra[0]->font().pointSize(), 10);
    QTest::mouseClick(v.cmdBotones[0], Qt::LeftButton);

    // Two digits of size, then four S/N flags of which the first is bold: size 10 in bold gives
    // 10SNNN. Only the first sample was changed, so the grid font must keep 08NNNN.
    EXPECT_EQ(LeerValor(kOpcFuenteFormato), "10SNNN");
    EXPECT_EQ(LeerValor(kOpcFuenteNombre), "Arial");
    EXPECT_EQ(LeerValor(kOpcRejillaFormato), "08NNNN");
    // The font as the rest of the program reads it after a save: the colour at 1, name at 2, size
    // at 3 and bold at 4 as "True". The last entry is the yes or no of applying the font to the
    // entry fields.
    const std::array<QString, 9> fuente = {"",      "0",     "Arial", "10", "True",
                                           "False", "False", "False", "No"};
    EXPECT_EQ(gOpcionesFuente, fuente);
    EXPECT_FALSE(v.isVisible());
}

TEST_F(Opciones, ElFormatoSeLeeYSeEscribeConDosDigitosDeTamano) {
    struct Caso {
        const char* guardado;
        int tamano;
        const char* reescrito;
    };
    // Sizes below ten show the padding: "09NNNS" is read as the number 9 and must be written back
    // as 09, not 9.
    const Caso casos[] = {{"10SNNN", 10, "10SNNN"},
                          {"08NNNN", 8, "08NNNN"},
                          {"12NSSN", 12, "12NSSN"},
                          {"09NNNS", 9, "09NNNS"}};
    for (const Caso& c : casos) {
        // Stored before the window is built, because the window loads its settings while it is
        // being constructed.
        GrabarValor(kOpcRejillaFormato, c.guardado);
        frmActuPropiedades v;
        EXPECT_EQ(v.FuenteMuestra(1).formato.tamano, c.tamano) << c.guardado;
        EXPECT_EQ(v.Letra[1]->font().pointSize(), c.tamano) << c.guardado;
        v.GrabarOpciones();
        EXPECT_EQ(LeerValor(kOpcRejillaFormato), c.reescrito);
    }
}

TEST_F(Opciones, EscapeNoGrabaNada) {
    UnaFilaParametros("COLOR1 = 255, COLOR2 = 65280, COLOR3 = 16711680");
    Principal principal;
    gRetencionesGanancias = true;
    auto v = new frmActuPropiedades;
    // With WA_DeleteOnClose the window may delete itself on Esc. The QPointer turns null in that
    // case, so after the key only p may be used, not v.
    QPointer<frmActuPropiedades> p(v);
    v->setAttribute(Qt::WA_DeleteOnClose);
    v->show();
    // Taken after the window is built, because opening it can itself write defaults to the file.
    // What is compared is the effect of the edits and Esc alone.
    const QByteArray ajustes = BytesAjustes();
    const QStringList filas = FilasParametros();
    const long principalAntes = gColorFondoPrincipal;

    v->elegirColor = [](const QColor&) -> std::optional<QColor> { return QColor(1, 2, 3); };
    for (int i = 0; i < 3; ++i) QTest::mouseClick(v->cmdColor[i], Qt::LeftButton);
    QTest::mouseClick(v->cmdColorLetra[0], Qt::LeftButton);
    v->Check[1]->setChecked(false);
    v->Check[9]->setChecked(false);
    // Colours are kept with red in the low byte: red 1, green 2, blue 3 give 0x030201. This also
    // proves that the edits reached the window before Esc dropped them.
    EXPECT_EQ(v->ColorMuestra(0), 0x030201);
    QTest::keyClick(v->Check[9], Qt::Key_Escape);

    // Deletion on close goes through the event loop, so at this point the window may be gone or
    // only hidden.
    EXPECT_TRUE(p.isNull() || !p->isVisible());
    EXPECT_EQ(BytesAjustes(), ajustes);
    EXPECT_EQ(FilasParametros(), filas);
    EXPECT_EQ(gColorFondoPrincipal, principalAntes);
    EXPECT_TRUE(gRetencionesGanancias);
    EXPECT_TRUE(principal.Visibles());
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(Opciones, LosItemsDeRetencionesSiguenAlInterruptor) {
    Principal principal;
    // Set before the window is built, because the state in which the box opens comes from it.
    gRetencionesGanancias = true;
    {
        frmActuPropiedades v;
        EXPECT_TRUE(v.Check[1]->isChecked());
        v.Check[1]->setChecked(false);
        QTest::mouseClick(v.cmdBotones[0], Qt::LeftButton);
    }
    EXPECT_FALSE(gRetencionesGanancias);
    EXPECT_EQ(LeerValor(kOpcRetencionesGanancias), "No");
    EXPECT_TRUE(principal.Ocultos());
    {
        // A second window, built after the save, must open with the box cleared. It saves by
        // calling GrabarOpciones() directly, while the first one went through the button.
        frmActuPropiedades v;
        EXPECT_FALSE(v.Check[1]->isChecked());
        v.Check[1]->setChecked(true);
        v.GrabarOpciones();
    }
    EXPECT_TRUE(gRetencionesGanancias);
    EXPECT_EQ(LeerValor(kOpcRetencionesGanancias), "Si");
    EXPECT_TRUE(principal.Visibles());
}

TEST_F(Opciones, ElAvisoInstaladoRecibeLosValoresNuevos) {
    int avisos = 0;
    bool retenciones = false;
    // No colour is negative, so -1 cannot be mistaken for a value brought by the notice.
    long fondo = -1;
    // The globals are copied inside the callback, which proves they already hold the new values
    // when the notice runs. Reading them after the save would not show that order. The captured
    // locals end with the test, and TearDown removes the callback before another save can call it.
    InstalarAvisoOpciones([&] {
        ++avisos;
        retenciones = gRetencionesGanancias;
        fondo = gColorFondoPrincipal;
    });
    frmActuPropiedades v;
    v.elegirColor = [](const QColor&) -> std::optional<QColor> { return QColor(0x10, 0x20, 0x30); };
    QTest::mouseClick(v.cmdColor[0], Qt::LeftButton);
    v.Check[1]->setChecked(true);
    ASSERT_TRUE(v.GrabarOpciones());
    EXPECT_EQ(avisos, 1);
    EXPECT_TRUE(retenciones);
    // Red 0x10 goes in the low byte and blue 0x30 in the high one.
    EXPECT_EQ(fondo, 0x302010);
}

TEST_F(Opciones, SiConYSinAcentoSeLeenComoActivados) {
    // "guardado" is what the settings hold before the window opens, "casilla" the index of its
    // box, and "grabado" what a save must leave there.
    struct Caso {
        QString nombre;
        const char* guardado;
        int casilla;
        const char* grabado;
    };
    // Both spellings are read as yes, but each option writes back its own: the withholding on
    // collections and the entry fields with the accent, the preview and the grid lines without it.
    // The match is case sensitive, so "si" leaves the box clear and is saved as "No".
    const Caso casos[] = {
        {kOpcRetencionIvaCobros, "Si", 8, "Sí"}, {kOpcRetencionIvaCobros, "Sí", 8, "Sí"},
        {kOpcAfectarCampos, "Si", 10, "Sí"},     {kOpcVistaPrevia, "Sí", 2, "Si"},
        {kOpcLineasRejilla, "Sí", 9, "Si"},      {kOpcRetencionIvaCobros, "No", 8, "No"},
        {kOpcRetencionIvaCobros, "si", 8, "No"},
    };
    for (const Caso& c : casos) {
        GrabarValor(c.nombre, QString::fromUtf8(c.guardado));
        frmActuPropiedades v;
        // The expected state follows from the saved text: a row that ends in "No" must show a
        // clear box.
        EXPECT_EQ(v.Check[c.casilla]->isChecked(), QString::fromUtf8(c.grabado) != "No")
            << c.nombre.toStdString() << " " << c.guardado;
        v.GrabarOpciones();
        EXPECT_EQ(LeerValor(c.nombre), QString::fromUtf8(c.grabado)) << c.nombre.toStdString();
    }
    // The value stored by the third row is still in the settings, so the saves of the later rows
    // load it and publish it again.
    EXPECT_EQ(gOpcionesFuente[8], "Sí");
}

TEST_F(Opciones, ColoresDeParametrosYColorNuloConservaElDeDiseno) {
    UnaFilaParametros("COLOR2 = 65280, COLOR3 = NULL");
    frmActuPropiedades v;
    EXPECT_EQ(v.ColorMuestra(0), kColoresDiseno[0]);
    EXPECT_EQ(v.ColorMuestra(1), 0x00FF00);
    EXPECT_EQ(v.ColorMuestra(2), kColoresDiseno[2]);
    v.GrabarOpciones();
    // Saving replaces the NULL with the design colour that was on show: 8421504 is 0x808080 and
    // 16777215 is 0xFFFFFF. The stored 65280, 0x00FF00, comes back unchanged.
    EXPECT_EQ(FilasParametros(), QStringList{"8421504|65280|16777215|0|''|''"});
    EXPECT_EQ(gColorFondoPrincipal, 0x808080);
    EXPECT_EQ(gColorFondoFormularios, 0x00FF00);
    EXPECT_EQ(gColorFondoGrillas, 0xFFFFFF);
    // Other columns of the row are left alone.
    EXPECT_EQ(gDbEjercicio->Valor("SELECT EjerFecha1 FROM Parametros").toString(), "2024-01-01");
}

TEST_F(Opciones, SinFilaDeParametrosAceptarAgregaUna) {
    gDbEjercicio->Ejecutar("DELETE FROM Parametros");
    frmActuPropiedades v;
    v.GrabarOpciones();
    // The new row gets the three design colours, the second being 12632256 or 0xC0C0C0, and empty
    // texts rather than NULL for the picture and the design.
    EXPECT_EQ(FilasParametros(), QStringList{"8421504|12632256|16777215|0|''|''"});
}

TEST_F(Opciones, DisenosDePantallaYAvisoDeReinicio) {
    // The folder has to exist first, since opening a QFile for writing does not create it.
    QDir(CarpetaServidor()).mkpath("Skins");
    for (const char* n : {"Azul.skn", "Verde.SKN", "nota.txt"}) {
        QFile f(CarpetaServidor() + "/Skins/" + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    UnaFilaParametros("Skin_Name = 'Verde'");
    frmActuPropiedades v;
    // The default entry and the two designs. The extension is matched in either case and left out
    // of the name, and nota.txt is not listed.
    ASSERT_EQ(v.cboSkin->count(), 3);
    EXPECT_EQ(v.cboSkin->itemText(1), "Azul");
    EXPECT_EQ(v.cboSkin->currentText(), "Verde");
    // Selecting the stored design while opening is not a change by the user, so it must not bring
    // the restart notice.
    EXPECT_TRUE(mensajes->mostrados.empty());

    v.cboSkin->setCurrentIndex(1);
    EXPECT_EQ(mensajes->Textos(),
              QStringList{"Para que los cambios de diseño de pantalla surtan efecto debera "
                          "reiniciar Tallyra"});
    v.cboSkin->setCurrentIndex(0);
    v.GrabarOpciones();
    EXPECT_EQ(gDbEjercicio->Valor("SELECT Skin_Name FROM Parametros").toString(), "");
    // A NULL would also read as an empty string in the line above, so this query tells the two
    // apart.
    EXPECT_TRUE(gDbEjercicio->Valor("SELECT Skin_Name IS NOT NULL FROM Parametros").toBool());
}

TEST_F(Opciones, ImagenDeFondoYSusBotones) {
    const QString imagen = Ruta("fondo.png");
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The picture must really exist, because a path without a file is dropped on opening.
    ASSERT_TRUE(img.save(imagen));
    UnaFilaParametros("USARIMAGEN = 1, IMAGEN = '" + imagen + "'");
    {
        frmActuPropiedades v;
        EXPECT_TRUE(v.Check[4]->isChecked());
        // isHidden() and not isVisible(): this window is never shown, and the children of such a
        // window are never visible, whatever the box says.
        EXPECT_FALSE(v.Image1->isHidden());
        EXPECT_EQ(v.RutaImagen(), imagen);
        v.Check[4]->setChecked(false);
        EXPECT_TRUE(v.Image1->isHidden());
        EXPECT_TRUE(v.cmdCambiar->isHidden());
        EXPECT_TRUE(v.cmdQuitar->isHidden());
        v.Check[4]->setChecked(true);
        QTest::mouseClick(v.cmdQuitar, Qt::LeftButton);
        EXPECT_EQ(v.RutaImagen(), "");
        // Takes the place of the file chooser, so the button puts back the path that was just
        // removed.
        v.elegirImagen = [&] { return imagen; };
        QTest::mouseClick(v.cmdCambiar, Qt::LeftButton);
        EXPECT_EQ(v.RutaImagen(), imagen);
        v.GrabarOpciones();
    }
    EXPECT_EQ(gDbEjercicio->Valor("SELECT IMAGEN FROM Parametros").toString(), imagen);
    // A picture that no longer exists is dropped when the window opens and saved as "".
    QFile::remove(imagen);
    frmActuPropiedades v;
    EXPECT_EQ(v.RutaImagen(), "");
    // The window has dropped the path but the row still holds it: opening writes nothing to
    // Parametros, only the save does.
    EXPECT_EQ(gDbEjercicio->Valor("SELECT IMAGEN FROM Parametros").toString(), imagen);
    v.GrabarOpciones();
    EXPECT_EQ(gDbEjercicio->Valor("SELECT IMAGEN FROM Parametros").toString(), "");
}

TEST_F(Opciones, CadaPestanaMuestraSusMarcos) {
    frmActuPropiedades v;
    // Needed for isVisible() below, which is false for any child of a window not on screen.
    v.show();
    // One row for each tab and one column for each frame; the middle tab shows two frames.
    const std::array<std::array<bool, 4>, 3> visibles = {
        {{true, false, false, false}, {false, true, true, false}, {false, false, false, true}}};
    // Counting down reaches the first tab by a real switch, so its frames are checked after a
    // change and not just as the window opened.
    for (int tab = 2; tab >= 0; --tab) {
        v.TabStrip1->setCurrentIndex(tab);
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(v.Frame1[f]->isVisible(), visibles[tab][f]) << tab << f;
    }
}

TEST_F(Opciones, LasVentanasDelNucleoEstanRegistradas) {
    for (const char* nombre :
         {"frmActuPropiedades", "frmActuImpresorasMatriciales", "frmErrorBase"}) {
        // The caller owns the window it gets, so the unique_ptr destroys it before the next name
        // is tried. An unregistered name is expected to show up as a null pointer.
        std::unique_ptr<QWidget> w(CrearVentana(QString::fromLatin1(nombre)));
        ASSERT_TRUE(w) << nombre;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(nombre));
    }
}
