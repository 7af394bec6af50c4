// Long runs on a worker thread: the window's thread keeps handling events, the worker works on
// a connection of its own, a stop reaches a running statement at once, messages and the retry
// rule show on the window's thread, and a stop asked before the point of no return is seen.
#include <sqlite3.h>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "basedatos.h"
#include "entorno.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "mensajes.h"
#include "pausas.h"
#include "reintento.h"
#include "rutas.h"
#include "turno_trabajo.h"

namespace {

// A statement that runs for minutes unless it is interrupted.
const char* const kConsultaLarga =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
    "SELECT count(*) FROM c WHERE x < 0";

class HiloCorridaPrueba : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        PrepararBaseTemporal();
        AbrirBaseEjercicio(CrearEjercicio(1, "Empresa", "2026"));
        anterior_ = InstalarAvisoFallaProgramacion([this](const QString& f) { fallas << f; });
    }
    void TearDown() override {
        InstalarAvisoFallaProgramacion(anterior_);
        EntornoPrueba::TearDown();
    }
    QStringList fallas;

  private:
    std::function<void(const QString&)> anterior_;
};

}  // namespace

// The work runs on another thread, on a connection of its own to the same year with the
// scratch database attached, and the window's thread ticks all along.
TEST_F(HiloCorridaPrueba, TrabajaEnOtroHiloConSuConexionMientrasLaVentanaAtiende) {
    DbEjercicio().Ejecutar("CREATE TABLE temporal.Pasada (n INTEGER)");
    DbEjercicio().Ejecutar("INSERT INTO temporal.Pasada VALUES (7)");
    DetencionCorrida detencion;
    MedidorPausas pausas;
    pausas.Empezar();
    QThread* hilo = nullptr;
    BaseDatos* propia = nullptr;
    const long long leido = CorrerEnHilo<long long>(detencion, [&] {
        hilo = QThread::currentThread();
        propia = &DbEjercicio();
        // A second of work, in short statements.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1000)
            DbEjercicio().Valor("SELECT count(*) FROM sqlite_master").toLongLong();
        return DbEjercicio().Valor("SELECT n FROM temporal.Pasada").toLongLong();
    });
    pausas.Terminar();
    EXPECT_EQ(leido, 7);
    EXPECT_NE(hilo, QThread::currentThread());
    EXPECT_NE(propia, gDbEjercicio.get());
    EXPECT_GT(pausas.Latidos(), 20);
    EXPECT_LT(pausas.MayorPausaMs(), 250);
    EXPECT_EQ(CorridasEnHilo(), 0);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('|').toStdString();
}

// What the work throws is thrown to the window's code.
TEST_F(HiloCorridaPrueba, LaFallaDelTrabajoLlegaALaVentana) {
    DetencionCorrida detencion;
    try {
        CorrerEnHilo(detencion, [] { throw ErrorOperacion(3044, "No se encontró la carpeta"); });
        FAIL() << "no llegó la falla";
    } catch (const ErrorOperacion& e) {
        EXPECT_EQ(e.numero, 3044);
        EXPECT_EQ(e.descripcion, "No se encontró la carpeta");
    }
}

// A stop from the window's thread ends a statement that would run for minutes; the worker's
// connection takes no further statement of the run either.
TEST_F(HiloCorridaPrueba, LaDetencionInterrumpeLaConsultaEnCurso) {
    DetencionCorrida detencion;
    QTimer::singleShot(200, [&] { detencion.Pedir(); });
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(CorrerEnHilo(detencion, [] { DbEjercicio().Valor(kConsultaLarga); }),
                 CorridaDetenida);
    EXPECT_LT(t.elapsed(), 5000);
    // A stop asked before a statement begins ends it too.
    detencion.Reiniciar();
    EXPECT_THROW(CorrerEnHilo(detencion,
                              [&] {
                                  detencion.Pedir();
                                  DbEjercicio().Valor(kConsultaLarga);
                              }),
                 CorridaDetenida);
    // The window's own connection is untouched by the stops.
    EXPECT_EQ(DbEjercicio().Valor("SELECT 1").toInt(), 1);
}

// A message of the worker shows on the window's thread and its answer reaches the worker; the
// retry rule of a stopped run gives up without asking.
TEST_F(HiloCorridaPrueba, MensajesEnLaVentanaYReglaDeUnaCorridaDetenida) {
    QThread* donde = nullptr;
    mensajes->alMostrar = [&](const Mensaje&) { donde = QThread::currentThread(); };
    mensajes->Responder(Respuesta::No);
    DetencionCorrida detencion;
    const bool si = CorrerEnHilo<bool>(detencion, [] { return MsgPreguntaSi("¿Continúa?"); });
    EXPECT_FALSE(si);
    EXPECT_EQ(donde, QThread::currentThread());
    EXPECT_EQ(mensajes->Textos(), QStringList{"¿Continúa?"});

    // Stopped: a failing step is neither repeated nor asked about.
    mensajes->mostrados.clear();
    const bool hecho = CorrerEnHilo<bool>(detencion, [&] {
        detencion.Pedir();
        return ConReintento([] { throw ErrorOperacion(3218, "Ocupado", true); });
    });
    EXPECT_FALSE(hecho);
    EXPECT_TRUE(mensajes->mostrados.empty());
}

// A stop the user asked for before the run reaches its point of no return is seen there, even
// when its event had not been handled yet.
TEST_F(HiloCorridaPrueba, LaDetencionPedidaAntesDelPuntoSinRetornoSeRespeta) {
    DetencionCorrida detencion;
    QObject receptor;
    const bool sigue = CorrerEnHilo<bool>(detencion, [&] {
        // The click reaches the window's thread as an event not handled yet.
        AvisarVentana([&] { QTimer::singleShot(0, &receptor, [&] { detencion.Pedir(); }); });
        return PuntoSinRetorno();
    });
    EXPECT_FALSE(sigue);
    detencion.Reiniciar();
    EXPECT_TRUE(CorrerEnHilo<bool>(detencion, [] { return PuntoSinRetorno(); }));
}

// While the run writes the year in one transaction, a save of the window's thread meets the
// busy rule as another workstation's would, and writes nothing half.
TEST_F(HiloCorridaPrueba, UnaGrabacionDeLaVentanaEsperaLaDelHilo) {
    DbEjercicio().Ejecutar("CREATE TABLE Prueba (n INTEGER)");
    DetencionCorrida detencion;
    std::atomic<bool> escribiendo{false}, soltar{false};
    bool ocupado = false;
    QTimer espera;
    QObject::connect(&espera, &QTimer::timeout, [&] {
        if (!escribiendo) return;
        espera.stop();
        try {
            Transaccion t(*gDbEjercicio);
            gDbEjercicio->Ejecutar("INSERT INTO Prueba VALUES (2)");
            t.Confirmar();
        } catch (const ErrorOperacion& e) {
            ocupado = e.transitorio;
        } catch (const SQLite::Exception& e) {
            ocupado = e.getErrorCode() == SQLITE_BUSY;
        }
        soltar = true;
    });
    espera.start(5);
    CorrerEnHilo(detencion, [&] {
        Transaccion t(DbEjercicio());
        DbEjercicio().Ejecutar("INSERT INTO Prueba VALUES (1)");
        escribiendo = true;
        while (!soltar) QThread::msleep(5);
        t.Confirmar();
    });
    EXPECT_TRUE(ocupado);
    EXPECT_EQ(DbEjercicio().Valor("SELECT group_concat(n) FROM Prueba").toString(), "1");
}

// The window's connection used from a worker is a programming fault.
TEST_F(HiloCorridaPrueba, LaConexionDeLaVentanaNoSeUsaDesdeElHilo) {
    DetencionCorrida detencion;
    CorrerEnHilo(detencion, [] { gDbEjercicio->Valor("SELECT 1"); });
    ASSERT_EQ(fallas.size(), 1);
    EXPECT_TRUE(fallas[0].contains("se usó desde otro hilo")) << fallas[0].toStdString();
}

// The tests' events hook still runs at the run's polls, on the window's thread, and what it
// sends is handled before the worker goes on.
TEST_F(HiloCorridaPrueba, ElGanchoDeEventosCorreEnLaVentana) {
    DetencionCorrida detencion;
    int llamadas = 0;
    QThread* donde = nullptr;
    FijarGanchoEventos([&] {
        ++llamadas;
        donde = QThread::currentThread();
        QTimer::singleShot(0, [&] { detencion.Pedir(); });
    });
    const bool detenida = CorrerEnHilo<bool>(detencion, [&] {
        AtenderEventos();
        return detencion.Pedida();
    });
    FijarGanchoEventos({});
    EXPECT_EQ(llamadas, 1);
    EXPECT_EQ(donde, QThread::currentThread());
    EXPECT_TRUE(detenida);
}

// A worker and its connection serve the next run of the same year (its pages stay in cache);
// a run that leaves a transaction open gets a new connection next time, and so does a run
// after the year is opened again.
TEST_F(HiloCorridaPrueba, LaConexionDelHiloSirveALaCorridaSiguiente) {
    DetencionCorrida detencion;
    auto conexion = [&] {
        return CorrerEnHilo<BaseDatos*>(detencion, [] { return &DbEjercicio(); });
    };
    BaseDatos* primera = conexion();
    EXPECT_EQ(conexion(), primera);

    // Left in a transaction: not used again.
    CorrerEnHilo(detencion, [] { DbEjercicio().Ejecutar("BEGIN"); });
    BaseDatos* otra = conexion();
    EXPECT_NE(otra, nullptr);
    EXPECT_FALSE(CorrerEnHilo<bool>(detencion, [] { return DbEjercicio().EnTransaccion(); }));

    // Another year: the kept connection is not that year's.
    const QString ruta = CrearEjercicio(1, "Empresa", "2027");
    AbrirBaseEjercicio(ruta);
    EXPECT_EQ(CorrerEnHilo<QString>(detencion, [] { return DbEjercicio().Ruta(); }), ruta);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('|').toStdString();
}
