// Another workstation holds the year (a process of its own with BEGIN EXCLUSIVE on the file, as
// its compaction, its restore or a large save does) while this one runs: the run's connection
// waits under the retry rule and the run completes once the year is let go, or the question is
// answered Cancel and the run ends with nothing more said while the program goes on; what a
// window's handler lets through is shown and the program goes on; a stop asked once a run is
// past its point of no return waits for the write, which the retry rule keeps trying, and a
// write that could not be done is said plainly. A screen reader's press during a hold does
// nothing.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "basedatos.h"
#include "corrida_larga.h"
#include "entorno.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "mensajes.h"
#include "puesto_retiene.h"
#include "reintento.h"
#include "reloj_otro_puesto.h"
#include "rutas.h"

namespace {

class PuestoRetiene : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        PrepararBaseTemporal();
        ruta = CrearEjercicio(1, "Empresa", "2026");
        AbrirBaseEjercicio(ruta);
        DbEjercicio().Ejecutar("CREATE TABLE Grabadas (n INTEGER)");
        DbEjercicio().Ejecutar("INSERT INTO Grabadas VALUES (1)");
        // The runs' connections kept from a test before are not used.
        SoltarConexionesCorridas();
    }
    void TearDown() override {
        InstalarReloj(&reloj);
        EntornoPrueba::TearDown();
    }
    long long Grabadas() {
        return DbEjercicio().Valor("SELECT count(*) FROM Grabadas").toLongLong();
    }
    QString ruta;
    RelojConOtroPuesto relojOtro;
    RelojSalto relojSalto;
};

}  // namespace

// A run begun while another workstation holds the year: its connection waits quietly under the
// retry rule; let go meanwhile, the run completes with nothing said; held past the rule's limit,
// the question is asked, and Cancel ends the run with its error marked as answered: the window
// that shows it says nothing more, and the next run works.
TEST_F(PuestoRetiene, LaConexionDeLaCorridaEsperaOTerminaConLaPregunta) {
    for (const bool suelta : {true, false}) {
        SCOPED_TRACE(suelta ? "suelta" : "retiene");
        SoltarConexionesCorridas();
        mensajes->mostrados.clear();
        PuestoQueRetiene otro(ruta);
        ASSERT_TRUE(otro.Retiene());
        if (suelta) {
            relojOtro.alDormir = [&otro] { otro.Soltar(); };
            InstalarReloj(&relojOtro);
        } else {
            InstalarReloj(&relojSalto);
            mensajes->Responder(Respuesta::Cancelar);
        }
        DetencionCorrida detencion;
        std::exception_ptr falla;
        long long leidas = -1;
        try {
            leidas = CorrerEnHilo<long long>(detencion, [this] { return Grabadas(); });
        } catch (...) {
            falla = std::current_exception();
        }
        if (suelta) {
            EXPECT_FALSE(falla);
            EXPECT_EQ(leidas, 1);
            EXPECT_TRUE(mensajes->Textos().isEmpty()) << mensajes->Textos().join('|').toStdString();
            continue;
        }
        ASSERT_TRUE(falla);
        EXPECT_EQ(mensajes->Textos(), QStringList{PreguntaBloqueado(ruta)});
        // The window shows what the run let through: nothing more after the question.
        MostrarExcepcion(falla);
        EXPECT_EQ(mensajes->Textos(), QStringList{PreguntaBloqueado(ruta)});
        otro.Soltar();
        EXPECT_EQ(CorrerEnHilo<long long>(detencion, [this] { return Grabadas(); }), 1);
    }
}

// What a button's handler lets through (a run's error) does not reach the event loop: a click
// as the window system gives it shows the error over the window, and the program goes on.
TEST_F(PuestoRetiene, LoQueDejaPasarUnaVentanaSeMuestraYElProgramaSigue) {
    QWidget ventana;
    auto* boton = new QPushButton(QStringLiteral("Aceptar"), &ventana);
    DetencionCorrida detencion;
    int clics = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] {
        ++clics;
        CorrerEnHilo(detencion, [] {
            throw ErrorOperacion(3044, QStringLiteral("No se encontró la carpeta"));
        });
    });
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    QTest::mouseClick(boton, Qt::LeftButton);
    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_EQ(clics, 2);
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{"No se encontró la carpeta", "No se encontró la carpeta"}));
    EXPECT_EQ(mensajes->mostrados.front().icono, Icono::Critico);
}

namespace {

// How the stop of a run past its point of no return is asked.
enum class QuienDetiene { Ventana, FinPrograma };

struct CasoSinRetorno {
    const char* nombre;
    QuienDetiene quien;
    bool suelta;  // the other workstation lets the year go at the rule's first wait
};

class DetencionSinRetorno : public PuestoRetiene,
                            public ::testing::WithParamInterface<CasoSinRetorno> {};

}  // namespace

// Once a run is past its point of no return, a stop - its window's (Esc, the cancel button) or
// the program's end - waits for the write while another workstation holds the year: the retry
// rule keeps trying within its limit and the row is written, and the stop acts afterwards. When
// the limit passes, nobody is asked to retry: the user is told plainly that it was not written.
TEST_P(DetencionSinRetorno, LaEscrituraSigueYSoloSeAvisaLaQueNoSeHizo) {
    const CasoSinRetorno& c = GetParam();
    std::unique_ptr<PuestoQueRetiene> otro;
    if (c.suelta) {
        relojOtro.alDormir = [&otro] { otro->Soltar(); };
        InstalarReloj(&relojOtro);
    } else {
        InstalarReloj(&relojSalto);
    }
    DetencionCorrida detencion;
    bool cruzado = false;
    bool pedidaTrasEscribir = false;
    ResultadoEscritura escrita = ResultadoEscritura::Rechazada;
    CorrerEnHilo(detencion, [&] {
        // The run's connection is open before the other workstation takes the year.
        Grabadas();
        otro = std::make_unique<PuestoQueRetiene>(ruta);
        ASSERT_TRUE(otro->Retiene());
        cruzado = PuntoSinRetorno();
        if (!cruzado) return;
        if (c.quien == QuienDetiene::Ventana)
            detencion.Pedir();
        else
            DetenerCorridas();
        EXPECT_FALSE(DetencionPedida());
        escrita = EscribirConReintento(DbEjercicio(), [] {
            DbEjercicio().Ejecutar("INSERT INTO Grabadas VALUES (2)");
            return true;
        });
        FinSinRetorno();
        pedidaTrasEscribir = DetencionPedida();
    });
    otro.reset();
    ASSERT_TRUE(cruzado);
    EXPECT_TRUE(pedidaTrasEscribir);
    EXPECT_TRUE(mensajes->reintentosSinGuion.isEmpty());
    if (c.suelta) {
        EXPECT_EQ(escrita, ResultadoEscritura::Confirmada);
        EXPECT_EQ(Grabadas(), 2);
        EXPECT_TRUE(mensajes->Textos().isEmpty()) << mensajes->Textos().join('|').toStdString();
    } else {
        EXPECT_EQ(escrita, ResultadoEscritura::Cancelada);
        EXPECT_EQ(Grabadas(), 1);
        EXPECT_EQ(mensajes->Textos(),
                  QStringList{QStringLiteral("No se pudo grabar: El archivo %1 está bloqueado por "
                                             "otro puesto: database is locked\n\nLo que se "
                                             "estaba grabando no se grabó.")
                                  .arg(ruta)});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DetencionSinRetorno,
    ::testing::Values(CasoSinRetorno{"VentanaSuelta", QuienDetiene::Ventana, true},
                      CasoSinRetorno{"VentanaRetiene", QuienDetiene::Ventana, false},
                      CasoSinRetorno{"FinSuelta", QuienDetiene::FinPrograma, true},
                      CasoSinRetorno{"FinRetiene", QuienDetiene::FinPrograma, false}),
    [](const auto& i) { return std::string(i.param.nombre); });

// A stop asked before the point of no return is honoured there, also while the year is held:
// nothing is written and nobody is asked.
TEST_F(PuestoRetiene, UnaParadaAntesDelPuntoSeHonra) {
    DetencionCorrida detencion;
    bool cruzado = true;
    CorrerEnHilo(detencion, [&] {
        detencion.Pedir();
        cruzado = PuntoSinRetorno();
    });
    EXPECT_FALSE(cruzado);
    EXPECT_TRUE(detencion.Pedida());
    EXPECT_EQ(Grabadas(), 1);
    EXPECT_TRUE(mensajes->Textos().isEmpty());
}

namespace {

// A window with a button and a check box, as any window the user had open; it counts the
// timer events of its buttons (each animated click ends with one).
struct VentanaAbierta : QObject {
    VentanaAbierta() {
        boton = new QPushButton(QStringLiteral("&Aceptar"), &ventana);
        marca = new QCheckBox(QStringLiteral("&Marca"), &ventana);
        marca->move(0, 40);
        QObject::connect(boton, &QPushButton::clicked, [this] { ++clics; });
        QObject::connect(marca, &QCheckBox::toggled, [this] { ++cambios; });
        boton->installEventFilter(this);
        marca->installEventFilter(this);
        ventana.show();
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Timer) ++tiempos;
        return false;
    }
    static void Presionar(QWidget* w) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(i, nullptr);
        ASSERT_NE(i->actionInterface(), nullptr);
        i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    // Both buttons pressed as a screen reader does, until their animated clicks have come.
    void PresionarAmbos() {
        const int antes = tiempos;
        Presionar(boton);
        Presionar(marca);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tiempos >= antes + 2; }, 60000));
    }
    QWidget ventana;
    QPushButton* boton = nullptr;
    QCheckBox* marca = nullptr;
    int clics = 0;
    int cambios = 0;
    int tiempos = 0;
};

}  // namespace

// While input is held, a screen reader's press of another window's button (which Qt turns into
// an animated click, not an input event) does nothing, and an action of the main window pressed
// as no input does nothing either. Without a hold the same press works.
TEST_F(PuestoRetiene, LaPulsacionDeUnLectorDePantallaNoActuaDuranteLaRetencion) {
    VentanaAbierta v;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v.ventana));
    int acciones = 0;
    const std::function<void()> accion = FueraDeRetencion([&] { ++acciones; });
    {
        // A hold that lasts until the clicks come (a compaction holds the year).
        const RetencionEntrada retencion;
        v.PresionarAmbos();
        accion();
    }
    EXPECT_EQ(v.clics, 0);
    EXPECT_EQ(v.cambios, 0);
    EXPECT_FALSE(v.marca->isChecked());
    EXPECT_EQ(acciones, 0);
    // Without a hold.
    v.PresionarAmbos();
    accion();
    EXPECT_EQ(v.clics, 1);
    EXPECT_EQ(v.cambios, 1);
    EXPECT_TRUE(v.marca->isChecked());
    EXPECT_EQ(acciones, 1);
}
