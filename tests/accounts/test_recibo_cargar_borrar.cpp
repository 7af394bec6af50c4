// Loading a stored receipt into the window and deleting it: the invalid number, F3 on a new
// receipt, a deletion that leaves nothing of the receipt and recomposes what it had applied,
// the refusals before the question, and the month's withholding mark.
#include "prueba_recibos.h"

#include "configuracion.h"

namespace {

// Tests here store a receipt through the editor ed, then either reopen it in the window w or
// confirm its number in the editor again. CobroGuardado must run before AbrirCargado, whose
// default number 12 is the one it stores.
class CargarBorrarRecibo : public RecibosPrueba {
  protected:
    // A stored collection 000012 of 300 (entry 101) applying 100 to invoice 10 and 50 to the
    // carried invoice 5 of year 1, allocated in two rows.
    void CobroGuardado() {
        Nuevo(kCobro);
        Cabecera("1301", "300");
        ed->cabecera.cheque = "1234";
        ed->cabecera.banco = "Banco del Sur";
        Aplicar(10, "100");
        // The carried invoice is read as a grid row, given its amount and added by hand; the last
        // two arguments pick the carried one and its year.
        auto t = LeerComprobanteCtaCte(*db, "1301", 5, true, 1);
        // A failed ASSERT only leaves this helper, not the test that called it, so later failures
        // in that test may stem from here.
        ASSERT_TRUE(t);
        t->importe = "50";
        AgregarFilaCtaCte(*db, *t);
        // 200 + 100 allocate the whole 300, while the applications reach only 100 + 50 = 150; the
        // save accepts that, and the load test expects both totals.
        Asignar("V01", "F01", "200");
        Asignar("A01", "F02", "100");
        ASSERT_TRUE(ed->Grabar());
        // Cuantos searches for entry 101 literally, so a different number would make its zero
        // counts meaningless.
        ASSERT_EQ(ed->cabecera.asiento, 101);
        // The header typed above goes away with the editor, so later checks can't pass on values
        // left in it.
        ed.reset();
        mensajes->mostrados.clear();
    }
    // The window with the stored collection loaded.
    void AbrirCargado(const QString& numero = QStringLiteral("12")) {
        Abrir();
        Operacion(kCobro);
        // The answer has to be queued before the key, because the question comes up while Escape
        // is being handled. Answering yes drops the new receipt and lets a number be typed.
        mensajes->Responder(Respuesta::Si);
        QTest::keyClick(Foco(), Qt::Key_Escape);
        Cargar(numero);
    }
    // Counts the rows that belong to entry 101. The application tables hold the entry in
    // APLICANTE, hence the second parameter. Table and column names can't be bound as SQL values,
    // so they are put into the text.
    long long Cuantos(const char* tabla, const char* columna = "Asiento") {
        return Campo(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 101")
                         .arg(QLatin1String(tabla), QLatin1String(columna)))
            .toLongLong();
    }
};

TEST_F(CargarBorrarRecibo, CargaUnReciboGuardado) {
    CobroGuardado();
    AbrirCargado();
    // The cancel question comes from AbrirCargado; loading itself must add no message.
    EXPECT_EQ(Mostrados(), QStringList({"¿Desea cancelar la operación?"}));
    EXPECT_EQ(w->txtNumero->text(), "000012");
    // While a stored receipt is loaded, its number and operation are locked.
    EXPECT_FALSE(w->txtNumero->isEnabled());
    EXPECT_FALSE(w->cboTOper->isEnabled());
    EXPECT_EQ(w->medFecha->text(), "10/06/2025");
    EXPECT_EQ(w->txtDetalle->text(), "Recibo de prueba");
    EXPECT_EQ(w->txtCuentas[0]->text(), "1101");
    EXPECT_EQ(w->lblCuentas[0]->text(), "Banco Uno");
    EXPECT_EQ(w->txtImp[0]->text(), "300,00");
    EXPECT_EQ(w->txtCuentaDest->text(), "1301");
    EXPECT_EQ(w->lblCuentaDest->text(), "Cliente Uno");
    EXPECT_EQ(w->lblImporte->text(), "300,00");
    EXPECT_EQ(w->txtCheque->text(), "1234");
    EXPECT_EQ(w->txtBanco->text(), "Banco del Sur");
    EXPECT_EQ(w->lblAsiento[1]->text(), "101");
    // 100 on invoice 10 plus 50 on carried invoice 5; the line below adds the 200 and 100
    // allocated.
    EXPECT_EQ(w->lblTotCtaCte->text(), "150,00");
    EXPECT_EQ(w->lblTotFinan->text(), "300,00");
    EXPECT_EQ(w->grdGrilla1->CantidadFilas(), 2);
    EXPECT_EQ(w->grdGrilla2->CantidadFilas(), 2);
    EXPECT_EQ(NombreFoco(), "txtCheque");
    EXPECT_FALSE(w->mnuNuevo->isEnabled());
    EXPECT_TRUE(w->mnuGrabar->isEnabled());
    EXPECT_TRUE(w->mnuEliminar->isEnabled());
    EXPECT_FALSE(w->mnuImprimirRetencion->isEnabled());
}

// A new number confirmed right after clearing finds both grids as the clearing left them; a row
// typed meanwhile (or a stored receipt loaded since) is not taken for the blank grid.
TEST_F(CargarBorrarRecibo, UnNumeroNuevoDejaLasGrillasEnBlancoAunqueSeHayaTecleado) {
    CobroGuardado();
    struct Caso {
        const char* nombre;
        std::function<void()> entre;  // between the clearing and the new number
    };
    // The lambdas reach ed through the fixture, so each works on the editor the loop has just
    // made, not on the one that existed when the table was built.
    const std::vector<Caso> casos = {
        {"nada entre medio", [] {}},
        {"una fila de aplicaciones", [&] { Aplicar(11, "10"); }},
        {"una fila de imputaciones", [&] { Asignar("V01", "F01", "5"); }},
        {"el recibo guardado cargado",
         [&] {
             ed->cabecera.numero = "12";
             ASSERT_EQ(ed->ConfirmarNumero(), EditorRecibo::Confirmacion::Modificar);
             // Proves the stored rows did replace the blank grid; without that, this case would
             // test nothing.
             ASSERT_EQ(LeerFilasCtaCte(*db).size(), 2u);
         }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ed = std::make_unique<EditorRecibo>(db);
        // A fixed day keeps the result independent of the machine's clock.
        ed->hoy = [] { return kHoyRecibos; };
        ASSERT_TRUE(ed->ElegirOperacion(kCobro));
        ASSERT_TRUE(ed->Nuevo());
        k.entre();
        // Only 12 is stored, so 40 is free and must be confirmed as Agregar, not Modificar.
        ed->cabecera.numero = "40";
        ASSERT_EQ(ed->ConfirmarNumero(), EditorRecibo::Confirmacion::Agregar);
        const std::vector<FilaCtaCte> filas = LeerFilasCtaCte(*db);
        // A blank grid is one row without a voucher, not zero rows.
        ASSERT_EQ(filas.size(), 1u);
        EXPECT_TRUE(filas[0].SinComprobante());
        const std::vector<FilaFinanzas> finanzas = LeerFilasFinanzas(*db);
        ASSERT_EQ(finanzas.size(), 1u);
        EXPECT_EQ(finanzas[0].cenCos, FilaFinanzasEnBlanco().cenCos);
        EXPECT_EQ(finanzas[0].importe, FilaFinanzasEnBlanco().importe);
        EXPECT_FALSE(ed->cabecera.tieneRetenciones);
        EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
    }
}

TEST_F(CargarBorrarRecibo, NumeroCeroEsInvalido) {
    Abrir();
    Operacion(kCobro);
    mensajes->Responder(Respuesta::Si);
    QTest::keyClick(Foco(), Qt::Key_Escape);
    // Drops the cancel question, so that index 0 below is the message about the number.
    mensajes->mostrados.clear();
    Cargar("0");
    EXPECT_EQ(Mostrados(), QStringList({"Número de comprobante inválido"}));
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(w->txtNumero->text(), "000000");
    EXPECT_EQ(NombreFoco(), "txtNumero");
    EXPECT_TRUE(w->txtNumero->isEnabled());
    EXPECT_FALSE(w->mnuGrabar->isEnabled());
}

TEST_F(CargarBorrarRecibo, F3EnUnReciboNuevoPreguntaYNoBorra) {
    Abrir();
    Operacion(kCobro);
    mensajes->Responder(Respuesta::Cancelar);
    QTest::keyClick(Foco(), Qt::Key_F3);  // Cancel is preselected
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    // m refers into the list of messages, so it is read only before the second F3 adds more to it.
    const Mensaje& m = mensajes->mostrados[0];
    EXPECT_EQ(m.texto, "¿Desea borrar el comprobante?");
    EXPECT_EQ(m.icono, Icono::Pregunta);
    EXPECT_EQ(m.botones, Botones::AceptarCancelar);
    EXPECT_EQ(m.porDefecto, Respuesta::Cancelar);
    mensajes->Responder(Respuesta::Aceptar);
    QTest::keyClick(Foco(), Qt::Key_F3);
    // mid(1) skips the question already checked. Here the refusal follows the accepted question,
    // unlike the refusals that come before it.
    EXPECT_EQ(Mostrados().mid(1), QStringList({"¿Desea borrar el comprobante?",
                                               "No se puede eliminar un comprobante que todavía "
                                               "no ha sido agregado"}));
    EXPECT_EQ(mensajes->mostrados[2].icono, Icono::Informacion);
}

TEST_F(CargarBorrarRecibo, BorrarNoDejaNadaYRecomponeLoAplicado) {
    CobroGuardado();
    // These values before the deletion give the zeros below their meaning. P scales to the stored
    // ten-thousandths: 100 * P is 1000000.
    ASSERT_EQ(Pagado(10), 100 * P);
    ASSERT_EQ(PagadoTransportado(5, 1), 50 * P);
    ASSERT_EQ(ContadorDe("COBRO_CC"), 12);
    AbrirCargado();
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Aceptar);
    QTest::keyClick(Foco(), Qt::Key_F3);
    EXPECT_EQ(Mostrados(),
              QStringList({"¿Desea borrar el comprobante?", "El recibo ha sido eliminado"}));
    EXPECT_EQ(Cuantos("AsiCabeza"), 0);
    EXPECT_EQ(Cuantos("AsiReng"), 0);
    EXPECT_EQ(Cuantos("FonCabeza"), 0);
    EXPECT_EQ(Cuantos("FonFinan"), 0);
    EXPECT_EQ(Cuantos("APLIC_ACTUAL", "APLICANTE"), 0);
    EXPECT_EQ(Cuantos("APLIC_ACTUALPEND", "APLICANTE"), 0);
    EXPECT_EQ(Pagado(10), 0);
    EXPECT_EQ(PagadoTransportado(5, 1), 0);
    // With no collection left the counter falls from 12 to 0, so the window then proposes 000001.
    EXPECT_EQ(ContadorDe("COBRO_CC"), 0);
    // The entry counter is not set back to the deleted entry.
    EXPECT_EQ(ContadorDe("ASIENTO"), 101);
    // The window is cleared for the next collection.
    EXPECT_EQ(w->txtNumero->text(), "000001");
    EXPECT_EQ(NombreFoco(), "cboTOper");
}

// No answer is queued: the exact list of messages shows that the deletion question is never
// reached.
TEST_F(CargarBorrarRecibo, BorrarSeRechazaAntesDePreguntar) {
    CobroGuardado();
    struct Caso {
        const char* nombre;
        const char* preparar;
        // The window is loaded once for both cases, so each must undo its change before the next
        // one runs.
        const char* deshacer;
        QStringList textos;
    };
    const std::vector<Caso> casos = {
        {"otro comprobante aplica a este",
         "INSERT INTO APLIC_ACTUAL (CUENTA, APLICANTE, APLICADO, MONTO) VALUES ('1301', 11, "
         "101, 10000)",
         "DELETE FROM APLIC_ACTUAL WHERE APLICANTE = 11",
         {"Este comprobante tiene imputaciones asociadas y no se puede eliminar"}},
        {"renglon conciliado",
         "UPDATE AsiReng SET Conciliado = 2 WHERE Cuenta = '1301'",
         "UPDATE AsiReng SET Conciliado = 0",
         {"La cuenta 1301 está conciliada. El asiento no puede modificarse",
          "Este asiento tiene hechas conciliaciones y no podrá modificarse ni eliminarse"}},
    };
    // Loaded before the cases alter the data, so the refusal must come from what the file holds
    // when F3 is pressed.
    AbrirCargado();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        db->Ejecutar(QString::fromUtf8(k.preparar));
        mensajes->mostrados.clear();
        // Taken after the case's own change, so a difference could only come from F3.
        const QByteArray antes = Bytes();
        QTest::keyClick(Foco(), Qt::Key_F3);
        EXPECT_EQ(Mostrados(), k.textos);
        EXPECT_EQ(Bytes(), antes);
        db->Ejecutar(QString::fromUtf8(k.deshacer));
    }
    // A date outside the fiscal year, too.
    mensajes->mostrados.clear();
    // The stored date is valid; the refusal goes by the date now in the field.
    w->medFecha->setText("01/01/2026");
    QTest::keyClick(w->txtCheque, Qt::Key_F3);
    EXPECT_EQ(Mostrados(), QStringList({"La fecha no corresponde a las fechas del ejercicio"}));
    EXPECT_EQ(Cuantos("FonCabeza"), 1);
}

TEST_F(CargarBorrarRecibo, BorrarDevuelveLaMarcaALaUltimaRetencionDelMes) {
    Nuevo(kPago);
    Cabecera("2101", "100");
    ASSERT_TRUE(ed->Grabar());
    const long long asiento = ed->cabecera.asiento;
    // Row 5 belongs to the payment and carries the month's N. Once it is deleted the mark must
    // pass to 4, the latest left for 2101 in June 2025: 3 is earlier, 2 is from May, 1 from June
    // of another year and 9 from another account.
    db->Ejecutar(
        "INSERT INTO Reten_Archivo (FECHA, PROV, NUMRET, ASIENTO, IMPORTE, ANULADO) VALUES "
        "('2025-05-20', '2101', 2, 40, 1, 'S'), ('2025-06-03', '2101', 3, 41, 1, 'S'), "
        "('2025-06-08', '2101', 4, 42, 1, 'S'), ('2024-06-20', '2101', 1, 43, 1, 'S'), "
        "('2025-06-09', '2102', 9, 44, 1, 'S'), ('2025-06-10', '2101', 5, ?, 1, 'N')",
        {asiento});
    // Only a stored receipt can be deleted, so the payment is loaded again first.
    ASSERT_EQ(Confirmar(kPago, "5"), EditorRecibo::Confirmacion::Modificar);
    mensajes->Responder(Respuesta::Aceptar);
    ASSERT_TRUE(ed->Borrar());
    // Each item is a number followed by its mark; 5 is missing because its row went with the
    // payment.
    EXPECT_EQ(Campo("SELECT group_concat(NUMRET || ANULADO, ' ') FROM (SELECT * FROM "
                    "Reten_Archivo ORDER BY NUMRET)")
                  .toString(),
              "1S 2S 3S 4N 9S");
}

TEST_F(CargarBorrarRecibo, DestinoQueYaNoEstaEnElPlan) {
    CobroGuardado();
    // The receipt still names 1301, so loading warns and leaves the destination empty.
    db->Ejecutar("DELETE FROM PlanCuentas WHERE Numero = '1301'");
    AbrirCargado();
    EXPECT_EQ(Mostrados().mid(1), QStringList({"Cuenta inexistente"}));
    EXPECT_EQ(w->txtCuentaDest->text(), "");
}

TEST_F(CargarBorrarRecibo, SinLaOpcionDeIvaElCobroCargaSinSuCuentaYNoBalancea) {
    GrabarValor(kOpcRetencionIvaCobros, kSiAcento);
    Nuevo(kCobro);
    Cabecera("1301", "100");
    ed->cabecera.cuentas[3] = "1150";
    ed->cabecera.importes[3] = "10";
    ed->cabecera.numRet = "88";
    ASSERT_TRUE(ed->Grabar());
    // The option is turned off between saving and loading, so the stored receipt holds an account
    // the editor no longer takes.
    GrabarValor(kOpcRetencionIvaCobros, kNo);
    ed.reset();
    ASSERT_EQ(Confirmar(kCobro, "12"), EditorRecibo::Confirmacion::Modificar);
    EXPECT_EQ(ed->cabecera.cuentas[3], "");
    EXPECT_EQ(ed->cabecera.numRet, "");
    // The account and withholding number come back empty, but the amount still counts: 100 + 10 =
    // 110.
    EXPECT_EQ(ed->cabecera.Total(), Importe::DesdeDiezmilesimos(110 * P));
    mensajes->mostrados.clear();
    EXPECT_FALSE(ed->Grabar());
    // The 10 has no account to go to, so the entry is out by 100 - 110 = -10 and the save is
    // refused.
    EXPECT_EQ(Mostrados(), QStringList({"Se intenta generar el asiento 101 pero no balancea. "
                                        "Diferencia: -10\nNo se ha grabado el movimiento. "
                                        "Verifique los valores ingresados."}));
}

}  // namespace
