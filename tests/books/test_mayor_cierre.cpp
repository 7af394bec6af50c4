// The program's end asked while the ledger runs on a large year and its viewer waits for the
// producer's first block after the hand-over (the rest of the table is still being written).
// The main window's close asks whether to leave and then whether to stop the process: No leaves
// the ledger to run to its end; Yes to both stops it, as an end the program makes does: the
// producer stops at once, the viewer closes by itself, the ledger says "Proceso cancelado", and
// then the program ends (in a child process, through its own end).
//
// The close is a close event sent to the main window, as the other tests of the program's end
// give it. (The window system's own close of a window that a modal window blocks - the viewer
// is modal - is dropped by Qt before the program sees it.)
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <ostream>

#include "CR10.h"
#include "basedatos.h"
#include "fin_hijo.h"
#include "finprograma.h"
#include "frmAAAPrincipal.h"
#include "frmInfMayor.h"
#include "globales.h"
#include "prueba_mayor.h"
#include "reporte_visor.h"
#include "ventanas.h"
#include "vigia_corrida.h"

namespace {

// The producer's first block begins with one read of the year's lines (the first block, written
// by the run's worker, read its lines through the index): the viewer is up and waits for it.
const QString kLecturaLineas = QStringLiteral("FROM AsiReng NOT INDEXED");

const QStringList kPreguntas{"¿ Desea abandonar Koval Tallyra?",
                             "Hay un proceso en curso. ¿Desea detenerlo y salir del programa?"};

// The large year of the ledger's tests, open in the main window.
class MayorConPrincipal : public EjercicioGrande {
  protected:
    void SetUp() override {
        EjercicioGrande::SetUp();
        ASSERT_NO_FATAL_FAILURE(PrepararEjercicio(DatosMayorGrande()));
        principal = VentanaPrincipal();
        principal->show();
        // The backup window the end offers is closed at once by the user.
        QuitarVentana(QStringLiteral("frmBackUp"));
    }
    void TearDown() override {
        DescargarVentanaPrincipal();
        EjercicioGrande::TearDown();
    }
    // The ledger's window, opened from the main window.
    frmInfMayor* AbrirMayor() {
        gParamIntercambio.clear();
        return qobject_cast<frmInfMayor*>(
            principal->AbrirFormulario(QStringLiteral("frmInfMayor")));
    }
    // The program's end, asked by the window's thread while the producer waits at the start of
    // its read of the lines: a close event for the main window, or an end the program makes
    // (the moment of its stop marked).
    std::unique_ptr<VigiaCorrida> TerminarAlLeerLineas(bool cierre = true) {
        auto vigia = std::make_unique<VigiaCorrida>();
        vigia->Fase(kLecturaLineas, [this, cierre, v = vigia.get()] {
            if (cierre) {
                QCoreApplication::postEvent(principal, new QCloseEvent);
                return;
            }
            QMetaObject::invokeMethod(
                qApp,
                [v] {
                    v->MarcarDetencion();
                    TerminarPrograma(0);
                },
                Qt::QueuedConnection);
        });
        return vigia;
    }

    frmAAAPrincipal* principal = nullptr;
};

struct CasoFin {
    const char* nombre;
    bool cierre;   // the main window's close (its first question answered Yes), or an end the
                   // program makes (nothing asked)
    bool detener;  // the process is stopped: Yes to the second question
};

void PrintTo(const CasoFin& c, std::ostream* os) {
    *os << c.nombre;
}

class FinConElVisorAbierto : public MayorConPrincipal,
                             public ::testing::WithParamInterface<CasoFin> {};

}  // namespace

// The close's questions come while the viewer waits for the producer. No: the ledger runs to
// its end (every line of the year in its table, every page counted) and the program goes on.
// Yes to both, or an end the program makes: the producer stops at once, the viewer closes by
// itself, the ledger says that it was stopped, and only then does the program end.
TEST_P(FinConElVisorAbierto, SeCumpleLoQueSeResponde) {
    const CasoFin& c = GetParam();
    frmInfMayor* v = AbrirMayor();
    ASSERT_NE(v, nullptr);
    if (c.cierre) {
        mensajes->Responder(Respuesta::Si);
        mensajes->Responder(c.detener ? Respuesta::Si : Respuesta::No);
    }
    const auto vigia = TerminarAlLeerLineas(c.cierre);
    // The window on top when each question came; Yes to stopping is the moment of the stop.
    QStringList arriba;
    mensajes->alMostrar = [&](const Mensaje& m) {
        QWidget* modal = QApplication::activeModalWidget();
        arriba << (modal ? modal->objectName() : QString());
        if (c.detener && m.texto == kPreguntas.last()) vigia->MarcarDetencion();
    };
    // The viewer as the user leaves it: put away once every page is counted (one still up then
    // with the stop asked is a viewer that stayed: the end's hold would keep the user from
    // closing it).
    bool visorCompleto = false;
    long long registros = -1;
    int paginas = 0;
    QTimer cierreVisor;
    QObject::connect(&cierreVisor, &QTimer::timeout, [&] {
        auto* visor = qobject_cast<CR10*>(QApplication::activeModalWidget());
        if (!visor || !visor->Visor()->TotalConocido()) return;
        visorCompleto = true;
        paginas = visor->Visor()->PaginasContadas();
        registros = gDbEjercicio->Valor(QStringLiteral("SELECT count(*) FROM temporal.frmInfMayor"))
                        .toLongLong();
        visor->hide();
    });
    cierreVisor.start(20);
    QTest::mouseClick(v->cmdBotones[0], Qt::LeftButton);
    cierreVisor.stop();
    vigia->Terminar();

    ASSERT_EQ(vigia->Estado(), VigiaCorrida::EstadoFase::Atendida);
    if (c.cierre) {
        EXPECT_EQ(mensajes->Textos(), kPreguntas);
        EXPECT_EQ(mensajes->mostrados.back().porDefecto, Respuesta::No);
        EXPECT_EQ(arriba, (QStringList{"CR10", "CR10"}));
    } else {
        EXPECT_TRUE(mensajes->Textos().isEmpty()) << mensajes->Textos().join('|').toStdString();
    }
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('|').toStdString();
    if (!c.detener) {
        EXPECT_TRUE(visorCompleto);
        EXPECT_EQ(registros,
                  gDbEjercicio->Valor(QStringLiteral("SELECT count(*) FROM AsiReng")).toLongLong());
        EXPECT_GT(paginas, 100);
        EXPECT_EQ(v->UltimoFin(), FinMayor::Mostrado);
        EXPECT_EQ(v->Estado->text(), "Comenzar con el listado");
        EXPECT_TRUE(v->cmdBotones[0]->isEnabled());
        QCoreApplication::processEvents();
        EXPECT_TRUE(finales.empty());
        EXPECT_FALSE(FinProgramaPendiente());
        return;
    }
    ComprobarDetencionInmediata(*vigia);
    // No viewer stayed: it closed before its pages were counted, and none is up.
    EXPECT_FALSE(visorCompleto);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(v->UltimoFin(), FinMayor::Cancelado);
    EXPECT_EQ(v->Estado->text(), "Proceso cancelado");
    // The ledger has said how it ended; the end comes when the events run next.
    EXPECT_TRUE(finales.empty());
    EXPECT_TRUE(FinProgramaPendiente());
    QTRY_COMPARE_WITH_TIMEOUT(finales.size(), size_t{1}, 60000);
    EXPECT_EQ(finales, std::vector<int>{0});
    EXPECT_FALSE(FinProgramaPendiente());
}

INSTANTIATE_TEST_SUITE_P(Casos, FinConElVisorAbierto,
                         ::testing::Values(CasoFin{"CierreSeguir", true, false},
                                           CasoFin{"CierreDetener", true, true},
                                           CasoFin{"FinDelPrograma", false, true}),
                         [](const ::testing::TestParamInfo<CasoFin>& i) {
                             return std::string(i.param.nombre);
                         });

namespace {

// Notes in the child's file when the ledger's viewer shows and when it closes.
class NotasVisor : public QObject {
  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if ((evento->type() == QEvent::Show || evento->type() == QEvent::Hide) &&
            qobject_cast<CR10*>(objeto))
            AnotarEnHijo(evento->type() == QEvent::Show ? QStringLiteral("VISOR abierto")
                                                        : QStringLiteral("VISOR cerrado"));
        return false;
    }
};

}  // namespace

// The child's side: the ledger runs from its window, the main window is closed while the viewer
// waits for the producer and the questions are answered Yes twice (leave; stop the process),
// and the program's own end ends the process.
TEST_F(MayorConPrincipal, DISABLED_HijoTerminaDuranteElMayor) {
    if (!EsHijo()) GTEST_SKIP();
    AnotarEnHijo(QStringLiteral("RAIZ ") + QFileInfo(CarpetaPrograma()).absolutePath());
    AnotarProgramaEnHijo(*mensajes, principal);
    NotasVisor notas;
    qApp->installEventFilter(&notas);
    frmInfMayor* v = AbrirMayor();
    ASSERT_NE(v, nullptr);
    mensajes->Responder(Respuesta::Si);
    mensajes->Responder(Respuesta::Si);
    const auto vigia = TerminarAlLeerLineas();
    QTest::mouseClick(v->cmdBotones[0], Qt::LeftButton);
    EsperarFinEnHijo();
}

// The process ends by itself: the questions came while the viewer was up, the viewer closed, the
// ledger said "Proceso cancelado", and then the program's own end came.
TEST(FinDuranteMayor, ElProgramaTerminaTrasDetenerElMayor) {
    const FinEnHijo f =
        CorrerEnHijo(QStringLiteral("MayorConPrincipal.DISABLED_HijoTerminaDuranteElMayor"));
    ASSERT_TRUE(f.termino) << "el programa no terminó:\n"
                           << f.lineas.join('\n').toStdString() << '\n'
                           << f.salida.toStdString();
    EXPECT_EQ(f.estado, 0) << f.salida.toStdString();
    EXPECT_EQ(f.Con(QStringLiteral("MENSAJE")), kPreguntas);
    const auto donde = [&f](const QString& linea) { return f.lineas.indexOf(linea); };
    const int abierto = donde("VISOR abierto");
    const int pregunta = donde("MENSAJE " + kPreguntas.last());
    const int cerrado = donde("VISOR cerrado");
    const int cancelado = donde("ESTADO Proceso cancelado");
    ASSERT_GE(abierto, 0) << f.lineas.join('\n').toStdString();
    EXPECT_LT(abierto, pregunta);
    EXPECT_LT(pregunta, cerrado);
    EXPECT_LT(cerrado, cancelado);
    EXPECT_EQ(f.lineas.count("VISOR abierto"), 1);
    EXPECT_EQ(f.lineas.last(), "FIN 0");
    EXPECT_LT(cancelado, f.lineas.size() - 1);
    if (const QString raiz = f.Con(QStringLiteral("RAIZ")).value(0); !raiz.isEmpty())
        QDir(raiz).removeRecursively();
}
