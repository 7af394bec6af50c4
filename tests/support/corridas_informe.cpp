/*
 * Sets up a generated year as the open company, then drives report windows through whole runs and
 * interrupted ones. Preparar must come first: it leaves the year on disk at `ruta`, the global
 * connections and dates, and a timer that closes modal viewers. A run then goes from Abrir to
 * Correr, which stays inside Aceptar until the run ends, so stops and viewer closing happen from
 * events handled meanwhile. The two Comprobar methods build on those steps, with a VigiaCorrida
 * set up before Correr and ended right after it. TearDown undoes the shared state before the base
 * environment goes.
 */
#include "corridas_informe.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "CR10.h"
#include "basedatos.h"
#include "cryReport.h"
#include "ejercicio_generado.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "mensajes.h"
#include "reporte_plantilla.h"
#include "rutas.h"
#include "ventana_informe.h"
#include "ventanas.h"
#include "vigia_corrida.h"

void PruebaCorridasInforme::Preparar(const QString& clave, const OpcionesGenerador& o,
                                     const std::function<void(BaseDatos&)>& completar,
                                     const QString& plantillas) {
    PrepararBaseTemporal();
    const QString generado = EjercicioGenerado(clave + QStringLiteral(".db"), o, completar);
    auto copiar = [&](const QString& hasta) {
        // QFile::copy refuses to overwrite, and CrearEjercicio has already left a file at this
        // path, so that one is removed first.
        QFile::remove(hasta);
        ASSERT_TRUE(QFile::copy(generado, hasta)) << hasta.toStdString();
    };
    ruta = CrearEjercicio(1, QStringLiteral("Empresa Grande S.A."), QStringLiteral("2025"));
    copiar(ruta);
    // Another company's year for the runs over several years: a copy of the same one.
    copiar(CrearEjercicio(2, QStringLiteral("Otra Empresa S.A."), QStringLiteral("2025")));
    // Opened after both copies are in place, so no connection is holding a file while it is
    // replaced on disk.
    AbrirBaseEjercicio(ruta);
    CargarRutaEjercicio(1);
    gNombreEmpresa = QStringLiteral("Empresa Grande S.A.");
    gNombreEjercicio = QStringLiteral("2025");
    gNumeroEjercicio = 1;
    gFechaInicioEjercicio = o.inicio;
    gFechaFinEjercicio = o.fin;
    ASSERT_GT(
        CopiarPlantillas(plantillas, QDir(CarpetaPrograma()).filePath(QStringLiteral("Reports"))),
        0);
    // A modal viewer blocks its caller in an event loop of its own, where this timer still fires:
    // within about 20 ms the viewer is closed and the run goes on. Other modal windows are left
    // alone, since the cast to CR10 gives null for them.
    QObject::connect(&cerrarVisor_, &QTimer::timeout, [] {
        if (auto* v = qobject_cast<CR10*>(QApplication::activeModalWidget())) v->close();
    });
    cerrarVisor_.start(20);
}

// Viewers and windows go before the connections, because a window that is still open may use them
// while it closes.
void CerrarVentanasYBases() {
    ReiniciarControlInforme();
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    gDbEjercicio.reset();
    gDbTemporal.reset();
    gDbRutas.reset();
}

void PruebaCorridasInforme::TearDown() {
    cerrarVisor_.stop();
    CerrarVentanasYBases();
    EntornoPrueba::TearDown();
}

std::unique_ptr<VentanaInforme> PruebaCorridasInforme::Abrir(const CorridaInforme& c) {
    std::unique_ptr<QWidget> w(CrearVentana(QString::fromLatin1(c.ventana)));
    // The type is checked while `w` still owns the window, so one of another class is destroyed on
    // the null return. Ownership moves to the typed pointer after that, and `v` keeps pointing at
    // the same object.
    auto* v = qobject_cast<VentanaInforme*>(w.get());
    if (!v) return nullptr;
    std::unique_ptr<VentanaInforme> ventana(static_cast<VentanaInforme*>(w.release()));
    if (c.preparar) c.preparar(v);
    v->show();
    QCoreApplication::processEvents();
    return ventana;
}

bool PruebaCorridasInforme::Correr(VentanaInforme& v) {
    // The result is kept before the previews are closed, so closing them has no bearing on what is
    // returned.
    const bool entregado = v.Aceptar();
    ControlInforme().CerrarVistas();
    return entregado;
}

QByteArray PruebaCorridasInforme::Huella() const {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Reads the file through the device in pieces, so a large year is not held in memory whole. A
    // file that cannot be opened gives an empty array instead of a digest.
    h.addData(&f);
    return h.result();
}

QString PruebaCorridasInforme::TextoDetenida(const VentanaInforme& v) {
    return v.Estado ? v.Estado->text() : v.cmdCancelPrn->text();
}

void PruebaCorridasInforme::Detener(VentanaInforme& v, ComoDetener como) {
    switch (como) {
        case ComoDetener::Clic:
            QTest::mouseClick(v.cmdCancelPrn, Qt::LeftButton);
            break;
        case ComoDetener::Cierre:
            v.close();
            break;
        case ComoDetener::Esc: {
            QWidget* foco = QApplication::focusWidget();
            // The key goes to the focused widget when it belongs to this window, as it would from
            // a keyboard, and otherwise to the window itself. Focus in another window is ignored.
            QTest::keyClick(foco && foco->window() == &v ? foco : &v, Qt::Key_Escape);
            break;
        }
    }
}

// Compares the names' text, not their pointers. The reference points into `corridas`, which must
// outlive it; a name missing from the table throws with that name as its message.
const CorridaInforme& PruebaCorridasInforme::Corrida(const std::vector<CorridaInforme>& corridas,
                                                     const char* caso) {
    for (const CorridaInforme& c : corridas)
        if (qstrcmp(c.caso, caso) == 0) return c;
    throw std::logic_error(caso);
}

void PruebaCorridasInforme::ComprobarPausas(const std::vector<CorridaInforme>& corridas) {
    for (const CorridaInforme& c : corridas) {
        SCOPED_TRACE(c.caso);
        auto v = Abrir(c);
        ASSERT_NE(v, nullptr);
        // Messages from opening the window are dropped, so the failure text below shows those of
        // the run.
        mensajes->mostrados.clear();
        VigiaCorrida vigia;
        // The window answers while the worker writes the run's work tables.
        vigia.Fase(QStringLiteral("INSERT INTO"));
        const bool entregado = Correr(*v);
        vigia.Terminar();
        EXPECT_TRUE(entregado) << mensajes->Textos().join('|').toStdString();
        ComprobarVentanaAtendida(vigia);
        RecordProperty(std::string("turno_") + c.caso,
                       std::to_string(vigia.MayorTurnoMs()) + " ms de procesador");
    }
}

void PruebaCorridasInforme::ComprobarDetenciones(const std::vector<CorridaInforme>& corridas,
                                                 const std::vector<DetencionInforme>& detenciones) {
    for (const DetencionInforme& d : detenciones) {
        SCOPED_TRACE(std::string(d.caso) +
                     (d.como == ComoDetener::Esc    ? " Esc"
                      : d.como == ComoDetener::Clic ? " clic"
                                                    : " cierre") +
                     (d.cuando == CuandoDetener::Inicio ? " al inicio" : " en el medio"));
        auto v = Abrir(Corrida(corridas, d.caso));
        ASSERT_NE(v, nullptr);
        mensajes->mostrados.clear();
        // Taken once the window is open and before the run, so a later difference comes from the
        // run or its stop, not from opening the window.
        const QByteArray antes = Huella();
        VigiaCorrida vigia;
        bool detenida = false;
        // Runs inside Correr, from the window's event handling. The flag tells a run that was
        // stopped from one that ended without reaching the stop, and the mark is set once the stop
        // has been delivered.
        auto detener = [&] {
            detenida = true;
            Detener(*v, d.como);
            vigia.MarcarDetencion();
        };
        if (d.cuando == CuandoDetener::Inicio)
            // The first input the run's window handles, before the run's first step.
            QTimer::singleShot(0, v.get(), detener);
        else
            vigia.Fase(QString::fromLatin1(d.fase), detener, d.vez);
        const bool entregado = Correr(*v);
        vigia.Terminar();
        EXPECT_FALSE(entregado);
        // Without this, a run that failed by itself before its stop would go on to be judged as a
        // stopped one.
        ASSERT_TRUE(detenida) << "la corrida terminó antes de la detención";
        ComprobarDetencionInmediata(vigia);
        EXPECT_EQ(TextoDetenida(*v), "Proceso cancelado");
        EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join('|').toStdString();
        // A field's hint does not take its place; closing the window stopped the run instead.
        if (QWidget* campo = v->findChild<QLineEdit*>()) {
            campo->setFocus();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(TextoDetenida(*v), "Proceso cancelado");
        EXPECT_TRUE(v->isVisible());
        // The window is destroyed before the file is read again, so the digest also covers
        // whatever its closing does to the year.
        v.reset();
        EXPECT_EQ(Huella(), antes);
    }
}
