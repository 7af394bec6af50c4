// The retry rule with an injected clock.
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <functional>

#include "basedatos.h"
#include "entorno.h"
#include "esquema.h"
#include "reintento.h"

using namespace std::chrono_literals;

// Checks how failing steps are retried, using a clock the tests move themselves and a message
// recorder with scripted answers. A step fails by throwing: Ejecutar runs it again or asks the
// user, and returns true once the step gets through or false after a cancel. Answers are queued
// with Responder before the rule runs, because the prompt is answered inside the call; afterwards
// the tests read which messages were shown. Later tests wrap the rule around a real database
// write, where the transaction has to be rolled back before anyone is asked.
class ReintentoPrueba : public EntornoPrueba {};

namespace {
// The third argument marks the error as transient, so the rule retries it quietly before asking.
// Errors built here without it, such as 3022, prompt at the first failure.
ErrorOperacion Ocupado() {
    return ErrorOperacion(5, "database is locked", true);
}
}  // namespace

TEST_F(ReintentoPrueba, UnFalloPasajeroNoMuestraNada) {
    int intentos = 0;
    ReglaReintento regla;
    EXPECT_TRUE(regla.Ejecutar([&] {
        // The first call throws and the second returns, giving two attempts. The failure falls
        // inside the quiet period, so no message may appear.
        if (++intentos == 1) throw Ocupado();
    }));
    EXPECT_EQ(intentos, 2);
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(ReintentoPrueba, FalloPersistentePreguntaPasadosCincoSegundosYReintentarReiniciaElReloj) {
    std::vector<std::chrono::steady_clock::time_point> avisos;
    // The hook runs as each message is shown, so avisos holds the clock reading of each prompt.
    mensajes->alMostrar = [&](const Mensaje&) { avisos.push_back(reloj.t); };
    // The answers are used in order. The step never succeeds, so Retry leads to a second prompt
    // and Cancel there ends Ejecutar with false.
    mensajes->Responder(Respuesta::Reintentar);
    mensajes->Responder(Respuesta::Cancelar);
    const auto inicio = reloj.t;
    ReglaReintento regla;
    EXPECT_FALSE(regla.Ejecutar([&] { throw Ocupado(); }));
    ASSERT_EQ(avisos.size(), 2u);
    // The prompt comes at the first failure after five seconds have passed, not at exactly five,
    // so the bounds leave up to a second for the pause between attempts.
    EXPECT_GT(avisos[0] - inicio, 5s);
    EXPECT_LT(avisos[0] - inicio, 6s);
    EXPECT_GT(avisos[1] - avisos[0], 5s);  // Retry gave another 5 quiet seconds
    const Mensaje& m = mensajes->mostrados[0];
    EXPECT_EQ(m.botones, Botones::ReintentarCancelar);
    EXPECT_EQ(m.porDefecto, Respuesta::Reintentar);
    EXPECT_EQ(m.texto,
              QStringLiteral("Se ha producido el error 5. database is locked ¿Desea reintentar?"));
}

TEST_F(ReintentoPrueba, ElRelojEsDeLaOperacionEntera) {
    ReglaReintento regla;
    EXPECT_TRUE(regla.Ejecutar([] {}));
    // The same rule object has already run one step, and its clock keeps counting between steps.
    // Ten seconds exceed the five quiet ones, so the next failure gets no silent retry even though
    // its error is transient.
    reloj.Avanzar(10s);  // a long first step
    mensajes->Responder(Respuesta::Cancelar);
    int intentos = 0;
    EXPECT_FALSE(regla.Ejecutar([&] {
        ++intentos;
        throw Ocupado();
    }));
    EXPECT_EQ(intentos, 1);  // prompts at the first failure
    EXPECT_EQ(mensajes->mostrados.size(), 1u);
}

TEST_F(ReintentoPrueba, CancelarConservaLoYaHechoYErrorPermanentePreguntaEnseguida) {
    int hechos = 0;
    ReglaReintento regla;
    EXPECT_TRUE(regla.Ejecutar([&] { ++hechos; }));
    mensajes->Responder(Respuesta::Cancelar);
    EXPECT_FALSE(regla.Ejecutar([&] { throw ErrorOperacion(3022, "clave duplicada"); }));
    // Cancel ends only the step that failed: the work of the earlier Ejecutar call stays done, and
    // UltimoError still holds the error that was refused.
    EXPECT_EQ(hechos, 1);
    EXPECT_EQ(regla.UltimoError().numero, 3022);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
}

TEST_F(ReintentoPrueba, TextosDelAviso) {
    // With number 0 the text leaves out "Se ha producido el error" and adds the advice to leave
    // the program.
    EXPECT_EQ(MensajeReintento(ErrorOperacion(0, QStringLiteral("Error de automatización"))),
              QStringLiteral("Error de automatización. Salga de Tallyra y entre nuevamente, es "
                             "probable que este error se corrija saliendo del programa. ¿Desea "
                             "reintentar?"));
    // The fourth argument names a source, and that name takes the place of the number: "un error
    // en RUTAS" instead of "el error 1".
    EXPECT_EQ(MensajeReintentoFuente(ErrorOperacion(1, "falla", false, "RUTAS")),
              QStringLiteral("Se ha producido un error en RUTAS. falla ¿Desea reintentar?"));
    mensajes->Responder(Respuesta::Cancelar);
    // In this mode the message is the operation's name, a dash and the error text, without the
    // number or the retry question.
    ReglaReintento op(5s, ReglaReintento::Aviso::Operacion, "Grabar Asiento");
    op.Ejecutar([] { throw ErrorOperacion(1, "sin espacio"); });
    EXPECT_EQ(mensajes->mostrados.back().texto, QStringLiteral("Grabar Asiento - sin espacio"));
}

TEST_F(ReintentoPrueba, ErroresDeSqliteOcupadoSonPasajeros) {
    int intentos = 0;
    EXPECT_TRUE(ConReintento([&] {
        // A raw SQLite exception with the busy code counts as transient without being converted
        // first. Attempts 1 and 2 throw, and attempt 3 passes.
        if (++intentos < 3) throw SQLite::Exception("database is locked", SQLITE_BUSY);
    }));
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(ReintentoPrueba, UnArchivoDanadoSeNombraUnaVezYNuncaSeReintenta) {
    const QString archivo = Ruta("Servidor/Sociedad/Uno/2026/2026.db");
    struct Caso {
        const char* descripcion;
        // The cases reach the same outcome by different routes: two SQLite result codes converted
        // by ErrorSqlite, and one error built directly by ErrorDanada.
        std::function<void()> falla;
    } casos[] = {
        {"imagen dañada",
         [&] {
             throw ErrorSqlite(
                 SQLite::Exception("database disk image is malformed", SQLITE_CORRUPT), archivo);
         }},
        {"no es una base",
         [&] {
             throw ErrorSqlite(SQLite::Exception("file is not a database", SQLITE_NOTADB), archivo);
         }},
        {"verificador ajeno", [&] { throw ErrorDanada(archivo, "verificador no válido"); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.descripcion);
        // The recorder is shared by all the cases, so without this the count of one message would
        // include those of earlier cases.
        mensajes->mostrados.clear();
        int intentos = 0;
        ReglaReintento regla;
        EXPECT_FALSE(regla.Ejecutar([&] {
            ++intentos;
            c.falla();
        }));
        EXPECT_EQ(intentos, 1);
        ASSERT_EQ(mensajes->mostrados.size(), 1u);
        const Mensaje& m = mensajes->mostrados[0];
        EXPECT_EQ(m.icono, Icono::Critico);
        // No answer is queued for this message, since OK is its only button and there is nothing
        // to choose.
        EXPECT_EQ(m.botones, Botones::Aceptar);
        EXPECT_TRUE(m.texto.contains(archivo)) << m.texto.toStdString();
        EXPECT_TRUE(m.texto.contains("\"Reparar base de datos\"")) << m.texto.toStdString();
        EXPECT_TRUE(regla.UltimoError().danada);
    }
}

TEST_F(ReintentoPrueba, ConUnaEscrituraAbiertaNadaSePreguntaYLaReglaDeLaTransaccionAvisa) {
    const QString ruta = Ruta("uno.db");
    ::CrearBaseEmpresa(ruta, kClavePrueba);
    auto db = BaseDatos::Abrir(ruta, kClavePrueba);
    db->Ejecutar("CREATE TABLE Prueba (x INTEGER)");
    // A permanent failure inside the transaction: the inner rule hands it on, the transaction
    // rolls back, and only then does the whole write's rule ask.
    mensajes->alMostrar = [&](const Mensaje&) { EXPECT_FALSE(db->EnTransaccion()); };
    mensajes->Responder(Respuesta::Cancelar);
    int vueltas = 0;
    EXPECT_EQ(EscribirConReintento(*db, [&] {
        ++vueltas;
        db->Ejecutar("INSERT INTO Prueba VALUES (1)");
        ConReintento([] { throw ErrorOperacion(3022, "Valor duplicado"); });
        return true;
    }), ResultadoEscritura::Cancelada);
    // Cancel at the outer prompt means the body is not run again, and the row inserted before the
    // failure went with the rollback, so the count below is 0.
    EXPECT_EQ(vueltas, 1);
    EXPECT_EQ(mensajes->Textos(),
              QStringList{"Se ha producido el error 3022. Valor duplicado ¿Desea reintentar?"});
    EXPECT_EQ(db->Valor("SELECT COUNT(*) FROM Prueba").toInt(), 0);
    EXPECT_EQ(TransaccionesEscrituraAbiertas(), 0);
}

// The write answers what happened: a commit, a refusal of its body (rolled back) and a cancel
// at the prompt are three different outcomes, so no caller reads a refusal as a save.
TEST_F(ReintentoPrueba, LaEscrituraDiceSiConfirmoSiSeRechazoOSiSeCancelo) {
    const QString ruta = Ruta("tres.db");
    ::CrearBaseEmpresa(ruta, kClavePrueba);
    auto db = BaseDatos::Abrir(ruta, kClavePrueba);
    db->Ejecutar("CREATE TABLE Prueba (x INTEGER)");
    // The body's return value decides the outcome: true commits and false rolls back. The insert
    // runs in both cases, so a refusal really has something to undo.
    auto escribir = [&](int x, bool aceptar) {
        return EscribirConReintento(*db, [&] {
            db->Ejecutar("INSERT INTO Prueba VALUES (?)", {x});
            return aceptar;
        });
    };
    EXPECT_EQ(escribir(1, true), ResultadoEscritura::Confirmada);
    EXPECT_EQ(escribir(2, false), ResultadoEscritura::Rechazada);
    // Only 1 is left: row 2 was inserted and then rolled back.
    EXPECT_EQ(db->Valor("SELECT group_concat(x) FROM Prueba").toString(), QStringLiteral("1"));
    // A failure the user does not retry: cancelled at the prompt, nothing written.
    mensajes->Responder(Respuesta::Cancelar);
    EXPECT_EQ(EscribirConReintento(*db, [&] {
        db->Ejecutar("INSERT INTO Prueba VALUES (3)");
        throw ErrorOperacion(3022, "Valor duplicado");
        // Never reached, but it makes the lambda return bool; with the throw alone the return type
        // would be deduced as void.
        return true;
    }), ResultadoEscritura::Cancelada);
    EXPECT_EQ(db->Valor("SELECT group_concat(x) FROM Prueba").toString(), QStringLiteral("1"));
    EXPECT_EQ(mensajes->Textos(),
              QStringList{"Se ha producido el error 3022. Valor duplicado ¿Desea reintentar?"});
}

TEST_F(ReintentoPrueba, UnaPreguntaSinGuionFallaLaPrueba) {
    // A permanent error in a retried step: the prompt nobody scripted is answered Cancel, so
    // the step ends instead of looping, and the fixture would fail the test.
    int intentos = 0;
    EXPECT_FALSE(ReglaReintento().Ejecutar([&] {
        ++intentos;
        throw ErrorOperacion(19, "constraint failed");
    }));
    EXPECT_EQ(intentos, 1);
    EXPECT_EQ(mensajes->reintentosSinGuion.size(), 1);
    // A question nobody scripted is answered with its default button and recorded too; a
    // message with OK alone is not a question.
    EXPECT_FALSE(MsgPreguntaSi("¿Desea borrar el asiento?", true));
    // This adds nothing to preguntasSinGuion, so the list below holds just the yes/no question.
    MsgExclamacion("Cuenta inexistente");
    EXPECT_EQ(mensajes->preguntasSinGuion, QStringList{"¿Desea borrar el asiento?"});
    // The unscripted prompts were intended here, so both records are emptied before the fixture
    // looks at them.
    mensajes->reintentosSinGuion.clear();
    mensajes->preguntasSinGuion.clear();
}
