// The ledger on a large year: its work table and its text file are written by a worker while the
// window answers, the viewer's later blocks come without holding the window's thread, and a stop
// by Esc or CANCELAR ends the run at once, with "Proceso cancelado" kept in the status line.
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <unistd.h>

#include "archivo_spooler.h"
#include "ejercicio_grande.h"
#include "frmInfMayor.h"
#include "frmMess.h"
#include "pausas.h"
#include "prueba_libros.h"
#include "reporte_visor.h"
#include "turno_trabajo.h"

namespace {

// Entries of the generated year (five lines each): a run lasts seconds in the test build.
constexpr int kAsientos = 30000;

class MayorGrande : public EjercicioGrande {
  protected:
    void SetUp() override {
        EjercicioGrande::SetUp();
        DatosEjercicioGrande datos;
        datos.nombre = QStringLiteral("Mayor");
        datos.opciones.asientos = kAsientos;
        datos.opciones.cuentas = 400;
        datos.ejercicio = QStringLiteral("2026");
        ASSERT_NO_FATAL_FAILURE(PrepararEjercicio(datos));
    }

    std::unique_ptr<frmInfMayor> Ventana() {
        gParamIntercambio.clear();
        auto v = std::make_unique<frmInfMayor>();
        v->show();
        QApplication::setActiveWindow(v.get());
        QCoreApplication::processEvents();
        return v;
    }
    long long Valor(const QString& sql) { return gDbEjercicio->Valor(sql).toLongLong(); }
};

// On screen: the run, the viewer's first page and the count of every page (the later blocks
// written meanwhile) never hold the window's thread for a quarter of a second, and the window's
// connection is never used from another thread.
TEST_F(MayorGrande, EnPantallaLaVentanaNoSeDetiene) {
    auto v = Ventana();
    MedidorPausas pausas;
    long long registros = -1;
    int paginas = 0;
    QTimer vigia;
    QElapsedTimer abierto;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* visor = qobject_cast<CR10*>(QApplication::activeModalWidget());
        if (!visor) return;
        if (!abierto.isValid()) abierto.start();
        // The viewer counts its pages while the events run, asking for the later blocks.
        if (!visor->Visor()->TotalConocido() && abierto.elapsed() < 300000) return;
        paginas = visor->Visor()->PaginasContadas();
        registros = Valor(QStringLiteral("SELECT count(*) FROM temporal.frmInfMayor"));
        visor->close();
    });
    vigia.start(20);
    pausas.Empezar();
    EXPECT_TRUE(v->Aceptar());
    pausas.Terminar();
    vigia.stop();
    EXPECT_EQ(v->UltimoFin(), FinMayor::Mostrado);
    // Every line of the year reached the table.
    EXPECT_EQ(registros, Valor(QStringLiteral("SELECT count(*) FROM AsiReng")));
    EXPECT_GT(paginas, 100);
    EXPECT_LT(pausas.MayorPausaMs(), 250) << pausas.Latidos() << " latidos";
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('|').toStdString();
    EXPECT_TRUE(mensajes->Textos().isEmpty()) << mensajes->Textos().join('|').toStdString();
}

// The text file for Spoolex is written by the worker: the window answers all along.
TEST_F(MayorGrande, ElArchivoParaSpoolexNoDetieneLaVentana) {
    const QString spool = Ruta(QStringLiteral("Spool"));
    QDir().mkpath(spool);
    auto v = Ventana();
    v->chkSpoolex->setChecked(true);
    v->txtCarpetaSpooler->setText(spool);
    MedidorPausas pausas;
    pausas.Empezar();
    EXPECT_TRUE(v->Aceptar());
    pausas.Terminar();
    EXPECT_EQ(v->UltimoFin(), FinMayor::Escrito);
    EXPECT_EQ(mensajes->Textos(), QStringList{"El archivo MAYOR.TXT " + NombreEquipo() +
                                              " ya esta listo para imprimir"});
    QFile f(QDir(spool).filePath("MAYOR.TXT " + NombreEquipo()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("SALDO FINAL:"),
              Valor(QStringLiteral("SELECT count(DISTINCT Cuenta) FROM AsiReng")));
    EXPECT_LT(pausas.MayorPausaMs(), 250) << pausas.Latidos() << " latidos";
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('|').toStdString();
}

// Where the ledger is stopped on the large year: at the frame's first poll, at a poll while the
// table is written (well into it), at the wait window's poll right before the text file is
// begun (an earlier file of this workstation is there), or once the text file is under way.
enum class FaseMayor { Comienzo, Tabla, AntesDelArchivo, Archivo };

// Whether this process has a file of `carpeta` open (the text's file is open while it is
// written, before any name of it shows in the folder).
bool ArchivoAbiertoEn(const QString& carpeta) {
    const QByteArray prefijo = QFile::encodeName(QFileInfo(carpeta).canonicalFilePath() + '/');
    const QDir fd(QStringLiteral("/proc/self/fd"));
    for (const QString& e :
         fd.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        char destino[4096];
        const ssize_t n =
            ::readlink(QFile::encodeName(fd.filePath(e)).constData(), destino, sizeof destino);
        if (n > 0 && QByteArray(destino, n).startsWith(prefijo)) return true;
    }
    return false;
}

struct ParadaMayor {
    const char* nombre;
    FaseMayor fase;
    bool tecla;  // Esc in "Hasta Fecha"; otherwise a click on CANCELAR
    bool spoolex;
};

class ParadasMayor : public MayorGrande, public ::testing::WithParamInterface<ParadaMayor> {};

// The run stops within a second and a half of the stop, a text under way included:
// no viewer, no new file, no message, the year as it was, an earlier file kept unless the text
// was under way, and "Proceso cancelado" stays in the status line when a field with a hint
// takes the focus.
TEST_P(ParadasMayor, LaCorridaSeDetieneEnSeguida) {
    const ParadaMayor& p = GetParam();
    const QString spool = Ruta(QStringLiteral("Spool"));
    QDir().mkpath(spool);
    const QString anterior = QDir(spool).filePath("MAYOR.TXT " + NombreEquipo());
    if (p.fase == FaseMayor::AntesDelArchivo) {
        QFile f(anterior);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("listado anterior\r\n");
    }
    auto v = Ventana();
    v->chkSpoolex->setChecked(p.spoolex);
    v->txtCarpetaSpooler->setText(spool);
    v->medFechaH->setFocus(Qt::OtherFocusReason);
    const QByteArray antes = Huella();
    bool visor = false;
    QElapsedTimer desdeLaParada;
    auto parar = [&] {
        if (desdeLaParada.isValid()) return;
        desdeLaParada.start();
        if (p.tecla)
            QCoreApplication::postEvent(
                v->medFechaH, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        else
            QTimer::singleShot(0, v->cmdCancelPrn,
                               [&] { QTest::mouseClick(v->cmdCancelPrn, Qt::LeftButton); });
    };
    int sondeos = 0;
    FijarGanchoEventos([&] {
        ++sondeos;
        const bool espera = frmMess::Existe() && frmMess::Ventana()->isVisible();
        if ((p.fase == FaseMayor::Comienzo && sondeos == 1) ||
            (p.fase == FaseMayor::Tabla && sondeos == 5) ||
            (p.fase == FaseMayor::AntesDelArchivo && espera))
            parar();
    });
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (auto* w = qobject_cast<CR10*>(QApplication::activeModalWidget())) {
            visor = true;
            w->close();
        }
        // The text is being written: its file is open.
        if (p.fase == FaseMayor::Archivo && ArchivoAbiertoEn(spool)) parar();
    });
    vigia.start(2);
    MedidorPausas pausas;
    pausas.Empezar();
    EXPECT_FALSE(v->Aceptar());
    pausas.Terminar();
    vigia.stop();
    FijarGanchoEventos({});
    ASSERT_TRUE(desdeLaParada.isValid()) << "la corrida terminó antes de la parada";
    EXPECT_LT(desdeLaParada.elapsed(), 1500);
    EXPECT_LT(pausas.MayorPausaMs(), 250);
    EXPECT_FALSE(visor);
    EXPECT_EQ(v->UltimoFin(), FinMayor::Cancelado);
    EXPECT_TRUE(mensajes->Textos().isEmpty()) << mensajes->Textos().join('|').toStdString();
    if (p.fase == FaseMayor::AntesDelArchivo) {
        EXPECT_EQ(QDir(spool).entryList(QDir::Files), QStringList{"MAYOR.TXT " + NombreEquipo()});
        QFile f(anterior);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("listado anterior\r\n"));
    } else {
        EXPECT_TRUE(QDir(spool).isEmpty()) << QDir(spool).entryList().join('|').toStdString();
    }
    EXPECT_EQ(Huella(), antes);
    EXPECT_FALSE(v->cmdCancelPrn->isVisible());
    EXPECT_EQ(v->Estado->text(), "Proceso cancelado");
    // A field's hint does not replace it.
    v->medFechaD->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(v->Estado->text(), "Proceso cancelado");
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('|').toStdString();
}

const ParadaMayor kParadasMayor[] = {
    {"EscAlComienzo", FaseMayor::Comienzo, true, false},
    {"ClicAlComienzo", FaseMayor::Comienzo, false, false},
    {"EscEnLaTabla", FaseMayor::Tabla, true, true},
    {"ClicEnLaTabla", FaseMayor::Tabla, false, true},
    {"EscAntesDelArchivo", FaseMayor::AntesDelArchivo, true, true},
    {"ClicAntesDelArchivo", FaseMayor::AntesDelArchivo, false, true},
    {"ClicEnElArchivo", FaseMayor::Archivo, false, true},
};

INSTANTIATE_TEST_SUITE_P(Mayor, ParadasMayor, ::testing::ValuesIn(kParadasMayor),
                         [](const ::testing::TestParamInfo<ParadaMayor>& i) {
                             return std::string(i.param.nombre);
                         });

}  // namespace
