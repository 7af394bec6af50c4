// Loading a stored entry into the entry editor: header fields, line formats, order, warnings
// about applications, the status images and what they stop.
#include <QAction>

#include "carga_asiento.h"
#include "test_editor_fixture.h"

// Stores entries straight in the company database, enters their number in the real window, and
// compares what the load shows with the stored rows. The rows and global settings must be in place
// before the number is confirmed, because that step reads the entry and decides which commands and
// fields are enabled. Key presses then try to change, save or delete it, and the tables are read
// again to see what really happened. Messages pile up in mensajes, so tests with several phases
// clear them in between. One test calls LeerAsientoEditor directly, without a window.
class EditorCarga : public EditorPrueba {
  protected:
    // Lines of entry 57 without a header (taken over from an older system), loaded.
    void RenglonesSinCabecera() {
        db->Ejecutar(
            "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber) VALUES (57, "
            "'2025-05-02', '1102', 50000, 0), (57, '2025-05-02', '4101', 0, 50000)");
        Abrir();
        Numero("57");
        // Lines alone do not make the entry an existing one: without an AsiCabeza row the mode
        // stays that of a new entry, though its lines are loaded.
        EXPECT_EQ(w->Modo(), "Agregar");
    }
};

TEST_F(EditorCarga, CabeceraYFormatosDeLosRenglones) {
    // The three lines cover a cheque account, an account with units and one whose unit is Null.
    // Debit and credit are both 12500000, that is 1.250,00 in ten-thousandths, so the difference
    // is zero.
    Grabado(57,
            {{"1101", 0, 12500000, 10234.0, "Cheque del banco"},
             {"4101", 12500000, 0, 1234.5, "Venta"},
             {"5101", 0, 0, QVariant(), "Sin importes"}},
            "FV", 1, "PUESTO01", "1301");
    // Grabado leaves the jurisdictions and product unset and writes a zero Monto, so they are
    // filled in here before the window reads the header.
    db->Ejecutar(
        "UPDATE AsiCabeza SET JProd = '01', JCom = '02', Prod = '10', Monto = 12500000 "
        "WHERE Asiento = 57");
    Abrir();
    Numero("57");
    EXPECT_EQ(w->Modo(), "Modificar");
    EXPECT_EQ(w->medFecha->displayText(), "02/05/2025");
    // The header's voucher date is 1 May while its lines carry 2 May, so this value can come from
    // the header alone.
    EXPECT_EQ(w->medFComp->displayText(), "01/05/2025");
    EXPECT_EQ(w->medFVenc->displayText(), "01/06/2025");
    EXPECT_EQ(w->txtDetalle->text(), "Guardado");
    EXPECT_EQ(w->txtLComp->text(), "A");
    // The stored numbers 3 and 77 are padded with zeros to four and eight digits.
    EXPECT_EQ(w->medBComp->displayText(), "0003");
    EXPECT_EQ(w->medNComp->displayText(), "00000077");
    EXPECT_EQ(w->lblJProd->text(), "Buenos Aires");
    EXPECT_EQ(w->lblJCom->text(), "Cordoba");
    EXPECT_EQ(w->lblMonto->text().trimmed(), "1.250,00");
    // The header keeps the amount and date as they were at load time, as formatted text with the
    // thousands point, not as raw ten-thousandths.
    EXPECT_EQ(w->Cabecera().montoAlCargar, "1.250,00");
    EXPECT_EQ(w->Cabecera().fechaAlCargar, "02/05/2025");
    ASSERT_EQ(Grilla()->CantidadRenglones(), 3);
    // A cheque number stands as stored; other units formatted; a zero amount is empty.
    EXPECT_EQ(Renglon(0).unidad, "10234");
    EXPECT_EQ(Renglon(0).debe, "");
    EXPECT_EQ(Renglon(0).haber, "1.250,00");
    EXPECT_EQ(Renglon(0).nombre, "Caja");
    EXPECT_EQ(Renglon(1).unidad, "1.234,50");
    EXPECT_EQ(Renglon(1).preUni, "0,00");
    EXPECT_EQ(Renglon(1).cuenDesc, "Venta");
    EXPECT_EQ(Renglon(2).unidad, "0");
    EXPECT_EQ(Renglon(2).debe, "");
    EXPECT_EQ(Renglon(2).haber, "");
    // The lines of a kind-5 account show the campaign column.
    EXPECT_FALSE(Grilla()->isColumnHidden(GrillaAsiento::kCamp));
    // Totals with thousands points right after the load, without after editing.
    EXPECT_EQ(w->lblTotalDebe->text(), "1.250,00");
    EXPECT_EQ(w->lblDiferencia->text(), "0,00");
    Tecla(Qt::Key_F6);
    // Leaving a cell with Enter makes the grid add up again, and the recomputed total has no
    // thousands point: 1.250,00 becomes 1250,00.
    Grilla()->IrA(1, GrillaAsiento::kIb);
    Enter();
    EXPECT_EQ(w->lblTotalDebe->text(), "1250,00");
    EXPECT_FALSE(w->Image1[0]->isVisible());
    EXPECT_FALSE(w->Image1[1]->isVisible());
}

TEST_F(EditorCarga, OrdenarLasCuentas) {
    // The stored order differs from account order, so the two settings give different lists. The
    // 2202 line has no amounts and must still be loaded.
    Grabado(57, {{"4101", 0, 10000}, {"1102", 10000, 0}, {"2202", 0, 0}});
    for (bool ordenar : {false, true}) {
        SCOPED_TRACE(ordenar);
        gOrdenarCuentasAsientos = ordenar;
        // The previous window is destroyed before another is opened, so the second pass loads the
        // entry afresh under the new setting.
        w.reset();
        Abrir();
        Numero("57");
        QStringList cuentas;
        for (int i = 0; i < Grilla()->CantidadRenglones(); ++i) cuentas << Renglon(i).cuenta;
        EXPECT_EQ(cuentas, ordenar ? QStringList({"1102", "2202", "4101"})
                                   : QStringList({"4101", "1102", "2202"}));
    }
}

TEST_F(EditorCarga, AplicacionesAvisanYBloqueanLaCuentaYElMonto) {
    // Entry 57 applies to 40 and is itself applied by 60. Both directions count, so each gives its
    // own warning.
    db->Ejecutar("INSERT INTO APLIC_ACTUAL (APLICANTE, APLICADO) VALUES (57, 40), (60, 57)");
    // Here 57 is on the applied side of the pending table, and the expected list has no warning
    // about entry 61. As the applicant in that table it would give the carried-over warning, as
    // AplicacionATransportado shows.
    db->Ejecutar(
        "INSERT INTO APLIC_ACTUALPEND (EJERCICIO, APLICANTE, APLICADO) VALUES (1, 61, "
        "57)");
    Grabado(57, {{"1301", 1000000, 0}, {"4101", 0, 1000000}}, "CC", 1, "PUESTO01", "1301");
    // The header amount must equal the 100,00 debit of account 1301, so that typing 900 later is a
    // real change of the voucher amount.
    db->Ejecutar("UPDATE AsiCabeza SET Monto = 1000000 WHERE Asiento = 57");
    Abrir();
    Numero("57");
    EXPECT_EQ(Mostrados(),
              (QStringList{"Este asiento tiene aplicaciones relacionadas con el asiento 40\nNo "
                           "podrá modificarle ni la cuenta de cuenta corriente ni el saldo",
                           "Este asiento tiene aplicaciones relacionadas con el asiento 60\nNo "
                           "podrá modificarle ni la cuenta de cuenta corriente ni el saldo"}));
    EXPECT_FALSE(w->txtCuenta->isEnabled());
    EXPECT_TRUE(w->Cabecera().tieneAplicaciones);

    // Passing the voucher type again leaves the account field disabled.
    w->txtTComp->setFocus();
    Enter();
    EXPECT_FALSE(w->txtCuenta->isEnabled());

    // The voucher amount cannot change.
    mensajes->mostrados.clear();
    Tecla(Qt::Key_F6);
    Grilla()->IrA(0, GrillaAsiento::kDebe);
    Campo("900");
    Grilla()->IrA(1, GrillaAsiento::kHaber);
    // F1 brings the credit to 900 as well. The entry balances again, so the refusal that follows
    // is about the voucher amount and not about a difference.
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_F2);
    EXPECT_EQ(Mostrados(), QStringList{"Este comprobante tiene imputaciones asociadas y no se "
                                       "puede alterar el monto del comprobante"});
    // The refused save wrote nothing: both lines still hold 1000000, or 100,00, and not 900.
    EXPECT_EQ(LineasGrabadas(57), (QStringList{"1301|1000000|0|||", "4101|0|1000000|||"}));
}

TEST_F(EditorCarga, AplicacionATransportado) {
    db->Ejecutar(
        "INSERT INTO APLIC_ACTUALPEND (EJERCICIO, APLICANTE, APLICADO) VALUES (1, 57, "
        "12)");
    Grabado(57, {{"1301", 1000000, 0}, {"4101", 0, 1000000}});
    Abrir();
    Numero("57");
    EXPECT_EQ(Mostrados(), QStringList{"Este asiento tiene aplicaciones relacionadas con el "
                                       "asiento transportado 12\nNo podrá modificarle ni la "
                                       "cuenta de cuenta corriente ni el saldo"});
    EXPECT_FALSE(w->txtCuenta->isEnabled());
}

TEST_F(EditorCarga, AsientoDeOtroOrigenNoSeGrabaNiSeBorra) {
    // The 2 is the origin; entries saved by this editor get 1. The workstation code is left at its
    // default, which equals gCodigoCampo, so the origin is the sole reason for the block.
    Grabado(57, {{"1102", 1000000, 0}, {"4101", 0, 1000000}}, "AS", 2);
    Abrir();
    Numero("57");
    EXPECT_TRUE(w->Image1[0]->isVisible());
    EXPECT_FALSE(w->Image1[1]->isVisible());
    EXPECT_FALSE(w->mnuGrabar->isEnabled());
    EXPECT_FALSE(w->mnuEliminar->isEnabled());
    EXPECT_TRUE(w->mnuImprimir->isEnabled());
    const QString texto =
        "Asiento no generado desde la registración contable. No podrá "
        "modificarse ni borrarse desde la registración contable";
    // Both commands are disabled, yet their keys still answer with the explanation. Exactly two
    // messages also means that F3 did not go on to ask for confirmation.
    Tecla(Qt::Key_F2);
    Tecla(Qt::Key_F3);
    ASSERT_EQ(mensajes->mostrados.size(), 2u);
    for (const Mensaje& m : mensajes->mostrados) {
        EXPECT_EQ(m.texto, texto);
        EXPECT_EQ(m.icono, Icono::Informacion);
    }
    EXPECT_EQ(Contar("SELECT Origen FROM AsiCabeza WHERE Asiento = 57"), 2);
    EXPECT_EQ(w->Modo(), "Modificar");
}

TEST_F(EditorCarga, AsientoDeOtroCampoNoSeGrabaPeroSeBorra) {
    // PUESTO02 differs from the fixture's gCodigoCampo, PUESTO01, while the origin stays 1. This
    // case blocks saving but leaves deletion open.
    Grabado(57, {{"1102", 1000000, 0}, {"4101", 0, 1000000}}, "AS", 1, "PUESTO02");
    Abrir();
    Numero("57");
    EXPECT_FALSE(w->Image1[0]->isVisible());
    EXPECT_TRUE(w->Image1[1]->isVisible());
    EXPECT_FALSE(w->mnuGrabar->isEnabled());
    EXPECT_TRUE(w->mnuEliminar->isEnabled());
    Tecla(Qt::Key_F2);
    EXPECT_EQ(Mostrados(), QStringList{"Asiento generado en otro campo. No podrá modificarse"});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    mensajes->mostrados.clear();
    // The answer has to be queued before F3, because the question is asked while the key press is
    // being handled.
    mensajes->Responder(Respuesta::Si);
    Tecla(Qt::Key_F3);
    EXPECT_EQ(Mostrados(), QStringList{"¿Desea borrar el asiento?"});
    // Deletion must take the header and its lines together. Entry 57 is the one entry stored, so
    // both tables end up empty.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiReng"), 0);
    EXPECT_EQ(NombreFoco(), "txtNumero");
    // After a deletion the form starts over with the date from hoy, 1 July 2025, not with the date
    // of the deleted entry.
    EXPECT_EQ(w->medFecha->displayText(), "01/07/2025");
}

TEST_F(EditorCarga, UnaCabeceraSinRenglonesSeCompletaConSuNumero) {
    db->Ejecutar(
        "INSERT INTO AsiCabeza (Asiento, Fecha, Detalle, TComp, Origen, CodCampo) "
        "VALUES (57, '2025-05-02', 'Sin renglones', 'AS', 1, 'PUESTO01')");
    Abrir();
    Numero("57");
    EXPECT_EQ(w->Modo(), "Modificar");
    // With no stored lines the grid still offers one blank line, so there is somewhere to type.
    ASSERT_EQ(Grilla()->CantidadRenglones(), 1);
    Tecla(Qt::Key_F6);
    Escribir("1102");
    // The four Enters confirm the account, leave the remark, and pass the VAT and IB columns.
    // Account 1102 has no units, so the cursor then stands in the debit.
    Enter();
    Enter();
    Enter();
    Enter();
    Campo("75");
    Enter();
    Escribir("4101");
    Enter();
    Enter();
    Grilla()->IrA(1, GrillaAsiento::kHaber);
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(Mostrados().isEmpty());
    // The save must reuse the existing header of 57; a second row would make this count 2.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza"), 1);
    EXPECT_EQ(LineasGrabadas(57), (QStringList{"1102|750000|0|||", "4101|0|750000|||"}));
}

TEST_F(EditorCarga, RenglonesSinCabeceraSeMuestranYAlGrabarTienenCabecera) {
    RenglonesSinCabecera();
    ASSERT_EQ(Grilla()->CantidadRenglones(), 2);
    EXPECT_EQ(Renglon(0).debe, "5,00");
    // The typed date is 10 May while the old lines say 2 May, which shows below that the new
    // header takes its date from the form.
    Campo("10052025");
    Enter();
    Enter();
    Campo("AS");
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(db->Valor("SELECT Fecha FROM AsiCabeza WHERE Asiento = 57").toString(), "2025-05-10");
    // Still two lines: saving replaces the old ones and does not add a second copy beside them.
    EXPECT_EQ(LineasGrabadas(57), (QStringList{"1102|50000|0|||", "4101|0|50000|||"}));
}

TEST_F(EditorCarga, RenglonesSinCabeceraSeBorranConF3) {
    RenglonesSinCabecera();
    // Delete is enabled although the mode is Agregar, because lines were found under this number.
    // Otherwise lines without a header could not be removed from here.
    EXPECT_TRUE(w->mnuEliminar->isEnabled());
    Campo("10052025");
    mensajes->Responder(Respuesta::Si);
    Tecla(Qt::Key_F3);
    EXPECT_EQ(Mostrados(), QStringList{"¿Desea borrar el asiento?"});
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiReng WHERE Asiento = 57"), 0);
    EXPECT_EQ(NombreFoco(), "txtNumero");

    // A new number stays out of reach of F3, even when another workstation writes it meanwhile.
    Numero("58");
    EXPECT_FALSE(w->mnuEliminar->isEnabled());
    // The row is written behind the window's back, after 58 was entered and found empty. F3 must
    // go by that earlier result, or it would delete an entry the user has not seen.
    db->Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (58, '2025-05-02'); ");
    Campo("10052025");
    mensajes->mostrados.clear();
    Tecla(Qt::Key_F3);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza WHERE Asiento = 58"), 1);
}

TEST_F(EditorCarga, LeerAsientoEditorDeUnNumeroInexistente) {
    // An unknown number is an ordinary result, not an error: no header, no lines and no warnings
    // come back.
    const AsientoEditor a = LeerAsientoEditor(*db, 5, false);
    EXPECT_FALSE(a.tieneCabecera);
    EXPECT_TRUE(a.renglones.empty());
    EXPECT_TRUE(a.avisos.isEmpty());
}

// The lines' work table is made when the window opens; when it cannot be (something of its
// name that is not a table stands in the scratch schema), the window says why and is not left
// looking ready: its header and grid take nothing and the entry's commands are off.
TEST_F(EditorCarga, SinSuTablaDeTrabajoLaVentanaLoDiceYNoQuedaLista) {
    // The view takes the name in the temporary schema before Abrir, since the window creates its
    // work table while opening.
    db->Ejecutar("CREATE TEMP VIEW AsieTmp AS SELECT 1 AS Cuenta");
    Abrir();
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    // The engine's own words, as every step of the load tells its failure.
    EXPECT_EQ(Mostrados()[0], "view AsieTmp already exists");
    EXPECT_FALSE(w->Campos[0]->isEnabled());
    EXPECT_FALSE(w->grdGrilla->isEnabled());
    EXPECT_FALSE(w->mnuGrabar->isEnabled());
    // The key goes to the window itself because Tecla requires a focused control, and with the
    // header and grid disabled there may be none. The message count staying at 1 shows that F2
    // does nothing.
    QTest::keyClick(w.get(), Qt::Key_F2);
    EXPECT_EQ(Mostrados().size(), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza"), 0);
}
