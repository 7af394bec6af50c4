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
