// Data layer: password, transactions with the scratch schema, work tables, collation.
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "basedatos.h"
#include "entorno.h"
#include "esquema.h"
#include "globales.h"
#include "lectura.h"
#include "mensajes.h"
#include "reintento.h"
#include "reloj_otro_puesto.h"
#include "rutas.h"
#include "sentencia.h"
#include "turno_trabajo.h"

class BaseDatosPrueba : public EntornoPrueba {
  protected:
    // A year file open as the program's, with the program's faults collected in `fallas`.
    BaseDatos& EjercicioConFallas() {
        PrepararBaseTemporal();
        AbrirBaseEjercicio(CrearEjercicio(1, "Empresa", "2026"));
        anterior_ = InstalarAvisoFallaProgramacion([this](const QString& f) { fallas << f; });
        conAviso_ = true;
        return *gDbEjercicio;
    }
    // A year file open as the program's, with a work table of one row in the scratch.
    BaseDatos& EjercicioConTablaDeTrabajo() {
        PrepararBaseTemporal();
        AbrirBaseEjercicio(CrearEjercicio(1, "Empresa", "2026"));
        auto& db = *gDbEjercicio;
        CrearTablaTrabajo(db, "AsieTmp", "Cuenta TEXT, Debe INTEGER");
        db.Ejecutar("INSERT INTO temporal.AsieTmp VALUES ('111', 5)");
        return db;
    }
    void TearDown() override {
        if (conAviso_) InstalarAvisoFallaProgramacion(anterior_);
        EntornoPrueba::TearDown();
    }
    QStringList fallas;

  private:
    std::function<void(const QString&)> anterior_;
    bool conAviso_ = false;
};

TEST_F(BaseDatosPrueba, ClaveErroneaFallaSinTocarElArchivo) {
    const QString ruta = Ruta("empresa.db");
    CrearBaseEmpresa(ruta);
    const QByteArray antes = [&] {
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    try {
        BaseDatos::Abrir(ruta, QStringLiteral("OtraClave1"));
        FAIL() << "opened with a wrong password";
    } catch (const ErrorOperacion& e) {
        EXPECT_EQ(e.numero, 3031);
        EXPECT_TRUE(e.descripcion.contains(QStringLiteral("contraseña")))
            << e.descripcion.toStdString();
        EXPECT_TRUE(e.descripcion.contains(ruta));
    }
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    EXPECT_FALSE(QFileInfo::exists(ruta + "-journal"));
    EXPECT_NO_THROW(BaseDatos::Abrir(ruta, kClavePrueba));
}

TEST_F(BaseDatosPrueba, AbrirNoCreaArchivosYReconoceFormato) {
    const QString falta = Ruta("no_existe.db");
    EXPECT_THROW(BaseDatos::Abrir(falta, kClavePrueba), ErrorOperacion);
    EXPECT_FALSE(QFileInfo::exists(falta));
    QFile basura(Ruta("basura.db"));
    basura.open(QIODevice::WriteOnly);
    basura.write(QByteArray(4096, 'x'));
    basura.close();
    try {
        BaseDatos::Abrir(basura.fileName(), kClavePrueba);
        FAIL();
    } catch (const ErrorOperacion& e) {
        EXPECT_EQ(e.numero, 3343);
    }
    EXPECT_FALSE(ProbarAbrirBase(falta, kClavePrueba));
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Critico);
}

TEST_F(BaseDatosPrueba, RollbackDevuelveFilasYTablasDeTrabajo) {
    auto& db = EjercicioConTablaDeTrabajo();
    db.Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (1, '2026-01-02')");
    {
        Transaccion t(db);
        db.Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (?, ?)", {2, QDate(2026, 2, 3)});
        db.Ejecutar("DELETE FROM temporal.AsieTmp");
        {
            Transaccion anidada(t);
            db.Ejecutar("INSERT INTO AsiCabeza (Asiento) VALUES (3)");
            anidada.Deshacer();
        }
        EXPECT_EQ(db.Valor("SELECT count(*) FROM AsiCabeza").toInt(), 2);
        EXPECT_EQ(db.Valor("SELECT Fecha FROM AsiCabeza WHERE Asiento = 2").toString(),
                  QStringLiteral("2026-02-03"));
        // no Confirmar: rolled back on leaving the scope
    }
    EXPECT_EQ(db.Valor("SELECT count(*) FROM AsiCabeza").toInt(), 1);
    EXPECT_EQ(db.Valor("SELECT count(*) FROM temporal.AsieTmp").toInt(), 1);
    {
        Transaccion t(db);
        db.Ejecutar("INSERT INTO AsiCabeza (Asiento) VALUES (4)");
        t.Confirmar();
    }
    EXPECT_EQ(db.Valor("SELECT count(*) FROM AsiCabeza").toInt(), 2);
    // The scratch connection sees the same work table.
    EXPECT_EQ(gDbTemporal->Valor("SELECT Debe FROM AsieTmp").toInt(), 5);
    EXPECT_EQ(db.Valor("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
}

namespace {
// Whether another workstation could take the write lock of `archivo` right now.
bool OtroPuestoPuedeEscribir(const QString& archivo) {
    SQLite::Database otro(archivo.toStdString(), SQLite::OPEN_READWRITE, 0);
    try {
        otro.exec("BEGIN IMMEDIATE");
    } catch (const SQLite::Exception& e) {
        EXPECT_EQ(e.getErrorCode(), SQLITE_BUSY) << e.what();
        return false;
    }
    otro.exec("ROLLBACK");
    return true;
}
}  // namespace

// The mark of a database's changes stands while nothing is changed and moves with a row this
// connection writes in any of its databases, a table made in the scratch, and another
// connection's commit to the scratch once this connection has read it again.
TEST_F(BaseDatosPrueba, LaMarcaDeCambiosSeMueveConCadaCambio) {
    auto& db = EjercicioConTablaDeTrabajo();
    EXPECT_FALSE(BaseDatos::MarcaCambios{}.Igual(BaseDatos::MarcaCambios{}));
    EXPECT_FALSE(db.Cambios("otra").Igual(db.Cambios("otra")));
    const auto quieta = db.Cambios("temporal");
    db.Valor("SELECT count(*) FROM temporal.AsieTmp");
    db.Valor("SELECT count(*) FROM AsiCabeza");
    EXPECT_TRUE(quieta.Igual(db.Cambios("temporal")));

    struct Caso {
        const char* nombre;
        std::function<void()> cambio;
    };
    const std::vector<Caso> casos = {
        {"una fila de la base temporal",
         [&] { db.Ejecutar("UPDATE temporal.AsieTmp SET Debe = 6"); }},
        {"una fila del ejercicio",
         [&] { db.Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (1, '2026-01-02')"); }},
        {"una tabla nueva en la base temporal",
         [&] { db.Ejecutar("CREATE TABLE temporal.Otra (x)"); }},
        {"otra conexion",
         [&] {
             {
                 SQLite::Database otra(gRutaTemporal.toStdString(), SQLite::OPEN_READWRITE, 0);
                 otra.exec("UPDATE AsieTmp SET Debe = 7");
             }
             db.Valor("SELECT count(*) FROM temporal.AsieTmp");
         }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const auto antes = db.Cambios("temporal");
        k.cambio();
        EXPECT_FALSE(antes.Igual(db.Cambios("temporal")));
    }
}

// A write transaction takes the year file's write lock at its begin, but not the scratch
// database's: a report's connection reading the scratch neither holds up the save's commit
// nor is held up by it. Any other file attached is locked with the year file, as before; and
// a begin whose lock statement lost its table to a schema change still locks and writes.
TEST_F(BaseDatosPrueba, EscrituraTomaElCerrojoDelEjercicioYNoElDeLaBaseTemporal) {
    auto& db = EjercicioConTablaDeTrabajo();
    const QString ruta = db.Ruta();

    SQLite::Database lector(gRutaTemporal.toStdString(), SQLite::OPEN_READONLY, 0);
    lector.exec("BEGIN");
    EXPECT_EQ(lector.execAndGet("SELECT count(*) FROM AsieTmp").getInt(), 1);
    {
        Transaccion t(db);
        EXPECT_FALSE(OtroPuestoPuedeEscribir(ruta));
        db.Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (1, '2026-01-02')");
        t.Confirmar();  // the reader still holds the scratch
    }
    EXPECT_EQ(lector.execAndGet("SELECT count(*) FROM AsieTmp").getInt(), 1);
    lector.exec("COMMIT");
    EXPECT_TRUE(OtroPuestoPuedeEscribir(ruta));

    // Year and scratch written in one transaction: both or neither.
    {
        Transaccion t(db);
        db.Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (2, '2026-01-03')");
        db.Ejecutar("DELETE FROM temporal.AsieTmp");
    }
    EXPECT_EQ(db.Valor("SELECT count(*) FROM AsiCabeza").toInt(), 1);
    EXPECT_EQ(db.Valor("SELECT count(*) FROM temporal.AsieTmp").toInt(), 1);
    EscribirConReintento(db, [&] {
        db.Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (2, '2026-01-03')");
        db.Ejecutar("DELETE FROM temporal.AsieTmp");
        return true;
    });
    EXPECT_EQ(db.Valor("SELECT count(*) FROM AsiCabeza").toInt(), 2);
    EXPECT_EQ(db.Valor("SELECT count(*) FROM temporal.AsieTmp").toInt(), 0);

    // Another year attached: locked at the begin with this one.
    const QString otroAnio = CrearEjercicio(2, "Otra", "2025");
    db.Adjuntar(otroAnio, "anterior");
    {
        Transaccion t(db);
        EXPECT_FALSE(OtroPuestoPuedeEscribir(ruta));
        EXPECT_FALSE(OtroPuestoPuedeEscribir(otroAnio));
    }
    db.Separar("anterior");

    // A main file of two plain tables; the first, the one a begin would name, is dropped by
    // another connection between two transactions.
    const QString chica = Ruta("Chica.db");
    {
        auto nueva = BaseDatos::Crear(chica, QString());
        nueva->EjecutarScript("CREATE TABLE Uno (x INTEGER); CREATE TABLE Dos (y INTEGER);");
    }
    auto base = BaseDatos::Abrir(chica, QString());
    base->AdjuntarTrabajo(gRutaTemporal, "temporal");
    EXPECT_EQ(EscribirConReintento(*base, [&] {
        base->Ejecutar("INSERT INTO Uno VALUES (1)");
        return true;
    }), ResultadoEscritura::Confirmada);
    BaseDatos::Abrir(chica, QString())->Ejecutar("DROP TABLE Uno");
    {
        Transaccion t(*base);
        EXPECT_FALSE(OtroPuestoPuedeEscribir(chica));
        base->Ejecutar("INSERT INTO Dos VALUES (2)");
        t.Confirmar();
    }
    EXPECT_EQ(base->Valor("SELECT y FROM Dos").toInt(), 2);
    EXPECT_FALSE(base->EnTransaccion());
    EXPECT_TRUE(mensajes->mostrados.empty());
}

// A transaction begun while another is open on the connection is refused - a fault of the
// program, reported - and leaves the open one whole; a nested step says so, as a savepoint of
// the transaction it was handed.
TEST_F(BaseDatosPrueba, UnaTransaccionDentroDeOtraSeRechaza) {
    auto& db = EjercicioConFallas();
    for (TipoTransaccion tipo : {TipoTransaccion::Escritura, TipoTransaccion::Trabajo}) {
        fallas.clear();
        Transaccion t(db);
        db.Ejecutar("INSERT INTO AsiCabeza (Asiento) VALUES (1)");
        try {
            Transaccion otra(db, tipo);
            ADD_FAILURE() << "se unió a la transacción abierta";
        } catch (const ErrorOperacion& e) {
            EXPECT_EQ(e.numero, 3246);
            EXPECT_TRUE(e.descripcion.startsWith("Una operación intentó comenzar una transacción"))
                << e.descripcion.toStdString();
        }
        EXPECT_EQ(fallas.size(), 1);
        EXPECT_TRUE(db.EnTransaccion());
        EXPECT_EQ(db.Valor("SELECT count(*) FROM AsiCabeza").toInt(), 1);
        {
            Transaccion paso(t);
            db.Ejecutar("INSERT INTO AsiCabeza (Asiento) VALUES (2)");
            paso.Confirmar();
        }
        t.Confirmar();
        EXPECT_EQ(db.Valor("SELECT count(*) FROM AsiCabeza").toInt(), 2);
        db.Ejecutar("DELETE FROM AsiCabeza");
    }
    // Events and messages with something open are faults too; nothing runs then.
    fallas.clear();
    {
        Transaccion t(db, TipoTransaccion::Trabajo);
        EXPECT_FALSE(AtenderEventos());
        EXPECT_EQ(fallas.size(), 1);
    }
    {
        Consulta q = db.Preparar("SELECT 1 UNION ALL SELECT 2");
        q.Siguiente();
        EXPECT_FALSE(AbiertoEnConexiones().isEmpty());
        EXPECT_TRUE(AbiertoEnConexiones(false).isEmpty());
    }
    EXPECT_TRUE(AbiertoEnConexiones().isEmpty());
    EXPECT_TRUE(AtenderEventos());
}

TEST_F(BaseDatosPrueba, TablaDeTrabajoSeRecreaYRechazaNombresNoFijos) {
    PrepararBaseTemporal();
    CrearTablaTrabajo(*gDbTemporal, "Informe", "A TEXT", "main");
    gDbTemporal->Ejecutar("INSERT INTO Informe VALUES ('x')");
    CrearTablaTrabajo(*gDbTemporal, "Informe", "A TEXT, B TEXT", "main");
    EXPECT_EQ(gDbTemporal->Valor("SELECT count(*) FROM Informe").toInt(), 0);
    EXPECT_TRUE(gDbTemporal->ExisteColumna("Informe", "B"));
    EXPECT_THROW(CrearTablaTrabajo(*gDbTemporal, "x; DROP TABLE y", "A TEXT", "main"),
                 ErrorOperacion);
}

// A large work table without an index is set aside by the next creation and dropped later;
// the re-created table starts empty with its new columns either way. A small one, one with an
// index and a table without rowid go at once.
TEST_F(BaseDatosPrueba, TablaDeTrabajoGrandeSeApartaYSeDescartaDespues) {
    PrepararBaseTemporal();
    BaseDatos& db = *gDbTemporal;
    auto tablas = [&] {
        QStringList t;
        auto q = db.Preparar("SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY "
                             "name");
        while (q.Siguiente()) t << q.Texto(0);
        return t;
    };
    CrearTablaTrabajo(db, "Informe", "A TEXT", "main");
    db.Ejecutar("INSERT INTO Informe (rowid, A) VALUES (1, 'x'), (?, 'y')", {kFilasTablaApartada});
    CrearTablaTrabajo(db, "INFORME", "A TEXT, B TEXT", "main");  // the same table
    EXPECT_EQ(tablas(), (QStringList{"Apartada_INFORME", "INFORME"}));
    EXPECT_EQ(db.Valor("SELECT count(*) FROM Informe").toInt(), 0);
    EXPECT_TRUE(db.ExisteColumna("Informe", "B"));
    EXPECT_EQ(db.Valor("SELECT group_concat(A) FROM Apartada_Informe").toString(), "x,y");
    // Set aside again before the drop came: the older rows go, the newer are kept aside.
    db.Ejecutar("INSERT INTO Informe (rowid, A) VALUES (?, 'z')", {kFilasTablaApartada + 5});
    CrearTablaTrabajo(db, "Informe", "A TEXT", "main");
    EXPECT_EQ(db.Valor("SELECT group_concat(A) FROM Apartada_Informe").toString(), "z");
    DescartarTablasApartadas(db, "main");
    EXPECT_EQ(tablas(), QStringList{"Informe"});

    // Below the size, with an index, without rowid: dropped at once.
    db.Ejecutar("INSERT INTO Informe (rowid, A) VALUES (?, 'w')", {kFilasTablaApartada - 1});
    CrearTablaTrabajo(db, "Informe", "A TEXT", "main");
    db.Ejecutar("INSERT INTO Informe (rowid, A) VALUES (?, 'w')", {kFilasTablaApartada});
    db.Ejecutar("CREATE INDEX main.Informe_A ON Informe (A)");
    CrearTablaTrabajo(db, "Informe", "A TEXT", "main");
    db.Ejecutar("CREATE INDEX main.Informe_A ON Informe (A)");  // its name is free again
    db.Ejecutar("DROP TABLE Informe");
    db.Ejecutar("CREATE TABLE main.Informe (A INTEGER PRIMARY KEY, B TEXT) WITHOUT ROWID");
    db.Ejecutar("INSERT INTO Informe VALUES (?, 'v')", {kFilasTablaApartada * 2});
    CrearTablaTrabajo(db, "Informe", "A TEXT", "main");
    EXPECT_EQ(tablas(), QStringList{"Informe"});
    EXPECT_EQ(db.Valor("SELECT count(*) FROM Informe").toInt(), 0);
}

TEST_F(BaseDatosPrueba, TemporalSeReutilizaAlCambiarDeEjercicio) {
    PrepararBaseTemporal();
    CrearTablaTrabajo(*gDbTemporal, "Mayor_CuenTmp", "A TEXT", "main");
    auto primera = gDbTemporal;
    PrepararBaseTemporal();  // a second load in the same run
    EXPECT_EQ(gDbTemporal, primera);
    EXPECT_TRUE(gDbTemporal->ExisteTabla("Mayor_CuenTmp"));
    gDbTemporal.reset();
    PrepararBaseTemporal();  // a new run starts from an empty scratch database
    EXPECT_FALSE(gDbTemporal->ExisteTabla("Mayor_CuenTmp"));
}

TEST_F(BaseDatosPrueba, ColacionEspanolaOrdenaAcentosYEnie) {
    PrepararBaseTemporal();
    auto& db = *gDbTemporal;
    db.Ejecutar("CREATE TABLE N (Nombre TEXT)");
    for (const char* n : {"Ñandú", "Nube", "Oso", "árbol", "Abeja", "zorro", "Nzeta", "Ácido"})
        db.Ejecutar("INSERT INTO N VALUES (?)", {QString::fromUtf8(n)});
    QStringList orden;
    auto c = db.Preparar("SELECT Nombre FROM N ORDER BY Nombre COLLATE ES");
    while (c.Siguiente()) orden << c.Texto(0);
    EXPECT_EQ(orden.join(","), QString::fromUtf8("Abeja,Ácido,árbol,Nube,Nzeta,Ñandú,Oso,zorro"));
}

// Reads that belong together share one read transaction, which ends by itself before a
// message shows, before events run and before a transaction begins: nothing of it is open then,
// and no fault is reported.
// A read group ends before a message or events; a write begun inside it takes it over.
TEST_F(BaseDatosPrueba, LecturaAgrupadaTerminaAntesDeMensajesYEventosYPasaALaEscritura) {
    auto& db = EjercicioConFallas();
    {
        LecturaAgrupada lectura(db);
        db.Valor("SELECT count(*) FROM AsiCabeza");
        EXPECT_TRUE(db.EnTransaccion());
        MsgExclamacion("Aviso");
        EXPECT_FALSE(db.EnTransaccion());
        EXPECT_TRUE(mensajes->conTransaccionAbierta.isEmpty());
        // Later reads run each on its own.
        db.Valor("SELECT count(*) FROM AsiCabeza");
        EXPECT_FALSE(db.EnTransaccion());
    }
    {
        LecturaAgrupada lectura(db);
        db.Valor("SELECT count(*) FROM AsiCabeza");
        EXPECT_TRUE(AtenderEventos());
        EXPECT_FALSE(db.EnTransaccion());
    }
    {
        LecturaAgrupada lectura(db);
        db.Valor("SELECT count(*) FROM AsiCabeza");
        Transaccion t(db);
        EXPECT_FALSE(OtroPuestoPuedeEscribir(db.Ruta()));
        db.Ejecutar("INSERT INTO AsiCabeza (Asiento) VALUES (7)");
        t.Confirmar();
        EXPECT_FALSE(db.EnTransaccion());
    }
    EXPECT_EQ(db.Valor("SELECT count(*) FROM AsiCabeza WHERE Asiento = 7").toInt(), 1);
    EXPECT_TRUE(OtroPuestoPuedeEscribir(db.Ruta()));
    {
        // Rolled back, the write takes the group's reads with it: nothing stays open.
        LecturaAgrupada lectura(db);
        db.Valor("SELECT count(*) FROM AsiCabeza");
        {
            Transaccion t(db);
            db.Ejecutar("INSERT INTO AsiCabeza (Asiento) VALUES (8)");
        }
        EXPECT_FALSE(db.EnTransaccion());
    }
    EXPECT_EQ(db.Valor("SELECT count(*) FROM AsiCabeza WHERE Asiento = 8").toInt(), 0);
    // Inside a transaction a read group opens nothing of its own.
    {
        Transaccion t(db, TipoTransaccion::Trabajo);
        {
            LecturaAgrupada lectura(db);
            db.Valor("SELECT 1");
        }
        EXPECT_TRUE(db.EnTransaccion());
        t.Confirmar();
    }
    EXPECT_FALSE(db.EnTransaccion());
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

// A work transaction begun inside a read group takes the group over: the reads and the work
// rows end together (committed or rolled back), no fault is reported, nothing stays open, and
// another workstation can write the year again afterwards.
TEST_F(BaseDatosPrueba, LecturaAgrupadaPasaALaTransaccionDeTrabajo) {
    auto& db = EjercicioConFallas();
    CrearTablaTrabajo(db, "AsieTmp", "Cuenta TEXT, Debe INTEGER");
    const unsigned long long confirmadas = db.EscriturasConfirmadas();
    for (const bool confirmar : {true, false}) {
        SCOPED_TRACE(confirmar ? "confirmada" : "deshecha");
        {
            LecturaAgrupada lectura(db);
            db.Valor("SELECT count(*) FROM AsiCabeza");
            const unsigned long long grupo = db.LecturaAgrupadaAbierta();
            ASSERT_NE(grupo, 0u);
            Transaccion t(db, TipoTransaccion::Trabajo);
            EXPECT_EQ(db.LecturaAgrupadaAbierta(), 0u);
            EXPECT_TRUE(db.EnTransaccion());
            db.Ejecutar("INSERT INTO temporal.AsieTmp VALUES ('222', 7)");
            if (confirmar) t.Confirmar();
        }
        EXPECT_FALSE(db.EnTransaccion());
        EXPECT_TRUE(OtroPuestoPuedeEscribir(db.Ruta()));
    }
    EXPECT_EQ(db.Valor("SELECT count(*) FROM temporal.AsieTmp WHERE Cuenta = '222'").toInt(), 1);
    EXPECT_EQ(db.EscriturasConfirmadas(), confirmadas);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

// Two workstations check and save at the same moment, each with its checks' read group open
// when its write begins: the first takes the write lock over its group; the second, finding
// the lock taken, ends its group (the first could not commit while it read) and waits for the
// lock. Both entries are saved, nobody is asked anything; and a lock held a while by a third
// workstation is waited for from inside a group too.
TEST_F(BaseDatosPrueba, DosPuestosQueLeenAlGrabarGrabanUnoTrasOtro) {
    auto& db = EjercicioConFallas();
    const QString ruta = db.Ruta();
    // The first sleep of a retry rule is a workstation waiting for the lock another holds.
    RelojConOtroPuesto relojOtro;
    InstalarReloj(&relojOtro);
    std::promise<void> espera;
    const std::shared_future<void> otroEspera = espera.get_future().share();
    relojOtro.alDormir = [&] { espera.set_value(); };
    std::atomic<bool> leyendo{false};
    std::atomic<bool> primeroEscribe{false};
    ResultadoEscritura resultadoOtro = ResultadoEscritura::Cancelada;
    std::string errorOtro;
    BaseDatos::Crear(Ruta("TemporalOtro.db"), QString());
    std::thread otroPuesto([&] {
        try {
            auto otro = BaseDatos::Abrir(ruta, kClavePrueba);
            otro->AdjuntarTrabajo(Ruta("TemporalOtro.db"), "temporal");
            LecturaAgrupada lectura(*otro);
            otro->Valor("SELECT count(*) FROM AsiCabeza");
            leyendo = true;
            while (!primeroEscribe) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            resultadoOtro = EscribirConReintento(*otro, [&] {
                otro->Ejecutar("INSERT INTO AsiCabeza (Asiento) VALUES (2)");
                return true;
            });
        } catch (const std::exception& e) {
            errorOtro = e.what();
            leyendo = true;
        }
    });
    {
        LecturaAgrupada lectura(db);
        db.Valor("SELECT count(*) FROM AsiCabeza");
        while (!leyendo) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(EscribirConReintento(db, [&] {
            db.Ejecutar("INSERT INTO AsiCabeza (Asiento) VALUES (1)");
            primeroEscribe = true;
            // The first commits once the second has found the lock taken and waits for it.
            EXPECT_EQ(otroEspera.wait_for(std::chrono::seconds(60)), std::future_status::ready)
                << "the second never waited";
            return true;
        }), ResultadoEscritura::Confirmada);
    }
    otroPuesto.join();
    EXPECT_EQ(errorOtro, "");
    EXPECT_EQ(resultadoOtro, ResultadoEscritura::Confirmada);
    EXPECT_EQ(db.Valor("SELECT count(*) FROM AsiCabeza WHERE Asiento IN (1, 2)").toInt(), 2);

    // The third holds the write lock until the write of this workstation has waited for it.
    std::promise<void> soltar;
    relojOtro.alDormir = [&] { soltar.set_value(); };
    std::atomic<bool> tomado{false};
    std::string errorTercero;
    std::thread tercero([&] {
        try {
            SQLite::Database otro(ruta.toStdString(), SQLite::OPEN_READWRITE, 5000);
            otro.exec("BEGIN IMMEDIATE");
            tomado = true;
            soltar.get_future().wait();
            otro.exec("COMMIT");
        } catch (const std::exception& e) {
            errorTercero = e.what();
            tomado = true;
        }
    });
    while (!tomado) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        LecturaAgrupada lectura(db);
        db.Valor("SELECT count(*) FROM AsiCabeza");
        EXPECT_EQ(EscribirConReintento(db, [&] {
            db.Ejecutar("INSERT INTO AsiCabeza (Asiento) VALUES (3)");
            return true;
        }), ResultadoEscritura::Confirmada);
    }
    // A write that did not wait leaves the third holding the lock: it lets it go now.
    if (relojOtro.alDormir) relojOtro.alDormir();
    tercero.join();
    InstalarReloj(&reloj);
    EXPECT_EQ(errorTercero, "");
    EXPECT_EQ(db.Valor("SELECT count(*) FROM AsiCabeza WHERE Asiento = 3").toInt(), 1);
    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

// Statements go back to the connection's cache when their Consulta ends; the cache is emptied
// when it holds too many texts. A Consulta taken before an emptying, moved on with its bound
// texts, still reads its rows and goes back safely; the same text then runs again.
TEST_F(BaseDatosPrueba, ConsultaMovidaYCacheVaciadaMientrasEstaAfuera) {
    auto& db = EjercicioConFallas();
    db.Ejecutar("CREATE TABLE temporal.Prueba (Texto TEXT)");
    for (const char* t : {"primero", "segundo", "tercero"})
        db.Ejecutar("INSERT INTO temporal.Prueba (Texto) VALUES (?)", {QString::fromLatin1(t)});
    const QString sql =
        QStringLiteral("SELECT Texto FROM temporal.Prueba WHERE Texto >= ? ORDER BY Texto");
    std::optional<Consulta> afuera;
    {
        Consulta original = db.Preparar(sql, {QStringLiteral("s") + QStringLiteral("egundo")});
        afuera.emplace(std::move(original));
    }
    // Many other texts run meanwhile: the cache is emptied at least once.
    for (int i = 0; i < 600; ++i)
        EXPECT_EQ(db.Valor(QStringLiteral("SELECT %1 + ?").arg(i), {1}).toInt(), i + 1);
    QStringList leidos;
    while (afuera->Siguiente()) leidos << afuera->Texto(0);
    EXPECT_EQ(leidos, (QStringList{"segundo", "tercero"}));
    afuera.reset();
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        Consulta q = db.Preparar(sql, {QStringLiteral("t")});
        ASSERT_TRUE(q.Siguiente());
        EXPECT_EQ(q.Texto(0), "tercero");
        EXPECT_FALSE(q.Siguiente());
    }
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

// Statements of one length that begin and end alike, differing only in the middle, are kept
// apart: each reads its own rows, is prepared once however often it runs, and finding it
// compares no other text.
TEST_F(BaseDatosPrueba, SentenciasDeIgualLargoEIgualesExtremosSeGuardanAparte) {
    auto& db = EjercicioConFallas();
    const QString inicio = QStringLiteral("SELECT 'comienzo comun de todas las sentencias', ");
    const QString fin = QStringLiteral(" + ?, 'final comun de todas las sentencias de la prueba'");
    std::vector<QString> textos;
    for (int i = 0; i < 40; ++i)
        textos.push_back(inicio + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')) + fin);
    ASSERT_EQ(textos.front().size(), textos.back().size());
    ASSERT_GT(inicio.size(), 32);
    ASSERT_GT(fin.size(), 32);
    const BaseDatos::CuentasCache antes = db.CuentasCacheSentencias();
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (int i = 0; i < static_cast<int>(textos.size()); ++i) {
            Consulta q = db.Preparar(textos[static_cast<size_t>(i)], {vuelta * 1000});
            ASSERT_TRUE(q.Siguiente());
            EXPECT_EQ(q.Entero(1), vuelta * 1000 + i);
            EXPECT_FALSE(q.Siguiente());
        }
    const BaseDatos::CuentasCache despues = db.CuentasCacheSentencias();
    EXPECT_EQ(despues.preparadas - antes.preparadas, textos.size());
    EXPECT_EQ(despues.comparacionesAjenas, antes.comparacionesAjenas);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

// A text given over characters that stay at one place while the caller rewrites them runs as
// it reads now, not as it read when it was first met there; so does a text built anew at a
// place another text had.
TEST_F(BaseDatosPrueba, TextoReescritoEnElMismoLugarCorreComoSeLeeAhora) {
    auto& db = EjercicioConFallas();
    std::u16string buffer = u"SELECT 1 + ?";
    const QString sql = QString::fromRawData(reinterpret_cast<const QChar*>(buffer.data()),
                                             static_cast<qsizetype>(buffer.size()));
    EXPECT_EQ(db.Valor(sql, {10}).toInt(), 11);
    buffer[7] = u'2';
    EXPECT_EQ(db.Valor(sql, {10}).toInt(), 12);
    buffer[7] = u'1';
    EXPECT_EQ(db.Valor(sql, {10}).toInt(), 11);
    for (int i = 0; i < 50; ++i) {
        const QString hecho = QStringLiteral("SELECT %1 * ?").arg(i);
        EXPECT_EQ(db.Valor(hecho, {3}).toInt(), i * 3);
    }
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

// Values go in as they were given and come back as stored: texts (a null one as '', others
// with characters beyond ASCII), dates as "yyyy-MM-dd" (years below 1000
// zero-padded, a year beyond 9999 as the calendar writes it, an invalid one as Null), numbers.
TEST_F(BaseDatosPrueba, ValoresLigadosYLeidosConservanTextoFechaYNumero) {
    auto& db = EjercicioConFallas();
    db.Ejecutar("CREATE TABLE temporal.Valores (V)");
    struct Caso {
        QVariant dado;
        const char* tipo;
        QString leido;
    };
    const std::vector<Caso> casos = {
        {QString(), "text", ""},
        {QStringLiteral(""), "text", ""},
        {QStringLiteral("Ñandú café"), "text", "Ñandú café"},
        {QDate(2025, 3, 9), "text", "2025-03-09"},
        {QDate(987, 12, 31), "text", "0987-12-31"},
        {QDate(1, 1, 1), "text", "0001-01-01"},
        {QDate(12345, 6, 7), "text", QDate(12345, 6, 7).toString("yyyy-MM-dd")},
        {QDate(), "null", ""},
        {QVariant(), "null", ""},
        {QVariant(12345678901LL), "integer", "12345678901"},
        {QVariant(2.5), "real", "2.5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dado.toString().toStdString());
        db.Ejecutar("DELETE FROM temporal.Valores");
        db.Ejecutar("INSERT INTO temporal.Valores (V) VALUES (?)", {c.dado});
        Consulta q = db.Preparar(
            "SELECT V, typeof(V), length(CAST(V AS BLOB)) FROM "
            "temporal.Valores");
        ASSERT_TRUE(q.Siguiente());
        EXPECT_EQ(q.Texto(1), QString::fromLatin1(c.tipo));
        EXPECT_EQ(q.Texto(0), c.leido);
        if (c.dado.typeId() == QMetaType::QString) {
            EXPECT_EQ(q.Entero(2), c.leido.toUtf8().size());
        }
        if (c.dado.typeId() == QMetaType::QDate && c.dado.toDate().isValid()) {
            EXPECT_EQ(FechaSql(c.dado.toDate()).toString(), c.leido);
            // Read back as a date where the stored form has four digits of year.
            if (c.dado.toDate().year() <= 9999) {
                EXPECT_EQ(q.Fecha(0), c.dado.toDate());
            }
        }
    }
    EXPECT_FALSE(FechaSql(QDate()).isValid());
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

// A prepared statement run with a row of values binds each as every statement of the data
// layer does, run after run; a failed run throws naming the file and leaves it usable.
TEST_F(BaseDatosPrueba, SentenciaPreparadaLigaCadaFilaComoLasDemasSentencias) {
    auto& db = EjercicioConFallas();
    db.Ejecutar("CREATE TABLE temporal.Valores (Via INTEGER, V)");
    const Parametros valores = {QString(),
                                QStringLiteral("Ñandú café"),
                                QDate(2025, 3, 9),
                                QDate(),
                                QVariant(),
                                QVariant(true),
                                QVariant(12345678901LL),
                                QVariant(7u),
                                QVariant(2.5),
                                QVariant(QByteArray("a\0b", 3))};
    {
        SentenciaPreparada s(db, "INSERT INTO temporal.Valores (Via, V) VALUES (1, ?)");
        for (const QVariant& v : valores) s.Ejecutar({v});
    }
    for (const QVariant& v : valores)
        db.Ejecutar("INSERT INTO temporal.Valores (Via, V) VALUES (2, ?)", {v});
    const auto leer = [&](int via) {
        return FilasConsulta(db,
                             "SELECT typeof(V), quote(V) FROM temporal.Valores WHERE Via = ? "
                             "ORDER BY rowid",
                             {via});
    };
    EXPECT_EQ(leer(1), (QStringList{"text|''", "text|'Ñandú café'", "text|'2025-03-09'",
                                    "null|NULL", "null|NULL", "integer|1", "integer|12345678901",
                                    "integer|7", "real|2.5", "blob|X'610062'"}));
    EXPECT_EQ(leer(1), leer(2));

    db.Ejecutar("CREATE TABLE temporal.Unicas (C INTEGER PRIMARY KEY, T TEXT)");
    SentenciaPreparada s(db, "INSERT INTO temporal.Unicas (C, T) VALUES (?, ?)");
    s.Ejecutar({1, QStringLiteral("uno")});
    try {
        s.Ejecutar({1, QStringLiteral("otra vez")});
        FAIL() << "a repeated key was written";
    } catch (const ErrorSqlite& e) {
        EXPECT_EQ(e.getErrorCode(), SQLITE_CONSTRAINT);
        EXPECT_EQ(e.archivo, db.Ruta());
    }
    s.Ejecutar({2, QStringLiteral("dos")});
    EXPECT_EQ(FilasConsulta(db, "SELECT C, T FROM temporal.Unicas ORDER BY C"),
              (QStringList{"1|uno", "2|dos"}));
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

// Texts bound row after row from one buffer that keeps its storage (Utf8En) are stored each as
// its own row gave it: beyond ASCII, empty, shorter or as long as the one before. They read back
// (TextoDeUtf8) as a row read through Consulta gives them (Null empty, a real in 15 digits).
TEST_F(BaseDatosPrueba, TextosDeUnBuferReusadoSeGuardanFilaPorFila) {
    auto& db = EjercicioConFallas();
    db.Ejecutar("CREATE TABLE temporal.Textos (T)");
    const QStringList textos = {QStringLiteral("C4101"), QStringLiteral("C4102"),
                                QStringLiteral("Ñandú"), QString(),
                                QStringLiteral("ab"),    QStringLiteral("Cobro en café")};
    {
        SentenciaPreparada s(db, "INSERT INTO temporal.Textos (T) VALUES (?)");
        std::string bufer;
        for (const QString& t : textos) {
            s.Texto(1, Utf8En(bufer, t));
            s.Ejecutar();
        }
    }
    QStringList esperadas;
    for (const QString& t : textos) esperadas << "text|" + t;
    EXPECT_EQ(FilasConsulta(db, "SELECT typeof(T), T FROM temporal.Textos ORDER BY rowid"),
              esperadas);

    db.Ejecutar("INSERT INTO temporal.Textos (T) VALUES (NULL), (2.5), (12), (x'6162')");
    SentenciaPreparada q(db, "SELECT T FROM temporal.Textos ORDER BY rowid");
    Consulta c = db.Preparar("SELECT T FROM temporal.Textos ORDER BY rowid");
    std::string bufer;
    int filas = 0;
    while (q.Paso()) {
        ASSERT_TRUE(c.Siguiente());
        EXPECT_EQ(TextoDeUtf8(q.LeerTextoComoConsulta(0, bufer)), c.Texto(0));
        ++filas;
    }
    q.Reiniciar();
    EXPECT_EQ(filas, textos.size() + 4);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

// The library is set up before its first use: a connection has no lock of its own (each is
// used by one thread at a time) and no allocation is counted. Two threads, each with its own
// connection to one year file, read it side by side.
TEST_F(BaseDatosPrueba, ConexionesSinCerrojoPropioUnaPorHilo) {
    auto& db = EjercicioConFallas();
    EXPECT_EQ(sqlite3_db_mutex(db.Sql().getHandle()), nullptr);
    EXPECT_EQ(sqlite3_memory_used(), 0);
    db.Ejecutar("CREATE TABLE Hilos (Numero INTEGER, Texto TEXT)");
    {
        Transaccion t(db);
        for (int i = 1; i <= 1000; ++i)
            db.Ejecutar("INSERT INTO Hilos (Numero, Texto) VALUES (?, ?)",
                        {i, QStringLiteral("fila %1").arg(i)});
        t.Confirmar();
    }
    const QString ruta = db.Ruta();
    auto leer = [&](long long* suma) {
        auto propia = BaseDatos::Abrir(ruta, kClavePrueba);
        for (int vuelta = 0; vuelta < 100; ++vuelta) {
            Consulta q = propia->Preparar("SELECT Numero, Texto FROM Hilos WHERE Numero > ?",
                                          {vuelta * 10});
            while (q.Siguiente())
                if (q.Texto(1) == QStringLiteral("fila %1").arg(q.Entero(0))) *suma += q.Entero(0);
        }
    };
    long long uno = 0, dos = 0;
    std::thread otro(leer, &dos);
    leer(&uno);
    otro.join();
    long long esperada = 0;
    for (int vuelta = 0; vuelta < 100; ++vuelta)
        for (int i = vuelta * 10 + 1; i <= 1000; ++i) esperada += i;
    EXPECT_EQ(uno, esperada);
    EXPECT_EQ(dos, esperada);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

// A connection kept and handed from one thread to another (the ledger's producers keep theirs
// from one viewer to the next) is the new thread's once it says so: that thread's rules see what
// it holds - a read stepped part of the way before events run, and its read group, ended before a
// message so that no other workstation waits for the user.
TEST_F(BaseDatosPrueba, UnaConexionPasadaAOtroHiloEsDeEseHilo) {
    const QString ruta = CrearEjercicio(1, "Empresa", "2026");
    {
        auto b = BaseDatos::Abrir(ruta, kClavePrueba);
        b->Ejecutar("INSERT INTO Provincias (Codigo, Nombre) VALUES ('01', 'Uno'), ('02', 'Dos')");
    }
    // Opened on a thread that lives on meanwhile (a thread's id may be taken again once it ends).
    std::shared_ptr<BaseDatos> db;
    std::promise<void> abierta, terminar;
    std::thread primero([&] {
        db = BaseDatos::Abrir(ruta, kClavePrueba);
        abierta.set_value();
        terminar.get_future().wait();
        db.reset();
    });
    abierta.get_future().wait();
    // Whether another workstation can write the file this moment.
    auto otroEscribe = [&ruta] {
        auto otra = BaseDatos::Abrir(ruta, kClavePrueba);
        otra->Ejecutar("PRAGMA busy_timeout = 0");
        try {
            otra->Ejecutar("UPDATE Provincias SET Nombre = Nombre");
            return true;
        } catch (...) {
            return false;
        }
    };
    QString sinPasar, pasada;
    bool escribeSinPasar = true, escribePasada = false;
    std::thread([&] {
        {
            LecturaAgrupada grupo(*db);
            db->Valor("SELECT count(*) FROM Provincias");
            auto c = db->Preparar("SELECT Codigo FROM Provincias ORDER BY Codigo");
            c.Siguiente();
            sinPasar = AbiertoEnConexiones();
            CerrarLecturasAgrupadas();
            escribeSinPasar = otroEscribe();
        }
        LecturaAgrupada grupo(*db);
        db->UsarEnEsteHilo();
        db->Valor("SELECT count(*) FROM Provincias");
        {
            auto c = db->Preparar("SELECT Codigo FROM Provincias ORDER BY Codigo");
            c.Siguiente();
            pasada = AbiertoEnConexiones();
        }
        CerrarLecturasAgrupadas();
        escribePasada = otroEscribe();
    }).join();
    // Still the first thread's: nothing seen, nothing ended.
    EXPECT_EQ(sinPasar, "");
    EXPECT_FALSE(escribeSinPasar);
    EXPECT_TRUE(pasada.startsWith("una lectura en curso en ")) << pasada.toStdString();
    EXPECT_TRUE(escribePasada);
    terminar.set_value();
    primero.join();
}

// A row bound without QVariant stores each value as the same value bound through Ejecutar does:
// Null, whole numbers, reals, ASCII and accented texts, an empty text and a null one ('').
TEST_F(BaseDatosPrueba, UnaFilaAtadaSinVariantesGuardaLoMismoQueEjecutar) {
    auto db = BaseDatos::Crear(Ruta("fila.db"), QString());
    db->Ejecutar("CREATE TABLE t (lado TEXT, a, b, c, d, e, f, g, h)");
    const QString ascii = QStringLiteral("1.210,00"),
                  acentos = QStringLiteral("Año añejo € 🙂");
    const QString vacio = QStringLiteral(""), nulo;
    db->Ejecutar("INSERT INTO t VALUES ('variantes', ?, ?, ?, ?, ?, ?, ?, ?)",
                 {QVariant(), 42, 1234567890123LL, 2.5, ascii, acentos, vacio, nulo});
    EXPECT_EQ(
        db->EjecutarFila("INSERT INTO t VALUES ('fila', ?, ?, ?, ?, ?, ?, ?, ?)",
                         {ValorFila(), 42, 1234567890123LL, 2.5, ascii, acentos, vacio, nulo}),
        1);
    const QString columnas = QStringLiteral(
        "SELECT quote(a), quote(b), quote(c), quote(d), quote(e), quote(f), quote(g), quote(h), "
        "typeof(h) FROM t WHERE lado = ?");
    const auto leer = [&](const char* lado) {
        QStringList r;
        Consulta q = db->Preparar(columnas, {QString::fromLatin1(lado)});
        EXPECT_TRUE(q.Siguiente());
        for (int i = 0; i < q.Columnas(); ++i) r << q.Texto(i);
        return r;
    };
    const QStringList fila = leer("fila");
    EXPECT_EQ(fila, leer("variantes"));
    EXPECT_EQ(
        fila.join(u'|'),
        QStringLiteral("NULL|42|1234567890123|2.5|'1.210,00'|'Año añejo € 🙂'|''|''|text"));
}

// The catalogue probes answer every table and column of a schema read at the first probe, and
// see again what this connection's schema change brings.
TEST_F(BaseDatosPrueba, LasPreguntasAlCatalogoVenLosCambiosDelEsquema) {
    auto db = BaseDatos::Crear(Ruta("catalogo.db"), QString());
    db->Ejecutar("CREATE TABLE Uno (a TEXT, B INTEGER)");
    EXPECT_TRUE(db->ExisteTabla("uno"));
    EXPECT_FALSE(db->ExisteTabla("Dos"));
    EXPECT_TRUE(db->ExisteColumna("UNO", "b"));
    EXPECT_FALSE(db->ExisteColumna("Uno", "c"));
    EXPECT_FALSE(db->ExisteColumna("Dos", "a"));
    db->Ejecutar("CREATE TABLE Dos (a TEXT)");
    db->Ejecutar("ALTER TABLE Uno ADD COLUMN c TEXT");
    EXPECT_TRUE(db->ExisteTabla("Dos"));
    // Asked as before: the statement that read the columns then answers for them as they are.
    EXPECT_TRUE(db->ExisteColumna("UNO", "c"));
    EXPECT_TRUE(db->ExisteColumna("Uno", "c"));
    EXPECT_TRUE(db->ExisteColumna("Dos", "a"));
    EXPECT_FALSE(db->ExisteTabla("Uno", "temp"));

    // Another connection's column is seen once this one's catalogue is read again.
    BaseDatos::Abrir(Ruta("catalogo.db"), QString())->Ejecutar("ALTER TABLE Uno ADD COLUMN d");
    db->Ejecutar("CREATE TABLE Tres (a TEXT)");
    EXPECT_TRUE(db->ExisteColumna("UNO", "D"));

    // A name that must be quoted is asked as a name, never as SQL.
    db->Ejecutar("CREATE TABLE \"Raro \"\"x\"\"); --\" (\"Año\" TEXT, e)");
    EXPECT_TRUE(db->ExisteTabla("Raro \"x\"); --"));
    EXPECT_TRUE(db->ExisteColumna("Raro \"x\"); --", "e"));
    EXPECT_TRUE(db->ExisteColumna("RARO \"X\"); --", "Año"));
    EXPECT_FALSE(db->ExisteColumna("Raro \"x\"); --", "a"));
    EXPECT_FALSE(db->ExisteColumna("Uno); DROP TABLE Dos; --", "a"));
    EXPECT_TRUE(db->ExisteTabla("Dos"));
}

namespace {
// Texts of the statements SQLite runs on every connection opened while it is installed.
std::mutex gMutexTextos;
QStringList gTextosCorridos;
int AnotarSentencia(unsigned, void*, void* p, void*) {
    if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p))) {
        std::lock_guard<std::mutex> lock(gMutexTextos);
        gTextosCorridos << QString::fromUtf8(sql);
    }
    return 0;
}
int InstalarAnotador(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, AnotarSentencia, nullptr);
    return SQLITE_OK;
}
}  // namespace

// A save with the scratch attached takes the year file's write lock by deleting no row of a
// table nothing else involves: not one with a trigger, one with a foreign key of its own
// (however the word is written) or one another table's key names.
TEST_F(BaseDatosPrueba, ElCerrojoSeTomaEnUnaTablaQueNadaMasInvolucra) {
    PrepararBaseTemporal();
    const QString ruta = Ruta("cerrojo.db");
    BaseDatos::Crear(ruta, QString())
        ->EjecutarScript(
            "CREATE TABLE ConDisparador (x INTEGER);"
            "CREATE TRIGGER Avisa AFTER INSERT ON ConDisparador BEGIN SELECT 1; END;"
            "CREATE TABLE Hija (x INTEGER References Madre (y));"
            "CREATE TABLE Madre (y INTEGER PRIMARY KEY);"
            "CREATE TABLE Libre (z INTEGER);"
            "CREATE TABLE Otra (w INTEGER);");
    {
        std::lock_guard<std::mutex> lock(gMutexTextos);
        gTextosCorridos.clear();
    }
    const auto extension = reinterpret_cast<void (*)()>(&InstalarAnotador);
    sqlite3_auto_extension(extension);
    auto db = BaseDatos::Abrir(ruta, QString());
    sqlite3_cancel_auto_extension(extension);
    db->AdjuntarTrabajo(gRutaTemporal, "temporal");
    EXPECT_EQ(EscribirConReintento(*db,
                                   [&] {
                                       db->Ejecutar("INSERT INTO Madre VALUES (1)");
                                       return true;
                                   }),
              ResultadoEscritura::Confirmada);
    QStringList cerrojos;
    {
        std::lock_guard<std::mutex> lock(gMutexTextos);
        for (const QString& t : gTextosCorridos)
            if (t.startsWith(QLatin1String("DELETE FROM main."))) cerrojos << t;
    }
    EXPECT_EQ(cerrojos.join(u'|').toStdString(), "DELETE FROM main.Libre WHERE 0");
    EXPECT_EQ(db->Valor("SELECT count(*) FROM Madre").toInt(), 1);
}

// Steps nested in steps: each undoes only its own rows, and the steps of one level, one after
// another, each keep theirs.
TEST_F(BaseDatosPrueba, PasosAnidadosDeshacenSoloLoSuyo) {
    auto db = BaseDatos::Crear(Ruta("pasos.db"), QString());
    db->Ejecutar("CREATE TABLE T (x INTEGER)");
    {
        Transaccion t(*db);
        for (int i = 1; i <= 3; ++i) {
            Transaccion paso(t);
            db->Ejecutar("INSERT INTO T VALUES (?)", {i});
            {
                Transaccion dentro(paso);
                db->Ejecutar("INSERT INTO T VALUES (?)", {10 * i});
                if (i == 2)
                    dentro.Deshacer();
                else
                    dentro.Confirmar();
            }
            if (i == 3)
                paso.Deshacer();
            else
                paso.Confirmar();
        }
        t.Confirmar();
    }
    QStringList filas;
    for (Consulta c = db->Preparar("SELECT x FROM T ORDER BY rowid"); c.Siguiente();)
        filas << c.Texto(0);
    EXPECT_EQ(filas.join(u','), QStringLiteral("1,10,2"));
    EXPECT_FALSE(db->EnTransaccion());
}
