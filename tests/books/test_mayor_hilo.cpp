// The ledger on a large year: its work table and its text file are written by a worker while the
// window answers, the viewer's later blocks come without holding the window's thread, and a stop
// by Esc or CANCELAR ends the run at once, with "Proceso cancelado" kept in the status line.
// Phases are told by the statements the worker begins (vigia_corrida.h), never by the clock.
#include <QCheckBox>
#include <QDir>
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
#include "prueba_libros.h"
#include "prueba_mayor.h"
#include "reporte_visor.h"
#include "turno_trabajo.h"
#include "vigia_corrida.h"

namespace {

// The text writer's read of a block of the work table's rows.
const QString kLecturaTexto = QStringLiteral("ORDER BY _rowid_ LIMIT ?");

class MayorGrande : public EjercicioGrande {
  protected:
    void SetUp() override {
        EjercicioGrande::SetUp();
        ASSERT_NO_FATAL_FAILURE(PrepararEjercicio(DatosMayorGrande()));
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

// On screen: the table is written by the worker while the window answers, and the run, the
// viewer's first page and the count of every page (the later blocks written meanwhile) never
// hold the window's thread for a quarter of a second of processor.
TEST_F(MayorGrande, EnPantallaLaVentanaNoSeDetiene) {
    auto v = Ventana();
    long long registros = -1;
    int paginas = 0;
    QTimer cierre;
    QObject::connect(&cierre, &QTimer::timeout, [&] {
        auto* visor = qobject_cast<CR10*>(QApplication::activeModalWidget());
        // The viewer counts its pages while the events run, asking for the later blocks.
        if (!visor || !visor->Visor()->TotalConocido()) return;
        paginas = visor->Visor()->PaginasContadas();
        registros = Valor(QStringLiteral("SELECT count(*) FROM temporal.frmInfMayor"));
        visor->close();
    });
    cierre.start(20);
    VigiaCorrida vigia;
    vigia.Fase(QStringLiteral("INSERT INTO temporal.frmInfMayor"));
    EXPECT_TRUE(v->Aceptar());
    vigia.Terminar();
    cierre.stop();
    EXPECT_EQ(v->UltimoFin(), FinMayor::Mostrado);
    // Every line of the year reached the table.
    EXPECT_EQ(registros, Valor(QStringLiteral("SELECT count(*) FROM AsiReng")));
    EXPECT_GT(paginas, 100);
    ComprobarVentanaAtendida(vigia);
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
    VigiaCorrida vigia;
    // While the text is written.
    vigia.Fase(kLecturaTexto, {}, 2);
    EXPECT_TRUE(v->Aceptar());
    vigia.Terminar();
    EXPECT_EQ(v->UltimoFin(), FinMayor::Escrito);
    EXPECT_EQ(mensajes->Textos(), QStringList{"El archivo MAYOR.TXT " + NombreEquipo() +
                                              " ya esta listo para imprimir"});
    QFile f(QDir(spool).filePath("MAYOR.TXT " + NombreEquipo()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("SALDO FINAL:"),
              Valor(QStringLiteral("SELECT count(DISTINCT Cuenta) FROM AsiReng")));
    ComprobarVentanaAtendida(vigia);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('|').toStdString();
}

// Where the ledger is stopped on the large year: at the first poll of the run, at the worker's
// thousandth write into the work table, at the wait window's poll right before the text file is
// begun (an earlier file of this workstation is there), or when the worker reads the second
// block of rows for the text (its file under way).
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

// The run stops at once, a text under way included: no viewer, no new file, no message, the
// year as it was, an earlier file kept unless the text was under way, and "Proceso cancelado"
// stays in the status line when a field with a hint takes the focus.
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
    bool parada = false;
    bool archivoAbierto = false;
    VigiaCorrida vigia;
    // The user's input, handled by the window's thread while the worker waits for it.
    auto parar = [&] {
        if (parada) return;
        parada = true;
        archivoAbierto = ArchivoAbiertoEn(spool);
        if (p.tecla)
            QTest::keyClick(v->medFechaH, Qt::Key_Escape);
        else
            QTest::mouseClick(v->cmdCancelPrn, Qt::LeftButton);
        vigia.MarcarDetencion();
    };
    bool primerSondeo = true;
    FijarGanchoEventos([&] {
        const bool espera = frmMess::Existe() && frmMess::Ventana()->isVisible();
        if ((p.fase == FaseMayor::Comienzo && primerSondeo) ||
            (p.fase == FaseMayor::AntesDelArchivo && espera))
            parar();
        primerSondeo = false;
    });
    if (p.fase == FaseMayor::Tabla)
        vigia.Fase(QStringLiteral("INSERT INTO temporal.frmInfMayor"), parar, 1000);
    if (p.fase == FaseMayor::Archivo) vigia.Fase(kLecturaTexto, parar, 2);
    QTimer cierre;
    QObject::connect(&cierre, &QTimer::timeout, [&] {
        if (auto* w = qobject_cast<CR10*>(QApplication::activeModalWidget())) {
            visor = true;
            w->close();
        }
    });
    cierre.start(20);
    EXPECT_FALSE(v->Aceptar());
    vigia.Terminar();
    cierre.stop();
    FijarGanchoEventos({});
    ASSERT_TRUE(parada) << "la corrida terminó antes de la parada";
    ComprobarDetencionInmediata(vigia);
    EXPECT_EQ(archivoAbierto, p.fase == FaseMayor::Archivo);
    EXPECT_LT(vigia.MayorTurnoMs(), kTurnoMaximoMs);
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
