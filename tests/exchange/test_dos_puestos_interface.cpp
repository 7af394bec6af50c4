// An import beside another workstation on the same year file, two real connections: while the
// import reads its files it holds nothing, so the other workstation writes freely; when the
// other one holds the write lock as the import comes to write, the import waits for it
// quietly and then writes.
#include "prueba_asientos_dos.h"
#include "reloj_otro_puesto.h"

namespace {

class DosPuestosInterface : public AsientosDosPrueba {
  protected:
    void SetUp() override {
        AsientosDosPrueba::SetUp();
        InstalarReloj(&relojOtro);
        otro = BaseDatos::Abrir(rutaBase, kClavePrueba);
    }
    void TearDown() override {
        otro.reset();
        AsientosDosPrueba::TearDown();
    }
    RelojConOtroPuesto relojOtro;
    std::shared_ptr<BaseDatos> otro;
};

}  // namespace

TEST_F(DosPuestosInterface, LeerNoRetieneNadaYGrabarEsperaAlOtroPuesto) {
    Movim({Cabecera("1"), Cabecera("2")});
    Asient({Renglon("1", "1101", "10", std::nullopt), Renglon("2", "1101", "20", std::nullopt)});
    Asisuj({});
    int escriturasDelOtro = 0;
    // While the import reads, the other workstation saves an entry of its own.
    vista.cancelar = [&] {
        if (escriturasDelOtro == 0) {
            otro->Ejecutar("BEGIN IMMEDIATE");
            otro->Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (500, '2025-03-01')");
            otro->Ejecutar("COMMIT");
            ++escriturasDelOtro;
        }
        return false;
    };
    // When the import comes to write, the other one is in the middle of another save.
    struct VistaQueCede : VistaLecturaSilenciosa {
        std::function<void()> alGrabar;
        void Etapa(EtapaLectura e) override {
            if (e == EtapaLectura::Grabando && alGrabar) alGrabar();
            VistaLecturaSilenciosa::Etapa(e);
        }
    } vistaCede;
    vistaCede.cancelar = vista.cancelar;
    vistaCede.alGrabar = [&] {
        otro->Ejecutar("BEGIN IMMEDIATE");
        otro->Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (501, '2025-03-02')");
        relojOtro.alDormir = [&] { otro->Ejecutar("COMMIT"); };
    };
    MarcoLectura marco(vistaCede, db);
    ImportarAsientosDOS(marco, Dos(QStringLiteral("SDMOVIM.DBF")), QStringLiteral("OPA6"));
    EXPECT_EQ(escriturasDelOtro, 1);
    EXPECT_GE(relojOtro.esperas, 1);
    EXPECT_EQ(mensajes->Textos(), QStringList{"Importación finalizada"});
    EXPECT_EQ(Filas("SELECT Asiento FROM AsiCabeza ORDER BY Asiento"),
              (QStringList{"1", "2", "500", "501"}));
    EXPECT_EQ(Filas("SELECT count(*) FROM AsiReng"), QStringList{"2"});
}
