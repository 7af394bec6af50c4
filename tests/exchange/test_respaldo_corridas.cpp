// Backup and restore of a large year on a worker thread: the window answers all along, and a
// stop by Esc, by its cancel button or by closing the window is honoured at once wherever it
// comes before the year is held - in the middle of the copy's full check, just before the hold -
// leaving the year file byte for byte as it was.
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "archivos.h"
#include "constantes.h"
#include "ejercicio_generado.h"
#include "frmBackUp.h"
#include "frmRestore.h"
#include "integridad.h"
#include "prueba_paquetes.h"
#include "prueba_zip.h"
#include "selector_carpeta.h"
#include "temporales.h"
#include "turno_trabajo.h"
#include "vigia_corrida.h"

namespace {

// Statements of the backup's and the restore's workers: the snapshot's copy set up, and the
// full check of the extracted copy.
const QString kFaseBackup = QStringLiteral("PRAGMA synchronous=OFF");
const QString kFaseRecuperacion = QStringLiteral("integrity_check");

// A year of some 25 MB.
QString EjercicioGrande() {
    OpcionesGenerador o;
    o.cuentas = 400;
    o.asientos = 30000;
    return EjercicioGenerado(QStringLiteral("2025.db"), o);
}

class RespaldoGrande : public PaquetesPrueba {
  protected:
    void SetUp() override {
        PaquetesPrueba::SetUp();
        // The generated year takes the place of the small one, and is loaded again.
        db.reset();
        gDbEjercicio.reset();
        BorrarArchivoBase(rutaEjercicio);
        ASSERT_TRUE(QFile::copy(EjercicioGrande(), rutaEjercicio));
        ASSERT_TRUE(CargarEjercicio());
        db = gDbEjercicio;
        // The load's deferred check of a large file is not what these tests look at.
        QCoreApplication::processEvents();
        CancelarComprobacionDiferida();
        mensajes->mostrados.clear();
    }
    void TearDown() override {
        mensajes->alMostrar = {};
        PaquetesPrueba::TearDown();
    }

    QString RutaZip() const { return carpeta + QStringLiteral("/Tallyra Backup-Acme SA/2025.zip"); }
    QString Temporal() const { return QDir(CarpetaPrograma()).filePath(kCarpetaTemporal); }

    // The run of `w` started by its start button with every question answered OK, watched
    // from the click to the outcome `final` (its messages are answered at once): the window
    // answers while the worker is at `fase` (ComprobarVentanaAtendida).
    void CorrerMirando(VentanaRespaldo& w, int preguntas, const QString& final,
                       const QString& fase) {
        VigiaCorrida vigia;
        vigia.Fase(fase);
        mensajes->alMostrar = [&](const Mensaje& m) {
            if (m.texto == final) vigia.Terminar();
        };
        for (int i = 0; i < preguntas; ++i) mensajes->Responder(Respuesta::Aceptar);
        QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
        vigia.Terminar();
        mensajes->alMostrar = {};
        ComprobarVentanaAtendida(vigia);
    }

    void HacerBackup() {
        frmBackUp w(VentanaPrincipal());
        Mostrar(&w);
        w.Carpeta->FijarCarpeta(carpeta);
        for (int i = 0; i < 2; ++i) mensajes->Responder(Respuesta::Aceptar);
        QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
        ASSERT_EQ(Mostrados().last(), "Backup finalizado");
        mensajes->mostrados.clear();
    }

    long long Asientos() {
        return gDbEjercicio->Valor("SELECT count(*) FROM AsiCabeza").toLongLong();
    }
};

}  // namespace

// The window answers from the click to the outcome, in every phase of the backup: the snapshot
// and the zip.
TEST_F(RespaldoGrande, LaVentanaAtiendeDuranteElBackup) {
    ASSERT_GT(QFileInfo(rutaEjercicio).size(), 20LL * 1024 * 1024);
    frmBackUp w(VentanaPrincipal());
    Mostrar(&w);
    w.Carpeta->FijarCarpeta(carpeta);
    CorrerMirando(w, 2, "Backup finalizado", kFaseBackup);
    EXPECT_EQ(Mostrados().last(), "Backup finalizado");
    EXPECT_TRUE(QFileInfo::exists(RutaZip()));
}

// The same for the restore: the extraction, the full check of the copy, the hold and the
// one-transaction write.
TEST_F(RespaldoGrande, LaVentanaAtiendeDuranteLaRecuperacion) {
    const long long asientos = Asientos();
    HacerBackup();
    gDbEjercicio->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento <= 100");
    db.reset();
    auto* w = new frmRestore(VentanaPrincipal());
    Mostrar(w);
    w->Carpeta->FijarCarpeta(carpeta);
    CorrerMirando(*w, 3, "La recuperación del Backup ha finalizado", kFaseRecuperacion);
    delete w;
    EXPECT_EQ(Mostrados().last(), "La recuperación del Backup ha finalizado");
    EXPECT_EQ(Asientos(), asientos);
    EXPECT_TRUE(QFileInfo::exists(rutaEjercicio + ".bak"));
}

namespace {

enum class Modo { Esc, Clic, Cierre };

struct ParadaGrande {
    Modo modo;
    // The user stops the run when the statement of this text begins on the extracted copy: the
    // input reaches the window's queue then, as a key or a click would.
    const char* sentencia;
    const char* nombre;
};

std::string TextoParada(const ParadaGrande& p) {
    static const char* modos[] = {"Esc", "Clic", "Cierre"};
    return std::string(p.nombre) + modos[static_cast<int>(p.modo)];
}

std::string NombreParada(const ::testing::TestParamInfo<ParadaGrande>& i) {
    return TextoParada(i.param);
}

void PrintTo(const ParadaGrande& p, std::ostream* os) {
    *os << TextoParada(p);
}

class RecuperacionGrandeDetenida : public RespaldoGrande,
                                   public ::testing::WithParamInterface<ParadaGrande> {
  protected:
    // What the user does to stop the run of `w`, on the window's thread.
    static void Detener(frmRestore* w, Modo modo) {
        switch (modo) {
            case Modo::Esc:
                QTest::keyClick(w->Carpeta->Drive1, Qt::Key_Escape);
                return;
            case Modo::Clic:
                QTest::mouseClick(w->cmdBotones[1], Qt::LeftButton);
                return;
            case Modo::Cierre:
                w->close();
                return;
        }
    }
};

}  // namespace

// The stop reaches the run while it checks the extracted copy (one long statement) or right
// before it holds the year: the restore stops there, says so, and the year, the backup and the
// program's temporary folder are as they were.
TEST_P(RecuperacionGrandeDetenida, ElEjercicioQuedaComoEstaba) {
    const ParadaGrande p = GetParam();
    HacerBackup();
    gDbEjercicio->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento <= 100");
    const long long asientos = Asientos();
    const QByteArray anio = Bytes(rutaEjercicio);
    const QByteArray backup = Bytes(RutaZip());
    db.reset();

    QPointer<frmRestore> w = new frmRestore(VentanaPrincipal());
    Mostrar(w);
    w->Carpeta->FijarCarpeta(carpeta);
    bool corriendo = false;
    VigiaCorrida vigia;
    // The input the user gives, handled while the worker is at the statement.
    vigia.Fase(
        QString::fromLatin1(p.sentencia),
        [&, modo = p.modo] {
            corriendo = w && w->Corriendo();
            if (w) Detener(w, modo);
            vigia.MarcarDetencion();
        },
        1, QStringLiteral("/restauracion.db"));
    for (int i = 0; i < 3; ++i) mensajes->Responder(Respuesta::Aceptar);
    QTest::mouseClick(w->cmdBotones[0], Qt::LeftButton);
    vigia.Terminar();

    EXPECT_EQ(vigia.Estado(), VigiaCorrida::EstadoFase::Atendida);
    EXPECT_TRUE(corriendo);
    // Stopped at once: the check of the copy is not run to its end.
    ComprobarDetencionInmediata(vigia);
    EXPECT_EQ(Mostrados().size(), 3) << Mostrados().join('|').toStdString();
    if (p.modo == Modo::Cierre) {
        EXPECT_TRUE(w.isNull() || !w->isVisible());
    } else {
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(w->lblEstado->text(), "Proceso cancelado");
        EXPECT_FALSE(w->Corriendo());
        EXPECT_TRUE(w->cmdBotones[0]->isEnabled());
        EXPECT_EQ(w->cmdBotones[1]->text(), "&Salir");
        EXPECT_EQ(w->pb->value(), 0);
    }
    delete w.data();
    EXPECT_EQ(Bytes(rutaEjercicio), anio);
    EXPECT_EQ(Bytes(RutaZip()), backup);
    EXPECT_FALSE(QFileInfo::exists(rutaEjercicio + ".bak"));
    EXPECT_FALSE(QFileInfo::exists(rutaEjercicio + "-journal"));
    EXPECT_EQ(TemporalesEn(Temporal()), QStringList{});
    EXPECT_EQ(Asientos(), asientos);
}

INSTANTIATE_TEST_SUITE_P(
    Paradas, RecuperacionGrandeDetenida,
    ::testing::Values(ParadaGrande{Modo::Esc, "integrity_check", "EnLaComprobacion"},
                      ParadaGrande{Modo::Clic, "integrity_check", "EnLaComprobacion"},
                      ParadaGrande{Modo::Cierre, "integrity_check", "EnLaComprobacion"},
                      ParadaGrande{Modo::Esc, "user_version", "AntesDeTomarElEjercicio"},
                      ParadaGrande{Modo::Clic, "user_version", "AntesDeTomarElEjercicio"}),
    NombreParada);

// Closing the backup window while it zips stops the backup: no archive, nothing left behind,
// and the window goes once the run has ended.
TEST_F(RespaldoGrande, CerrarLaVentanaDetieneElBackup) {
    QPointer<frmBackUp> w = new frmBackUp(VentanaPrincipal());
    Mostrar(w);
    w->Carpeta->FijarCarpeta(carpeta);
    QDir().mkpath(QFileInfo(RutaZip()).absolutePath());
    bool cerrada = false;
    FijarGanchoEventos([&] {
        if (cerrada || !w || w->pb->value() < 30 ||
            TemporalesEn(QFileInfo(RutaZip()).absolutePath()).isEmpty())
            return;
        cerrada = true;
        w->close();
    });
    for (int i = 0; i < 2; ++i) mensajes->Responder(Respuesta::Aceptar);
    QTest::mouseClick(w->cmdBotones[0], Qt::LeftButton);
    FijarGanchoEventos({});
    ASSERT_TRUE(cerrada) << "the backup never reached its zip";
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_EQ(Mostrados().size(), 2) << Mostrados().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(RutaZip()));
    EXPECT_EQ(TemporalesEn(QFileInfo(RutaZip()).absolutePath()), QStringList{});
    EXPECT_EQ(TemporalesEn(Temporal()), QStringList{});
    delete w.data();
}
