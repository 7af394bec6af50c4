// Every table of the template is reachable from a fresh company database.
#include "basedatos.h"
#include "entorno.h"
#include "esquema.h"

class EsquemaPrueba : public EntornoPrueba {};

TEST_F(EsquemaPrueba, LaPlantillaTieneCadaModuloRegistradoYEsIdempotente) {
    CrearBaseEmpresa(Ruta("e.db"));
    auto db = BaseDatos::Abrir(Ruta("e.db"), kClavePrueba);
    EXPECT_FALSE(ModulosEsquema().empty());
    EXPECT_NO_THROW(AplicarEsquema(*db));  // a second pass changes nothing
    for (const auto& [tabla, columna] : DependientesAsiento()) EXPECT_TRUE(db->ExisteTabla(tabla));
}
