// Two workstations on one year file: two real connections, each on a thread of its own,
// with the real clock (the waits are the database's own).
#include <QFile>

#include <atomic>
#include <thread>

#include "basedatos.h"
#include "entorno.h"
#include "esquema.h"
#include "reintento.h"

class DosPuestos : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        InstalarReloj(nullptr);
        ruta = Ruta("2026.db");
        ::CrearBaseEmpresa(ruta, kClavePrueba);
    }
    QString ruta;
};

TEST_F(DosPuestos, AmbosLeenYLuegoEscribenALaVezYAmbosConfirmanSinPreguntar) {
    constexpr int kVueltas = 150;
    std::atomic<int> listos{0};
    std::atomic<int> fallas{0};
    // Each workstation reads the highest entry number and writes the next one, as the entry
    // editor's save does; a deferred transaction would have both wait on each other.
    auto puesto = [&](const QString& campo) {
        auto db = BaseDatos::Abrir(ruta, kClavePrueba);
        ++listos;
        while (listos < 2) std::this_thread::yield();
        for (int i = 0; i < kVueltas; ++i) {
            const bool hecho = EscribirConReintento(*db, [&] {
                const long long n =
                    db->Valor("SELECT IFNULL(MAX(Asiento), 0) + 1 FROM AsiCabeza").toLongLong();
                db->Ejecutar(
                    "INSERT INTO AsiCabeza (Asiento, Fecha, CodCampo) VALUES (?, "
                    "'2026-03-01', ?)",
                    {n, campo});
                db->Ejecutar(
                    "INSERT INTO AsiReng (Asiento, Cuenta, Debe, Haber) VALUES (?, "
                    "'1101', 10000, 0), (?, '4101', 0, 10000)",
                    {n, n});
                return true;
            }) == ResultadoEscritura::Confirmada;
            if (!hecho) ++fallas;
        }
    };
    std::thread uno(puesto, QStringLiteral("PUESTO01"));
    std::thread dos(puesto, QStringLiteral("PUESTO02"));
    uno.join();
    dos.join();

    EXPECT_EQ(fallas, 0);
    EXPECT_TRUE(mensajes->mostrados.empty()) << mensajes->Textos().join(" | ").toStdString();
    auto db = BaseDatos::Abrir(ruta, kClavePrueba);
    EXPECT_EQ(db->Valor("SELECT COUNT(*) FROM AsiCabeza").toInt(), 2 * kVueltas);
    EXPECT_EQ(db->Valor("SELECT MAX(Asiento) FROM AsiCabeza").toInt(), 2 * kVueltas);
    for (const char* campo : {"PUESTO01", "PUESTO02"})
        EXPECT_EQ(db->Valor("SELECT COUNT(*) FROM AsiCabeza WHERE CodCampo = ?", {campo}).toInt(),
                  kVueltas);
    EXPECT_EQ(db->Valor("SELECT SUM(Debe) - SUM(Haber) FROM AsiReng").toInt(), 0);
}

TEST_F(DosPuestos, LasTablasDeTrabajoNoBloqueanElArchivoDeLaEmpresa) {
    const QString temporal = Ruta("Temporal.db");
    BaseDatos::Crear(temporal, QString());
    auto uno = BaseDatos::Abrir(ruta, kClavePrueba);
    uno->AdjuntarTrabajo(temporal, "temporal");
    CrearTablaTrabajo(*uno, "AsieTmp", "Cuenta TEXT, Debe TEXT");
    // A work-table transaction held open on one workstation...
    Transaccion trabajo(*uno, TipoTransaccion::Trabajo);
    uno->Ejecutar("INSERT INTO temporal.AsieTmp VALUES ('1101', '10,00')");
    // ...lets the other one write the year file.
    auto dos = BaseDatos::Abrir(ruta, kClavePrueba);
    EXPECT_EQ(EscribirConReintento(*dos, [&] {
        dos->Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (1, '2026-03-01')");
        return true;
    }), ResultadoEscritura::Confirmada);
    trabajo.Confirmar();
    EXPECT_EQ(uno->Valor("SELECT COUNT(*) FROM AsiCabeza").toInt(), 1);
    EXPECT_TRUE(mensajes->mostrados.empty());
}
