// The program's end while a backup, a restore, a package import or a report runs, tried with
// the program's own end in a child process: the end asks whether to stop the run, waits for it
// (through its write once past its point of no return), and the process ends by itself, letting
// go of the year, which is sound and either as it was or completely done, as the run said.
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include "fin_hijo.h"
#include "finprograma.h"
#include "frmActuImportar.h"
#include "frmActuInterface.h"
#include "frmBackUp.h"
#include "frmRestore.h"
#include "hilo_corrida.h"
#include "prueba_intercambio.h"
#include "prueba_otro_puesto.h"
#include "prueba_paquetes.h"
#include "selector_carpeta.h"
#include "turno_trabajo.h"
#include "ventana_informe.h"
#include "ventanas.h"

namespace {

const char* const kCorrida = "TALLYRA_CORRIDA";
const char* const kMomento = "TALLYRA_MOMENTO";
// Another workstation takes the year right after the run's point of no return and, at the retry
// rule's first wait, lets it go ("suelta") or holds it past the limit ("retiene").
const char* const kOtroPuesto = "TALLYRA_OTRO_PUESTO";

class FinEnIntercambio : public PaquetesPrueba {
  protected:
    void TearDown() override {
        FijarGanchoEventos({});
        FijarGanchoPuntoSinRetorno({});
        PaquetesPrueba::TearDown();
    }
    // The year's backup, made from its window.
    void HacerBackup(QWidget* principal) {
        frmBackUp b(principal);
        Mostrar(&b);
        b.Carpeta->FijarCarpeta(carpeta);
        for (int i = 0; i < 2; ++i) mensajes->Responder(Respuesta::Aceptar);
        QTest::mouseClick(b.cmdBotones[0], Qt::LeftButton);
        ASSERT_EQ(Mostrados().last(), "Backup finalizado");
    }
    static long long Asientos(BaseDatos& b) {
        return b.Valor("SELECT count(*) FROM AsiCabeza").toLongLong();
    }
};

QByteArray HuellaDe(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// The program's end as the user asks for it - the main window's close box - or, during a
// restore (its window is modal: nothing else of the program takes input), as the program must
// make it.
void PedirFin(bool forzado) {
    if (forzado)
        QMetaObject::invokeMethod(qApp, [] { TerminarPrograma(0); }, Qt::QueuedConnection);
    else
        QCoreApplication::postEvent(VentanaPrincipal(), new QCloseEvent);
}

// The program's end asked at once, from a handler of the window's thread.
void PedirFinYa(bool forzado) {
    if (forzado) {
        TerminarPrograma(0);
        return;
    }
    QCloseEvent cierre;
    QCoreApplication::sendEvent(VentanaPrincipal(), &cierre);
}

// Another workstation that takes `ruta` right after the run's point of no return; at the retry
// rule's first wait (where the write meets the held year) the program's end is asked, then the
// other workstation lets go or holds past the limit. It lets go for good when the program ends.
void RetenerTrasElPunto(const QString& ruta, bool suelta, bool forzado) {
    struct Otro {
        std::unique_ptr<PuestoQueRetiene> puesto;
        RelojDeLaEscritura reloj;
    };
    static Otro otro;
    FijarGanchoPuntoSinRetorno([ruta](bool cruzado) {
        if (cruzado && !otro.puesto) otro.puesto = std::make_unique<PuestoQueRetiene>(ruta);
    });
    otro.reloj.suelta = suelta;
    otro.reloj.alDormir = [suelta, forzado] {
        AnotarEnHijo(QStringLiteral("ESPERA"));
        EnVentana([forzado] { PedirFinYa(forzado); });
        if (suelta && otro.puesto) otro.puesto->Soltar();
    };
    InstalarReloj(&otro.reloj);
}

// The end at the chosen moment of the run: at its first poll ("durante"), while it waits at its
// point of no return ("en"), or once its window says that its write cannot be interrupted
// ("despues").
void TerminarEn(const QString& momento, bool forzado) {
    if (momento == "en") {
        FijarGanchoPuntoSinRetorno([forzado](bool cruzado) {
            if (!cruzado) PedirFin(forzado);
        });
        return;
    }
    auto pedido = std::make_shared<bool>(false);
    FijarGanchoEventos([pedido, momento, forzado] {
        if (*pedido || (momento == "despues" && !DiceGrabando())) return;
        *pedido = true;
        PedirFin(forzado);
    });
}

}  // namespace

// The child's side: the run starts from its window, the main window's close box is clicked at
// the chosen moment and answered Yes twice (leave; stop the process), and the program's own end
// ends the process.
TEST_F(FinEnIntercambio, DISABLED_HijoTerminaDuranteLaCorrida) {
    if (!EsHijo()) GTEST_SKIP();
    const QString corrida = qEnvironmentVariable(kCorrida);
    const QString momento = qEnvironmentVariable(kMomento);
    const QString otroPuesto = qEnvironmentVariable(kOtroPuesto);
    frmAAAPrincipal* principal = VentanaPrincipal();
    principal->show();
    // The backup window the end offers is closed at once by the user.
    QuitarVentana(QStringLiteral("frmBackUp"));
    auto terminar = [&](const QString& ruta, int preguntas, const std::function<void()>& correr) {
        AnotarEnHijo(QStringLiteral("RAIZ ") + QFileInfo(CarpetaPrograma()).absolutePath());
        AnotarEnHijo(QStringLiteral("RUTA ") + ruta);
        AnotarEnHijo(QStringLiteral("HUELLA ") + QString::fromLatin1(HuellaDe(ruta)));
        AnotarEnHijo(QStringLiteral("ASIENTOS %1").arg(Asientos(*BaseDatos::Abrir(ruta, kClavePrueba))));
        AnotarProgramaEnHijo(*mensajes, principal);
        mensajes->mostrados.clear();
        for (int i = 0; i < preguntas; ++i) mensajes->Responder(Respuesta::Aceptar);
        const bool forzado = corrida == "restauracion";
        if (!forzado) {
            mensajes->Responder(Respuesta::Si);
            mensajes->Responder(Respuesta::Si);
        }
        if (otroPuesto.isEmpty())
            TerminarEn(momento, forzado);
        else
            RetenerTrasElPunto(ruta, otroPuesto == "suelta", forzado);
        correr();
        EsperarFinEnHijo();
    };
    if (corrida == "backup") {
        auto* w = new frmBackUp(principal);
        Mostrar(w);
        w->Carpeta->FijarCarpeta(carpeta);
        AnotarEnHijo(QStringLiteral("ZIP ") + carpeta + "/Tallyra Backup-Acme SA/2025.zip");
        terminar(rutaEjercicio, 2, [w] { QTest::mouseClick(w->cmdBotones[0], Qt::LeftButton); });
    } else if (corrida == "restauracion") {
        DatosCompletos(*db);
        HacerBackup(principal);
        AnotarEnHijo(QStringLiteral("RESPALDO %1").arg(Asientos(*db)));
        db->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento > 2");
        db.reset();
        auto* w = new frmRestore(principal);
        Mostrar(w);
        w->Carpeta->FijarCarpeta(carpeta);
        terminar(rutaEjercicio, 3, [w] { QTest::mouseClick(w->cmdBotones[0], Qt::LeftButton); });
    } else if (corrida == "importacion") {
        DatosCompletos(*db);
        HacerPaquete(Todo());
        auto destino = BaseDeOtraInstalacion();
        const QString ruta = destino->Ruta();
        AnotarEnHijo(QStringLiteral("PAQUETE %1").arg(Asientos(*db)));
        auto* w = new frmActuImportar(principal, destino);
        destino.reset();
        Mostrar(w);
        w->Origen->FijarCarpeta(carpeta);
        w->txtClave1->setText("zip123");
        terminar(ruta, 1, [w] { QTest::mouseClick(w->cmdBotones[0], Qt::LeftButton); });
    } else if (corrida == "lectura") {
        // The provinces of the DOS system, through the interface window.
        const QString dos = Ruta(QStringLiteral("DOS"));
        QDir().mkpath(dos);
        EscribirDbf(dos + QStringLiteral("/SDPROVIN.DBF"),
                    {{"F_PCIA", 'C', 2}, {"F_DENPCIA", 'C', 30}},
                    std::vector<FilaDbf>{{{QByteArray("91"), QByteArray("Tierra Adentro")}},
                                         {{QByteArray("92"), QByteArray("Islas del Sur")}}});
        auto* w = new frmActuInterface(nullptr, db);
        w->elegirArchivo = [dos](const frmActuInterface::PedidoArchivo&) {
            return dos + QStringLiteral("/SDPROVIN.DBF");
        };
        Mostrar(w);
        w->cboArchivo->setCurrentIndex(12);
        // "¿Desea comenzar?"
        mensajes->Responder(Respuesta::Si);
        terminar(rutaEjercicio, 0, [w] { QTest::mouseClick(w->cmdImportar, Qt::LeftButton); });
    } else if (corrida == "informe") {
        auto* w = qobject_cast<VentanaInforme*>(
            principal->AbrirFormulario(QStringLiteral("frmInfDiario")));
        ASSERT_NE(w, nullptr);
        terminar(rutaEjercicio, 0, [w] { QTest::mouseClick(w->cmdBotones[0], Qt::LeftButton); });
    }
    FAIL() << "corrida desconocida";
}

namespace {

struct FinCorrida {
    const char* corrida;
    const char* momento;
};

class FinDuranteCorrida : public ::testing::TestWithParam<FinCorrida> {};


std::string NombreFin(const ::testing::TestParamInfo<FinCorrida>& i) {
    return std::string(i.param.corrida) + "_" + i.param.momento;
}

// The child's side of `corrida`, with `variable` set to `valor`; what it wrote.
FinEnHijo CorrerFin(const QString& corrida, const char* variable, const QString& valor) {
    return CorrerEnHijo(QStringLiteral("FinEnIntercambio.DISABLED_HijoTerminaDuranteLaCorrida"),
                        {QStringLiteral("%1=%2").arg(QString::fromLatin1(kCorrida), corrida),
                         QStringLiteral("%1=%2").arg(QString::fromLatin1(variable), valor)});
}

// The child ended by itself through the program's own end, with status 0; `ruta` the one year
// it named.
void ComprobarFinPropio(const FinEnHijo& f, QString& ruta) {
    ASSERT_TRUE(f.termino) << "el programa no terminó:\n"
                           << f.lineas.join('\n').toStdString() << '\n'
                           << f.salida.toStdString();
    EXPECT_EQ(f.estado, 0) << f.salida.toStdString();
    EXPECT_EQ(f.lineas.value(f.lineas.size() - 1), "FIN 0") << f.salida.toStdString();
    ASSERT_EQ(f.Con("RUTA").size(), 1) << f.salida.toStdString();
    ruta = f.Con("RUTA").first();
}

// Nothing holds the year: another workstation takes its write lock at once, and it is sound.
// That workstation's connection, to read the year.
std::shared_ptr<BaseDatos> NadieRetiene(const QString& ruta) {
    auto otra = BaseDatos::Abrir(ruta, kClavePrueba);
    otra->Ejecutar("PRAGMA busy_timeout = 0");
    otra->Ejecutar("BEGIN IMMEDIATE");
    otra->Ejecutar("ROLLBACK");
    EXPECT_EQ(otra->ComprobarIntegridad(), "");
    return otra;
}

}  // namespace

TEST_P(FinDuranteCorrida, ElProgramaTerminaYLaCorridaDiceLoQueHizo) {
    const QString corrida = QString::fromLatin1(GetParam().corrida);
    const QString momento = QString::fromLatin1(GetParam().momento);
    const FinEnHijo f = CorrerFin(corrida, kMomento, momento);
    QString ruta;
    ComprobarFinPropio(f, ruta);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList mensajes = f.Con("MENSAJE");
    const QStringList estados = f.Con("ESTADO");
    SCOPED_TRACE(f.lineas.join('\n').toStdString());

    // The two questions of the close box, in this order, after what the run asked first; the
    // end the program makes (during a restore) asks nothing.
    QStringList despues;
    if (corrida == "restauracion") {
        despues = mensajes.mid(3);
    } else {
        const int abandonar =
            static_cast<int>(mensajes.indexOf("¿ Desea abandonar Koval Tallyra?"));
        ASSERT_GE(abandonar, 0);
        ASSERT_EQ(mensajes.value(abandonar + 1),
                  "Hay un proceso en curso. ¿Desea detenerlo y salir del programa?");
        despues = mensajes.mid(abandonar + 2);
    }

    const long long asientos =
        NadieRetiene(ruta)->Valor("SELECT count(*) FROM AsiCabeza").toLongLong();
    const QByteArray huella = f.Con("HUELLA").value(0).toLatin1();
    const long long antes = f.Con("ASIENTOS").value(0).toLongLong();
    const bool hecha = momento == "despues";
    if (corrida == "backup") {
        const QString zip = f.Con("ZIP").value(0);
        EXPECT_EQ(HuellaDe(ruta), huella);
        EXPECT_EQ(despues, QStringList());
        EXPECT_TRUE(estados.contains("Proceso cancelado"));
        EXPECT_FALSE(QFileInfo::exists(zip));
    } else if (corrida == "restauracion") {
        if (hecha) {
            EXPECT_EQ(despues, QStringList{"La recuperación del Backup ha finalizado"});
            EXPECT_EQ(asientos, f.Con("RESPALDO").value(0).toLongLong());
            EXPECT_TRUE(QFileInfo::exists(ruta + ".bak"));
        } else {
            EXPECT_EQ(despues, QStringList());
            EXPECT_TRUE(estados.contains("Proceso cancelado"));
            EXPECT_EQ(HuellaDe(ruta), huella);
        }
    } else if (corrida == "importacion") {
        if (hecha) {
            ASSERT_EQ(despues.size(), 1);
            EXPECT_TRUE(despues[0].startsWith("Importación finalizada")) << despues[0].toStdString();
            EXPECT_EQ(asientos, f.Con("PAQUETE").value(0).toLongLong());
        } else {
            EXPECT_EQ(despues, QStringList());
            EXPECT_TRUE(estados.contains("Proceso cancelado"));
            EXPECT_EQ(HuellaDe(ruta), huella);
            EXPECT_EQ(asientos, antes);
        }
    } else {
        EXPECT_EQ(despues, QStringList());
        EXPECT_TRUE(estados.contains("Proceso cancelado"));
        EXPECT_EQ(HuellaDe(ruta), huella);
    }
    // The child's folders go with it.
    const QString raiz = f.Con("RAIZ").value(0);
    if (!raiz.isEmpty()) QDir(raiz).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(
    Corridas, FinDuranteCorrida,
    ::testing::Values(FinCorrida{"backup", "durante"}, FinCorrida{"restauracion", "durante"},
                      FinCorrida{"restauracion", "en"}, FinCorrida{"restauracion", "despues"},
                      FinCorrida{"importacion", "durante"}, FinCorrida{"importacion", "en"},
                      FinCorrida{"importacion", "despues"}, FinCorrida{"informe", "durante"}),
    NombreFin);

namespace {

class FinConOtroPuesto : public ::testing::TestWithParam<FinCorrida> {};

}  // namespace

// The program's end asked while a write past its run's point of no return waits for another
// workstation that holds the year (the package import's, the DOS reader's, the restore's): the
// end waits for the write. Let go at the retry rule's first wait, the write is done and said
// before the program ends; held past the limit, the program says plainly that it was not
// written - before it ends - and nothing of it is in the year. Either way the process ends by
// itself and holds nothing.
TEST_P(FinConOtroPuesto, LaEscrituraSeHaceOSeDiceQueNoSeHizo) {
    const QString corrida = QString::fromLatin1(GetParam().corrida);
    const QString otroPuesto = QString::fromLatin1(GetParam().momento);
    const FinEnHijo f = CorrerFin(corrida, kOtroPuesto, otroPuesto);
    SCOPED_TRACE(f.lineas.join('\n').toStdString());
    QString ruta;
    ComprobarFinPropio(f, ruta);
    ASSERT_FALSE(HasFatalFailure());
    // The end was asked at the write's first wait for the held year.
    ASSERT_EQ(f.lineas.count("ESPERA"), 1);
    FinEnHijo trasEspera;
    trasEspera.lineas = f.lineas.mid(f.lineas.indexOf("ESPERA"));
    const QStringList mensajes = trasEspera.Con("MENSAJE");

    // What the run said after the end was asked: the close box's two questions first (the end
    // the program makes during a restore asks nothing).
    QStringList despues = mensajes;
    if (corrida != "restauracion") {
        EXPECT_EQ(mensajes.mid(0, 2),
                  (QStringList{"¿ Desea abandonar Koval Tallyra?",
                               "Hay un proceso en curso. ¿Desea detenerlo y salir del programa?"}));
        despues = mensajes.mid(2);
    }

    auto otra = NadieRetiene(ruta);
    const long long asientos = otra->Valor("SELECT count(*) FROM AsiCabeza").toLongLong();
    const long long provincias =
        otra->Valor("SELECT count(*) FROM Provincias WHERE Codigo IN ('91', '92')").toLongLong();
    otra.reset();
    const QByteArray huella = f.Con("HUELLA").value(0).toLatin1();
    const QString bloqueado =
        QStringLiteral("El archivo %1 está bloqueado por otro puesto: database is locked")
            .arg(ruta);
    if (otroPuesto == "suelta") {
        if (corrida == "importacion") {
            ASSERT_EQ(despues.size(), 1);
            EXPECT_TRUE(despues[0].startsWith("Importación finalizada"))
                << despues[0].toStdString();
            EXPECT_EQ(asientos, f.Con("PAQUETE").value(0).toLongLong());
        } else if (corrida == "lectura") {
            EXPECT_EQ(despues, QStringList{"Importación finalizada"});
            EXPECT_EQ(provincias, 2);
        } else {
            EXPECT_EQ(despues, QStringList{"La recuperación del Backup ha finalizado"});
            EXPECT_EQ(asientos, f.Con("RESPALDO").value(0).toLongLong());
            EXPECT_TRUE(QFileInfo::exists(ruta + ".bak"));
        }
    } else {
        const QString descripcion =
            corrida == "restauracion"
                ? QStringLiteral(
                      "El ejercicio está siendo usado en otro puesto de trabajo: "
                      "espere a que termine lo que está grabando, o ciérrelo allí.")
                : bloqueado;
        // The message, as the child wrote it: a line at a time, without its blank line.
        const QStringList noGrabado = NoGrabado(descripcion).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(despues, noGrabado.mid(0, 1));
        const qsizetype linea = f.lineas.indexOf(QStringLiteral("MENSAJE ") + noGrabado[0]);
        EXPECT_EQ(f.lineas.mid(linea + 1, noGrabado.size() - 1), noGrabado.mid(1));
        EXPECT_EQ(HuellaDe(ruta), huella);
        EXPECT_EQ(asientos, f.Con("ASIENTOS").value(0).toLongLong());
        EXPECT_EQ(provincias, 0);
        EXPECT_FALSE(QFileInfo::exists(ruta + ".bak"));
    }
    const QString raiz = f.Con("RAIZ").value(0);
    if (!raiz.isEmpty()) QDir(raiz).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(
    Corridas, FinConOtroPuesto,
    ::testing::Values(FinCorrida{"importacion", "suelta"}, FinCorrida{"importacion", "retiene"},
                      FinCorrida{"lectura", "suelta"}, FinCorrida{"lectura", "retiene"},
                      FinCorrida{"restauracion", "suelta"}, FinCorrida{"restauracion", "retiene"}),
    NombreFin);

namespace {

// The parameters window saved while a report runs in another window (the save says the program
// restarts).
class ReinicioConInforme : public FinEnIntercambio {
  protected:
    void SetUp() override {
        FinEnIntercambio::SetUp();
        principal = VentanaPrincipal();
        principal->show();
        informe = qobject_cast<VentanaInforme*>(
            principal->AbrirFormulario(QStringLiteral("frmInfDiario")));
        ASSERT_NE(informe, nullptr);
        parametros = principal->AbrirFormulario(QStringLiteral("frmActuParametros"));
        ASSERT_NE(parametros, nullptr);
        auto* cuit = parametros->findChild<QLineEdit*>("medCUIT");
        ASSERT_NE(cuit, nullptr);
        cuit->setText("20123456786");
    }
    // The report's run; at its first poll the user saves the parameters and answers `respuesta`
    // to the question about the process in progress.
    void CorrerYGuardar(Respuesta respuesta) {
        auto* confirma = parametros->findChild<QPushButton*>("cmdConfirma");
        ASSERT_NE(confirma, nullptr);
        mensajes->Responder(Respuesta::Aceptar);
        mensajes->Responder(respuesta);
        bool guardado = false;
        FijarGanchoEventos([&] {
            if (std::exchange(guardado, true)) return;
            QTimer::singleShot(0, confirma, [confirma] { QTest::mouseClick(confirma, Qt::LeftButton); });
        });
        QTest::mouseClick(informe->cmdBotones[0], Qt::LeftButton);
        FijarGanchoEventos({});
        ASSERT_TRUE(guardado);
    }

    frmAAAPrincipal* principal = nullptr;
    VentanaInforme* informe = nullptr;
    QWidget* parametros = nullptr;
};

}  // namespace

// Yes: the report stops and says so, and only then does the program end.
TEST_F(ReinicioConInforme, ElProgramaTerminaDespuesDeDetenerElInforme) {
    CorrerYGuardar(Respuesta::Si);
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{"Los cambios surtirán efecto cuando reinicie el programa. Tallyra se "
                           "cerrará luego de que pulse 'Aceptar'",
                           "Hay un proceso en curso. ¿Desea detenerlo y salir del programa?"}));
    EXPECT_EQ(mensajes->mostrados[1].porDefecto, Respuesta::No);
    EXPECT_EQ(informe->cmdCancelPrn->text(), "Proceso cancelado");
    // The report has said how it ended; the end comes when the events run next.
    EXPECT_TRUE(finales.empty());
    EXPECT_TRUE(FinProgramaPendiente());
    QTRY_COMPARE_WITH_TIMEOUT(finales.size(), size_t{1}, 60000);
    EXPECT_EQ(finales, std::vector<int>{0});
    EXPECT_FALSE(FinProgramaPendiente());
}

// No: the report runs to its end and the program goes on.
TEST_F(ReinicioConInforme, NoDejaTerminarAlInformeYElProgramaSigue) {
    CorrerYGuardar(Respuesta::No);
    EXPECT_EQ(mensajes->Textos().mid(0, 2),
              (QStringList{"Los cambios surtirán efecto cuando reinicie el programa. Tallyra se "
                           "cerrará luego de que pulse 'Aceptar'",
                           "Hay un proceso en curso. ¿Desea detenerlo y salir del programa?"}));
    EXPECT_NE(informe->cmdCancelPrn->text(), "Proceso cancelado");
    QCoreApplication::processEvents();
    EXPECT_TRUE(finales.empty());
    EXPECT_FALSE(FinProgramaPendiente());
}

// From the closing of the working windows to the load of the restored year nothing opens a
// window - a window opened then would keep the year's former connection - and the main window's
// close box waits; once the year is loaded, windows open as before.
TEST_F(FinEnIntercambio, NingunaVentanaSeAbreMientrasSeRecupera) {
    DatosCompletos(*db);
    frmAAAPrincipal* principal = VentanaPrincipal();
    principal->show();
    HacerBackup(principal);
    db.reset();
    auto* w = new frmRestore(principal);
    Mostrar(w);
    w->Carpeta->FijarCarpeta(carpeta);
    QAction* parametros = principal->findChild<QAction*>("Parametros");
    ASSERT_NE(parametros, nullptr);
    QWidget* boton = principal->findChild<QToolBar*>()->widgetForAction(parametros);
    QStringList abiertas;
    bool probado = false;
    FijarGanchoEventos([&] {
        if (std::exchange(probado, true)) return;
        // A window asked for by the program, by a click and by a shortcut.
        if (principal->AbrirFormulario(QStringLiteral("frmActuParametros")))
            abiertas << "AbrirFormulario";
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                QTest::mouseClick(boton, Qt::LeftButton);
                QTest::keyClick(principal, Qt::Key_P, Qt::ControlModifier);
                for (QWidget* v : QApplication::topLevelWidgets())
                    if (v->isVisible() && v != principal && v != w) abiertas << v->objectName();
            },
            Qt::QueuedConnection);
    });
    for (int i = 0; i < 3; ++i) mensajes->Responder(Respuesta::Aceptar);
    mensajes->mostrados.clear();
    QTest::mouseClick(w->cmdBotones[0], Qt::LeftButton);
    FijarGanchoEventos({});
    ASSERT_TRUE(probado);
    EXPECT_EQ(Mostrados(), (QStringList{
                               "Tenga en cuenta que se reemplazará la información de este ejercicio "
                               "por la que está guardada en el Backup.",
                               "Asegúrese de que nadie esté usando este ejercicio al realizar la "
                               "recuperación del backup.",
                               "Pulsar [Aceptar] para comenzar",
                               "La recuperación del Backup ha finalizado"}));
    EXPECT_EQ(abiertas, QStringList());
    delete w;
    // The restored year is loaded: the same click opens its window, on the new connection.
    QTest::mouseClick(boton, Qt::LeftButton);
    QStringList despues;
    for (QWidget* v : QApplication::topLevelWidgets())
        if (v->isVisible() && v != principal) despues << v->objectName();
    EXPECT_EQ(despues, QStringList{"frmActuParametros"});
}
