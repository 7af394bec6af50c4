// The order of the control listings where their sort keys tie, differ only in case or are
// missing: ties keep the order the rows were examined in, the voucher type and letter compare
// without case, a missing value sorts first.
#include "control_asientos.h"
#include "prueba_controles.h"

namespace {
class OrdenControlesPrueba : public ControlesPrueba {
  protected:
    void SetUp() override {
        ControlesPrueba::SetUp();
        // Entries 1 and 2 differ only in the case of their type and letter (and in balance);
        // 3 has no type, no date and no lines; 4 no branch; 5 no number; 6 an earlier date.
        Asiento(1, "fv", "1301", "2025-03-01", "Uno", 5, "a", 1);
        Asiento(2, "FV", "1301", "2025-03-01", "Dos", 5, "A", 1);
        Asiento(3, QVariant(), "1301", QVariant(), "Tres", 5, "A", 1);
        Asiento(4, "FV", "1301", "2025-03-01", "Cuatro", 5, "A", QVariant());
        Asiento(5, "FV", "1301", "2025-03-01", "Cinco", 5, "A", 1);
        db->Ejecutar("UPDATE AsiCabeza SET NComp = NULL WHERE Asiento = 5");
        Asiento(6, "FV", "1301", "2025-02-01", "Seis", 5, "A", 1);
        for (long long n : {1, 4, 5, 6}) Linea(n, "1101", P(1), P(1));
        Linea(2, "1101", P(2), P(1));
    }
};
}  // namespace

TEST_F(OrdenControlesPrueba, BalanceoConClavesIgualesONulas) {
    struct Caso {
        OrdenControl orden;
        bool soloProblemas;
        QStringList asientos;
    };
    const Caso casos[] = {
        {OrdenControl::Asiento, false, {"1", "2", "3", "4", "5", "6"}},
        {OrdenControl::Fecha, false, {"3", "6", "1", "2", "4", "5"}},
        {OrdenControl::Comprobante, false, {"3", "4", "5", "6", "1", "2"}},
        {OrdenControl::Asiento, true, {"2", "3"}},
        {OrdenControl::Fecha, true, {"3", "2"}},
        {OrdenControl::Comprobante, true, {"3", "2"}},
    };
    for (const Caso& c : casos) {
        ASSERT_EQ(GenerarControlBalanceo(*db, {}, c.soloProblemas, c.orden, Siempre()),
                  ResultadoControl::Listo);
        EXPECT_EQ(Informe("Asiento"), c.asientos)
            << static_cast<int>(c.orden) << " " << c.soloProblemas;
    }
    // The texts as the entries hold them, missing ones empty.
    ASSERT_EQ(GenerarControlBalanceo(*db, {}, false, OrdenControl::Comprobante, Siempre()),
              ResultadoControl::Listo);
    EXPECT_EQ(Informe("Fecha, Asiento, TComp, LComp, BComp, NComp, Detalle, Balancea"),
              (QStringList{
                  "|3||A|1|5|Tres|Error: no se encontró el cuerpo del asiento",
                  "2025-03-01|4|FV|A|<null>|5|Cuatro|OK",
                  "2025-03-01|5|FV|A|1|<null>|Cinco|OK",
                  "2025-02-01|6|FV|A|1|5|Seis|OK",
                  "2025-03-01|1|fv|a|1|5|Uno|OK",
                  "2025-03-01|2|FV|A|1|5|Dos|Error: el asiento NO BALANCEA",
              }));
}

TEST_F(OrdenControlesPrueba, CanceladoAlFinalNoDejaFilas) {
    // A first run leaves its listing; a second one cancelled at the last poll, once every row
    // is written, leaves none in either order.
    ASSERT_EQ(GenerarControlBalanceo(*db, {}, false, OrdenControl::Asiento, Siempre()),
              ResultadoControl::Listo);
    for (OrdenControl orden : {OrdenControl::Asiento, OrdenControl::Fecha}) {
        bool examinado = false;
        const auto sondeo = [&](const QString& progreso) {
            if (!progreso.isEmpty()) examinado = true;
            return !(examinado && progreso.isEmpty());
        };
        EXPECT_EQ(GenerarControlBalanceo(*db, {}, false, orden, sondeo),
                  ResultadoControl::Cancelado);
        EXPECT_EQ(Informe("Asiento"), QStringList());
        EXPECT_EQ(Filas(*db, "SELECT count(*) FROM temporal.Informe2"), QStringList{"0"});
    }
}

namespace {
// Treasury vouchers whose listing keys tie or differ only in case: the receipts' collection
// type "co" and the cash one "CO"; a receipt without date; entry columns that are numbers,
// numbers with a remark, and errors.
class OrdenTesoreriaPrueba : public ControlesPrueba {
  protected:
    void SetUp() override {
        ControlesPrueba::SetUp();
        db->Ejecutar("UPDATE DefComp SET Cobro = 'co', CobroCo = 'CO'");
        tipos = LeerTiposTesoreria(*db);
        Asiento(100, "co", "1301", "2025-05-02", "Cobro", 7, "", 0);
        Recibo(0, 7, 100, "1301", P(10));
        Recibo(2, 7, 555, "1302", P(20));
        Recibo(1, 3, QVariant(), "2101", P(30), QVariant());
        Asiento(9, "CO", "4101", "2025-05-02", "000007-Caja");
        Contado(0, 7);
        LineaContado(0, 7, 9, "4101", P(40));
        LineaContado(0, 7, 120, "4102", P(50));
        Contado(1, 2, "2025-04-30");
    }
    TiposTesoreria tipos;
};
}  // namespace

TEST_F(OrdenTesoreriaPrueba, ComprobantesConClavesIguales) {
    struct Caso {
        OrdenControl orden;
        bool soloProblemas;
        QStringList filas;
    };
    const Caso casos[] = {
        {OrdenControl::Fecha,
         false,
         {
             "P||PA|3|2101|300000|Error: El número de asiento es nulo",
             "P|2025-04-30|PC|2||0|Error: Este comp. contado no tiene imputaciones",
             "C|2025-05-02|co|7|1301|100000|100",
             "C|2025-05-02|CO|7|4101|400000|9",
             "C|2025-05-02|CO|7|4102|500000|120 - Asiento Inexistente",
             "T|2025-05-02|TR|7|1302|200000|Error: el comprobante perdió la relación con el "
             "asiento",
         }},
        {OrdenControl::Comprobante,
         false,
         {
             "C|2025-05-02|co|7|1301|100000|100",
             "C|2025-05-02|CO|7|4101|400000|9",
             "C|2025-05-02|CO|7|4102|500000|120 - Asiento Inexistente",
             "P||PA|3|2101|300000|Error: El número de asiento es nulo",
             "P|2025-04-30|PC|2||0|Error: Este comp. contado no tiene imputaciones",
             "T|2025-05-02|TR|7|1302|200000|Error: el comprobante perdió la relación con el "
             "asiento",
         }},
        {OrdenControl::Asiento,
         false,
         {
             "P||PA|3|2101|300000|Error: El número de asiento es nulo",
             "T|2025-05-02|TR|7|1302|200000|Error: el comprobante perdió la relación con el "
             "asiento",
             "P|2025-04-30|PC|2||0|Error: Este comp. contado no tiene imputaciones",
             "C|2025-05-02|CO|7|4101|400000|9",
             "C|2025-05-02|co|7|1301|100000|100",
             "C|2025-05-02|CO|7|4102|500000|120 - Asiento Inexistente",
         }},
        {OrdenControl::Asiento,
         true,
         {
             "P||PA|3|2101|300000|Error: El número de asiento es nulo",
             "T|2025-05-02|TR|7|1302|200000|Error: el comprobante perdió la relación con el "
             "asiento",
             "P|2025-04-30|PC|2||0|Error: Este comp. contado no tiene imputaciones",
             "C|2025-05-02|CO|7|4102|500000|120 - Asiento Inexistente",
         }},
    };
    for (const Caso& c : casos) {
        ASSERT_EQ(GenerarControlComprobantes(*db, {}, tipos, c.soloProblemas, c.orden, Siempre()),
                  ResultadoControl::Listo);
        EXPECT_EQ(Informe("TOper, Fecha, TComp, NComp, CuentaDest, Monto, Asiento"), c.filas)
            << static_cast<int>(c.orden) << " " << c.soloProblemas;
    }
}

TEST_F(OrdenTesoreriaPrueba, MovimientosConClavesIguales) {
    ASSERT_EQ(GenerarMovimientosRegistrados(*db, {}, tipos, Siempre()), ResultadoControl::Listo);
    EXPECT_EQ(Informe("Fecha, TOper, TComp, NComp, CuentaDest, Monto"),
              (QStringList{
                  "|P|PA|3|2101|300000",
                  "2025-05-02|C|co|7|1301|100000",
                  "2025-05-02|C|CO|7|4101|400000",
                  "2025-05-02|T|TR|7|1302|200000",
              }));
}

TEST_F(OrdenTesoreriaPrueba, CanceladoAlEscribirNoDejaFilas) {
    // Cancelled at the poll before the listing is written, after every voucher was examined.
    ASSERT_EQ(GenerarMovimientosRegistrados(*db, {}, tipos, Siempre()), ResultadoControl::Listo);
    bool examinado = false;
    const auto sondeo = [&](const QString& progreso) {
        if (!progreso.isEmpty()) examinado = true;
        return !(examinado && progreso.isEmpty());
    };
    EXPECT_EQ(GenerarControlComprobantes(*db, {}, tipos, false, OrdenControl::Fecha, sondeo),
              ResultadoControl::Cancelado);
    EXPECT_EQ(Informe("TOper"), QStringList());
    examinado = false;
    EXPECT_EQ(GenerarMovimientosRegistrados(*db, {}, tipos, sondeo), ResultadoControl::Cancelado);
    EXPECT_EQ(Informe("TOper"), QStringList());
}
