// Long runs on a worker thread: the window's thread keeps handling events, the worker works on
// a connection of its own, a stop reaches a running statement at once, messages and the retry
// rule show on the window's thread, and a stop asked before the point of no return is seen.
#include <sqlite3.h>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "basedatos.h"
#include "entorno.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "lectura.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutas.h"
#include "turno_trabajo.h"
#include "vigia_corrida.h"

namespace {

// A statement of some hundreds of millions of steps (seconds, or minutes in a slow build) unless
// it is interrupted.
const char* const kConsultaLarga =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 50000000) "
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
// scratch database attached, and the window's thread handles what is queued to it while the
// worker works.
TEST_F(HiloCorridaPrueba, TrabajaEnOtroHiloConSuConexionMientrasLaVentanaAtiende) {
    DbEjercicio().Ejecutar("CREATE TABLE temporal.Pasada (n INTEGER)");
    DbEjercicio().Ejecutar("INSERT INTO temporal.Pasada VALUES (7)");
    DetencionCorrida detencion;
    VigiaCorrida vigia;
    // Halfway through the work the window's thread runs what was queued to it.
    bool atendida = false;
    vigia.Fase(
        "SELECT count(*) FROM sqlite_master", [&] { atendida = CorridasEnHilo() == 1; }, 100);
    QThread* hilo = nullptr;
    BaseDatos* propia = nullptr;
    const long long leido = CorrerEnHilo<long long>(detencion, [&] {
        hilo = QThread::currentThread();
        propia = &DbEjercicio();
        for (int i = 0; i < 200; ++i)
            DbEjercicio().Valor("SELECT count(*) FROM sqlite_master").toLongLong();
        return DbEjercicio().Valor("SELECT n FROM temporal.Pasada").toLongLong();
    });
    vigia.Terminar();
    EXPECT_EQ(leido, 7);
    EXPECT_NE(hilo, QThread::currentThread());
    EXPECT_NE(propia, gDbEjercicio.get());
    EXPECT_TRUE(atendida);
    ComprobarVentanaAtendida(vigia);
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

// A stop from the window's thread ends a statement that would run for minutes: the statement
// runs no further once the stop is asked; the worker's connection takes no further statement
// of the run either.
TEST_F(HiloCorridaPrueba, LaDetencionInterrumpeLaConsultaEnCurso) {
    DetencionCorrida detencion;
    {
        VigiaCorrida vigia;
        vigia.Fase(kConsultaLarga, [&] {
            detencion.Pedir();
            vigia.MarcarDetencion();
        });
        EXPECT_THROW(CorrerEnHilo(detencion, [] { DbEjercicio().Valor(kConsultaLarga); }),
                     CorridaDetenida);
        vigia.Terminar();
        EXPECT_EQ(vigia.Estado(), VigiaCorrida::EstadoFase::Atendida);
        ComprobarDetencionInmediata(vigia);
    }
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
    // The click is on the window's thread as an event not handled yet when the run comes to the
    // point (posted, as input is).
    FijarGanchoPuntoSinRetorno([&](bool cruzado) {
        if (!cruzado)
            QMetaObject::invokeMethod(
                &receptor, [&] { detencion.Pedir(); }, Qt::QueuedConnection);
    });
    const bool sigue = CorrerEnHilo<bool>(detencion, [] { return PuntoSinRetorno(); });
    FijarGanchoPuntoSinRetorno({});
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

// A worker and its connection serve the next run of the same year: what the connection keeps
// of its own (a temporary table) is there for it. A run that leaves a transaction open gets a
// new connection next time: the old one is closed, its write undone and the file free for a
// workstation that does not wait. So does a run after the year is opened again.
TEST_F(HiloCorridaPrueba, LaConexionDelHiloSirveALaCorridaSiguiente) {
    DbEjercicio().Ejecutar("CREATE TABLE Prueba (n INTEGER)");
    DetencionCorrida detencion;
    auto marcada = [&] {
        return CorrerEnHilo<bool>(detencion, [] {
            return DbEjercicio()
                       .Valor("SELECT count(*) FROM temp.sqlite_master WHERE name = 'Marca'")
                       .toInt() == 1;
        });
    };
    CorrerEnHilo(detencion, [] { DbEjercicio().Ejecutar("CREATE TEMP TABLE Marca (n INTEGER)"); });
    EXPECT_TRUE(marcada());
    EXPECT_TRUE(marcada());

    // Left in a transaction that wrote: not used again.
    CorrerEnHilo(detencion, [] {
        DbEjercicio().Ejecutar("BEGIN IMMEDIATE");
        DbEjercicio().Ejecutar("INSERT INTO Prueba VALUES (1)");
    });
    EXPECT_FALSE(marcada());
    EXPECT_FALSE(CorrerEnHilo<bool>(detencion, [] { return DbEjercicio().EnTransaccion(); }));
    EXPECT_TRUE(EscribibleSinEspera(gDbEjercicio->Ruta()));
    EXPECT_EQ(DbEjercicio().Valor("SELECT count(*) FROM Prueba").toInt(), 0);

    // Another year: the kept connection is not that year's.
    const QString ruta = CrearEjercicio(2, "Empresa", "2027");
    AbrirBaseEjercicio(ruta);
    EXPECT_EQ(CorrerEnHilo<QString>(detencion, [] { return DbEjercicio().Ruta(); }).toStdString(),
              ruta.toStdString());
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('|').toStdString();
}
