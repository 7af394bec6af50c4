// Fiscal years: the companies-and-years window, the checks of a new year, its creation with
// or without the inheritance of the previous year's master tables, and choosing and removing.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <map>

#include "basedatos.h"
#include "configuracion.h"
#include "constantes.h"
#include "conta.h"
#include "ejercicios.h"
#include "entorno.h"
#include "esquema.h"
#include "frmActuEjercicios.h"
#include "frmCodigoEjercicio.h"
#include "globales.h"
#include "rutas.h"
#include "sociedades.h"
#include "verificador.h"

namespace {

// Follows a fiscal year from its row in RUTAS, which ties a code to a company and a year, to the
// database file made for it. The fixture puts a template in the server folder, and Crear runs the
// real creation with scripted dialogs. Answers to questions are queued in mensajes before the call
// that asks them. The tests then compare the routes, the files under Sociedad and the messages
// shown; a refused creation must add neither a row nor a folder. Later tests check what a new year
// inherits, table by table.
QString Contenido(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Needs the routes database open: gDbRutas can be null, as it is after a company name is refused.
int CantidadRutas() {
    return gDbRutas->Valor("SELECT COUNT(*) FROM RUTAS").toInt();
}

QStringList Columnas(BaseDatos& db, const QString& tabla) {
    QStringList r;
    auto c = db.Preparar("SELECT name FROM pragma_table_info(?)", {tabla});
    while (c.Siguiente()) r << c.Texto(0);
    return r;
}

}  // namespace

// Three similar names meet here. CrearEjercicio, from the base fixture, lists a year with its file
// as a starting point; ::CrearEjercicio is the code under test; and Crear calls the latter with
// scripted answers.
class EjerciciosPrueba : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        // Creation starts from this template, so it must be in place beforehand; the tests about a
        // missing or unreadable template remove it again.
        CrearBaseEmpresa(QDir(CarpetaServidor()).filePath(kArchivoTemplate));
    }

    // The year's name is used twice, for the folder and for the file: Acme SA and 2026 give
    // Sociedad/Acme SA/2026/2026.db.
    QString BaseDe(const QString& empresa, const QString& nombre) const {
        return CarpetaServidor() + "/Sociedad/" + empresa + "/" + nombre + "/" + nombre + ".db";
    }

    // Dialogs that answer as a user would have.
    DialogosEjercicio Dialogos(const QString& empresa, int codigo, const QString& nombre) {
        DialogosEjercicio d;
        // The lambdas capture copies because they run after this method has returned. The
        // company's name and check code go back through the references, and an empty company acts
        // as a cancelled choice.
        d.elegirSociedad = [empresa](QString& e, QString& r) {
            e = empresa;
            r = CodigoVerificador(empresa);
            return !empresa.isEmpty();
        };
        d.pedirCodigo = [codigo]() -> std::optional<int> {
            // A code of zero or less acts as a cancelled dialog, which is told by an empty
            // optional.
            if (codigo <= 0) return std::nullopt;
            return codigo;
        };
        d.pedirNombre = [nombre] { return nombre; };
        return d;
    }

    bool Crear(const QString& empresa, int codigo, const QString& nombre) {
        // Set to zero for every creation, so a test can tell whether this very call asked for a
        // reload.
        recargas = 0;
        return ::CrearEjercicio(nullptr, Dialogos(empresa, codigo, nombre), [this] { ++recargas; });
    }

    int recargas = 0;
};

// ---- The window

TEST_F(EjerciciosPrueba, ElArbolMuestraSoloFilasConVerificadorCorrecto) {
    CrearEjercicio(1, "Acme SA", "2025");
    CrearEjercicio(2, "Acme SA", "2026");
    CrearEjercicio(3, "Beta SRL", "2026");
    // 123 is not the check code of that company, so the row must stay out of the tree. Row 5 has a
    // correct code but no year and is left out as well.
    gDbRutas->Ejecutar("INSERT INTO RUTAS VALUES (4, 'Falsa SA', 123, '2026')");
    gDbRutas->Ejecutar("INSERT INTO RUTAS VALUES (5, 'Acme SA', ?, NULL)",
                       {CodigoVerificador("Acme SA").toDouble()});

    frmActuEjercicios w;
    auto* arbol = w.Arbol();
    ASSERT_EQ(arbol->topLevelItemCount(), 2);
    EXPECT_EQ(arbol->topLevelItem(0)->text(0), "Acme SA");
    EXPECT_EQ(arbol->topLevelItem(0)->data(0, Qt::UserRole).toString(), "rAcme SA");
    ASSERT_EQ(arbol->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(arbol->topLevelItem(0)->child(1)->text(0), "2026");
    const QString clave = arbol->topLevelItem(0)->child(1)->data(0, Qt::UserRole).toString();
    // The key is two fixed fields padded with blanks, 40 characters for the company and 50 for the
    // year. The same lengths are the limits for names: 41 and 51 characters are refused further
    // down.
    EXPECT_EQ(clave.size(), 90);
    EXPECT_EQ(clave.left(40).trimmed(), "Acme SA");
    EXPECT_EQ(clave.right(50).trimmed(), "2026");
    EXPECT_EQ(arbol->topLevelItem(1)->text(0), "Beta SRL");
    EXPECT_EQ(w.windowTitle(), "Empresas");

    // Selecting a company shows "----"; a year shows its code and enables the buttons.
    auto* codigo = w.findChild<QLabel*>("Label1_1");
    auto* elegir = w.findChild<QPushButton*>("cmdBoton_1");
    auto* quitar = w.findChild<QPushButton*>("cmdBoton_2");
    arbol->setCurrentItem(arbol->topLevelItem(0)->child(1));
    EXPECT_EQ(codigo->text(), "2");
    EXPECT_TRUE(elegir->isEnabled() && quitar->isEnabled());
    arbol->setCurrentItem(arbol->topLevelItem(1));
    EXPECT_EQ(codigo->text(), "----");
    EXPECT_FALSE(elegir->isEnabled() || quitar->isEnabled());
}

TEST_F(EjerciciosPrueba, ModoConsultaMuestraSoloElegirYSalir) {
    CrearEjercicio(1, "Acme SA", "2026");
    // The global passes the mode to the window, which empties it on reading so that the next
    // window opened does not inherit it.
    gParamIntercambio = "Consulta";
    frmActuEjercicios w;
    // Needed before the checks below, because isVisible is false for a child of a window that has
    // not been shown.
    w.show();
    EXPECT_TRUE(gParamIntercambio.isEmpty());
    EXPECT_EQ(w.windowTitle(), "Elegir una empresa, por favor");
    for (int i : {0, 2, 4})
        EXPECT_FALSE(w.findChild<QPushButton*>(QString("cmdBoton_%1").arg(i))->isVisible());
    for (int i : {1, 3})
        EXPECT_TRUE(w.findChild<QPushButton*>(QString("cmdBoton_%1").arg(i))->isVisible());
    QTest::keyClick(w.Arbol(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(EjerciciosPrueba, QuitarElEjercicioEnUsoSeRechazaYOtroBorraSoloSuFila) {
    const QString base2025 = CrearEjercicio(1, "Acme SA", "2025");
    CrearEjercicio(2, "Acme SA", "2026");
    // These two globals say which year is in use; the removal compares the selected year with
    // them.
    gNombreEmpresa = "Acme SA";
    gNombreEjercicio = "2026";

    frmActuEjercicios w;
    w.show();
    auto* arbol = w.Arbol();
    auto* quitar = w.findChild<QPushButton*>("cmdBoton_2");
    arbol->setCurrentItem(arbol->topLevelItem(0)->child(1));
    QTest::mouseClick(quitar, Qt::LeftButton);
    // value(0) gives an empty text when there is no message, so a missing warning fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(mensajes->Textos().value(0),
              "No puede quitar el ejercicio porque está siendo utilizado");
    EXPECT_EQ(CantidadRutas(), 2);

    // Answering No keeps the row; Yes removes only it, and its files stay on disk.
    arbol->setCurrentItem(arbol->topLevelItem(0)->child(0));
    mensajes->Responder(Respuesta::No);
    QTest::mouseClick(quitar, Qt::LeftButton);
    EXPECT_EQ(mensajes->Textos().value(1),
              "¿Desea quitar el ejercicio 2025 de la Sociedad ACME SA?");
    EXPECT_EQ(CantidadRutas(), 2);
    arbol->setCurrentItem(arbol->topLevelItem(0)->child(0));
    mensajes->Responder(Respuesta::Si);
    QTest::mouseClick(quitar, Qt::LeftButton);
    EXPECT_EQ(CantidadRutas(), 1);
    // The other year keeps its code, 2, after the removal.
    EXPECT_EQ(BuscarNumeroEjercicio("Acme SA", "2026"), 2);
    EXPECT_TRUE(QFileInfo::exists(base2025));
    EXPECT_EQ(arbol->topLevelItem(0)->childCount(), 1);
}

TEST_F(EjerciciosPrueba, ElegirReescribeContaYRecargaOAvisaSiOtroPuestoLoQuito) {
    CrearEjercicio(1, "Acme SA", "2025");
    CrearEjercicio(7, "Beta SRL", "2026");
    EscribirConta("Acme SA", 1);
    ASSERT_TRUE(LeerConta());
    const QString conta = QDir(CarpetaPrograma()).filePath("Conta.txt");

    frmActuEjercicios w;
    int recargas = 0;
    // Replaces the program's reload with a counter, so the test can see that it was asked for and
    // go on running.
    w.FijarRecarga([&] {
        ++recargas;
        return true;
    });
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* arbol = w.Arbol();
    // Kept to show that neither the No answer nor the year that has gone touches the file.
    const QString antes = Contenido(conta);

    // No: nothing changes.
    arbol->setCurrentItem(arbol->topLevelItem(1)->child(0));
    mensajes->Responder(Respuesta::No);
    QTest::mouseClick(w.findChild<QPushButton*>("cmdBoton_1"), Qt::LeftButton);
    EXPECT_EQ(mensajes->Textos().value(0), "¿Confirma el uso del ejercicio 2026?");
    EXPECT_EQ(Contenido(conta), antes);
    EXPECT_EQ(recargas, 0);
    EXPECT_TRUE(w.isVisible());

    // Removed by another workstation after the tree was filled: said, not stored as -1.
    gDbRutas->Ejecutar("DELETE FROM RUTAS WHERE EJERCICIO = 7");
    mensajes->Responder(Respuesta::Si);
    EXPECT_FALSE(w.ElegirEjercicio());
    EXPECT_TRUE(mensajes->Textos().last().contains("ya no está en la lista"));
    EXPECT_EQ(Contenido(conta), antes);
    // Beta SRL had that single year, so once the tree is filled again just Acme SA is left.
    EXPECT_EQ(w.Arbol()->topLevelItemCount(), 1);

    // Yes: Conta.txt names the chosen year and the program reloads.
    CrearEjercicio(8, "Beta SRL", "2027");
    w.CargarArbolEjercicios();
    // Worked out after the tree is loaded again, because loading replaces the items and an earlier
    // position could point elsewhere.
    const QPoint punto = arbol->visualItemRect(arbol->topLevelItem(1)->child(0)).center();
    // The single click makes the year current first, and the double click then chooses it.
    QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, punto);
    mensajes->Responder(Respuesta::Si);
    QTest::mouseDClick(arbol->viewport(), Qt::LeftButton, {}, punto);
    EXPECT_EQ(recargas, 1);
    EXPECT_FALSE(w.isVisible());
    const QString nuevo = Contenido(conta);
    // Labels are padded to ten characters and lines end in CR LF; the match covers both, so a
    // change to either fails here.
    EXPECT_TRUE(nuevo.contains("CLIENTE   Beta SRL\r\n"));
    EXPECT_TRUE(nuevo.contains("EJERCICIO 8\r\n"));
    EXPECT_TRUE(nuevo.contains("CUENTAS   " + CodigoVerificador("Beta SRL") + "\r\n"));
    EXPECT_TRUE(gParamIntercambio.isEmpty() && gParamIntercambio2.isEmpty());
}

TEST_F(EjerciciosPrueba, SinPlantillaSoloSeRechazaNuevoEjercicio) {
    CrearEjercicio(1, "Acme SA", "2025");
    EscribirConta("Acme SA", 1);
    ASSERT_TRUE(LeerConta());
    QFile::remove(QDir(CarpetaServidor()).filePath(kArchivoTemplate));

    frmActuEjercicios w;
    bool pedido = false;
    // Just the company dialog is filled in. The missing template has to stop the process before
    // it, and pedido would reveal a call.
    DialogosEjercicio d;
    d.elegirSociedad = [&](QString&, QString&) {
        pedido = true;
        return false;
    };
    w.FijarDialogos(d);
    int recargas = 0;
    w.FijarRecarga([&] {
        ++recargas;
        return true;
    });
    w.show();
    QTest::mouseClick(w.findChild<QPushButton*>("cmdBoton_0"), Qt::LeftButton);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Critico);
    EXPECT_TRUE(mensajes->Textos()[0].startsWith("No se encontró el archivo "));
    EXPECT_FALSE(pedido);

    // Choosing a listed year does not need the template, so it must still work with the file gone.
    w.Arbol()->setCurrentItem(w.Arbol()->topLevelItem(0)->child(0));
    mensajes->Responder(Respuesta::Si);
    QTest::mouseClick(w.findChild<QPushButton*>("cmdBoton_1"), Qt::LeftButton);
    EXPECT_EQ(recargas, 1);
}

// ---- The code dialog

TEST_F(EjerciciosPrueba, DialogoDeCodigoProponeElMayorMasUnoYRechazaCeroYUsados) {
    CrearEjercicio(3, "Acme SA", "2025");
    CrearEjercicio(12, "Beta SRL", "2026");
    frmCodigoEjercicio d;
    d.show();
    auto* codigo = d.findChild<QLineEdit*>("medCodigo");
    // The highest code in use is 12, so 13 is proposed, padded to four digits. The free codes
    // below it are passed over.
    EXPECT_EQ(codigo->text(), "0013");
    auto* lista = d.findChild<QTreeWidget*>("List1");
    ASSERT_EQ(lista->topLevelItemCount(), 2);
    EXPECT_EQ(lista->topLevelItem(1)->text(1), "2026");
    EXPECT_EQ(lista->topLevelItem(1)->text(2), "Beta SRL");

    // An empty field counts as zero. Codes are compared as numbers, so 0003 is the 3 already in
    // use despite its leading zeros.
    struct Caso {
        const char* tecleado;
        const char* mensaje;
    } casos[] = {{"0", "Debe ingresar un código de ejercicio mayor a cero"},
                 {"", "Debe ingresar un código de ejercicio mayor a cero"},
                 {"12", "El código ya existe para otro ejercicio"},
                 {"0003", "El código ya existe para otro ejercicio"}};
    for (const auto& c : casos) {
        // Cleared for each case, so that value(0) is this case's own message and not the one
        // before.
        mensajes->mostrados.clear();
        codigo->setFocus();
        codigo->selectAll();
        // Empties the field first. In the case that types nothing, the earlier text would
        // otherwise be what gets checked.
        QTest::keyClick(codigo, Qt::Key_Delete);
        QTest::keyClicks(codigo, c.tecleado);
        QTest::keyClick(codigo, Qt::Key_Return);
        EXPECT_EQ(mensajes->Textos().value(0), c.mensaje) << c.tecleado;
        EXPECT_TRUE(d.isVisible());
    }
    codigo->selectAll();
    QTest::keyClick(codigo, Qt::Key_Delete);
    QTest::keyClicks(codigo, "5");
    QTest::keyClick(codigo, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    // The accepted code travels through the global as four digits: 5 becomes 0005.
    EXPECT_EQ(gParamIntercambio, "0005");
}

TEST_F(EjerciciosPrueba, DialogoDeCodigoSinEjerciciosYSalir) {
    CrearBaseRuta();
    frmCodigoEjercicio d;
    // With no years listed there is no highest code to add one to, so the field starts empty.
    EXPECT_EQ(d.findChild<QLineEdit*>("medCodigo")->text(), "");
    auto* lista = d.findChild<QTreeWidget*>("List1");
    ASSERT_EQ(lista->topLevelItemCount(), 1);
    EXPECT_EQ(lista->topLevelItem(0)->text(0), "----");
    EXPECT_EQ(lista->topLevelItem(0)->text(1), "(Vacío)");
    d.Salir();
    // The dialog reports leaving without a code as -1 in the same global that carries an accepted
    // code.
    EXPECT_EQ(gParamIntercambio, "-1");
}

TEST_F(EjerciciosPrueba, ElCodigoPropuestoTrasElMaximoEsElPrimeroLibre) {
    CrearEjercicio(1, "Acme SA", "2025");
    CrearEjercicio(2, "Acme SA", "2026");
    CrearEjercicio(9999, "Acme SA", "2099");
    // 9999 plus one would not fit in four digits. The search then starts from the bottom: 1 and 2
    // are in use, so 3 is proposed.
    EXPECT_EQ(ProponerCodigoEjercicio(*gDbRutas), 3);
}

// ---- The checks of a new year

TEST_F(EjerciciosPrueba, ChequeosDelNombreDelEjercicio) {
    CrearEjercicio(1, "Acme SA", "Anual2025");
    CrearEjercicio(2, "Beta SRL", "Anual2026");
    struct Caso {
        QString nombre;
        QString mensaje;  // empty: created
        // Says whether a refusal also asks for a reload: a badly formed name does, a repeated one
        // does not. It is not checked for the names that are created.
        bool recarga;
    } casos[] = {
        {QString(50, u'x'), {}, false},
        {QString(51, u'y'), "No debe superar los 50 caracteres", true},
        {"Anual 2026", "No se pueden ingresar espacios en el nombre del ejercicio", true},
        {"a\\b", "No se pueden ingresar los caracter '\\   /   &'  en el nombre del ejercicio",
         true},
        {"a/b", "No se pueden ingresar los caracter '\\   /   &'  en el nombre del ejercicio",
         true},
        {"a&b", "No se pueden ingresar los caracter '\\   /   &'  en el nombre del ejercicio",
         true},
        {"a:b",
         "El nombre del ejercicio no puede ser \".\" ni \"..\" ni contener caracteres de control "
         "ni los caracteres ': * ? \" < > |'",
         true},
        {"..",
         "El nombre del ejercicio no puede ser \".\" ni \"..\" ni contener caracteres de control "
         "ni los caracteres ': * ? \" < > |'",
         true},
        {"ANUAL2025", "Ya existe el ejercicio ANUAL2025 para la sociedad ACME SA", false},
        {"  Anual2026  ",
         {},
         false},  // the same name in another company; blanks around are trimmed
    };
    // Each case uses up one code, refused or not. The ten cases run from 10 to 19, which is where
    // the 19 expected for Anual2026 below comes from.
    int codigo = 10;
    for (const auto& c : casos) {
        mensajes->mostrados.clear();
        const int antes = CantidadRutas();
        // The company already has a year, so a name that passes leads to the inheritance question.
        // A refused name never gets that far, and an answer left waiting could be taken by a later
        // case.
        if (c.mensaje.isEmpty()) mensajes->Responder(Respuesta::No);  // no inheritance
        const bool creado = Crear("Acme SA", codigo++, c.nombre);
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(creado) << c.nombre.toStdString();
            EXPECT_EQ(mensajes->Textos().last(), "El nuevo ejercicio ha sido creado!");
            EXPECT_EQ(CantidadRutas(), antes + 1);
        } else {
            EXPECT_FALSE(creado) << c.nombre.toStdString();
            EXPECT_EQ(mensajes->Textos().value(0), c.mensaje) << c.nombre.toStdString();
            EXPECT_EQ(CantidadRutas(), antes);
            EXPECT_EQ(recargas, c.recarga ? 1 : 0) << c.nombre.toStdString();
        }
    }
    // Found under the name without blanks, so what was stored is the trimmed text.
    EXPECT_EQ(BuscarNumeroEjercicio("Acme SA", "Anual2026"), 19);
    EXPECT_TRUE(QFileInfo::exists(BaseDe("Acme SA", QString(50, u'x'))));
}

TEST_F(EjerciciosPrueba, NombreDeEmpresaInseguroSeRechaza) {
    // A forbidden character, a name one over the 40 allowed, and "..", which in a path would mean
    // the parent folder.
    for (const QString& e : {QString("A&B"), QString(41, u'e'), QString("..")}) {
        mensajes->mostrados.clear();
        EXPECT_FALSE(Crear(e, 5, "2026"));
        EXPECT_EQ(mensajes->mostrados.size(), 1u);
    }
    EXPECT_EQ(gDbRutas, nullptr);  // refused before the routes were touched
}

// ---- Creation

TEST_F(EjerciciosPrueba, PrimerEjercicioDeUnaEmpresaSaleDeLaPlantillaSinPreguntar) {
    EXPECT_TRUE(Crear("Nueva SA", 1, "2026"));
    // The whole list is compared: a first year has nothing to inherit from, so no question may
    // come before the final message.
    EXPECT_EQ(mensajes->Textos(), QStringList{"El nuevo ejercicio ha sido creado!"});
    EXPECT_EQ(recargas, 1);
    const QString base = BaseDe("Nueva SA", "2026");
    ASSERT_TRUE(QFileInfo::exists(base));
    auto db = BaseDatos::Abrir(base, kClavePrueba);
    EXPECT_EQ(db->VersionEsquema(), kVersionEsquema);
    EXPECT_TRUE(db->ExisteTabla("PlanCuentas"));
    // Only the final file remains in the folder.
    EXPECT_EQ(QDir(QFileInfo(base).absolutePath()).entryList(QDir::Files), QStringList{"2026.db"});
    // REGISTRO holds the company's check code as a number. The tree shows a row just when this
    // value matches, so a wrong one would hide the new year.
    EXPECT_EQ(gDbRutas->Valor("SELECT REGISTRO FROM RUTAS WHERE EJERCICIO = 1").toDouble(),
              CodigoVerificador("Nueva SA").toDouble());
}

TEST_F(EjerciciosPrueba, ContadoresDelEjercicioNuevoDesdeLosRangosDelPuesto) {
    // A company's first year and a year made without inheritance start their counters from the
    // workstation's "Desde" values, as an inherited year does.
    GrabarValor("Asiento Desde", "1000");
    GrabarValor("Cobro Contado Desde", "500");
    GrabarValor("Retenciones Desde", "7");
    ASSERT_TRUE(Crear("Nueva SA", 1, "2026"));
    // The second year does have a predecessor, so the question appears and needs an answer; No
    // leads to the same counters as the first year.
    mensajes->Responder(Respuesta::No);
    ASSERT_TRUE(Crear("Nueva SA", 2, "2027"));
    for (const char* nombre : {"2026", "2027"}) {
        auto db = BaseDatos::Abrir(BaseDe("Nueva SA", nombre), kClavePrueba);
        // COUNT(*) OVER () puts the total number of rows on the row that is read, so one query
        // checks both the values and that there is a single row.
        auto c = db->Preparar(
            "SELECT ASIENTO, COBRO_CC, COBRO_CON, RETENCION, COUNT(*) OVER () FROM Numeros");
        ASSERT_TRUE(c.Siguiente()) << nombre;
        EXPECT_EQ(c.Entero(0), 1000) << nombre;
        // No starting value was saved for this counter, so it begins at 0.
        EXPECT_EQ(c.Entero(1), 0) << nombre;
        EXPECT_EQ(c.Entero(2), 500) << nombre;
        EXPECT_EQ(c.Entero(3), 7) << nombre;
        EXPECT_EQ(c.Entero(4), 1) << nombre;
    }
}

TEST_F(EjerciciosPrueba, ElNuevoEjercicioConservaLosNombresDeMonedasDelAnterior) {
    const QString anterior = CrearEjercicio(1, "Acme SA", "2025");
    {
        // The inner block closes this connection before the creation opens the same file to
        // inherit from it.
        auto db = BaseDatos::Abrir(anterior, kClavePrueba);
        db->Ejecutar("DELETE FROM Monedas");
        db->Ejecutar(
            "INSERT INTO Monedas (Moneda1, Moneda2, Moneda3, Moneda4, Moneda5) VALUES "
            "('Pesos', 'Dólares', 'Euros', 'Reales', 'Yenes')");
        db->Ejecutar(
            "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES "
            "('RC', 'OP', 'TR', 'CC', 'PC')");
    }
    mensajes->Responder(Respuesta::Si);
    ASSERT_TRUE(Crear("Acme SA", 2, "2026"));
    auto db = BaseDatos::Abrir(BaseDe("Acme SA", "2026"), kClavePrueba);
    // One row, the first, which is the one the windows read.
    auto c = db->Preparar(
        "SELECT Moneda1, Moneda2, Moneda3, Moneda4, Moneda5, COUNT(*) OVER () FROM Monedas "
        "ORDER BY rowid");
    ASSERT_TRUE(c.Siguiente());
    EXPECT_EQ(c.Texto(0), "Pesos");
    EXPECT_EQ(c.Texto(1), "Dólares");
    EXPECT_EQ(c.Texto(2), "Euros");
    EXPECT_EQ(c.Texto(3), "Reales");
    EXPECT_EQ(c.Texto(4), "Yenes");
    // A count of one means that the inherited names did not end up beside a row coming from the
    // template.
    EXPECT_EQ(c.Entero(5), 1);
    EXPECT_EQ(db->Valor("SELECT COUNT(*) FROM DefComp").toInt(), 1);
    EXPECT_EQ(db->Valor("SELECT PagoCo FROM DefComp").toString(), "PC");
}

TEST_F(EjerciciosPrueba, HerenciaCorreFechasUnAnioYCopiaParametros) {
    const QString anterior = CrearEjercicio(1, "Acme SA", "2013");
    {
        auto db = BaseDatos::Abrir(anterior, kClavePrueba);
        // A year from July to June, with NULL in ADC, CUIT and ASIAPER, so that moving the dates
        // and filling in missing values are both put to the test.
        db->Ejecutar(
            "INSERT INTO Parametros (EjerFecha1, EjerFecha2, REI, ADC, DOMICILIO, CUIT, "
            "ASIAPER, RetMinima, CierreIVA1) VALUES ('2012-07-01', '2013-06-30', '5101', "
            "NULL, 'Calle 1', NULL, NULL, 150000, '2013-05-31')");
        db->Ejecutar(
            "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE) VALUES ('1101', 'Caja', 0)");
    }
    mensajes->Responder(Respuesta::Si);
    ASSERT_TRUE(Crear("Acme SA", 2, "2014"));
    EXPECT_EQ(mensajes->Textos().value(0),
              "¿ Hereda la información del ultimo ejercicio en la lista de la empresa Acme SA ?");
    // Yes is the default here, unlike the question that deletes a centre, where it is No.
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::Si);
    EXPECT_EQ(mensajes->Textos().value(1), "El nuevo ejercicio ha sido creado!");

    auto db = BaseDatos::Abrir(BaseDe("Acme SA", "2014"), kClavePrueba);
    auto c = db->Preparar(
        "SELECT EjerFecha1, EjerFecha2, REI, ADC, DOMICILIO, CUIT, ASIAPER, "
        "RetMinima, RutaSistema, CierreIVA1, COUNT(*) OVER () FROM Parametros");
    ASSERT_TRUE(c.Siguiente());
    // Both dates move one year: 2012-07-01 becomes 2013-07-01 and 2013-06-30 becomes 2014-06-30.
    EXPECT_EQ(c.Texto(0), "2013-07-01");
    EXPECT_EQ(c.Texto(1), "2014-06-30");
    EXPECT_EQ(c.Texto(2), "5101");
    // The NULL in ADC arrives as an empty text. Both lines are needed, because reading NULL as
    // text could also look empty.
    EXPECT_FALSE(c.EsNulo(3));
    EXPECT_EQ(c.Texto(3), "");
    EXPECT_EQ(c.Texto(4), "Calle 1");
    // A NULL CUIT becomes the blank form of its mask, with the dashes in place.
    EXPECT_EQ(c.Texto(5), "  -        - ");
    // A NULL ASIAPER becomes 1 in the new year.
    EXPECT_EQ(c.Entero(6), 1);
    EXPECT_EQ(c.Entero(7), 150000);
    // The source row gave no path here; the new year takes it from the current server folder.
    EXPECT_EQ(c.Texto(8), gRutaServidor);
    EXPECT_TRUE(c.EsNulo(9));  // the VAT closing dates stay the template's
    EXPECT_EQ(c.Entero(10), 1);
    EXPECT_EQ(db->Valor("SELECT Nombre FROM PlanCuentas WHERE Numero = '1101'").toString(), "Caja");
}

TEST_F(EjerciciosPrueba, SinFechasAnterioresElNuevoEsElAnioCalendarioYSinHerenciaNoSeCopia) {
    const QString anterior = CrearEjercicio(1, "Acme SA", "A");
    {
        auto db = BaseDatos::Abrir(anterior, kClavePrueba);
        // The earlier year gets an account but no parameters row of its own, so there are no dates
        // to move forward.
        db->Ejecutar("INSERT INTO PlanCuentas (Numero, Nombre) VALUES ('1101', 'Caja')");
    }
    mensajes->Responder(Respuesta::Si);
    ASSERT_TRUE(Crear("Acme SA", 2, "B"));
    const int anio = QDate::currentDate().year();
    {
        auto db = BaseDatos::Abrir(BaseDe("Acme SA", "B"), kClavePrueba);
        EXPECT_EQ(db->Valor("SELECT EjerFecha1 FROM Parametros").toString(),
                  QString("%1-01-01").arg(anio));
        EXPECT_EQ(db->Valor("SELECT EjerFecha2 FROM Parametros").toString(),
                  QString("%1-12-31").arg(anio));
    }
    mensajes->Responder(Respuesta::No);
    ASSERT_TRUE(Crear("Acme SA", 3, "C"));
    auto db = BaseDatos::Abrir(BaseDe("Acme SA", "C"), kClavePrueba);
    // The query returns no row, which gives a value that is not valid: after a No, neither
    // parameters nor accounts are filled in.
    EXPECT_FALSE(db->Valor("SELECT 1 FROM Parametros").isValid());
    EXPECT_FALSE(db->Valor("SELECT 1 FROM PlanCuentas").isValid());
}

TEST_F(EjerciciosPrueba, FechasDelAnioSiguiente) {
    struct Caso {
        QDate fecha;
        // True for a closing date, where the last day of a month must stay the last day. That
        // separates the cases of 29 February 2024: as a closing date it becomes 28 February 2025,
        // but as a starting date it moves on to 1 March.
        bool cierre;
        QDate esperada;
    } casos[] = {
        {QDate(2012, 7, 1), false, QDate(2013, 7, 1)},
        {QDate(2013, 6, 30), true, QDate(2014, 6, 30)},
        {QDate(2023, 2, 28), true, QDate(2024, 2, 29)},  // month end stays month end
        {QDate(2024, 2, 29), true, QDate(2025, 2, 28)},
        {QDate(2024, 2, 29), false, QDate(2025, 3, 1)},
        {QDate(2024, 2, 28), true, QDate(2025, 2, 28)},  // not a month end in a leap year
        {QDate(2023, 12, 15), true, QDate(2024, 12, 15)},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FechaAnioSiguiente(c.fecha, c.cierre), c.esperada)
            << c.fecha.toString().toStdString();
}

TEST_F(EjerciciosPrueba, SinLaBaseAnteriorSeAvisaYNoSeListaNada) {
    const QString anterior = CrearEjercicio(1, "Acme SA", "2025");
    QFile::remove(anterior);
    EXPECT_FALSE(Crear("Acme SA", 2, "2026"));
    // The list holds the error and nothing else, so the check comes before the inheritance
    // question.
    EXPECT_EQ(mensajes->Textos(),
              QStringList{"Error: No se puede crear el ejercicio. El ejercicio anterior no existe "
                          "o es incorrecto."});
    EXPECT_EQ(CantidadRutas(), 1);
    // No folder either, so the refusal comes before the files are made, or they are cleaned up
    // after it.
    EXPECT_FALSE(QFileInfo::exists(CarpetaServidor() + "/Sociedad/Acme SA/2026"));
}

TEST_F(EjerciciosPrueba, UnCodigoTomadoPorOtroPuestoNoDejaFilaNiArchivo) {
    CrearEjercicio(1, "Acme SA", "2025");
    auto d = Dialogos("Beta SRL", 5, "2026");
    // Another workstation lists code 5 while this one is asking for the name.
    d.pedirNombre = [] {
        // This runs once code 5 has been accepted and before the year is stored, so checking the
        // code in its own dialog is not enough: it has to be checked again when the row is added.
        AgregarRuta(*gDbRutas, 5, "Otra SA", "X");
        return QStringLiteral("2026");
    };
    EXPECT_FALSE(::CrearEjercicio(nullptr, d, {}));
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(mensajes->Textos()[0].contains("El código 0005 ya fue usado por otro ejercicio"));
    EXPECT_EQ(gDbRutas->Valor("SELECT SOCIEDAD FROM RUTAS WHERE EJERCICIO = 5").toString(),
              "Otra SA");
    // Beta SRL had no folder before, so the company's folder must be gone too, not just the
    // year's.
    EXPECT_FALSE(QFileInfo::exists(CarpetaServidor() + "/Sociedad/Beta SRL"));
}

TEST_F(EjerciciosPrueba, UnArchivoDeUnEjercicioQuitadoNoSeReemplaza) {
    const QString viejo = CrearEjercicio(1, "Acme SA", "2025");
    {
        auto db = BaseDatos::Abrir(viejo, kClavePrueba);
        // A recognisable row, used at the end to show that the old file was not overwritten.
        db->Ejecutar("INSERT INTO PlanCuentas (Numero, Nombre) VALUES ('1', 'Dato')");
    }
    CrearEjercicio(2, "Acme SA", "2026");
    // Takes the year off the list and leaves its file; the company is found although it is written
    // in lower case.
    ASSERT_TRUE(QuitarRutaEjercicio(*gDbRutas, "acme sa", "2025"));
    // The name 2025 is free in the list, but its file still exists. The refusal is the first
    // message, so it comes before the question about inheriting.
    EXPECT_FALSE(Crear("Acme SA", 3, "2025"));
    EXPECT_TRUE(mensajes->Textos().value(0).startsWith("Ya existe el archivo "));
    auto db = BaseDatos::Abrir(viejo, kClavePrueba);
    EXPECT_EQ(db->Valor("SELECT Nombre FROM PlanCuentas").toString(), "Dato");
    EXPECT_EQ(CantidadRutas(), 1);
}

// ---- The inheritance of the master tables

TEST_F(EjerciciosPrueba, LasTablasHeredadasLleganConExactamenteSusColumnas) {
    CrearBaseEmpresa(Ruta("origen.db"));
    CrearBaseEmpresa(Ruta("nuevo.db"));
    auto origen = BaseDatos::Abrir(Ruta("origen.db"), kClavePrueba);
    auto nuevo = BaseDatos::Abrir(Ruta("nuevo.db"), kClavePrueba);
    // The template holds every inherited table with every listed column.
    for (const TablaHerencia& t : TablasHerencia()) {
        // An ASSERT, because the inserts further down could not run without the table.
        ASSERT_TRUE(origen->ExisteTabla(t.tabla)) << t.tabla.toStdString();
        for (const QString& c : t.columnas)
            EXPECT_TRUE(origen->ExisteColumna(t.tabla, c)) << (t.tabla + "." + c).toStdString();
    }
    ASSERT_TRUE(origen->ExisteTabla("Numeros"));
    // One marked row per table in the source, every column of it filled.
    std::map<QString, std::map<QString, QString>> marcas;
    for (const TablaHerencia& t : TablasHerencia()) {
        // Left without a marked row on purpose: the loop after the copy expects no status text for
        // a table with nothing to copy.
        if (t.tabla == "TASASIVA" || t.tabla == "PROVINCIAS") continue;  // left empty
        QStringList cols, marcasCol;
        Parametros valores;
        auto info = origen->Preparar("SELECT name, type, pk FROM pragma_table_info(?)", {t.tabla});
        for (int i = 0; info.Siguiente(); ++i) {
            const QString c = info.Texto(0);
            // A rowid key takes only whole numbers; every other column a text naming it.
            const bool entero = info.Entero(2) != 0 && info.Texto(1).toUpper() == "INTEGER";
            // The text is the table and the column joined by a point, so a value copied into the
            // wrong column is noticed. Whole-number keys take 7000 plus their position: a key in
            // the first column gets 7000.
            const QString v = entero ? QString::number(7000 + i) : t.tabla + "." + c;
            cols << c;
            // Kept under the name in capitals, since the listed names and those of the tables may
            // differ in case.
            marcas[t.tabla][c.toUpper()] = v;
            marcasCol << "?";
            valores.push_back(entero ? QVariant(7000 + i) : QVariant(v));
        }
        // Table and column names are placed in the text because they cannot be bound, while the
        // values go in as parameters.
        origen->Ejecutar(QString("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(t.tabla, cols.join(", "), marcasCol.join(", ")),
                         valores);
    }
    GrabarValor("Asiento Desde", "100");
    GrabarValor("Retenciones Desde", "7");
    // The 555 here and the 999 in the source are decoys: the counters at the end must show
    // neither, and there must still be one row.
    nuevo->Ejecutar("INSERT INTO Numeros (ASIENTO, RETENCION) VALUES (555, 555)");
    origen->Ejecutar("INSERT INTO Numeros (ASIENTO) VALUES (999)");

    QStringList estados;
    // The last argument receives the status texts, which are collected to check which tables were
    // announced and in what order.
    HeredarEjercicio(*origen, *nuevo, [&](const QString& s) { estados << s; });

    int tablas = 0;
    for (const TablaHerencia& t : TablasHerencia()) {
        ++tablas;
        // No marks means that the table was left empty above, so there is no copied row to look
        // for.
        if (!marcas.count(t.tabla)) {
            EXPECT_FALSE(estados.contains(t.estado)) << t.tabla.toStdString();
            continue;
        }
        EXPECT_TRUE(estados.contains(t.estado)) << t.tabla.toStdString();
        // The newest row is read because the new database may already hold rows from the template,
        // and the copied one comes after them.
        auto c =
            nuevo->Preparar(QString("SELECT * FROM %1 ORDER BY rowid DESC LIMIT 1").arg(t.tabla));
        ASSERT_TRUE(c.Siguiente()) << t.tabla.toStdString();
        QStringList listadas;
        for (const QString& l : t.columnas) listadas << l.toUpper();
        for (int i = 0; i < c.Columnas(); ++i) {
            const QString col = c.NombreColumna(i).toUpper();
            const QString marca = marcas[t.tabla][col];
            // Listed columns must carry their mark. The others must not, which also catches a copy
            // that simply takes the whole row.
            if (listadas.contains(col))
                EXPECT_EQ(c.Texto(i), marca) << (t.tabla + "." + col).toStdString();
            else
                EXPECT_NE(c.Texto(i), marca) << (t.tabla + "." + col).toStdString();
        }
    }
    // Counts the two empty tables as well. Adding a table to the inheritance or taking one out
    // means changing this number.
    EXPECT_EQ(tablas, 21);
    // Status texts in the order of the tables.
    EXPECT_EQ(estados.value(0), "Traspasando centros de resultados...");
    EXPECT_EQ(estados.last(), "Traspasando definición de comprobantes...");
    // Counters from this workstation's ranges, never from the previous year.
    auto n = nuevo->Preparar("SELECT ASIENTO, COBRO_CC, RETENCION, COUNT(*) OVER () FROM Numeros");
    ASSERT_TRUE(n.Siguiente());
    EXPECT_EQ(n.Entero(0), 100);
    // No starting value was saved for this counter, so it stays at 0 rather than empty.
    EXPECT_EQ(n.Entero(1), 0);
    EXPECT_EQ(n.Entero(2), 7);
    EXPECT_EQ(n.Entero(3), 1);
}

TEST_F(EjerciciosPrueba, UnaFilaQueLaTablaNuevaRechazaSeOmiteYLaTablaAusenteSeSalta) {
    CrearBaseEmpresa(Ruta("origen.db"));
    CrearBaseEmpresa(Ruta("nuevo.db"));
    auto origen = BaseDatos::Abrir(Ruta("origen.db"), kClavePrueba);
    auto nuevo = BaseDatos::Abrir(Ruta("nuevo.db"), kClavePrueba);
    origen->Ejecutar("INSERT INTO PlanCuentas (Numero, Nombre) VALUES ('1', 'Uno'), ('2', 'Dos')");
    // Takes key 1 beforehand, so the copy of 'Uno' is rejected while 'Dos' has nothing in its way.
    nuevo->Ejecutar("INSERT INTO PlanCuentas (Numero, Nombre) VALUES ('1', 'Ya estaba')");
    origen->Ejecutar("INSERT INTO TipoComp (Codigo, Nombre) VALUES ('FA', 'Factura')");
    nuevo->Ejecutar("DROP TABLE TipoComp");
    // Called without a function for the status texts, which is allowed. The answer lists what
    // could not be copied.
    const QStringList omitidas = HeredarEjercicio(*origen, *nuevo, {});
    EXPECT_TRUE(omitidas.contains("TIPOCOMP"));
    // The row already there wins: it is neither replaced nor merged with the incoming one.
    EXPECT_EQ(nuevo->Valor("SELECT Nombre FROM PlanCuentas WHERE Numero = '1'").toString(),
              "Ya estaba");
    // Account 2 comes after the rejected one and still arrives, so one bad row does not stop the
    // rest of the table.
    EXPECT_EQ(nuevo->Valor("SELECT Nombre FROM PlanCuentas WHERE Numero = '2'").toString(), "Dos");
}

TEST_F(EjerciciosPrueba, LasTablasDeImpuestosYCuentasCorrientesEstanEnLaPlantilla) {
    auto db = BaseDatos::Abrir(QDir(CarpetaServidor()).filePath(kArchivoTemplate), kClavePrueba);
    // Names that must exist in the template; a table may have more columns than are listed here.
    const std::map<QString, QStringList> esperadas{
        {"DatosIvaVentas",
         {"DebFiscal1", "DebFiscal6", "NotaCred5", "RetNoInsc", "Reten2", "DevReten", "PerVentas",
          "ConsFin"}},
        {"DatosIvaCompras",
         {"CredFiscal6", "NotaCred5", "PerCompras", "PerComprasSumaResta", "RetTerceros", "RETEN",
          "NotaCredPer", "DevReten"}},
        {"TasasIva", {"Cuenta", "Tasa"}},
        {"Provincias", {"Codigo", "Nombre"}},
        {"IB_Alicuotas", {"Provincia", "Producto", "Nombre", "Alicuota"}},
        {"IB_Cuentas", {"Provincia", "CUERET", "CUESFAVOR", "CUEOTROSP"}},
        {"IB_COEF", {"Pcia", "pa1", "ANO1", "pa2", "ANO2"}},
        {"Deudores",
         {"Numero", "Contacto", "Domicilio", "Localidad", "CodPos", "Provincia", "CUIT", "CondIVA",
          "Telefonos", "Telefax", "EMAIL"}},
        {"Proveedores", {"Numero", "CODRET", "Inscripto", "EMAIL"}},
        {"Retenciones",
         {"Codigo", "Concepto", "Insc", "NoInsc", "Minimo", "CuentaRet", "RetMinima"}},
        {"Reten_Escala",
         {"CODRET", "INSNOINS", "DEMASDE", "HASTA", "IMPORTE", "MASEL", "EXCEDENTE"}},
    };
    for (const auto& [tabla, columnas] : esperadas)
        for (const QString& c : columnas)
            EXPECT_TRUE(db->ExisteColumna(tabla, c)) << (tabla + "." + c).toStdString();
    // The count makes Deudores exact: its eleven listed columns are the whole table, so an added
    // one fails. Proveedores is held to thirteen, of which four are named above.
    EXPECT_EQ(Columnas(*db, "Deudores").size(), 11);
    EXPECT_EQ(Columnas(*db, "Proveedores").size(), 13);
}

TEST_F(EjerciciosPrueba, DesdeLaVentanaNuevoEjercicioYNuevaEmpresa) {
    CrearEjercicio(1, "Acme SA", "2025");
    QFile lista(QDir(CarpetaServidor()).filePath("Sociedad.txt"));
    // Opening for writing creates the list of companies empty, so the company added below is the
    // single entry expected at the end.
    ASSERT_TRUE(lista.open(QIODevice::WriteOnly));
    lista.close();

    frmActuEjercicios w;
    w.FijarDialogos(Dialogos("Acme SA", 2, "2026"));
    // Stands in for the window that asks for the new company's name.
    w.FijarNombreEmpresa([] { return QStringLiteral("Beta SRL"); });
    w.show();
    mensajes->Responder(Respuesta::No);  // no inheritance
    QTest::mouseClick(w.findChild<QPushButton*>("cmdBoton_0"), Qt::LeftButton);
    EXPECT_EQ(mensajes->Textos().last(), "El nuevo ejercicio ha sido creado!");
    EXPECT_EQ(w.findChild<QLabel*>("Estado")->text(), "OK");
    ASSERT_EQ(w.Arbol()->topLevelItemCount(), 1);
    // Both years appear without loading the tree by hand, so the window refreshed it after the
    // creation.
    EXPECT_EQ(w.Arbol()->topLevelItem(0)->childCount(), 2);

    QTest::mouseClick(w.findChild<QPushButton*>("cmdBoton_4"), Qt::LeftButton);
    EXPECT_EQ(mensajes->Textos().last(), "La nueva empresa ha sido creada");
    const auto sociedades = LeerSociedades(CarpetaServidor());
    // Checks that the list could be read and has one entry before the next line uses the first.
    ASSERT_TRUE(sociedades && sociedades->size() == 1u);
    EXPECT_EQ((*sociedades)[0].nombre, "Beta SRL");
    // A company shows in the tree only with its first fiscal year.
    EXPECT_EQ(w.Arbol()->topLevelItemCount(), 1);
}

TEST_F(EjerciciosPrueba, UnaFallaDeLaCopiaDiceQueFalloYNoDejaNada) {
    CrearEjercicio(1, "Acme SA", "2025");
    // A template made with another installation's password cannot be opened.
    const QString plantilla = QDir(CarpetaServidor()).filePath(kArchivoTemplate);
    // The good template has to go first, so that the one made below with another password takes
    // its place.
    QFile::remove(plantilla);
    ::CrearBaseEmpresa(plantilla, "OtraClave99");
    mensajes->Responder(Respuesta::Si);
    EXPECT_FALSE(Crear("Acme SA", 2, "2026"));
    // Just the start of the message is compared: it names the step that failed, and the text after
    // it is left open.
    EXPECT_TRUE(mensajes->Textos().last().startsWith(
        "No se ha creado el ejercicio: falló la apertura de la base nueva."));
    EXPECT_EQ(CantidadRutas(), 1);
    EXPECT_FALSE(QFileInfo::exists(CarpetaServidor() + "/Sociedad/Acme SA/2026"));
    // The cleanup must remove the folder of the failed year and leave its neighbour, the year it
    // would have inherited from.
    EXPECT_TRUE(QFileInfo::exists(CarpetaServidor() + "/Sociedad/Acme SA/2025"));
}
