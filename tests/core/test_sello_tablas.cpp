// The stamp of a cache's tables: every way the tables can change under the cache turns it off
// (this connection's rows, another workstation's commit, a schema change), and what does not
// touch them leaves it on.
#include <functional>

#include "basedatos.h"
#include "entorno.h"
#include "sello_tablas.h"

namespace {

struct Suceso {
    const char* nombre;
    std::function<void(BaseDatos& este, BaseDatos& otro)> hacer;
    bool vigente;       // what Vigente answers after it
    bool rehacerVigia;  // the watch must be made again before the cache works again
};

}  // namespace

class SelloTablasPrueba : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        ruta = Ruta("sello.db");
        este = BaseDatos::Crear(ruta, {});
        este->EjecutarScript(
            "CREATE TABLE Cuentas (Numero TEXT PRIMARY KEY, Nombre TEXT);"
            "CREATE TABLE Tipos (Codigo TEXT PRIMARY KEY, Nombre TEXT);"
            "CREATE TABLE Asientos (Numero INTEGER PRIMARY KEY, Detalle TEXT);"
            "INSERT INTO Cuentas VALUES ('1101', 'Caja'), ('4101', 'Ventas');"
            "INSERT INTO Tipos VALUES ('FV', 'Factura');");
        otro = BaseDatos::Abrir(ruta, {});
    }
    void TearDown() override {
        otro.reset();
        este.reset();
        EntornoPrueba::TearDown();
    }
    QString ruta;
    std::shared_ptr<BaseDatos> este;
    std::shared_ptr<BaseDatos> otro;
};

TEST_F(SelloTablasPrueba, CadaCambioDeLasTablasApagaElSelloYLoDemasNo) {
    // "Falta" does not exist: it is left out, and creating it is a schema change.
    SelloTablas sello(*este, {"Cuentas", "Tipos", "Falta"});
    // Without the watch nothing is ever answered from memory.
    EXPECT_FALSE(sello.Vigente());
    EXPECT_FALSE(sello.Vigente());
    sello.Vigilar();
    EXPECT_FALSE(sello.Vigente());  // the first stamp
    EXPECT_TRUE(sello.Vigente());
    EXPECT_TRUE(sello.Vigente());

    const std::vector<Suceso> sucesos = {
        {"alta en una tabla vigilada",
         [](BaseDatos& e, BaseDatos&) { e.Ejecutar("INSERT INTO Cuentas VALUES ('2101', 'P')"); },
         false, false},
        {"cambio de una fila",
         [](BaseDatos& e, BaseDatos&) {
             e.Ejecutar("UPDATE Cuentas SET Nombre = 'Caja chica' WHERE Numero = '1101'");
         },
         false, false},
        {"un UPDATE que no toca filas no cambia nada",
         [](BaseDatos& e, BaseDatos&) {
             e.Ejecutar("UPDATE Cuentas SET Nombre = 'X' WHERE Numero = 'no hay'");
         },
         true, false},
        {"reemplazo por clave repetida",
         [](BaseDatos& e, BaseDatos&) {
             e.Ejecutar("INSERT OR REPLACE INTO Tipos VALUES ('FV', 'Factura de venta')");
         },
         false, false},
        {"borrado de toda la tabla",
         [](BaseDatos& e, BaseDatos&) { e.Ejecutar("DELETE FROM Tipos"); }, false, false},
        {"otra tabla de este puesto",
         [](BaseDatos& e, BaseDatos&) { e.Ejecutar("INSERT INTO Asientos VALUES (1, 'A')"); }, true,
         false},
        {"un cambio deshecho también apaga (del lado seguro)",
         [](BaseDatos& e, BaseDatos&) {
             Transaccion t(e);
             e.Ejecutar("DELETE FROM Cuentas WHERE Numero = '4101'");
         },
         false, false},
        {"otro puesto graba en cualquier tabla",
         [](BaseDatos&, BaseDatos& o) { o.Ejecutar("INSERT INTO Asientos VALUES (2, 'B')"); },
         false, false},
        {"otro puesto cambia una cuenta",
         [](BaseDatos&, BaseDatos& o) {
             o.Ejecutar("UPDATE Cuentas SET Nombre = 'Y' WHERE Numero = '1101'");
         },
         false, false},
        {"este puesto cambia el esquema",
         [](BaseDatos& e, BaseDatos&) { e.Ejecutar("ALTER TABLE Asientos ADD COLUMN Fecha TEXT"); },
         false, true},
        {"otro puesto crea la tabla que faltaba",
         [](BaseDatos&, BaseDatos& o) { o.Ejecutar("CREATE TABLE Falta (Codigo TEXT)"); }, false,
         true},
        {"la tabla que faltaba, vigilada ya",
         [](BaseDatos& e, BaseDatos&) { e.Ejecutar("INSERT INTO Falta VALUES ('x')"); }, false,
         false},
        {"otro puesto borra la tabla y la crea de nuevo",
         [](BaseDatos&, BaseDatos& o) {
             o.EjecutarScript(
                 "DROP TABLE Cuentas; CREATE TABLE Cuentas (Numero TEXT PRIMARY KEY, Nombre "
                 "TEXT);");
         },
         false, true},
        {"la tabla nueva está vigilada",
         [](BaseDatos& e, BaseDatos&) { e.Ejecutar("INSERT INTO Cuentas VALUES ('1', 'N')"); },
         false, false},
    };
    for (const Suceso& s : sucesos) {
        SCOPED_TRACE(s.nombre);
        ASSERT_TRUE(sello.Vigente());
        s.hacer(*este, *otro);
        EXPECT_EQ(sello.Vigente(), s.vigente);
        if (s.rehacerVigia) {
            // Nothing from memory until the watch is made again, and then a first stamp.
            EXPECT_FALSE(sello.Vigente());
            sello.Vigilar();
            EXPECT_FALSE(sello.Vigente());
        }
        EXPECT_TRUE(sello.Vigente());
    }
}

TEST_F(SelloTablasPrueba, LaVigiaSeHaceSoloFueraDeTransaccionesYSeRespetaEnElGrupo) {
    SelloTablas sello(*este, {"Cuentas"});
    {
        // Made inside a transaction, a roll-back would take the triggers away unseen.
        Transaccion t(*este);
        sello.Vigilar();
        EXPECT_FALSE(sello.Vigente());
        EXPECT_FALSE(sello.Vigente());
    }
    sello.Vigilar();
    EXPECT_FALSE(sello.Vigente());
    {
        // Within one read group the versions are read once: nobody else can commit meanwhile;
        // this connection's own rows still count.
        LecturaAgrupada grupo(*este);
        EXPECT_TRUE(sello.Vigente());
        EXPECT_TRUE(sello.Vigente());
        este->Ejecutar("INSERT INTO Cuentas VALUES ('2102', 'Q')");
        EXPECT_FALSE(sello.Vigente());
        EXPECT_TRUE(sello.Vigente());
    }
    // A commit of another workstation while no group is open is seen by the next group.
    otro->Ejecutar("DELETE FROM Cuentas WHERE Numero = '4101'");
    {
        LecturaAgrupada grupo(*este);
        EXPECT_FALSE(sello.Vigente());
        EXPECT_TRUE(sello.Vigente());
    }
    // Writes through the triggers still report the rows they changed (the triggers' own work
    // is not counted), and another connection never sees this one's triggers.
    EXPECT_EQ(este->Ejecutar("UPDATE Cuentas SET Nombre = 'Z'"), 2);
    EXPECT_EQ(otro->Ejecutar("UPDATE Cuentas SET Nombre = 'W'"), 2);
    EXPECT_EQ(otro->Valor("SELECT count(*) FROM sqlite_temp_master").toInt(), 0);
    EXPECT_FALSE(sello.Vigente());
    EXPECT_TRUE(sello.Vigente());
}
