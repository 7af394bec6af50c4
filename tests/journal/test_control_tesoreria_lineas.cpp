// The lines of the cash vouchers in the voucher control and the registered movements: which
// lines a voucher finds (by operation and number as stored, the lines of the account range),
// in what order, and what a voucher without lines gives.
#include "prueba_controles.h"

class LineasContadoPrueba : public ControlesPrueba {
  protected:
    void SetUp() override {
        ControlesPrueba::SetUp();
        tipos = LeerTiposTesoreria(*db);
        // A payment and a collection of one number, their lines stored interleaved with each
        // other's and with a third voucher's; a payment without lines; a collection whose
        // number is stored as text that reads as no number.
        Contado(1, 5, "2025-03-01");
        Contado(0, 5, "2025-03-01");
        Contado(1, 6, "2025-03-02");
        Contado(1, 7, "2025-03-02");
        db->Ejecutar(
            "INSERT INTO FonContado (TOper, NumRec, Fecha, CuentaDisp) VALUES (0, '9z', "
            "'2025-03-03', '1101')");
        for (long long a : {600, 601, 602, 605, 606, 609, 610, 611})
            Asiento(a, a == 601 || a == 605 || a == 609 ? "PC" : "RC");
        // Blanks around an operation or a number are gone once stored: this line is the
        // collection's first.
        Raw(" 0", "5 ", 600, "1101", "4100", P(11));
        LineaContado(1, 5, 601, "4201", P(1));
        LineaContado(0, 5, 602, "4101", P(2));
        LineaContado(1, 7, 603, "4202", P(3), "1201");
        LineaContado(1, 5, QVariant(), "4203", P(4));
        LineaContado(1, 5, 605, "4204", P(6), " 1101");
        LineaContado(0, 5, 606, "4102", P(5), "11a");
        // A number stored as text or with decimals is no voucher's.
        Raw(1, "5x", 607, "1101", "4301", P(7));
        Raw(1, 5.5, 608, "1101", "4301", P(7));
        Raw("1 ", " 5", 609, "1101", "4302", P(8));
        // The text number "9z" reads as 0; 9 is not its number.
        LineaContado(0, 0, 610, "4105", P(9));
        LineaContado(0, 9, 611, "4106", P(10));
    }
    void Raw(const QVariant& toper, const QVariant& numero, long long asiento, const QString& disp,
             const QString& gasto, long long total) {
        db->Ejecutar(
            "INSERT INTO FonMovCon (TOper, NumRec, Asiento, Fecha, CuentaDisp, CuentaGto, Total) "
            "VALUES (?, ?, ?, '2025-03-01', ?, ?, ?)",
            {toper, numero, asiento, disp, gasto, total});
    }
    TiposTesoreria tipos;
};

TEST_F(LineasContadoPrueba, ControlDeComprobantesConCadaLinea) {
    const QString columnas = "TOper, Fecha, TComp, NComp, CuentaDisp, CuentaDest, Monto, Asiento";
    const QString sinLineas = "Error: Este comp. contado no tiene imputaciones";
    ASSERT_EQ(GenerarControlComprobantes(*db, {}, tipos, false, OrdenControl::Comprobante,
                                         Siempre()),
              ResultadoControl::Listo);
    EXPECT_EQ(Informe(columnas),
              (QStringList{
                  "P|2025-03-01|PC|5|1101|4201|10000|601",
                  "P|2025-03-01|PC|5|1101|4203|40000|Error: El número de asiento contable es nulo",
                  "P|2025-03-01|PC|5| 1101|4204|60000|605",
                  "P|2025-03-01|PC|5|1101|4302|80000|609",
                  "P|2025-03-02|PC|6|||0|" + sinLineas,
                  "P|2025-03-02|PC|7|1201|4202|30000|603 - Asiento Inexistente",
                  "C|2025-03-03|RC|0|1101|4105|90000|610",
                  "C|2025-03-01|RC|5|1101|4100|110000|600",
                  "C|2025-03-01|RC|5|1101|4101|20000|602",
                  "C|2025-03-01|RC|5|11a|4102|50000|606",
              }));

    // The account range applies to each line's own account, compared as the column compares
    // (case aside, blanks not): a voucher left without lines in it says so.
    SeleccionTesoreria s;
    s.cuentaD = "1101";
    s.cuentaH = "11A";
    ASSERT_EQ(GenerarControlComprobantes(*db, s, tipos, false, OrdenControl::Comprobante,
                                         Siempre()),
              ResultadoControl::Listo);
    EXPECT_EQ(Informe("TComp, NComp, CuentaDisp, CuentaDest, Asiento"),
              (QStringList{
                  "PC|5|1101|4201|601",
                  "PC|5|1101|4203|Error: El número de asiento contable es nulo",
                  "PC|5|1101|4302|609",
                  "PC|6|||" + sinLineas,
                  "PC|7|||" + sinLineas,
                  "RC|0|1101|4105|610",
                  "RC|5|1101|4100|600",
                  "RC|5|1101|4101|602",
                  "RC|5|11a|4102|606",
              }));
}

TEST_F(LineasContadoPrueba, MovimientosRegistradosConLaPrimeraLinea) {
    // The first line stored, whatever the account range; a voucher without lines is left out.
    SeleccionTesoreria s;
    s.cuentaD = "1101";
    s.cuentaH = "1101";
    for (const SeleccionTesoreria& seleccion : {SeleccionTesoreria{}, s}) {
        ASSERT_EQ(GenerarMovimientosRegistrados(*db, seleccion, tipos, Siempre()),
                  ResultadoControl::Listo);
        EXPECT_EQ(Informe("Fecha, TOper, TComp, NComp, CuentaDisp, CuentaDest, Moneda, Monto"),
                  (QStringList{
                      "2025-03-01|C|RC|5|1101|4100||110000",
                      "2025-03-01|P|PC|5|1101|4201||10000",
                      "2025-03-02|P|PC|7|1201|4202||30000",
                      "2025-03-03|C|RC|0|1101|4105||90000",
                  }));
    }
}
