// The main window: caption, withholding items, menu items that follow the window registry,
// prerequisite checks, default and new instances, the year drop-down and its switch, exit,
// compaction, the news panel and the maker's links.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <functional>
#include <vector>

#include "basedatos.h"
#include "carga.h"
#include "configuracion.h"
#include "constantes.h"
#include "entorno.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "menu_principal.h"
#include "ventanas.h"

namespace {

// Ejercicio() and Cargar() both use this name, so the years a test creates and the year it loads
// belong to one company. A test that needs a foreign year passes another name to CrearEjercicio()
// directly.
const QString kEmpresa = QStringLiteral("Empresa Uno");

// A working window of a later subsystem, as its factory would make it. It records the hand-over
// slot it found when it was created and may refuse to close (unsaved edits).
class VentanaTrabajo : public QWidget {
  public:
    // The slot is copied at construction, so a later change of gParamIntercambio does not alter
    // what the window recorded.
    explicit VentanaTrabajo(QWidget* padre) : QWidget(padre), intercambio(gParamIntercambio) {}
    QString intercambio;
    // Read at each close request, so a test can set it after the window is open and clear it again
    // to let the window go.
    bool rehusar = false;
    // Counts refused requests as well as accepted ones.
    int pedidosCierre = 0;

  protected:
    // An ignored close event makes QWidget::close() return false and leaves the window visible.
    // That is how the main window learns that it must give up an exit or a change of year.
    void closeEvent(QCloseEvent* e) override {
        ++pedidosCierre;
        if (rehusar)
            e->ignore();
        else
            e->accept();
    }
};

// A modal window of a later subsystem: runs its step when shown.
class DialogoGuion : public QDialog {
  public:
    // The step usually captures locals of the test by reference, so the dialog must be run before
    // that test body ends.
    DialogoGuion(QWidget* padre, std::function<void(DialogoGuion*)> paso)
        : QDialog(padre), paso_(std::move(paso)) {}
    // Replaces the modal loop: nothing is shown and no event loop starts, so the call cannot block
    // the test. The step runs inside the call, after the caller has prepared the dialog, and the
    // result is Rejected whatever the step did.
    int exec() override {
        if (paso_) paso_(this);
        return Rejected;
    }

  private:
    std::function<void(DialogoGuion*)> paso_;
};

// The window registry outlives a single test, so whatever a test takes out or replaces goes
// through Apartar(), which keeps the former factory for TearDown() to put back. The usual order in
// a test is Ejercicio(), Cargar(), Registrar() and then ActualizarDisponibilidad(), since
// registering alone does not refresh the items.
class Principal : public EntornoPrueba {
  protected:
    void TearDown() override {
        // The main window goes first, while the registry and the environment it was loaded in are
        // still there.
        DescargarVentanaPrincipal();
        // The real windows taken away for the test come back, for the tests that follow.
        for (auto it = registradas_.rbegin(); it != registradas_.rend(); ++it) {
            // Entries are undone from the newest to the oldest because a name can be set aside
            // twice. If frmInfSumas is taken out and then replaced by Registrar(), the first entry
            // holds the real factory and the second an empty one. Going backwards, the empty one
            // only removes the test factory and the real one is registered last; going forwards,
            // the second entry would remove the real one again.
            QuitarVentana(it->first);
            // An empty factory means the name was not registered when it was set aside, so it
            // stays unregistered.
            if (it->second) RegistrarVentana(it->first, it->second);
        }
        EntornoPrueba::TearDown();
    }

    // Creates a year of kEmpresa and returns the path of its file. Without conFechas no dates are
    // inserted in Parametros, which is what makes the date check of the reports fail.
    QString Ejercicio(int numero, const QString& nombre, bool conFechas = true) {
        const QString ruta = CrearEjercicio(numero, kEmpresa, nombre);
        // The year is not loaded until Cargar(), so the dates are written through a connection of
        // their own and not through gDbEjercicio.
        auto db = BaseDatos::Abrir(ruta, kClavePrueba);
        if (conFechas)
            db->Ejecutar(
                QStringLiteral("INSERT INTO Parametros (EjerFecha1, EjerFecha2) "
                               "VALUES ('2024-01-01', '2024-12-31')"));
        return ruta;
    }

    // Loads a year that must already have been created under this number. EXPECT is used because
    // ASSERT cannot appear in a function that returns a value; after a failed load the test goes
    // on with whatever VentanaPrincipal() gives.
    frmAAAPrincipal* Cargar(int numero = 1) {
        EscribirConta(kEmpresa, numero);
        // The connection used while the years were created is dropped, so the load has to open its
        // own. Anything a test changes through gDbRutas beforehand must therefore already be
        // written.
        gDbRutas.reset();
        EXPECT_TRUE(CargarEjercicio());
        // Messages shown by the load are forgotten, so the counts and indexes in the tests start
        // at the test's own first action.
        mensajes->mostrados.clear();
        return VentanaPrincipal();
    }

    // Takes the form's factory away until the test ends.
    void Apartar(const QString& nombre) { registradas_.emplace_back(nombre, QuitarVentana(nombre)); }
    // Registers a test factory for a form whose real window is not part of this test.
    std::vector<VentanaTrabajo*>& Registrar(const QString& nombre) {
        // The former factory is saved before the new one takes its name; in the other order the
        // test's own factory would be kept as the one to restore.
        Apartar(nombre);
        // The reference stays valid when other names are registered later, because a std::map does
        // not move its elements. Tests rely on this when they hold two or three of these lists at
        // once.
        auto& lista = creadas_[nombre];
        RegistrarVentana(nombre, [&lista](QWidget* padre) {
            auto* v = new VentanaTrabajo(padre);
            // Entries are not removed when a window is destroyed. The size tells how many windows
            // were made, but a pointer may only be used while its window is known to exist.
            lista.push_back(v);
            return v;
        });
        return lista;
    }
    // A real factory a test took out goes back: at once, or, for a name the test replaced, when
    // the test ends.
    void Devolver(const QString& nombre, FabricaVentana fabrica) {
        for (auto& [n, f] : registradas_)
            if (n == nombre) {
                f = std::move(fabrica);
                return;
            }
        RegistrarVentana(nombre, std::move(fabrica));
    }
    void RegistrarDialogo(const QString& nombre, std::function<void(DialogoGuion*)> paso) {
        Apartar(nombre);
        // The step is copied into the factory and again into each dialog; what the step itself
        // refers to is not copied.
        RegistrarVentana(nombre, [paso](QWidget* padre) { return new DialogoGuion(padre, paso); });
    }

    // Searches the whole tree below the window by object name. An unknown name gives null, and
    // most callers use the result at once, so the name must match one that the menus or the
    // toolbar set.
    static QAction* Accion(frmAAAPrincipal* p, const char* nombre) {
        return p->findChild<QAction*>(QString::fromLatin1(nombre));
    }

    std::vector<std::pair<QString, FabricaVentana>> registradas_;  // and the factory it had
    std::map<QString, std::vector<VentanaTrabajo*>> creadas_;
};

// A file that cannot be opened reads as empty.
QByteArray Contenido(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(Principal, TituloDeLaCargaYDeLaActivacion) {
    Ejercicio(1, "2024");
    frmAAAPrincipal* p = Cargar();
    EXPECT_EQ(p->windowTitle(), "Tallyra - Empresa Uno  [2024]");
    // The expected date is a constant, so the panel cannot be showing the machine's clock.
    EXPECT_EQ(p->findChild<QLabel*>("Panel3")->text(), "15/08/2014");

    QApplication::setActiveWindow(p);
    // The activation reaches the window through the event loop. Only then does the caption take
    // its longer form and the Ejercicios action show the company.
    QCoreApplication::processEvents();
    ASSERT_TRUE(p->isActiveWindow());
    EXPECT_EQ(p->windowTitle(), "Koval Tallyra - Empresa Uno  [2024]");
    EXPECT_EQ(Accion(p, "Ejercicios")->text(), kEmpresa);
}

// The match is on the exact value: "Si" and the accented "Sí" show the items, while "si" in lower
// case hides them, as "No" and a missing value do.
TEST_F(Principal, LosItemsDeRetencionesSeVenSoloConLaOpcion) {
    struct Caso {
        const char* valor;  // nullptr: not stored
        bool visibles;
    };
    for (const Caso& c : {Caso{"Si", true}, Caso{"No", false}, Caso{nullptr, false},
                          Caso{"Sí", true}, Caso{"si", false}}) {
        SCOPED_TRACE(c.valor ? c.valor : "(sin valor)");
        // One test body gets one fixture, so each case rebuilds the environment by hand. The calls
        // stay paired: the framework's SetUp() is closed by the first TearDown() here, and the
        // last SetUp() by the framework's own TearDown().
        TearDown();
        SetUp();
        Ejercicio(1, "2024");
        // Stored before Cargar(), since the load is what decides whether the items are visible.
        // fromUtf8 is needed for the accented case.
        if (c.valor) GrabarValor(kOpcRetencionesGanancias, QString::fromUtf8(c.valor));
        frmAAAPrincipal* p = Cargar();
        EXPECT_EQ(Accion(p, "mnuRetenciones")->isVisible(), c.visibles);
        EXPECT_EQ(Accion(p, "mnuInfRetenciones")->isVisible(), c.visibles);
        if (!c.valor) {
            EXPECT_EQ(LeerValor(kOpcRetencionesGanancias), "No");
        }
    }
}

TEST_F(Principal, SalirConNoNoCambiaNada) {
    Ejercicio(1, "2024");
    frmAAAPrincipal* p = Cargar();
    // Answers are queued before the action, because the question is asked and answered inside
    // trigger().
    mensajes->Responder(Respuesta::No);

    Accion(p, "mnuSalir")->trigger();

    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    const Mensaje& m = mensajes->mostrados[0];
    EXPECT_EQ(m.texto, "¿ Desea abandonar Koval Tallyra?");
    EXPECT_EQ(m.titulo, "Salir de Tallyra");
    EXPECT_EQ(m.icono, Icono::Pregunta);
    EXPECT_EQ(m.botones, Botones::SiNo);
    // No is the default here, so a stray Enter does not leave the program. The questions for
    // changing the year and for compacting default to Yes.
    EXPECT_EQ(BotonPorDefecto(m), Respuesta::No);
    EXPECT_TRUE(p->isVisible());
    EXPECT_NE(gDbEjercicio, nullptr);
    EXPECT_NE(gDbRutas, nullptr);
    EXPECT_NE(gDbTemporal, nullptr);
    EXPECT_TRUE(finales.empty());
}

TEST_F(Principal, SalirConSiMuestraElBackupCierraLasBasesYTermina) {
    Ejercicio(1, "2024");
    frmAAAPrincipal* p = Cargar();
    int backups = 0;
    QString estadoDuranteBackup;
    // The step runs while the exit is under way, so it can check what the backup window would
    // find: the year still open and the closing text in the status.
    RegistrarDialogo("frmBackUp", [&](DialogoGuion*) {
        ++backups;
        estadoDuranteBackup = p->Estado();
        EXPECT_NE(gDbEjercicio, nullptr);
    });
    mensajes->Responder(Respuesta::Si);

    // Closing the window asks the same question as the menu item. The window object survives the
    // close, as the state is read from it further down.
    EXPECT_TRUE(p->close());

    EXPECT_EQ(backups, 1);
    EXPECT_EQ(estadoDuranteBackup, "Cerrando Tallyra...");
    EXPECT_EQ(gDbEjercicio, nullptr);
    EXPECT_EQ(gDbTemporal, nullptr);
    EXPECT_EQ(gDbRutas, nullptr);
    EXPECT_EQ(p->Estado(), QString());
    // Exactly one end of the program, with exit code 0.
    EXPECT_EQ(finales, std::vector<int>{0});
}

TEST_F(Principal, SalirSeCancelaSiUnaVentanaDeTrabajoNoSeCierra) {
    Ejercicio(1, "2024");
    frmAAAPrincipal* p = Cargar();
    auto& abiertas = Registrar("frmActuMonedas");
    QWidget* w = p->AbrirFormulario("frmActuMonedas");
    ASSERT_NE(w, nullptr);
    abiertas.back()->rehusar = true;
    mensajes->Responder(Respuesta::Si);

    // The user has answered Yes, yet one window that keeps its unsaved edits is enough to stop the
    // exit before any database is closed.
    EXPECT_FALSE(p->close());

    EXPECT_TRUE(finales.empty());
    EXPECT_NE(gDbEjercicio, nullptr);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Principal, LosItemsSiguenAlRegistroDeVentanas) {
    Ejercicio(1, "2024");
    frmAAAPrincipal* p = Cargar();
    p->ActualizarDisponibilidad();
    // Every item that opens a window is enabled exactly while that window is registered (a
    // hidden item, such as "Retenciones" without its option, is never enabled).
    QAction* libre = nullptr;
    int items = 0;
    for (QAction* a : p->findChildren<QAction*>()) {
        const QVariant f = a->property(kPropiedadFormulario);
        if (!f.isValid()) continue;
        ++items;
        EXPECT_EQ(a->isEnabled(), VentanaRegistrada(f.toString()) && a->isVisible())
            << a->objectName().toStdString();
        // Looks for a visible menu item whose window is not registered, so that registering a test
        // window can be seen to enable it.
        if (!libre && !a->isEnabled() && a->isVisible() && a->objectName().startsWith("mnu"))
            libre = a;
    }
    // Keeps the loop above from passing because it found no items to compare.
    EXPECT_GT(items, 80);
    if (!libre) {
        // Every window the menus name is built: one is taken away to see its item follow.
        for (QAction* a : p->findChildren<QAction*>())
            if (a->property(kPropiedadFormulario).isValid() && a->isEnabled() && a->isVisible() &&
                a->objectName().startsWith("mnu") && qobject_cast<QMenu*>(a->parent())) {
                libre = a;
                break;
            }
        ASSERT_NE(libre, nullptr);
        Apartar(libre->property(kPropiedadFormulario).toString());
        // Emitting the signal stands for the user opening the menu; nothing is shown on screen.
        emit qobject_cast<QMenu*>(libre->parent())->aboutToShow();
        EXPECT_FALSE(libre->isEnabled());
    }
    const QString form = libre->property(kPropiedadFormulario).toString();
    // If the name was set aside just above, this adds a second entry for it with an empty factory.
    // TearDown() copes with that by working backwards.
    auto& creadas = Registrar(form);

    // Opening the menu refreshes its items.
    auto* menu = qobject_cast<QMenu*>(libre->parent());
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    EXPECT_TRUE(libre->isEnabled());
    // The same holds for toolbar buttons and quick links naming that window.
    for (QWidget* w : p->findChildren<QWidget*>())
        if (w->property(kPropiedadFormulario).toString() == form) {
            EXPECT_TRUE(w->isEnabled());
        }

    // Removed directly and not through Apartar(), since the factory to restore has already been
    // saved.
    QuitarVentana(form);
    emit menu->aboutToShow();
    EXPECT_FALSE(libre->isEnabled());
    // Working out whether an item is available must not create its window.
    EXPECT_TRUE(creadas.empty());
}

TEST_F(Principal, UnEncabezadoSinItemsHabilitadosQuedaDeshabilitado) {
    Ejercicio(1, "2024");
    frmAAAPrincipal* p = Cargar();
    // Every heading, at any depth, is enabled exactly while one of its items is.
    std::function<bool(QMenu*)> revisar = [&](QMenu* m) {
        bool alguno = false;
        for (QAction* a : m->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            // The recursive call stands to the left of || on purpose. With alguno first, the first
            // enabled item would short-circuit the rest and later submenus would go unchecked.
            alguno = (a->menu() ? revisar(a->menu()) : a->isEnabled()) || alguno;
        }
        // A menu with no visible items, or with separators only, gives false and must be disabled
        // too.
        EXPECT_EQ(m->menuAction()->isEnabled(), alguno) << m->objectName().toStdString();
        return alguno;
    };
    for (QAction* a : p->menuBar()->actions())
        if (a->menu()) revisar(a->menu());
    auto encabezado = [p](const char* nombre) {
        QMenu* m = p->findChild<QMenu*>(nombre);
        return m && m->menuAction()->isEnabled();
    };
    // Without the balance windows the "Balances" submenu is disabled; one window of the submenu
    // enables the submenu and the heading above it. The real registrations are put back after.
    for (QAction* a : p->findChild<QMenu*>("mnuBalanceGeneral")->actions())
        if (const QString v = a->property(kPropiedadFormulario).toString();
            !v.isEmpty() && VentanaRegistrada(v))
            Apartar(v);
    p->ActualizarDisponibilidad();
    // Other report windows may keep this heading enabled without the balances, so its state is
    // remembered and compared at the end instead of being expected to be false.
    const bool informes = encabezado("mnuListados");
    EXPECT_FALSE(encabezado("mnuBalanceGeneral"));
    Registrar("frmInfSumas");
    p->ActualizarDisponibilidad();
    EXPECT_TRUE(encabezado("mnuBalanceGeneral"));
    EXPECT_TRUE(encabezado("mnuListados"));
    QuitarVentana("frmInfSumas");
    p->ActualizarDisponibilidad();
    EXPECT_FALSE(encabezado("mnuBalanceGeneral"));
    EXPECT_EQ(encabezado("mnuListados"), informes);
}

TEST_F(Principal, UnItemAbreSuVentanaYUnSegundoClicLaTraeAlFrente) {
    Ejercicio(1, "2024");
    frmAAAPrincipal* p = Cargar();
    auto& creadas = Registrar("frmActuMonedas");
    p->ActualizarDisponibilidad();
    QAction* item = Accion(p, "mnuDefinicionDeMonedas");
    item->trigger();
    item->trigger();
    ASSERT_EQ(creadas.size(), 1u);
    EXPECT_TRUE(creadas[0]->isVisible());
    // The test window passes only its parent to QWidget, which would make it a child inside the
    // main window. Opening it through the item must turn it into a window of its own.
    EXPECT_TRUE(creadas[0]->isWindow());
    // Closed, the next click loads it again.
    creadas[0]->close();
    // The deletion of a closed window is deferred, and this delivers it at once. Afterwards only
    // the size of the list is used, as the first pointer may no longer be valid.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    item->trigger();
    EXPECT_EQ(creadas.size(), 2u);
}

TEST_F(Principal, MayorReiCreaUnaInstanciaNuevaCadaVez) {
    Ejercicio(1, "2024");
    frmAAAPrincipal* p = Cargar();
    auto& mayores = Registrar("frmInfMayor");
    p->ActualizarDisponibilidad();

    Accion(p, "mnuMayorREI")->trigger();
    Accion(p, "mnuMayorREI")->trigger();
    // A leftover value in the slot: the plain item has to clear it before its window is created,
    // or the window would record "otro".
    gParamIntercambio = "otro";
    Accion(p, "mnuMayor")->trigger();
    Accion(p, "mnuMayor")->trigger();

    // Two windows from the two REI clicks and one from the two plain clicks. The first plain click
    // does not reuse a REI window, and the second finds the default instance already open.
    ASSERT_EQ(mayores.size(), 3u);
    EXPECT_EQ(mayores[0]->intercambio, "Mayor-REI");
    EXPECT_EQ(mayores[1]->intercambio, "Mayor-REI");
    EXPECT_NE(mayores[0], mayores[1]);
    EXPECT_EQ(mayores[2]->intercambio, "");
    for (auto* m : mayores) EXPECT_TRUE(m->isVisible());
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(Principal, SinFechasDelEjercicioLosInformesNoAbren) {
    Ejercicio(1, "2024", false);
    frmAAAPrincipal* p = Cargar();
    auto& mayores = Registrar("frmInfMayor");
    auto& planes = Registrar("frmActuPlanDeCuentas");
    auto& asientos = Registrar("frmActuAsientos");
    p->ActualizarDisponibilidad();
    // Set beforehand to show that a failed check returns before the slot is touched.
    gParamIntercambio = "Mayor-REI";

    Accion(p, "mnuMayor")->trigger();
    Accion(p, "Libro_Mayor")->trigger();
    Accion(p, "mnuRegContable")->trigger();

    EXPECT_EQ(
        mensajes->Textos(),
        QStringList(3, "Debe verificar las fechas de ejercicio en los parámetros del sistema"));
    EXPECT_TRUE(mayores.empty());
    EXPECT_TRUE(asientos.empty());
    // A failed check leaves the hand-over slot alone.
    EXPECT_EQ(gParamIntercambio, "Mayor-REI");
    // Master data, and the entry editor from its quick link, open without the check.
    Accion(p, "mnuPCuenGeneral")->trigger();
    // The same editor that mnuRegContable has just refused to open: the check belongs to the menu
    // item, not to the window.
    QTest::mouseClick(p->findChild<QLabel*>("lnkInteractivo_3"), Qt::LeftButton);
    EXPECT_EQ(planes.size(), 1u);
    EXPECT_EQ(asientos.size(), 1u);
    // Still the three messages from before, so neither of these two openings ran the check.
    EXPECT_EQ(mensajes->mostrados.size(), 3u);
}

TEST_F(Principal, CtaCteHaceAmbosControlesYNoAbre) {
    Ejercicio(1, "2024", false);
    frmAAAPrincipal* p = Cargar();
    auto& ctacte = Registrar("frmActuCtaCte");
    p->ActualizarDisponibilidad();

    // The second check runs even though the first has failed, so the user sees both messages in
    // one click, the receipts first and the dates after.
    Accion(p, "Registracion_CtaCte")->trigger();

    ASSERT_EQ(mensajes->mostrados.size(), 2u);
    EXPECT_EQ(mensajes->mostrados[0].texto,
              "Debe ir a 'Herramientas\\Definición de Comprobantes Automaticos'");
    EXPECT_EQ(mensajes->mostrados[1].texto,
              "Debe verificar las fechas de ejercicio en los parámetros del sistema");
    EXPECT_TRUE(ctacte.empty());
}

TEST_F(Principal, LosEnlacesRapidosAbrenSuVentana) {
    Ejercicio(1, "2024");
    frmAAAPrincipal* p = Cargar();
    auto* enlace = p->findChild<QLabel*>("lnkInteractivo_0");
    ASSERT_NE(enlace, nullptr);
    EXPECT_EQ(enlace->text(), "Plan de Cuentas General");
    auto& planes = Registrar("frmActuPlanDeCuentas");
    p->ActualizarDisponibilidad();
    QTest::mouseClick(enlace, Qt::LeftButton);
    EXPECT_EQ(planes.size(), 1u);
    // The registry change alone does not reach the link; the refresh that follows disables it.
    QuitarVentana("frmActuPlanDeCuentas");
    p->ActualizarDisponibilidad();
    EXPECT_FALSE(enlace->isEnabled());
}

TEST_F(Principal, ElMenuDeEjerciciosListaLosDeLaEmpresa) {
    Ejercicio(1, "2024");
    Ejercicio(2, "2025");
    // Shares the name "2024" with year 1 but belongs to another company, so the list must be
    // filtered by company and not only by name.
    CrearEjercicio(3, "Otra Empresa", "2024");
    frmAAAPrincipal* p = Cargar();
    QStringList textos;
    for (QAction* a : p->MenuEjercicios()->actions()) textos << a->text();
    EXPECT_EQ(textos, (QStringList{"2024", "2025"}));
    // An entry's object name is "k" followed by the year's name. The tests that switch years find
    // their entry this way.
    EXPECT_NE(p->MenuEjercicios()->findChild<QAction*>("k2025"), nullptr);
}

TEST_F(Principal, CambiarDeEjercicioDesdeLaBarra) {
    Ejercicio(1, "2024");
    Ejercicio(2, "2025");
    frmAAAPrincipal* p = Cargar();
    const QString conta = QDir(CarpetaPrograma()).filePath(kArchivoConta);

    // No: nothing changes.
    const QByteArray antes = Contenido(conta);
    mensajes->Responder(Respuesta::No);
    p->MenuEjercicios()->findChild<QAction*>("k2025")->trigger();
    EXPECT_EQ(mensajes->Textos(), QStringList{"¿Confirma el uso del ejercicio 2025?"});
    EXPECT_EQ(BotonPorDefecto(mensajes->mostrados[0]), Respuesta::Si);
    // Compared byte for byte, so even rewriting the file with a different layout would be noticed.
    EXPECT_EQ(Contenido(conta), antes);
    EXPECT_EQ(gNumeroEjercicio, 1);

    // Yes: Conta.txt names the new year and the year is loaded.
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    p->MenuEjercicios()->findChild<QAction*>("k2025")->trigger();
    EXPECT_EQ(mensajes->Textos(), QStringList{"¿Confirma el uso del ejercicio 2025?"});
    EXPECT_EQ(gNumeroEjercicio, 2);
    EXPECT_EQ(gNombreEjercicio, "2025");
    // The number is stored, not the name "2025", and the line ends in CR LF.
    EXPECT_TRUE(Contenido(conta).contains("EJERCICIO 2\r\n"));
    EXPECT_EQ(LeerValor(kOpcEjercicioActual), "2");
    EXPECT_TRUE(p->isVisible());
    // The switch loads the new year into the same window object, so pointers to it remain valid.
    EXPECT_EQ(VentanaPrincipal(), p);
    EXPECT_TRUE(finales.empty());
}

TEST_F(Principal, LosEjerciciosDelMenuSonLosQueElCambioEncuentra) {
    Ejercicio(1, "2024");
    Ejercicio(2, "2025");
    // Another installation stored the company of 2025 with a trailing blank and in capitals.
    gDbRutas->Ejecutar("UPDATE RUTAS SET SOCIEDAD = ? WHERE EJERCICIO = 2",
                       {kEmpresa.toUpper() + "  "});
    frmAAAPrincipal* p = Cargar();
    QAction* entrada = p->MenuEjercicios()->findChild<QAction*>("k2025");
    // The menu has to ignore case and trailing blanks when it compares companies, and the switch
    // must compare in the same way; otherwise it would offer a year that it then could not find.
    ASSERT_NE(entrada, nullptr);
    mensajes->Responder(Respuesta::Si);
    entrada->trigger();
    EXPECT_EQ(mensajes->Textos(), QStringList{"¿Confirma el uso del ejercicio 2025?"});
    EXPECT_EQ(gNumeroEjercicio, 2);
    EXPECT_EQ(gNombreEjercicio, "2025");
}

TEST_F(Principal, ElCambioDeEjercicioPideCerrarLasVentanasAbiertas) {
    Ejercicio(1, "2024");
    Ejercicio(2, "2025");
    frmAAAPrincipal* p = Cargar();
    auto& abiertas = Registrar("frmActuMonedas");
    auto& otras = Registrar("frmActuIndices");
    p->AbrirFormulario("frmActuMonedas");
    p->AbrirFormulario("frmActuIndices");
    abiertas[0]->rehusar = true;
    // The refused attempt may already have closed and deleted this window. QPointer turns null in
    // that case, which the later check accepts as closed.
    QPointer<QWidget> otra = otras.at(0);
    const QString conta = QDir(CarpetaPrograma()).filePath(kArchivoConta);
    const QByteArray antes = Contenido(conta);

    // One window refuses (unsaved edits): the switch does not happen.
    mensajes->Responder(Respuesta::Si);
    // The Yes is given before the windows are asked to close, so a refusal comes after the
    // confirmation and must still leave the file and the loaded year untouched.
    EXPECT_FALSE(p->CambiarEjercicio("2025"));
    EXPECT_EQ(abiertas[0]->pedidosCierre, 1);
    EXPECT_TRUE(abiertas[0]->isVisible());
    EXPECT_EQ(Contenido(conta), antes);
    EXPECT_EQ(gNumeroEjercicio, 1);

    // Once it lets go, every window closes before the new year is loaded.
    abiertas[0]->rehusar = false;
    mensajes->Responder(Respuesta::Si);
    EXPECT_TRUE(p->CambiarEjercicio("2025"));
    EXPECT_FALSE(abiertas[0]->isVisible());
    EXPECT_TRUE(!otra || !otra->isVisible());
    EXPECT_EQ(gNumeroEjercicio, 2);
}

TEST_F(Principal, CompactarConNoNoHaceNada) {
    Ejercicio(1, "2024");
    frmAAAPrincipal* p = Cargar();
    // One answer for each message, in order: the first accepts the notice, the second answers the
    // question.
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::No);
    Accion(p, "mnuCompactar")->trigger();
    ASSERT_EQ(mensajes->mostrados.size(), 2u);
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
    EXPECT_TRUE(mensajes->mostrados[0].texto.startsWith("Antes de compactar la base de datos"));
    EXPECT_EQ(mensajes->mostrados[1].texto, "¿Desea compactar la base de datos?");
    EXPECT_EQ(BotonPorDefecto(mensajes->mostrados[1]), Respuesta::Si);
}

TEST_F(Principal, CompactarReduceElArchivoYConservaLosDatos) {
    const QString ruta = Ejercicio(1, "2024");
    {
        // A separate connection in its own block, so it is gone before the year is loaded.
        auto db = BaseDatos::Abrir(ruta, kClavePrueba);
        db->Ejecutar("CREATE TABLE Relleno (x TEXT)");
        // About 400,000 characters (200 rows of 2,000). Deleting the rows frees their pages inside
        // the file without making it smaller, which leaves compaction something to recover.
        for (int i = 0; i < 200; ++i)
            db->Ejecutar("INSERT INTO Relleno VALUES (?)", {QString(2000, u'x')});
        db->Ejecutar("DELETE FROM Relleno");
    }
    frmAAAPrincipal* p = Cargar();
    // Measured after the load, so whatever the load itself writes is not mistaken for an effect of
    // the compaction.
    const qint64 antes = QFileInfo(ruta).size();
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Si);
    Accion(p, "mnuCompactar")->trigger();
    EXPECT_EQ(mensajes->Textos().last(), "La base de datos ha sido compactada");
    EXPECT_LT(QFileInfo(ruta).size(), antes);
    // Read through the global connection, which must be usable on the compacted file without
    // loading the year again.
    EXPECT_EQ(gDbEjercicio->Valor("SELECT EjerFecha1 FROM Parametros").toString(), "2024-01-01");
    // The file still opens with the password.
    EXPECT_NO_THROW(BaseDatos::Abrir(ruta, kClavePrueba));
}

TEST_F(Principal, LosItemsDeSeguridadNoHacenNada) {
    Ejercicio(1, "2024");
    frmAAAPrincipal* p = Cargar();
    for (const char* n : {"mnuSecLevels", "mnuSecUsers", "mnuSecAccess", "mnuSecChangePass"})
        Accion(p, n)->trigger();
    EXPECT_TRUE(mensajes->mostrados.empty());
    EXPECT_TRUE(p->isVisible());
}

TEST_F(Principal, MiniAccessRecibeLaRutaDelEjercicio) {
    const QString ruta = Ejercicio(1, "2024");
    frmAAAPrincipal* p = Cargar();
    QString recibida;
    // This call also saves the real factory for TearDown(). Its dialog has no path field and is
    // never created, because the registration below takes its place first.
    RegistrarDialogo("frmMiniAccess", [&](DialogoGuion* d) {
        recibida = d->findChild<QLineEdit*>("txtRutaBase")->text();
    });
    // The console's factory builds its path field.
    QuitarVentana("frmMiniAccess");
    // The main window fills in the field between creating the dialog and calling exec(), so the
    // step, which runs inside exec(), can read it.
    RegistrarVentana("frmMiniAccess", [&](QWidget* padre) {
        auto* d = new DialogoGuion(padre, [&](DialogoGuion* v) {
            recibida = v->findChild<QLineEdit*>("txtRutaBase")->text();
        });
        (new QLineEdit(d))->setObjectName("txtRutaBase");
        return d;
    });
    p->ActualizarDisponibilidad();
    Accion(p, "mnuMiniAccess")->trigger();
    // Canonical paths are compared because the same file may be written with other separators or
    // through a link.
    EXPECT_EQ(QFileInfo(recibida).canonicalFilePath(), QFileInfo(ruta).canonicalFilePath());
}

TEST_F(Principal, ElPanelDeNovedadesMuestraLaPaginaLocal) {
    Ejercicio(1, "2024");
    frmAAAPrincipal* p = Cargar();
    auto* navegador = p->findChild<QTextBrowser*>("wbPropaganda_0");
    ASSERT_NE(navegador, nullptr);

    p->MostrarInfoWEB();
    EXPECT_TRUE(navegador->isVisible());
    // With no local page present, the panel shows this text instead of staying blank.
    EXPECT_EQ(navegador->toPlainText(), "No hay novedades disponibles.");

    // A page written in Latin-1 that says so is read with that charset.
    QFile f(QDir(CarpetaPrograma()).filePath("NOVEDADES.HTML"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 0xF1 is ñ in Latin-1 and is not valid UTF-8 when followed by "o", so the expected text only
    // comes out if the declared charset is used.
    f.write(QByteArray("<html><head><meta charset=\"iso-8859-1\"></head><body>Balance del a") +
            char(0xF1) + QByteArray("o</body></html>"));
    // Closed before the panel reads it, so the buffered text is on disk.
    f.close();
    p->MostrarInfoWEB();
    EXPECT_EQ(navegador->toPlainText(), "Balance del año");
    EXPECT_EQ(navegador->parentWidget()->objectName(), "Picture3");
}

TEST_F(Principal, DisposicionForzadaTrasActivarYSinMaximizar) {
    Ejercicio(1, "2024");
    frmAAAPrincipal* p = Cargar();
    // A maximised window would follow the other layout rule, so it is restored first and given a
    // height of 7000 twips, below the limit of 7900.
    p->showNormal();
    p->resize(Pixeles(9000), Pixeles(7000));
    QCoreApplication::processEvents();
    auto* enlace = p->findChild<QLabel*>("lnkInteractivo_7");
    // Not maximised and under 7900 twips high: a resize keeps the links where they are.
    enlace->move(3, 4);
    // The width changes from 9000 to 9100 twips because a resize to the same size would send no
    // event and prove nothing.
    p->resize(Pixeles(9100), Pixeles(7000));
    QCoreApplication::processEvents();
    EXPECT_EQ(enlace->pos(), QPoint(3, 4));
    // After an activation the next layout is complete, once.
    QWidget otra;
    otra.show();
    QApplication::setActiveWindow(&otra);
    QCoreApplication::processEvents();
    // The window must really have lost the activation; otherwise activating it again would be no
    // change and would not force a layout.
    EXPECT_FALSE(p->isActiveWindow());
    QApplication::setActiveWindow(p);
    QCoreApplication::processEvents();
    EXPECT_TRUE(p->isActiveWindow());
    EXPECT_NE(enlace->pos(), QPoint(3, 4));
    // The flag has been used up by that layout, so later resizes follow the normal rule again.
    EXPECT_FALSE(p->DisposicionForzada());
}
