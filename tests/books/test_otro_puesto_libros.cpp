// Another workstation holds the year (a process of its own with BEGIN EXCLUSIVE on the file, as
// its compaction, its restore or a large save does) while a report window of the books runs: the
// run waits under the retry rule and completes as it does alone once the year is let go, or ends
// with the question answered Cancel and nothing more shown, its window idle again. Past the
// R.E.I. entry's point of no return a stop - Esc, or the program's end - waits for the write,
// which the retry rule keeps trying: the entry is written and said, or, when the year stays held
// past the rule's limit, the user is told plainly that it was not written.
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

#include "corridas_libros.h"
#include "fin_hijo.h"
#include "frmAAAPrincipal.h"
#include "frmInfBalanceAjustado.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "lectura.h"
#include "otro_puesto_informe.h"
#include "prueba_balances.h"
#include "puesto_retiene.h"
#include "ventanas.h"

namespace {

// Every report window of the books that starts a run: those of the long runs, the one-shot
// listings of master data (begun with "Aceptar" here rather than when they are activated) and the
// ledger, written as the text file for Spoolex (on screen the viewer has the rest of the table
// written while it lays out its pages, as far as it got when it was closed).
std::vector<CorridaInforme> CorridasLibros() {
    std::vector<CorridaInforme> r = kCorridasLibros;
    const auto conAceptar = [](QWidget* w) { w->setProperty("corridaAlActivarse", false); };
    for (const char* ventana :
         {"frmInfCentrosDeResultados", "frmInfCuentasFinancieras", "frmInfPlanDeCuentasReflejo",
          "frmInfPlanDeCuentasIntegrado", "frmInfCotizaciones", "frmInfTiposDeComprobantes"})
        r.push_back({ventana, ventana, conAceptar});
    r.push_back({"Mayor", "frmInfMayor", [](QWidget* w) {
                     Marcar(w, "chkSpoolex");
                     Texto(w, "txtCarpetaSpooler",
                           QDir(gCarpetaPrograma).filePath(QStringLiteral("Temporal")));
                 }});
    return r;
}

class OtroPuestoLibros : public PruebaOtroPuesto,
                         public ::testing::WithParamInterface<CorridaInforme> {
  protected:
    void SetUp() override {
        PruebaOtroPuesto::SetUp();
        Preparar(QStringLiteral("libros_otro_puesto"), OpcionesLibros(600), DatosDeBalances,
                 QStringLiteral(TALLYRA_CARPETA_REPORTS));
    }
};

}  // namespace

// The other workstation takes the year once the window is open, before "Aceptar": let go at the
// retry rule's first quiet wait, the run completes as it does alone (the same messages, windows,
// work tables and status line); held past the rule's limit, the question is answered Cancel and
// nothing more is shown, the window is idle again and the next run works. With the connection
// the run opens and with the one its worker kept.
TEST_P(OtroPuestoLibros, LaCorridaEsperaOTerminaConLaPregunta) {
    ComprobarOtroPuesto(GetParam(), [] {
        // The R.E.I. entry's run writes it: taken away again for the next run.
        gDbEjercicio->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento = 9999998");
    });
}

INSTANTIATE_TEST_SUITE_P(Ventanas, OtroPuestoLibros, ::testing::ValuesIn(CorridasLibros()),
                         [](const auto& i) { return std::string(i.param.caso); });

namespace {

// The R.E.I. entry of the hand-computed year (prueba_balances.h) written by its window, with
// another workstation that takes the year as soon as the run has crossed its point of no return.
class AsientoREIConOtroPuesto : public PruebaBalances {
  protected:
    void SetUp() override {
        PruebaBalances::SetUp();
        FijarGanchoPuntoSinRetorno([this](bool cruzado) {
            if (cruzado) otro = std::make_unique<PuestoQueRetiene>(ruta);
        });
        InstalarReloj(&relojOtro);
    }
    void TearDown() override {
        FijarGanchoPuntoSinRetorno({});
        InstalarReloj(&reloj);
        otro.reset();
        PruebaBalances::TearDown();
    }
    // The window with December 2025's closing index and "Crea el asiento R.E.I.?" checked.
    std::unique_ptr<frmInfBalanceAjustado> Ventana() {
        auto v = std::make_unique<frmInfBalanceAjustado>();
        Mostrar(v.get());
        v->cboMes->setCurrentText(QStringLiteral("Diciembre"));
        v->medYear->setText(QStringLiteral("2025"));
        v->Check[2]->setChecked(true);
        return v;
    }
    QStringList LineasREI() {
        return Filas(
            "SELECT Cuenta, Debe, Haber FROM AsiReng WHERE Asiento = 9999998 ORDER BY rowid");
    }
    // At the first quiet wait of the write's retry rule (the other workstation holds the year):
    // `enVentana` on the window's thread, then the other workstation lets the year go, or the
    // rule's clock passes its limit.
    void AlPrimeraEspera(std::function<void()> enVentana, bool suelta) {
        relojOtro.alDormir = [this, enVentana = std::move(enVentana), suelta] {
            EnVentana(enVentana);
            if (suelta)
                otro->Soltar();
            else
                relojOtro.t += std::chrono::seconds(6);
        };
    }

    const QStringList entrada{"12|1200000|0", "31|0|3200000", "42|2000000|0"};
    std::unique_ptr<PuestoQueRetiene> otro;
    RelojConOtroPuesto relojOtro;
};

// "No se pudo grabar: …" for the year held by another workstation, with its two lines as the
// message shows them.
QString NoGrabado(const QString& ruta) {
    return QStringLiteral(
               "No se pudo grabar: El archivo %1 está bloqueado por otro puesto: "
               "database is locked\n\nLo que se estaba grabando no se grabó.")
        .arg(ruta);
}

struct CasoREI {
    const char* nombre;
    bool esc;     // Esc once the window says that the write cannot be interrupted
    bool suelta;  // the other workstation lets the year go at the rule's first quiet wait
};

void PrintTo(const CasoREI& c, std::ostream* os) {
    *os << c.nombre;
}

class AsientoREIDetenido : public AsientoREIConOtroPuesto,
                           public ::testing::WithParamInterface<CasoREI> {};

}  // namespace

// The year is held from the run's point of no return on. Esc once the window says "Grabando:
// este paso no puede interrumpirse" waits for the write: the rule keeps trying, the entry is
// written whole and said, and the run then ends with nothing more; held past the rule's limit,
// the user is told plainly that it was not written, and nothing else of the year changed.
// Without a stop, Cancel at the question ends the run with nothing more shown.
TEST_P(AsientoREIDetenido, LaEscrituraTerminaOSeDicePorQueNo) {
    const CasoREI& c = GetParam();
    auto v = Ventana();
    const QStringList antes = TablasDe(*db, QStringLiteral("main"));
    QString estado;
    AlPrimeraEspera(
        [&] {
            estado = v->Estado->text();
            if (!c.esc) return;
            QWidget* foco = QApplication::focusWidget();
            QTest::keyClick(foco && foco->window() == v.get() ? foco : v.get(), Qt::Key_Escape);
        },
        c.suelta);
    if (!c.esc) mensajes->Responder(Respuesta::Cancelar);
    QTest::mouseClick(v->cmdBotones[0], Qt::LeftButton);
    otro.reset();
    EXPECT_EQ(estado, "Grabando: este paso no puede interrumpirse");
    if (c.suelta) {
        EXPECT_EQ(Mostrados(), QStringList{"Asiento R.E.I. 9999998 generado"})
            << Mostrados().join('|').toStdString();
        EXPECT_EQ(LineasREI(), entrada);
    } else {
        EXPECT_EQ(Mostrados(), QStringList{c.esc ? NoGrabado(ruta) : PreguntaBloqueado(ruta)})
            << Mostrados().join('|').toStdString();
        EXPECT_EQ(LineasREI(), QStringList());
        EXPECT_EQ(TablasDe(*db, QStringLiteral("main")), antes);
    }
    EXPECT_TRUE(mensajes->reintentosSinGuion.isEmpty());
    EXPECT_FALSE(v->Corriendo());
    EXPECT_TRUE(v->Agrega->isEnabled());
    EXPECT_TRUE(v->cmdCancelPrn->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Casos, AsientoREIDetenido,
                         ::testing::Values(CasoREI{"EscSuelta", true, true},
                                           CasoREI{"EscRetiene", true, false},
                                           CasoREI{"SinDetenerRetiene", false, false}),
                         [](const auto& i) { return std::string(i.param.nombre); });

namespace {

// The same window in the program, its main window open.
class AsientoREIEnPrincipal : public AsientoREIConOtroPuesto {
  protected:
    void SetUp() override {
        AsientoREIConOtroPuesto::SetUp();
        principal_ = VentanaPrincipal();
        principal_->show();
    }
    void TearDown() override {
        mensajes->alMostrar = {};
        DescargarVentanaPrincipal();
        AsientoREIConOtroPuesto::TearDown();
    }
    frmAAAPrincipal* principal_ = nullptr;
};

// Whether the other workstation lets the year go at the rule's first quiet wait ("suelta") or
// holds it past the rule's limit.
const char* const kRetencionREI = "TALLYRA_RETENCION_REI";

QStringList LineasCon(const QStringList& lineas, const QString& prefijo) {
    QStringList r;
    for (const QString& l : lineas)
        if (l.startsWith(prefijo + u' ')) r << l.mid(prefijo.size() + 1);
    return r;
}

}  // namespace

// The child's side: the entry's run crosses its point of no return, the other workstation takes
// the year, and at the write's first quiet wait the user clicks the main window's close box and
// answers Yes twice (leave; stop the process); the program's own end ends the process.
TEST_F(AsientoREIEnPrincipal, DISABLED_HijoTerminaMientrasSeGrabaElAsientoREI) {
    if (!EsHijo()) GTEST_SKIP();
    const bool suelta = qEnvironmentVariable(kRetencionREI) == QStringLiteral("suelta");
    AnotarEnHijo(QStringLiteral("RAIZ ") + QFileInfo(CarpetaPrograma()).absolutePath());
    AnotarEnHijo(QStringLiteral("RUTA ") + ruta);
    AnotarEnHijo(QStringLiteral("TABLAS ") + TablasDe(*db, QStringLiteral("main")).join(u';'));
    AnotarProgramaEnHijo(*mensajes, principal_);
    // The backup window the end offers is closed at once by the user.
    QuitarVentana(QStringLiteral("frmBackUp"));
    // The program's end takes the window with it.
    frmInfBalanceAjustado* v = Ventana().release();
    AlPrimeraEspera(
        [this] {
            QCloseEvent cierre;
            QCoreApplication::sendEvent(principal_, &cierre);
        },
        suelta);
    if (!suelta) {
        // Once the user was told that it was not written, the other workstation goes.
        mensajes->alMostrar = [this, anotar = mensajes->alMostrar](const Mensaje& m) {
            anotar(m);
            if (m.texto.startsWith(QStringLiteral("No se pudo grabar"))) otro->Soltar();
        };
    }
    mensajes->Responder(Respuesta::Si);
    mensajes->Responder(Respuesta::Si);
    QTimer::singleShot(0, v, [v] { QTest::mouseClick(v->cmdBotones[0], Qt::LeftButton); });
    EsperarFinEnHijo();
}

namespace {

class FinDuranteAsientoREI : public ::testing::TestWithParam<const char*> {};

}  // namespace

// The program ends while the R.E.I. entry waits for the year past its point of no return: the
// end waits for the write, and the process ends by itself once the entry is written and said, or
// once the user was told that it was not written (the year then as it was).
TEST_P(FinDuranteAsientoREI, ElProgramaTerminaTrasLaEscritura) {
    const QString retencion = QString::fromLatin1(GetParam());
    const bool suelta = retencion == QStringLiteral("suelta");
    const FinEnHijo f = CorrerEnHijo(
        QStringLiteral("AsientoREIEnPrincipal.DISABLED_HijoTerminaMientrasSeGrabaElAsientoREI"),
        {QStringLiteral("%1=%2").arg(QString::fromLatin1(kRetencionREI), retencion)});
    ASSERT_TRUE(f.termino) << "el programa no terminó:\n"
                           << f.lineas.join('\n').toStdString() << '\n'
                           << f.salida.toStdString();
    EXPECT_EQ(f.estado, 0) << f.salida.toStdString();
    ASSERT_EQ(LineasCon(f.lineas, "RUTA").size(), 1) << f.salida.toStdString();
    const QString ruta = LineasCon(f.lineas, "RUTA").first();
    QStringList esperados{"¿ Desea abandonar Koval Tallyra?",
                          "Hay un proceso en curso. ¿Desea detenerlo y salir del programa?"};
    // The notice of a write not done takes two lines of its own.
    const QString noGrabado = NoGrabado(ruta);
    esperados << (suelta ? QStringLiteral("Asiento R.E.I. 9999998 generado")
                         : noGrabado.section(u'\n', 0, 0));
    EXPECT_EQ(LineasCon(f.lineas, "MENSAJE"), esperados) << f.lineas.join('\n').toStdString();
    if (!suelta) {
        const qsizetype i = f.lineas.indexOf(QStringLiteral("MENSAJE ") + esperados.last());
        EXPECT_EQ(f.lineas.value(i + 1), noGrabado.section(u'\n', 2, 2));
    }
    EXPECT_EQ(f.lineas.last(), "FIN 0");
    {
        auto db = BaseDatos::Abrir(ruta, kClavePrueba);
        const QStringList entrada =
            suelta ? QStringList{"12|1200000|0", "31|0|3200000", "42|2000000|0"} : QStringList();
        EXPECT_EQ(FilasConsulta(*db,
                                "SELECT Cuenta, Debe, Haber FROM AsiReng WHERE Asiento = 9999998 "
                                "ORDER BY rowid"),
                  entrada);
        if (!suelta) {
            EXPECT_EQ(TablasDe(*db, QStringLiteral("main")).join(u';'),
                      LineasCon(f.lineas, "TABLAS").value(0));
        }
    }
    if (const QString raiz = LineasCon(f.lineas, "RAIZ").value(0); !raiz.isEmpty())
        QDir(raiz).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(Retenciones, FinDuranteAsientoREI, ::testing::Values("suelta", "retiene"));
