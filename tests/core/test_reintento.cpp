// The retry rule with an injected clock.
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include "entorno.h"
#include "reintento.h"

using namespace std::chrono_literals;

class ReintentoPrueba : public EntornoPrueba {};

namespace {
ErrorOperacion Ocupado() { return ErrorOperacion(5, "database is locked", true); }
}  // namespace

TEST_F(ReintentoPrueba, UnFalloPasajeroNoMuestraNada) {
    int intentos = 0;
    ReglaReintento regla;
    EXPECT_TRUE(regla.Ejecutar([&] {
        if (++intentos == 1) throw Ocupado();
    }));
    EXPECT_EQ(intentos, 2);
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(ReintentoPrueba, FalloPersistentePreguntaPasadosCincoSegundosYReintentarReiniciaElReloj) {
    std::vector<std::chrono::steady_clock::time_point> avisos;
    mensajes->alMostrar = [&](const Mensaje&) { avisos.push_back(reloj.t); };
    mensajes->Responder(Respuesta::Reintentar);
    mensajes->Responder(Respuesta::Cancelar);
    const auto inicio = reloj.t;
    ReglaReintento regla;
    EXPECT_FALSE(regla.Ejecutar([&] { throw Ocupado(); }));
    ASSERT_EQ(avisos.size(), 2u);
    EXPECT_GT(avisos[0] - inicio, 5s);
    EXPECT_LT(avisos[0] - inicio, 6s);
    EXPECT_GT(avisos[1] - avisos[0], 5s);  // Retry gave another 5 quiet seconds
    const Mensaje& m = mensajes->mostrados[0];
    EXPECT_EQ(m.botones, Botones::ReintentarCancelar);
    EXPECT_EQ(m.porDefecto, Respuesta::Reintentar);
    EXPECT_EQ(m.texto, QStringLiteral("Se ha producido el error 5. database is locked ¿Desea reintentar?"));
}

TEST_F(ReintentoPrueba, ElRelojEsDeLaOperacionEntera) {
    ReglaReintento regla;
    EXPECT_TRUE(regla.Ejecutar([] {}));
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
    EXPECT_EQ(hechos, 1);
    EXPECT_EQ(regla.UltimoError().numero, 3022);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
}

TEST_F(ReintentoPrueba, TextosDelAviso) {
    EXPECT_EQ(MensajeReintento(ErrorOperacion(0, QStringLiteral("Error de automatización"))),
              QStringLiteral("Error de automatización. Salga de Tallyra y entre nuevamente, es "
                             "probable que este error se corrija saliendo del programa. ¿Desea "
                             "reintentar?"));
    EXPECT_EQ(MensajeReintentoFuente(ErrorOperacion(1, "falla", false, "RUTAS")),
              QStringLiteral("Se ha producido un error en RUTAS. falla ¿Desea reintentar?"));
    mensajes->Responder(Respuesta::Cancelar);
    ReglaReintento op(5s, ReglaReintento::Aviso::Operacion, "Grabar Asiento");
    op.Ejecutar([] { throw ErrorOperacion(1, "sin espacio"); });
    EXPECT_EQ(mensajes->mostrados.back().texto, QStringLiteral("Grabar Asiento - sin espacio"));
}

TEST_F(ReintentoPrueba, ErroresDeSqliteOcupadoSonPasajeros) {
    int intentos = 0;
    EXPECT_TRUE(ConReintento([&] {
        if (++intentos < 3) throw SQLite::Exception("database is locked", SQLITE_BUSY);
    }));
    EXPECT_TRUE(mensajes->mostrados.empty());
}
