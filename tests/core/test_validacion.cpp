// Whether a database file may be used as a protected database of this installation: the
// password's verifier, the tables the caller names, the full integrity check, and a file held
// by another workstation waited for, never taken for a damaged one; the same for a file brought
// from outside.

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "archivo_verificado.h"
#include "basedatos.h"
#include "carga_prueba.h"
#include "entorno.h"
#include "esquema.h"
#include "integridad.h"
#include "reintento.h"
#include "rutas.h"
#include "validacion.h"

namespace {

using namespace std::chrono_literals;

// Fixture that gives a test two freshly made databases under the same password: a company year
// filled with rows, and the routes base. The table-driven tests call TearDown and SetUp again for
// each case, so SetUp has to rebuild everything a case may have spoiled.
class Validacion : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        ejercicio = Ruta("2024.db");
        ::CrearBaseEmpresa(ejercicio, kClavePrueba);
        LlenarRenglones(ejercicio);
        rutas = Ruta("Baseruta.db");
        CrearBaseRutaEn(rutas, kClavePrueba);
    }

  public:
    // Makes the file larger than the size checked before use (an image in the parameters).
    void Agrandar(const QString& ruta) {
        auto db = BaseDatos::Abrir(ruta, kClavePrueba);
        // The blob alone is 4096 bytes over the limit, so the file exceeds it whatever else it
        // holds. zeroblob has SQLite make the zeros itself, with no buffer built here.
        db->Ejecutar("INSERT INTO Parametros (Imagen) VALUES (zeroblob(?))",
                     {kLimiteComprobacionInmediata + 4096});
    }
    // Public because the cases' lambdas reach them through a Validacion&. A test's body belongs to
    // a class derived from Validacion, and C++ does not let it use protected members through a
    // reference to the base.
    QString ejercicio;
    QString rutas;
};

// A clock whose every pause of the retry rule lasts two seconds: the prompt comes after a few
// real attempts.
class RelojRapido : public Reloj {
  public:
    std::chrono::steady_clock::time_point Ahora() override { return t; }
    // Ignores the length asked for and returns at once. After three pauses Ahora reads 6 s past
    // the start, though no real time was spent sleeping.
    void Dormir(std::chrono::milliseconds) override { t += 2s; }
    std::chrono::steady_clock::time_point t{};
};

// Another workstation: a connection of its own that takes `cerrojo` on the file and keeps it
// for 1.2 s on its own thread; returns once the lock is held.
std::thread RetenerCerrojo(const QString& ruta, const char* cerrojo) {
    // Shared by the lambda and this function, so the flag lives until both have let go of it,
    // whichever finishes first.
    auto tomado = std::make_shared<std::atomic<bool>>(false);
    std::thread otro([ruta, cerrojo, tomado] {
        SQLite::Database db(ruta.toStdString(), SQLite::OPEN_READWRITE);
        db.exec(cerrojo);
        *tomado = true;
        std::this_thread::sleep_for(1200ms);
        // Nothing was written in the transaction, so the commit just releases the lock and leaves
        // the file's bytes as they were. The comparison of contents in the deferred check's test
        // depends on that.
        db.exec("COMMIT");
    });
    while (!*tomado) std::this_thread::yield();
    return otro;
}

}  // namespace

TEST_F(Validacion, CadaArchivoSeAceptaOSeRechazaPorSuMotivoSinTocarlo) {
    // A case has one of three outcomes: accepted (motivo empty and numero 0), refused as damaged
    // (motivo set), or refused with another error (numero set, motivo empty).
    struct Caso {
        const char* descripcion;
        std::function<void(Validacion&)> preparar;
        // A word and not a path, because SetUp runs again for each case; the loop turns it into
        // the path once the files exist.
        QString archivo;  // "ejercicio" or "rutas"
        QStringList tablas;
        Comprobacion comprobacion;
        QString motivo;  // empty: accepted; else the start of the damaged file's reason
        int numero = 0;  // another error than damage
    };
    const QStringList empresa = TablasEmpresa();
    const std::vector<Caso> casos = {
        {"un ejercicio sano", {}, "ejercicio", empresa, Comprobacion::Completa, {}},
        {"la base de rutas con la tabla que se le pide",
         {},
         "rutas",
         {"RUTAS"},
         Comprobacion::Completa,
         {}},
        {"la base de rutas, sin mirar mayúsculas",
         {},
         "rutas",
         {"rutas"},
         Comprobacion::Completa,
         {}},
        {"la base de rutas no tiene las tablas de una empresa",
         {},
         "rutas",
         empresa,
         Comprobacion::SegunTamano,
         "faltan las tablas Parametros, PlanCuentas, AsiCabeza, AsiReng"},
        {"sin el verificador de la contraseña",
         [](Validacion& v) {
             // The handle is a temporary released at the end of the statement, so the preparation
             // keeps no hold on the connection when the file is validated.
             BaseDatos::Abrir(v.ejercicio, kClavePrueba)->Ejecutar("DROP TABLE TallyraSeguridad");
         },
         "ejercicio", empresa, Comprobacion::SegunTamano,
         "no tiene el verificador de la contraseña"},
        {"con la contraseña de otra instalación",
         [](Validacion& v) {
             // The old file goes first so that the new one is created from nothing at the same
             // path. All its tables are those of a company; what differs is the password, hence
             // error 3031 and not damage.
             QFile::remove(v.ejercicio);
             ::CrearBaseEmpresa(v.ejercicio, QStringLiteral("OtraClave9"));
         },
         "ejercicio",
         empresa,
         Comprobacion::SegunTamano,
         {},
         3031},
        {"un índice al que le falta un renglón",
         [](Validacion& v) { QuitarEntradaDeIndice(v.ejercicio, 7); }, "ejercicio", empresa,
         Comprobacion::SegunTamano, "row "},
        {"un archivo grande con un índice dañado, comprobado completo",
         [](Validacion& v) {
             // Enlarged first and damaged afterwards, so the ordinary insert works on a sound
             // file.
             v.Agrandar(v.ejercicio);
             QuitarEntradaDeIndice(v.ejercicio, 7);
         },
         "ejercicio", empresa, Comprobacion::Completa, "row "},
        {"el mismo archivo según su tamaño: queda para la comprobación diferida",
         [](Validacion& v) {
             // Same preparation as the case before, with the opposite result: over the size limit,
             // SegunTamano accepts the file although its index lacks an entry. The two cases
             // together show that the kind of check decides, not the file.
             v.Agrandar(v.ejercicio);
             QuitarEntradaDeIndice(v.ejercicio, 7);
         },
         "ejercicio",
         empresa,
         Comprobacion::SegunTamano,
         {}},
        {"un texto que no es una base de datos",
         [](Validacion& v) {
             QFile f(v.ejercicio);
             // Truncate discards the database, leaving 8192 letters with no SQLite header. A
             // failed ASSERT here leaves the lambda, not the test.
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(8192, 'x'));
         },
         "ejercicio", empresa, Comprobacion::SegunTamano, "file is not a database"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        // The first pass throws away what the framework's own SetUp made; the last case's files
        // are left for the framework's TearDown. The calls therefore stay paired.
        TearDown();
        SetUp();
        // Cases with {} hold an empty std::function, and calling one would throw
        // std::bad_function_call.
        if (c.preparar) c.preparar(*this);
        const QString ruta = c.archivo == "rutas" ? rutas : ejercicio;
        // Taken after the preparation, so a difference at the end can come from the validation but
        // not from the damage done on purpose.
        const QByteArray antes = Contenido(ruta);
        // Starts as true so that the check below proves the call sets it to false, both when it
        // returns and when it throws.
        bool cancelado = true;
        try {
            auto db =
                AbrirBaseValidada(ruta, kClavePrueba, c.tablas, c.comprobacion, false, &cancelado);
            EXPECT_TRUE(c.motivo.isEmpty() && c.numero == 0) << "accepted";
            ASSERT_NE(db, nullptr);
            EXPECT_EQ(db->Ruta(), ruta);
        } catch (const ErrorOperacion& e) {
            EXPECT_FALSE(c.motivo.isEmpty() && c.numero == 0) << e.descripcion.toStdString();
            // Damage and any other refusal must not be mixed up: the wrong password carries its
            // number with danada false, while each case with a motivo needs danada true.
            EXPECT_EQ(e.danada, !c.motivo.isEmpty());
            if (!c.motivo.isEmpty()) {
                EXPECT_EQ(e.archivo, ruta);
                EXPECT_TRUE(e.descripcion.startsWith(c.motivo)) << e.descripcion.toStdString();
            } else {
                EXPECT_EQ(e.numero, c.numero);
            }
        }
        EXPECT_FALSE(cancelado);
        EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
        EXPECT_EQ(Contenido(ruta), antes);
    }
}

TEST_F(Validacion, UnArchivoQueOtroPuestoTieneUnMomentoSeEsperaEnSilencio) {
    InstalarReloj(nullptr);
    // EXCLUSIVE shuts out readers too, except in WAL mode, while IMMEDIATE takes the write lock
    // and still lets others read. Neither may end in an error or a prompt.
    for (const char* cerrojo : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(cerrojo);
        std::thread otro = RetenerCerrojo(ejercicio, cerrojo);
        std::shared_ptr<BaseDatos> db;
        // EXPECT_NO_THROW catches whatever is thrown, so the join below is reached even when the
        // opening fails.
        EXPECT_NO_THROW(db = AbrirBaseValidada(ejercicio, kClavePrueba, TablasEmpresa(),
                                               Comprobacion::Completa));
        otro.join();
        EXPECT_NE(db, nullptr);
        EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
    }
}

TEST_F(Validacion, UnArchivoTomadoPorOtroPuestoPreguntaYCancelarNoLoLlamaDanado) {
    RelojRapido rapido;
    InstalarReloj(&rapido);
    // This lock is held by the test's own thread and does not end while the call runs, so the
    // Cancel queued below is what gets the call to return.
    SQLite::Database otro(ejercicio.toStdString(), SQLite::OPEN_READWRITE);
    otro.exec("BEGIN EXCLUSIVE");
    mensajes->Responder(Respuesta::Cancelar);
    // Starts as false here, the reverse of the table test, so that the call has to set it.
    bool cancelado = false;
    try {
        AbrirBaseValidada(ejercicio, kClavePrueba, TablasEmpresa(), Comprobacion::Completa, false,
                          &cancelado);
        ADD_FAILURE() << "opened a file held by another workstation";
    } catch (const ErrorOperacion& e) {
        EXPECT_FALSE(e.danada);
        EXPECT_TRUE(e.transitorio);
    }
    otro.exec("ROLLBACK");
    EXPECT_TRUE(cancelado);
    // ASSERT and not EXPECT, because the lines below index the first message.
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
    EXPECT_TRUE(mensajes->mostrados[0].texto.startsWith("Se ha producido el error 5. "))
        << mensajes->mostrados[0].texto.toStdString();
    EXPECT_TRUE(mensajes->mostrados[0].texto.endsWith(" ¿Desea reintentar?"));
    InstalarReloj(nullptr);
}

TEST_F(Validacion, LaComprobacionDiferidaEsperaAlOtroPuestoYEncuentraElIndiceDanado) {
    InstalarReloj(nullptr);
    QuitarEntradaDeIndice(ejercicio, 7);
    auto db = BaseDatos::Abrir(ejercicio, kClavePrueba);
    const QByteArray antes = Contenido(ejercicio);
    // The lock is already held when this returns, so the deferred check starts against a file it
    // cannot read yet.
    std::thread otro = RetenerCerrojo(ejercicio, "BEGIN EXCLUSIVE");

    IniciarComprobacionDiferida(db, kClavePrueba);
    // The message and the damaged mark are read after this wait; before it the check may still be
    // running.
    EsperarComprobacionDiferida();
    otro.join();

    // One message in all: the wait for the other workstation adds no prompt of its own to the
    // damage notice.
    ASSERT_EQ(mensajes->mostrados.size(), 1u) << mensajes->Textos().join(" | ").toStdString();
    EXPECT_TRUE(mensajes->mostrados[0].texto.startsWith("La base de datos " + ejercicio +
                                                        " está dañada"))
        << mensajes->mostrados[0].texto.toStdString();
    EXPECT_TRUE(mensajes->mostrados[0].texto.contains("missing from index AsiReng_Cuenta"));
    EXPECT_TRUE(db->Danada());
    EXPECT_EQ(Contenido(ejercicio), antes);
}

// ---- A file brought from outside (a backup being restored, an exchange package)

TEST_F(Validacion, UnArchivoDeAfueraDiceQueLeFaltaYQuedaIntacto) {
    // Unlike AbrirBaseValidada, which throws, this opening reports through a returned value: a
    // kind of failure plus its words.
    struct Caso {
        const char* descripcion;
        std::function<void(Validacion&)> preparar;
        FallaArchivo falla;
        QString detalle;  // the start of the failure's words
    };
    const std::vector<Caso> casos = {
        {"un ejercicio sano", {}, FallaArchivo::Ninguna, {}},
        {"sin el verificador de la contraseña",
         [](Validacion& v) {
             BaseDatos::Abrir(v.ejercicio, kClavePrueba)->Ejecutar("DROP TABLE TallyraSeguridad");
         },
         FallaArchivo::SinVerificador, "no está protegido con la contraseña de la base de datos"},
        {"un verificador que el programa no escribió",
         [](Validacion& v) {
             // The table stays but is empty. The failure is the same as with no table at all, and
             // the words tell the two apart.
             BaseDatos::Abrir(v.ejercicio, kClavePrueba)->Ejecutar("DELETE FROM TallyraSeguridad");
         },
         FallaArchivo::SinVerificador, "el verificador de la contraseña no es válido"},
        {"con la contraseña de otra instalación",
         [](Validacion& v) {
             QFile::remove(v.ejercicio);
             ::CrearBaseEmpresa(v.ejercicio, QStringLiteral("OtraClave9"));
         },
         FallaArchivo::ClaveDistinta, "está protegido con otra contraseña de la base de datos"},
        {"le falta una tabla",
         [](Validacion& v) {
             BaseDatos::Abrir(v.ejercicio, kClavePrueba)->Ejecutar("DROP TABLE PlanCuentas");
         },
         FallaArchivo::FaltanTablas, "le faltan las tablas PlanCuentas"},
        // Whatever its size: a file from outside is checked in full before it is used.
        {"un archivo grande con un índice dañado",
         [](Validacion& v) {
             v.Agrandar(v.ejercicio);
             QuitarEntradaDeIndice(v.ejercicio, 7);
         },
         FallaArchivo::Danado, "no pasó la verificación de integridad (row "},
        {"un texto que no es una base de datos",
         [](Validacion& v) {
             QFile f(v.ejercicio);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(8192, 'x'));
         },
         FallaArchivo::NoEsBase, "no es una base de datos ("},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        TearDown();
        SetUp();
        if (c.preparar) c.preparar(*this);
        const QByteArray antes = Contenido(ejercicio);
        {
            // Its block ends before the contents are compared, so the result and its handle on the
            // database are gone by then.
            const ArchivoVerificado v =
                AbrirArchivoVerificado(ejercicio, kClavePrueba, TablasEmpresa());
            EXPECT_EQ(v.falla, c.falla) << v.detalle.toStdString();
            // An empty prefix matches any text, so for the sound file this line demands nothing.
            EXPECT_TRUE(v.detalle.startsWith(c.detalle)) << v.detalle.toStdString();
            EXPECT_EQ(v.db != nullptr, c.falla == FallaArchivo::Ninguna);
        }
        EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
        EXPECT_EQ(Contenido(ejercicio), antes);
    }
}

TEST_F(Validacion, UnArchivoDeAfueraTomadoPorOtroPuestoSeEsperaYNuncaSeLlamaInvalido) {
    InstalarReloj(nullptr);
    {
        std::thread otro = RetenerCerrojo(ejercicio, "BEGIN EXCLUSIVE");
        const ArchivoVerificado v = AbrirArchivoVerificado(ejercicio, kClavePrueba, TablasEmpresa());
        // Joined before any expectation, with the result already in hand.
        otro.join();
        EXPECT_TRUE(v.Valido()) << v.detalle.toStdString();
        EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
    }
    // Held for good: the retry prompt, and after a Cancel the file is busy, not invalid.
    RelojRapido rapido;
    InstalarReloj(&rapido);
    SQLite::Database otro(ejercicio.toStdString(), SQLite::OPEN_READWRITE);
    otro.exec("BEGIN EXCLUSIVE");
    mensajes->Responder(Respuesta::Cancelar);
    const ArchivoVerificado v = AbrirArchivoVerificado(ejercicio, kClavePrueba, TablasEmpresa());
    otro.exec("ROLLBACK");
    // The lock and the local clock are both withdrawn before the ASSERT below, which could leave
    // the test early and would otherwise leave a pointer to a destroyed clock installed.
    InstalarReloj(nullptr);
    EXPECT_EQ(v.falla, FallaArchivo::Ocupado);
    EXPECT_TRUE(v.detalle.contains("está bloqueado por otro puesto")) << v.detalle.toStdString();
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
}
