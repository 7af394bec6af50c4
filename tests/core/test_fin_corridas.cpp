// The program's end while a compaction works, and input while it holds the year: the end asks
// whether to stop it, waits for it (through its write once it is past its point of no return)
// and then ends, with the year either as before or compacted and the user told which; a window
// asked for while the compaction waits at its point of no return does not open.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <optional>

#include "basedatos.h"
#include "compactacion.h"
#include "corrida_larga.h"
#include "entorno.h"
#include "fin_hijo.h"
#include "finprograma.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "prueba_compactacion.h"
#include "reparacion.h"
#include "rutas.h"
#include "turno_trabajo.h"
#include "ventanas.h"
#include "vigia_sentencias.h"

namespace {

QByteArray Huella(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// A year with room to compact, open in the main window.
class CompactacionEnPrincipal : public CompactacionEnVentana {
  protected:
    void SetUp() override {
        CompactacionEnVentana::SetUp();
        ruta_ = CrearEjercicio(1, "Empresa", "2024");
        ASSERT_TRUE(CargarRutaEjercicio(1));
        PrepararBaseTemporal();
        AbrirBaseEjercicio(ruta_);
        auto& db = *gDbEjercicio;
        db.Ejecutar("INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES ('2024-01-01', "
                    "'2024-12-31')");
        db.Ejecutar("CREATE TABLE Movimientos (Numero INTEGER, Detalle TEXT)");
        Transaccion t(db);
        for (int i = 1; i <= 3000; ++i)
            db.Ejecutar("INSERT INTO Movimientos VALUES (?, ?)",
                        {i, QString("Detalle %1").arg(i).leftJustified(200, '.')});
        t.Confirmar();
        db.Ejecutar("DELETE FROM Movimientos WHERE Numero % 10 <> 0");
        principal_ = VentanaPrincipal();
        principal_->show();
    }
    void TearDown() override {
        FijarGanchoPuntoSinRetorno({});
        FijarGanchoEventos({});
        CompactacionEnVentana::TearDown();
    }
    // The main window's close box, as the window system sends it.
    void PedirCierre() { QCoreApplication::postEvent(principal_, new QCloseEvent); }
};

// When the program's end is asked for, relative to the compaction's point of no return.
const char* const kMomento = "TALLYRA_MOMENTO";

}  // namespace

// The child's side: the compaction runs from the menu, the main window's close box is clicked
// at the chosen moment and answered Yes twice (leave; stop the process), and the program's own
// end ends the process.
TEST_F(CompactacionEnPrincipal, DISABLED_HijoTerminaDuranteLaCompactacion) {
    if (!EsHijo()) GTEST_SKIP();
    const QString momento = qEnvironmentVariable(kMomento);
    AnotarEnHijo(QStringLiteral("RAIZ ") + QFileInfo(CarpetaPrograma()).absolutePath());
    AnotarEnHijo(QStringLiteral("RUTA ") + ruta_);
    AnotarEnHijo(QStringLiteral("HUELLA ") + QString::fromLatin1(Huella(ruta_)));
    AnotarProgramaEnHijo(*mensajes, principal_);
    // The backup window the end offers is closed at once by the user.
    QuitarVentana(QStringLiteral("frmBackUp"));
    std::optional<VigiaSentencias> vigia;
    if (momento == "antes") {
        // While the year is copied.
        vigia.emplace("VACUUM", [this] { PedirCierre(); }, QStringLiteral("/2024.db"));
    } else if (momento == "en") {
        FijarGanchoPuntoSinRetorno([this](bool cruzado) {
            if (!cruzado) PedirCierre();
        });
    } else {
        // Once the window says that the write cannot be interrupted.
        bool pedido = false;
        FijarGanchoEventos([this, pedido]() mutable {
            if (pedido || principal_->Estado() != "Grabando: este paso no puede interrumpirse")
                return;
            pedido = true;
            PedirCierre();
        });
    }
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Si);
    mensajes->Responder(Respuesta::Si);
    mensajes->Responder(Respuesta::Si);
    principal_->findChild<QAction*>("mnuCompactar")->trigger();
    EsperarFinEnHijo();
}

namespace {

class FinDuranteCompactacion : public ::testing::TestWithParam<const char*> {};


}  // namespace

// The program ends while a compaction works, before, at and after its point of no return: the
// process ends by itself, lets go of the year (another workstation writes at once), and the
// year is sound and either as it was, with "Proceso cancelado" said, or compacted, with "La base
// de datos ha sido compactada" said.
TEST_P(FinDuranteCompactacion, ElProgramaTerminaTrasLaCompactacion) {
    const QString momento = QString::fromLatin1(GetParam());
    const FinEnHijo f = CorrerEnHijo(
        QStringLiteral("CompactacionEnPrincipal.DISABLED_HijoTerminaDuranteLaCompactacion"),
        {QStringLiteral("%1=%2").arg(QString::fromLatin1(kMomento), momento)});
    ASSERT_TRUE(f.termino) << "el programa no terminó:\n"
                           << f.lineas.join('\n').toStdString() << '\n'
                           << f.salida.toStdString();
    EXPECT_EQ(f.estado, 0) << f.salida.toStdString();
    ASSERT_EQ(f.Con("RUTA").size(), 1) << f.salida.toStdString();
    const QString ruta = f.Con("RUTA").first();
    const QString raiz = f.Con("RAIZ").value(0);

    const bool compactada = momento == "despues";
    QStringList esperados{
        "Antes de compactar la base de datos de este ejercicio es necesario asegurarse de que "
        "nadie más esté usando este ejercicio en la red.",
        "¿Desea compactar la base de datos?", "¿ Desea abandonar Koval Tallyra?",
        "Hay un proceso en curso. ¿Desea detenerlo y salir del programa?"};
    if (compactada) esperados << "La base de datos ha sido compactada";
    EXPECT_EQ(f.Con("MENSAJE"), esperados);
    const QStringList estados = f.Con("ESTADO");
    EXPECT_EQ(estados.contains("Proceso cancelado"), !compactada) << estados.join('|').toStdString();
    EXPECT_EQ(estados.contains("Grabando: este paso no puede interrumpirse"), compactada)
        << estados.join('|').toStdString();
    EXPECT_EQ(f.lineas.last(), "FIN 0");

    // Nothing holds the year: another workstation takes its write lock at once.
    {
        auto otra = BaseDatos::Abrir(ruta, kClavePrueba);
        otra->Ejecutar("PRAGMA busy_timeout = 0");
        otra->Ejecutar("BEGIN IMMEDIATE");
        otra->Ejecutar("ROLLBACK");
        EXPECT_EQ(otra->ComprobarIntegridad(), "");
        EXPECT_EQ(otra->Valor("SELECT count(*) FROM Movimientos").toLongLong(), 300);
    }
    const QByteArray antes = f.Con("HUELLA").value(0).toLatin1();
    if (compactada) {
        EXPECT_NE(Huella(ruta), antes);
        EXPECT_EQ(Huella(RutaCopiaSeguridad(ruta)), antes);
    } else {
        EXPECT_EQ(Huella(ruta), antes);
        EXPECT_FALSE(QFileInfo::exists(RutaCopiaSeguridad(ruta)));
    }
    EXPECT_FALSE(QFileInfo::exists(RutaCompactada(ruta)));
    if (!raiz.isEmpty()) QDir(raiz).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(Momentos, FinDuranteCompactacion,
                         ::testing::Values("antes", "en", "despues"));

// While the compaction waits at its point of no return, a click on a toolbar button and a menu
// item's shortcut open nothing: the compaction ends whole, and only then do they work again.
TEST_F(CompactacionEnPrincipal, LaEntradaEnElPuntoSinRetornoNoAbreVentanas) {
    auto* barra = principal_->findChild<QToolBar*>();
    ASSERT_NE(barra, nullptr);
    QAction* parametros = principal_->findChild<QAction*>("Parametros");
    ASSERT_NE(parametros, nullptr);
    QWidget* boton = barra->widgetForAction(parametros);
    ASSERT_NE(boton, nullptr);
    auto abiertas = [this] {
        QStringList r;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != principal_ && w->isVisible() && w->isWindow() && !w->objectName().isEmpty())
                r << w->objectName();
        return r;
    };
    QStringList vistas;
    bool enElPunto = false;
    FijarGanchoPuntoSinRetorno([&](bool cruzado) {
        if (cruzado) return;
        enElPunto = true;
        // Sent to the window before the run got here.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                QTest::mouseClick(boton, Qt::LeftButton);
                QTest::keyClick(principal_, Qt::Key_P, Qt::ControlModifier);
                QTest::keyClick(principal_, Qt::Key_B, Qt::ControlModifier);
                vistas << abiertas();
                // Whatever opened anyway goes, so that the compaction is not held for good.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w != principal_ && w->isVisible() && w->isWindow()) w->close();
            },
            Qt::QueuedConnection);
    });
    // A modal window opened anyway would keep the run there: it is closed as soon as it shows.
    QTimer cerrarModales;
    QObject::connect(&cerrarModales, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            vistas << m->objectName();
            m->close();
        }
    });
    cerrarModales.start(10);
    Compactar();
    cerrarModales.stop();
    ASSERT_TRUE(enElPunto);
    EXPECT_EQ(mensajes->Textos().last(), "La base de datos ha sido compactada");
    EXPECT_EQ(vistas, QStringList());
    EXPECT_EQ(abiertas(), QStringList());
    EXPECT_TRUE(ComprobarIntegridad(ruta_));
    // With the run over, the same click opens its window.
    FijarGanchoPuntoSinRetorno({});
    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_EQ(abiertas(), QStringList{"frmActuParametros"});
}

// The program's end asked while no run works ends it at once, and one asked while a run works
// on a worker waits for the run: No to the question leaves the run and the program going.
TEST_F(CompactacionEnPrincipal, NoALaPreguntaDejaLaCorridaYElPrograma) {
    VigiaSentencias vigia(
        "VACUUM",
        [this] {
            // The user closes the main window while the year is copied, leaves, and keeps the
            // process going.
            mensajes->Responder(Respuesta::Si);
            mensajes->Responder(Respuesta::No);
            PedirCierre();
        },
        QStringLiteral("/2024.db"));
    Compactar();
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{kTextoAntesDeCompactar, kTextoConfirmarCompactar,
                           "¿ Desea abandonar Koval Tallyra?",
                           "Hay un proceso en curso. ¿Desea detenerlo y salir del programa?",
                           "La base de datos ha sido compactada"}));
    EXPECT_EQ(mensajes->mostrados[3].porDefecto, Respuesta::No);
    EXPECT_TRUE(finales.empty());
    EXPECT_FALSE(FinProgramaPendiente());
    // Without a run the end comes at once (the backup window it offers is left out).
    QuitarVentana(QStringLiteral("frmBackUp"));
    mensajes->Responder(Respuesta::Si);
    principal_->close();
    EXPECT_EQ(finales, std::vector<int>{0});
}

// During a compaction's hold, a screen reader's press (which comes as no input: Qt turns a
// button's press action into an animated click, and a toolbar button's into its action) of a
// report window's "Aceptar" and of a main window's toolbar button starts nothing and opens
// nothing; the compaction ends whole, and afterwards the same press runs the report.
TEST_F(CompactacionEnPrincipal, LaPulsacionDeUnLectorDePantallaNoComienzaNada) {
    std::unique_ptr<QWidget> informe(CrearVentana(QStringLiteral("frmInfSumas")));
    ASSERT_NE(informe, nullptr);
    informe->show();
    auto* aceptar = informe->findChild<QPushButton*>(QStringLiteral("cmdBotones_0"));
    ASSERT_NE(aceptar, nullptr);
    auto* barra = principal_->findChild<QToolBar*>();
    ASSERT_NE(barra, nullptr);
    QWidget* parametros = barra->widgetForAction(principal_->findChild<QAction*>("Parametros"));
    ASSERT_NE(parametros, nullptr);
    const QSignalSpy clics(aceptar, &QAbstractButton::clicked);
    auto presionar = [](QWidget* w) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        ASSERT_TRUE(i && i->actionInterface());
        i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    // Each animated click ends with a timer event of its button.
    struct Tiempos : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Timer) ++n;
            return false;
        }
    } tiempos;
    aceptar->installEventFilter(&tiempos);
    QStringList abiertas;
    bool presionado = false;
    // While the year is copied, the compaction's worker waits for the window's thread to press
    // and for the click to come.
    VigiaSentencias vigia(
        "VACUUM",
        [&] {
            EnVentana([&] {
                presionado = EntradaRetenida();
                presionar(aceptar);
                presionar(parametros);
                ASSERT_TRUE(QTest::qWaitFor([&] { return tiempos.n > 0; }, 60000));
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w != principal_ && w != informe.get() && w->isVisible() && w->isWindow())
                        abiertas << w->objectName();
            });
        },
        QStringLiteral("/2024.db"));
    Compactar();
    EXPECT_TRUE(presionado);
    EXPECT_EQ(clics.count(), 0);
    EXPECT_EQ(abiertas, QStringList());
    EXPECT_EQ(mensajes->Textos(), (QStringList{kTextoAntesDeCompactar, kTextoConfirmarCompactar,
                                               "La base de datos ha sido compactada"}));
    EXPECT_TRUE(ComprobarIntegridad(ruta_));
    // With the compaction over, the same press runs the report.
    const int antes = tiempos.n;
    presionar(aceptar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tiempos.n > antes; }, 60000));
    EXPECT_EQ(clics.count(), 1);
}
