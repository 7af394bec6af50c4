// Backup and restore of a large year on a worker thread: the window answers all along, and a
// stop by Esc, by its cancel button or by closing the window is honoured wherever it comes
// before the year is held - in the middle of the copy's full check, just before the hold -
// leaving the year file byte for byte as it was.
#include <QCoreApplication>
#include <QElapsedTimer>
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
#include "pausas.h"
#include "prueba_paquetes.h"
#include "prueba_zip.h"
#include "selector_carpeta.h"
#include "temporales.h"
#include "turno_trabajo.h"
#include "vigia_sentencias.h"

namespace {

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

    // The run of `w` started by its start button with every question answered OK; the longest
    // pause of the window's thread from the click to the outcome `final` (its messages are
    // answered at once).
    qint64 CorrerMidiendo(VentanaRespaldo& w, int preguntas, const QString& final) {
        MedidorPausas pausas;
        mensajes->alMostrar = [&](const Mensaje& m) {
            if (m.texto == final) pausas.Terminar();
        };
        for (int i = 0; i < preguntas; ++i) mensajes->Responder(Respuesta::Aceptar);
        pausas.Empezar();
        QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
        pausas.Terminar();
        mensajes->alMostrar = {};
        EXPECT_GT(pausas.Latidos(), 100) << "the run did not last long enough to tell";
        return pausas.MayorPausaMs();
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

// The window's thread never goes a quarter of a second without handling events, from the click
// to the outcome, in any phase of the backup: the snapshot and the zip.
TEST_F(RespaldoGrande, LaVentanaAtiendeDuranteElBackup) {
    ASSERT_GT(QFileInfo(rutaEjercicio).size(), 20LL * 1024 * 1024);
    frmBackUp w(VentanaPrincipal());
    Mostrar(&w);
    w.Carpeta->FijarCarpeta(carpeta);
    EXPECT_LT(CorrerMidiendo(w, 2, "Backup finalizado"), 250);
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
    EXPECT_LT(CorrerMidiendo(*w, 3, "La recuperación del Backup ha finalizado"), 250);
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
    QElapsedTimer desdeParada;
    bool corriendo = false;
    auto detener = [&, modo = p.modo] {
        corriendo = w && w->Corriendo();
        desdeParada.start();
        if (w) Detener(w, modo);
    };
    VigiaSentencias vigia(
        QString::fromLatin1(p.sentencia),
        [&] { QMetaObject::invokeMethod(qApp, detener, Qt::QueuedConnection); },
        QStringLiteral("/restauracion.db"));
    for (int i = 0; i < 3; ++i) mensajes->Responder(Respuesta::Aceptar);
    QTest::mouseClick(w->cmdBotones[0], Qt::LeftButton);
    const qint64 hastaElFin = desdeParada.isValid() ? desdeParada.elapsed() : -1;

    EXPECT_EQ(vigia.Vistas(), 1);
    EXPECT_TRUE(corriendo);
    EXPECT_GE(hastaElFin, 0);
    // Stopped at once: the check of the copy is not run to its end.
    EXPECT_LT(hastaElFin, 1000);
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
