// The counters after an import: the highest entry and voucher numbers of the year, whatever
// the counters held, the closing and adjustment entries left out, the withholding counter
// kept, and the row added to an empty table.
#include "actualizar_numeradores.h"
#include "prueba_intercambio.h"

namespace {

class NumeradoresPrueba : public IntercambioPrueba {
  protected:
    QStringList Contadores() const {
        return Filas(
            "SELECT ASIENTO, COBRO_CON, PAGO_CON, COBRO_CC, PAGO_CC, TRANS_CC, "
            "RETENCION FROM Numeros");
    }
};

}  // namespace

TEST_F(NumeradoresPrueba, SinComprobantesLosContadoresDeTesoreriaEnCero) {
    db->Ejecutar("DELETE FROM Numeros");
    db->Ejecutar(
        "INSERT INTO Numeros (ASIENTO, COBRO_CON, PAGO_CON, COBRO_CC, PAGO_CC, TRANS_CC, "
        "RETENCION) VALUES (900, 55, 66, 77, 88, 99, 12)");
    db->Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (15, '2025-02-01')");
    ASSERT_TRUE(ActualizarNumeradores(*db));
    EXPECT_EQ(Contadores(), QStringList{"15|0|0|0|0|0|12"});
}

TEST_F(NumeradoresPrueba, UnaTablaVaciaRecibeUnaFilaConLosSeis) {
    db->Ejecutar("DELETE FROM Numeros");
    ASSERT_TRUE(ActualizarNumeradores(*db));
    EXPECT_EQ(Contadores(), QStringList{"0|0|0|0|0|0|<null>"});
}

TEST_F(NumeradoresPrueba, LosMayoresNumerosDeCadaOperacion) {
    db->Ejecutar("DELETE FROM Numeros");
    db->Ejecutar("INSERT INTO Numeros (ASIENTO, RETENCION) VALUES (1, 321)");
    db->Ejecutar(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO FonContado (TOper, NumRec) SELECT 0, i FROM n");
    db->Ejecutar(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80) "
        "INSERT INTO FonContado (TOper, NumRec) SELECT 1, i FROM n");
    db->Ejecutar("INSERT INTO FonCabeza (TOPER, NUMREC) VALUES (0, 7), (0, 3), (1, 12), (2, 4)");
    // The closing and adjustment entries are not the highest ordinary entry.
    db->Ejecutar(
        "INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (9999999, '2025-12-31'), (9999998, "
        "'2025-12-31'), (1234, '2025-06-30'), (77, '2025-01-31')");
    ASSERT_TRUE(ActualizarNumeradores(*db));
    EXPECT_EQ(Contadores(), QStringList{"1234|500|80|7|12|4|321"});
}
