// A whole sales invoice typed by keys in the entry editor, saved with F2, read back from the
// company file, loaded again by its number, changed and saved again.
#include <QAction>

#include "test_editor_fixture.h"

using EditorCompleto = EditorPrueba;

// Follows one invoice through its whole life by keyboard: header, three lines proposed by the
// model, a first save refused for lack of gross-income data, the real save, a reload and a
// corrected save. The steps depend on each other, because every Enter moves the focus on and the
// next text goes wherever it lands; the focus and column checks therefore guard the typing that
// follows them. Amounts go through three forms: typed as 1210, stored as 12100000, and shown after
// loading as 1.210,00. The database is read after each save to confirm that the screen and the
// tables agree.
TEST_F(EditorCompleto, AsientoTecleadoGrabadoLeidoCargadoCambiadoYGrabado) {
    // The model must exist before the voucher type is typed, since confirming FV fills the grid
    // from it. DH 1 puts a line on the credit side, shown as H.
    db->Ejecutar(
        "INSERT INTO Modelos (Codigo, Cuenta, DH) VALUES ('FV', '1301', 0), ('FV', "
        "'4101', 1), ('FV', '2202', 1)");
    Abrir();

    // Header.
    Numero("57");
    // One typed date also fills the voucher and due dates, so the two Enters below just pass over
    // them.
    Campo("15062025");
    EXPECT_EQ(w->medFComp->displayText(), "15/06/2025");
    EXPECT_EQ(w->medFVenc->displayText(), "15/06/2025");
    Enter();
    Enter();
    ASSERT_EQ(NombreFoco(), "txtTComp");
    EXPECT_EQ(w->Estado->text(),
              "Ingresar el Tipo de Comprobante - [F1] Buscar - [Insert] Agregar");
    Campo("fv");
    EXPECT_EQ(w->txtTComp->text(), "FV");
    EXPECT_EQ(w->lblTComp->text(), "Factura de venta");
    // FV has AfectaIB set to S, which brings up the gross-income frame and later makes its fields
    // compulsory.
    EXPECT_TRUE(w->frIIBB->isVisible());
    ASSERT_EQ(Grilla()->CantidadRenglones(), 3);
    EXPECT_EQ(Renglon(1).cuenta, "4101");
    EXPECT_EQ(Renglon(1).dh, "H");
    ASSERT_EQ(NombreFoco(), "txtDetalle");
    Campo("Venta de cereal");
    Campo("a");
    EXPECT_EQ(w->txtLComp->text(), "A");
    Campo("1");
    EXPECT_EQ(w->medBComp->displayText(), "0001");
    Campo("123");
    ASSERT_EQ(NombreFoco(), "txtCuenta");
    Campo("1301");
    EXPECT_EQ(w->lblCuenta->text(), "Cliente Uno");
    ASSERT_EQ(NombreFoco(), "grdGrilla");

    // Line 1: the customer, on the debit side.
    Enter();
    ASSERT_EQ(NombreFoco(), "txtCuentaDesc");
    EXPECT_EQ(w->lblNombreCuenta->text(), "Cliente Uno");
    Campo("Factura A 0001-123");
    ASSERT_EQ(NombreFoco(), "grdGrilla");
    // Account 1301 has no units, so the cursor skips the unit and price columns and goes straight
    // to VAT.
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kIva);
    Enter();
    Enter();
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kDebe);
    Campo("1210");
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kHaber);
    Enter();

    // Line 2: sales, 100 kg at 10,00 go to the credit.
    EXPECT_EQ(Grilla()->FilaActual(), 1);
    Enter();
    EXPECT_EQ(Grilla()->Modelo()->Titulo(GrillaAsiento::kUnidad), "KG");
    Enter();
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kUnidad);
    Campo("100");
    Campo("10");
    // 100 × 10 = 1000, placed in the credit because the model marks this line H.
    EXPECT_EQ(Renglon(1).haber, "1000,00");
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kIva);
    Campo("g");
    Campo("+");
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kHaber);
    Enter();

    // Line 3: VAT, the balancing amount with F1.
    EXPECT_EQ(Grilla()->FilaActual(), 2);
    Enter();
    Enter();
    Enter();
    Enter();
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kHaber);
    Tecla(Qt::Key_F1);
    // The debit of 1210 less the credit of 1000 leaves 210 for this line.
    EXPECT_EQ(Renglon(2).haber, "210,00");
    Enter();
    // Enter at the end of the last line appends a blank fourth one. It is not stored: three lines
    // are read back after the save.
    EXPECT_EQ(Grilla()->CantidadRenglones(), 4);
    EXPECT_EQ(Grilla()->FilaActual(), 3);
    EXPECT_EQ(w->lblTotalDebe->text(), "1210,00");
    EXPECT_EQ(w->lblTotalHaber->text(), "1210,00");
    EXPECT_EQ(w->lblDiferencia->text(), "0,00");
    EXPECT_TRUE(Mostrados().isEmpty());

    // F2 asks for the gross-income data first.
    Tecla(Qt::Key_F2);
    EXPECT_EQ(Mostrados(), QStringList{"Debe seleccionar una Jurisdiccion Productora"});
    ASSERT_EQ(NombreFoco(), "txtJProd");
    // The refusal comes before anything is written, so no partial entry is left behind.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza"), 0);
    Campo("01");
    EXPECT_EQ(w->lblJProd->text(), "Buenos Aires");
    Campo("01");
    Campo("10");
    EXPECT_EQ(w->lblProd->text(), "Cereales");
    mensajes->mostrados.clear();
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(Mostrados().isEmpty());

    // Read back from the file.
    {
        // The braces end this query before the window writes to the same tables again. The voucher
        // numbers come back as 1 and 123, without the zeros shown on screen, and both Carga and
        // Modificado hold the day given by hoy.
        Consulta q = db->Preparar(
            "SELECT Fecha, FComp, FVenc, Detalle, TComp, LComp, BComp, NComp, JProd, JCom, Prod, "
            "Cuenta, Monto, Origen, CodCampo, Carga, Modificado, Pagado FROM AsiCabeza WHERE "
            "Asiento = 57");
        ASSERT_TRUE(q.Siguiente());
        QStringList v;
        for (int i = 0; i < q.Columnas(); ++i) v << q.Texto(i);
        EXPECT_EQ(v, (QStringList{"2025-06-15", "2025-06-15", "2025-06-15", "Venta de cereal", "FV",
                                  "A", "1", "123", "01", "01", "10", "1301", "12100000", "1",
                                  "PUESTO01", "2025-07-01", "2025-07-01", "0"}));
    }
    EXPECT_EQ(LineasGrabadas(57), (QStringList{"1301|12100000|0|Factura A 0001-123||",
                                               "4101|0|10000000||G|+", "2202|0|2100000|||"}));
    // One figure checks both columns: 100 units × 100 + price 10 = 10010. Units and price are
    // stored as plain numbers, unlike the amounts in ten-thousandths.
    EXPECT_EQ(Contar("SELECT unidad * 100 + PreUni FROM AsiReng WHERE Cuenta = '4101'"), 10010);
    EXPECT_EQ(Contar("SELECT ASIENTO FROM Numeros"), 57);

    // The next entry is proposed and keeps the dates.
    EXPECT_EQ(NombreFoco(), "txtNumero");
    // With gProximoAsientoSiguiente on, saving 57 proposes 58, padded to seven digits.
    EXPECT_EQ(w->txtNumero->text(), "0000058");
    EXPECT_EQ(w->medFecha->displayText(), "15/06/2025");
    EXPECT_EQ(w->medFVenc->displayText(), "15/06/2025");
    EXPECT_EQ(Grilla()->CantidadRenglones(), 0);

    // Loaded again by its number.
    Numero("57");
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(w->Modo(), "Modificar");
    EXPECT_EQ(w->txtDetalle->text(), "Venta de cereal");
    EXPECT_EQ(w->txtTComp->text(), "FV");
    EXPECT_EQ(w->lblTComp->text(), "Factura de venta");
    EXPECT_EQ(w->medNComp->displayText(), "00000123");
    EXPECT_EQ(w->txtCuenta->text(), "1301");
    EXPECT_EQ(w->lblCuenta->text(), "Cliente Uno");
    EXPECT_TRUE(w->frIIBB->isVisible());
    EXPECT_EQ(w->lblJCom->text(), "Buenos Aires");
    EXPECT_EQ(w->lblProd->text(), "Cereales");
    EXPECT_EQ(w->lblMonto->text().trimmed(), "1.210,00");
    ASSERT_EQ(Grilla()->CantidadRenglones(), 3);
    EXPECT_EQ(Renglon(0).debe, "1.210,00");
    EXPECT_EQ(Renglon(0).haber, "");
    EXPECT_EQ(Renglon(1).unidad, "100,00");
    EXPECT_EQ(Renglon(1).preUni, "10,00");
    EXPECT_EQ(w->lblTotalDebe->text(), "1.210,00");
    EXPECT_TRUE(w->mnuEliminar->isEnabled());

    // Changed: the description and the amounts.
    ASSERT_EQ(NombreFoco(), "medFecha");
    // The four Enters pass the three dates and the voucher type. Confirming FV again must not
    // refill the grid from the model, or the remark and amounts just loaded would be lost.
    Enter();
    Enter();
    Enter();
    Enter();
    ASSERT_EQ(NombreFoco(), "txtDetalle");
    Escribir("Venta corregida");
    // F6 leaves the description without an Enter, and the text must still reach the save.
    Tecla(Qt::Key_F6);
    ASSERT_EQ(NombreFoco(), "grdGrilla");
    EXPECT_EQ(Grilla()->FilaActual(), 0);
    // End goes to the credit, the last column, so one step left is the debit.
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Left);
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kDebe);
    Campo("1331");
    Tecla(Qt::Key_Down);
    // The typed credit of 1100 stands even though units × price still give 1000; the save below
    // stores 11000000.
    Escribir("1100");
    Enter();
    EXPECT_EQ(Grilla()->FilaActual(), 2);
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_F1);
    // 1331 − 1100 = 231. F1 replaces the old 210 in this cell and does not add to it.
    EXPECT_EQ(Renglon(2).haber, "231,00");
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(w->txtNumero->text(), "0000058");

    EXPECT_EQ(db->Valor("SELECT Detalle || '|' || Monto || '|' || Carga || '|' || Modificado "
                        "FROM AsiCabeza WHERE Asiento = 57")
                  .toString(),
              "Venta corregida|13310000|2025-07-01|2025-07-01");
    // The second save replaces the lines, leaving three, and keeps the remark and the G and +
    // marks that were not touched.
    EXPECT_EQ(LineasGrabadas(57), (QStringList{"1301|13310000|0|Factura A 0001-123||",
                                               "4101|0|11000000||G|+", "2202|0|2310000|||"}));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza"), 1);
}
