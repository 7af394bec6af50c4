// The VAT book's write past its point of no return (the voucher dates it completes) while another
// workstation holds the year (a process of its own: puesto_retiene.h), stopped by Esc once the
// window says that the write cannot be interrupted, or by the program's end (its real end, in a
// child process: fin_hijo.h): the stop waits for the write, which the retry rule keeps trying;
// let go at the rule's first wait, the write is done and the book stops after it; held past the
// rule's limit, the user is told plainly that it was not written, and nothing else is lost.
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <utility>

#include "fin_hijo.h"
#include "finprograma.h"
#include "frmAAAPrincipal.h"
#include "frmInfIvaVentas.h"
#include "hilo_corrida.h"
#include "prueba_iva.h"
#include "puesto_retiene.h"
#include "reloj_otro_puesto.h"
#include "ventanas.h"

namespace {

const QString kGrabando = QStringLiteral("Grabando: este paso no puede interrumpirse");

// The retry rule's clock of the write: its first quiet wait runs `alDormir` (the user's stop),
// then the other workstation lets go (`soltar`) or the wait counts past the rule's limit.
class RelojDeLaEscritura : public RelojSalto {
  public:
    void Dormir(std::chrono::milliseconds ms) override {
        if (alDormir) std::exchange(alDormir, nullptr)();
        if (soltar) {
            std::exchange(soltar, nullptr)();
            ++esperas;
            RelojFalso::Dormir(ms);
            return;
        }
        RelojSalto::Dormir(ms);
    }
    std::function<void()> alDormir;
    std::function<void()> soltar;
};

class GrabacionLibroIva : public PruebaIva {
  protected:
    void SetUp() override {
        PruebaIva::SetUp();
        DatosVentas();
        // Five sales whose headers lack their voucher date: the book completes them first.
        for (int i = 1; i <= 5; ++i)
            Asiento(i, QDate(2025, 3, i), "FV", "1301",
                    {{"1301", 121, 0, ""}, {"4101", 0, 100, "G"}, {"2201", 0, 21, ""}});
        Db().Ejecutar("UPDATE AsiCabeza SET FComp = NULL");
    }
    void TearDown() override {
        FijarGanchoPuntoSinRetorno({});
        InstalarReloj(&reloj);
        otro.reset();
        PruebaIva::TearDown();
    }
    long long SinFecha() {
        return Db().Valor("SELECT count(*) FROM AsiCabeza WHERE FComp IS NULL").toLongLong();
    }
    // Once the book is past its point of no return, the other workstation takes the year.
    void RetenerAlCruzar() {
        FijarGanchoPuntoSinRetorno([this](bool cruzado) {
            if (!cruzado) return;
            otro = std::make_unique<PuestoQueRetiene>(rutaBase);
            EXPECT_TRUE(otro->Retiene());
        });
    }
    // What the rule says of a write it could not do.
    QString NoGrabado() const {
        return QStringLiteral(
                   "No se pudo grabar: El archivo %1 está bloqueado por otro puesto: "
                   "database is locked\n\nLo que se estaba grabando no se grabó.")
            .arg(rutaBase);
    }

    std::unique_ptr<PuestoQueRetiene> otro;
    RelojDeLaEscritura relojEscritura;
};

class EscDuranteLaGrabacion : public GrabacionLibroIva,
                              public ::testing::WithParamInterface<bool> {};

}  // namespace

// Esc once the window says that the write cannot be interrupted: the stop waits for the write.
// Let go at the rule's first wait, the dates are written and the book stops right after (no
// report, no message, "Proceso cancelado"); held past the limit, "No se pudo grabar: …" is said,
// nothing is written and the year keeps every entry. Either way the window is idle again and the
// next run completes the dates and shows the book.
TEST_P(EscDuranteLaGrabacion, LaGrabacionTerminaOSeDiceQueNoSeHizo) {
    const bool suelta = GetParam();
    frmInfIvaVentas w;
    Activar(w);
    w.medFechaH->setFocus();
    RetenerAlCruzar();
    QString alParar;
    bool cancelarHabilitado = true;
    relojEscritura.alDormir = [&] {
        // The write met the other workstation: the user presses Esc as the window says why.
        EnVentana([&] {
            alParar = w.Estado->text();
            cancelarHabilitado = w.cmdCancelPrn->isEnabled();
            QTest::keyClick(w.medFechaH, Qt::Key_Escape);
        });
    };
    if (suelta) relojEscritura.soltar = [this] { otro->Soltar(); };
    InstalarReloj(&relojEscritura);
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    InstalarReloj(&reloj);
    FijarGanchoPuntoSinRetorno({});
    ASSERT_NE(otro, nullptr) << "el libro no llegó a grabar";
    otro->Soltar();

    EXPECT_EQ(alParar, kGrabando);
    EXPECT_FALSE(cancelarHabilitado);
    EXPECT_TRUE(mensajes->reintentosSinGuion.isEmpty());
    if (suelta) {
        EXPECT_EQ(SinFecha(), 0);
        EXPECT_TRUE(mensajes->Textos().isEmpty()) << mensajes->Textos().join('|').toStdString();
    } else {
        EXPECT_EQ(SinFecha(), 5);
        EXPECT_EQ(mensajes->Textos(), QStringList{NoGrabado()});
    }
    EXPECT_EQ(Db().Valor("SELECT count(*) FROM AsiReng").toLongLong(), 15);
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
    EXPECT_EQ(w.UltimoResultado().fin, FinLibroIva::Cancelado);
    EXPECT_EQ(w.Estado->text(), "Proceso cancelado");
    EXPECT_FALSE(w.cmdCancelPrn->isVisible());
    EXPECT_TRUE(w.cmdBotones[0]->isEnabled());
    EXPECT_TRUE(w.isVisible());

    // The next run, with nobody holding the year.
    mensajes->mostrados.clear();
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    EXPECT_EQ(SinFecha(), 0);
    EXPECT_EQ(w.UltimoResultado().fin, FinLibroIva::Terminado);
    EXPECT_EQ(mensajes->Textos(), QStringList{kTextoProcesoFinalizado});
    EXPECT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(OtroPuesto, EscDuranteLaGrabacion, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "LoSuelta" : "LoRetiene");
                         });

namespace {

const char* const kSuelta = "TALLYRA_SUELTA";

}  // namespace

// The child's side: the book runs from its window in the main window; when its write meets the
// other workstation the user clicks the main window's close box and answers Yes twice (leave;
// stop the process); the other workstation then lets go, or holds the year past the rule's
// limit and lets go only once the program has said what it could not write; the program's own
// end ends the process.
TEST_F(GrabacionLibroIva, DISABLED_HijoTerminaDuranteLaGrabacion) {
    if (!EsHijo()) GTEST_SKIP();
    const bool suelta = qEnvironmentVariable(kSuelta) == QStringLiteral("1");
    frmAAAPrincipal* principal = VentanaPrincipal();
    principal->show();
    // The backup window the end offers is closed at once by the user.
    QuitarVentana(QStringLiteral("frmBackUp"));
    AnotarEnHijo(QStringLiteral("RAIZ ") + QFileInfo(CarpetaPrograma()).absolutePath());
    AnotarEnHijo(QStringLiteral("RUTA ") + rutaBase);
    AnotarEnHijo(QStringLiteral("SINFECHA %1").arg(SinFecha()));
    AnotarProgramaEnHijo(*mensajes, principal);
    auto* w = qobject_cast<frmInfIvaVentas*>(
        principal->AbrirFormulario(QStringLiteral("frmInfIvaVentas")));
    ASSERT_NE(w, nullptr);
    mensajes->Responder(Respuesta::Si);
    mensajes->Responder(Respuesta::Si);
    RetenerAlCruzar();
    relojEscritura.alDormir = [&] {
        EnVentana([principal] {
            QCloseEvent cierre;
            QCoreApplication::sendEvent(principal, &cierre);
        });
    };
    if (suelta) {
        relojEscritura.soltar = [this] { otro->Soltar(); };
    } else {
        // Let go once the program has said what it could not write.
        const auto anotar = mensajes->alMostrar;
        mensajes->alMostrar = [this, anotar](const Mensaje& m) {
            anotar(m);
            if (m.texto.startsWith(QStringLiteral("No se pudo grabar"))) otro->Soltar();
        };
    }
    InstalarReloj(&relojEscritura);
    QTest::mouseClick(w->cmdBotones[0], Qt::LeftButton);
    EsperarFinEnHijo();
}

namespace {

class FinDuranteLaGrabacion : public ::testing::TestWithParam<bool> {};

}  // namespace

// The program's end asked while the book's write waits for the other workstation: the end
// waits for the write and the process ends by itself, letting go of the year. Let go at the
// rule's first wait, the dates are written and nothing more is said; held past the limit,
// "No se pudo grabar: …" is said before the program ends, nothing is written and the year keeps
// every entry.
TEST_P(FinDuranteLaGrabacion, ElProgramaTerminaTrasLaGrabacion) {
    const bool suelta = GetParam();
    const FinEnHijo f =
        CorrerEnHijo(QStringLiteral("GrabacionLibroIva.DISABLED_HijoTerminaDuranteLaGrabacion"),
                     {QStringLiteral("%1=%2").arg(QString::fromLatin1(kSuelta),
                                                  suelta ? QStringLiteral("1") : "0")});
    ASSERT_TRUE(f.TerminoPorElPrograma());
    SCOPED_TRACE(f.lineas.join('\n').toStdString());
    const QString ruta = f.Con("RUTA").value(0);
    ASSERT_FALSE(ruta.isEmpty());
    QStringList esperados{"¿ Desea abandonar Koval Tallyra?",
                          "Hay un proceso en curso. ¿Desea detenerlo y salir del programa?"};
    // A message's lines are lines of the child's file.
    const QString noGrabado =
        QStringLiteral(
            "No se pudo grabar: El archivo %1 está bloqueado por otro puesto: database is locked")
            .arg(ruta);
    if (!suelta) {
        esperados << noGrabado;
        EXPECT_EQ(f.lineas.value(f.lineas.indexOf(QStringLiteral("MENSAJE ") + noGrabado) + 1),
                  "Lo que se estaba grabando no se grabó.");
    }
    EXPECT_EQ(f.Con("MENSAJE"), esperados);
    const QStringList estados = f.Con("ESTADO");
    EXPECT_TRUE(estados.contains(kGrabando)) << estados.join('|').toStdString();
    EXPECT_TRUE(estados.contains("Proceso cancelado")) << estados.join('|').toStdString();
    EXPECT_EQ(f.Con("SINFECHA"), QStringList{"5"});

    // Nothing holds the year: another workstation takes its write lock at once, and it is sound.
    {
        auto otra = BaseDatos::Abrir(ruta, kClavePrueba);
        otra->Ejecutar("PRAGMA busy_timeout = 0");
        otra->Ejecutar("BEGIN IMMEDIATE");
        otra->Ejecutar("ROLLBACK");
        EXPECT_EQ(otra->ComprobarIntegridad(), "");
        EXPECT_EQ(otra->Valor("SELECT count(*) FROM AsiCabeza WHERE FComp IS NULL").toLongLong(),
                  suelta ? 0 : 5);
        EXPECT_EQ(otra->Valor("SELECT count(*) FROM AsiCabeza").toLongLong(), 5);
        EXPECT_EQ(otra->Valor("SELECT count(*) FROM AsiReng").toLongLong(), 15);
    }
    if (const QString raiz = f.Con("RAIZ").value(0); !raiz.isEmpty())
        QDir(raiz).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(OtroPuesto, FinDuranteLaGrabacion, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "LoSuelta" : "LoRetiene");
                         });
