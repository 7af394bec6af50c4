// The cash voucher tables: in a new year file, added to an older one by the upgrade, and their
// lines deleted with their entry.
#include <gtest/gtest.h>

#include "actualizacion.h"
#include "basedatos.h"
#include "entorno.h"
#include "esquema.h"

namespace {
// Indices gives one string per index, as name:unique:columns and sorted by name, so
// FonContado_Recibo:1:TOper,NumRec is a unique index over two columns.
class EsquemaTesoreriaPrueba : public EntornoPrueba {
  protected:
    static QStringList Indices(BaseDatos& db, const QString& tabla) {
        QStringList r;
        Consulta q = db.Preparar(
            "SELECT l.name || ':' || l.\"unique\" || ':' || group_concat(c.name, ',') FROM "
            "pragma_index_list(?1) l, pragma_index_info(l.name) c GROUP BY l.name ORDER BY l.name",
            {tabla});
        while (q.Siguiente()) r << q.Texto(0);
        return r;
    }
};
}  // namespace

TEST_F(EsquemaTesoreriaPrueba, TablasDeContadoEnUnEjercicioViejoYSuCascada) {
    const QString ruta = Ruta("2019.db");
    {
        auto db = ::CrearBaseEmpresa(ruta, kClavePrueba);
        EXPECT_EQ(Indices(*db, "FonContado"), QStringList{"FonContado_Recibo:1:TOper,NumRec"});
        EXPECT_EQ(Indices(*db, "FonMovCon"),
                  (QStringList{"FonMovCon_Asiento:0:Asiento", "FonMovCon_Recibo:0:TOper,NumRec"}));
        // An older file without them.
        db->Ejecutar("DROP TABLE FonMovCon");
        db->Ejecutar("DROP TABLE FonContado");
        // Version 0 makes the file count as an old one, so the upgrade has steps to run. The
        // connection is released at the end of this block, before the file is opened again.
        db->FijarVersionEsquema(0);
    }
    auto db = BaseDatos::Abrir(ruta, kClavePrueba);
    ASSERT_TRUE(ActualizarEsquema(*db));
    ASSERT_TRUE(db->ExisteTabla("FonContado"));
    EXPECT_EQ(Indices(*db, "FonMovCon").size(), 2);
    db->Ejecutar(
        "INSERT INTO FonContado (TOper, NumRec, Fecha, CuentaDisp) VALUES (0, 1, "
        "'2019-03-01', '01101')");
    EXPECT_THROW(db->Ejecutar("INSERT INTO FonContado (TOper, NumRec) VALUES (0, 1)"),
                 SQLite::Exception);
    // Uniqueness is on the pair: a second (0, 1) is refused above, while number 1 under operation
    // 1 is accepted.
    db->Ejecutar("INSERT INTO FonContado (TOper, NumRec) VALUES (1, 1)");
    db->Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (5, '2019-03-01')");
    db->Ejecutar(
        "INSERT INTO FonMovCon (TOper, NumRec, Asiento, Total) VALUES (0, 1, 5, 10000), "
        "(0, 1, 6, 20000)");
    // Deleting entry 5 takes its own line with it and leaves the line of entry 6. Both vouchers
    // stay, including the one that lost a line, and the account keeps its leading zero because it
    // is stored as text.
    db->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento = 5");
    EXPECT_EQ(db->Valor("SELECT group_concat(Asiento) FROM FonMovCon").toString(), "6");
    EXPECT_EQ(db->Valor("SELECT CuentaDisp FROM FonContado WHERE TOper = 0").toString(), "01101");
    EXPECT_EQ(db->Valor("SELECT count(*) FROM FonContado").toInt(), 2);
}
