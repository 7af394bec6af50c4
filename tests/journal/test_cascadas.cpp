// Deleting or renumbering an entry header carries its dependent rows along.
#include "basedatos.h"
#include "entorno.h"

class CascadasPrueba : public EntornoPrueba {};

TEST_F(CascadasPrueba, BorrarYRenumerarAsiCabezaArrastraSusFilas) {
    CrearBaseEmpresa(Ruta("e.db"));
    auto db = BaseDatos::Abrir(Ruta("e.db"), kClavePrueba);
    db->Ejecutar("INSERT INTO AsiCabeza (Asiento) VALUES (10), (11)");
    db->Ejecutar("INSERT INTO AsiReng (Asiento, Cuenta, Debe) VALUES (10,'1',1), (10,'2',0), (11,'1',5)");
    db->Ejecutar("INSERT INTO Ocasionales (Asiento, CUIT, Nombre) VALUES (10, '20-1-3', 'X'), (11, '', 'Y')");
    // Lines of an entry without a header (taken over from older systems) stay and load.
    db->Ejecutar("INSERT INTO AsiReng (Asiento, Cuenta) VALUES (77, '3')");

    db->Ejecutar("UPDATE AsiCabeza SET Asiento = 20 WHERE Asiento = 10");
    EXPECT_EQ(db->Valor("SELECT count(*) FROM AsiReng WHERE Asiento = 20").toInt(), 2);
    EXPECT_EQ(db->Valor("SELECT count(*) FROM AsiReng WHERE Asiento = 10").toInt(), 0);
    EXPECT_EQ(db->Valor("SELECT Nombre FROM Ocasionales WHERE Asiento = 20").toString(), "X");

    db->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento = 20");
    EXPECT_EQ(db->Valor("SELECT count(*) FROM AsiReng").toInt(), 2);
    EXPECT_EQ(db->Valor("SELECT count(*) FROM Ocasionales").toInt(), 1);
    EXPECT_EQ(db->Valor("SELECT count(*) FROM AsiReng WHERE Asiento = 77").toInt(), 1);

    // A rolled-back delete leaves everything in place.
    {
        Transaccion t(*db);
        db->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento = 11");
    }
    EXPECT_EQ(db->Valor("SELECT count(*) FROM AsiReng WHERE Asiento = 11").toInt(), 1);
}
