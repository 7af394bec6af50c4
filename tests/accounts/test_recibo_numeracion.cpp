// Receipt numbers: the proposal from the operation's counter, the counters kept after a save
// ("Próximo Comprobante") and after a deletion, and the workstation's range of a new number.
#include "prueba_recibos.h"

#include "configuracion.h"

namespace {

// Checks how receipt numbers are proposed, written as text, recorded in the Numeros counters and
// limited to a configured range. The first tests set the counters by SQL and call the numbering
// functions directly. The next ones save or delete receipts through the editor and read the
// counters back. The global gProximoComprobanteUltimo chooses between the two rules for the
// counter after a save, so tests that depend on it set it first or rely on its starting value. The
// last test goes through the window, where a refused number must leave the user able to type
// another.
class NumeracionRecibos : public RecibosPrueba {};

// The proposal is the counter plus one, padded to six digits: 41 gives 000042. A missing row and
// an empty counter both count as zero, and 999999 wraps round to 000001 instead of growing to
// seven digits.
TEST_F(NumeracionRecibos, PropuestaDesdeElContador) {
    struct Caso {
        const char* nombre;
        bool conFila;
        QVariant contador;
        QString esperado;
    };
    const std::vector<Caso> casos = {
        {"sin fila de contadores", false, {}, "000001"},
        {"contador vacio", true, QVariant(), "000001"},
        {"contador en cero", true, 0, "000001"},
        {"contador comun", true, 41, "000042"},
        {"el ultimo numero de seis cifras", true, 999998, "999999"},
        {"pasado el maximo vuelve a empezar", true, 999999, "000001"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Each case starts from an empty table, so the first really runs without a row. The last
        // case leaves its row behind, and the UPDATE after the loop needs it to have something to
        // change.
        db->Ejecutar("DELETE FROM Numeros");
        if (k.conFila) db->Ejecutar("INSERT INTO Numeros (COBRO_CC) VALUES (?)", {k.contador});
        EXPECT_EQ(ProponerNumeroRecibo(*db, kCobro), k.esperado);
    }
    // Each operation has its counter.
    db->Ejecutar("UPDATE Numeros SET COBRO_CC = 7, PAGO_CC = 70, TRANS_CC = 700");
    EXPECT_EQ(ProponerNumeroRecibo(*db, kPago), "000071");
    EXPECT_EQ(ProponerNumeroRecibo(*db, kTransferencia), "000701");
}

// Six digits is a minimum width, not a limit: 1000000 comes out whole. A minus sign takes one of
// the six places, so -5 becomes -00005.
TEST_F(NumeracionRecibos, NumeroEnSeisCifras) {
    const std::pair<long long, const char*> casos[] = {
        {0, "000000"},      {7, "000007"},        {120, "000120"},
        {999999, "999999"}, {1000000, "1000000"}, {123456789, "123456789"},
        {-5, "-00005"},
    };
    for (const auto& [numero, texto] : casos) EXPECT_EQ(NumeroReciboTexto(numero), texto) << numero;
}

// The counter takes the saved number even when that lowers it: 10 drops to 5, and the next
// proposal is 6.
TEST_F(NumeracionRecibos, ConUltimoElContadorTomaElNumeroGrabado) {
    gProximoComprobanteUltimo = true;
    db->Ejecutar("UPDATE Numeros SET PAGO_CC = 10");
    Confirmar(kPago, "5");
    Cabecera("2101", "100");
    ASSERT_TRUE(ed->Grabar());
    EXPECT_EQ(ContadorDe("PAGO_CC"), 5);
    // The entry counter follows the entry the receipt took.
    EXPECT_EQ(ContadorDe("ASIENTO"), ed->cabecera.asiento);
    EXPECT_EQ(ProponerNumeroRecibo(*db, kPago), "000006");
    // The other counters are left alone.
    EXPECT_EQ(ContadorDe("COBRO_CC"), 11);
}

// Both counters are worked out again from what is stored. PAGO_CC falls from 10 to the saved 5,
// and COBRO_CC falls from 90 to 0 although no collection was touched.
TEST_F(NumeracionRecibos, ConSiguienteLosContadoresSonLosMayoresEnUso) {
    db->Ejecutar("UPDATE Numeros SET PAGO_CC = 10, COBRO_CC = 90");
    Confirmar(kPago, "5");
    Cabecera("2101", "100");
    ASSERT_TRUE(ed->Grabar());
    EXPECT_EQ(ContadorDe("PAGO_CC"), 5);
    EXPECT_EQ(ContadorDe("COBRO_CC"), 0);
    // Two operations may share a number; the same operation may not.
    Confirmar(kCobro, "5");
    Cabecera("1301", "100");
    ASSERT_TRUE(ed->Grabar());
    EXPECT_EQ(Campo("SELECT count(*) FROM FonCabeza WHERE NumRec = 5").toInt(), 2);
    EXPECT_EQ(Confirmar(kPago, "5"), EditorRecibo::Confirmacion::Modificar);
}

TEST_F(NumeracionRecibos, BorrarElMayorBajaElContadorConCualquierOpcion) {
    for (bool ultimo : {false, true}) {
        SCOPED_TRACE(ultimo);
        gProximoComprobanteUltimo = ultimo;
        // The first pass deletes receipt 21 but leaves 20 saved, so the entries of origin 2 are
        // cleared before the same numbers are used again.
        db->Ejecutar("DELETE FROM AsiCabeza WHERE Origen = 2");
        Confirmar(kCobro, "20");
        Cabecera("1301", "10");
        ASSERT_TRUE(ed->Grabar());
        Confirmar(kCobro, "21");
        Cabecera("1301", "10");
        ASSERT_TRUE(ed->Grabar());
        ASSERT_EQ(ContadorDe("COBRO_CC"), 21);
        ASSERT_EQ(Confirmar(kCobro, "21"), EditorRecibo::Confirmacion::Modificar);
        mensajes->Responder(Respuesta::Aceptar);
        ASSERT_TRUE(ed->Borrar());
        EXPECT_EQ(ContadorDe("COBRO_CC"), 20);
        // With 21 gone the highest is 20, so the deleted number is offered again.
        EXPECT_EQ(ProponerNumeroRecibo(*db, kCobro), "000021");
    }
}

TEST_F(NumeracionRecibos, NumeroNuevoFueraDelRangoDelPuesto) {
    GrabarValor("Cobro Cta. Cte. Desde", "100");
    GrabarValor("Cobro Cta. Cte. Hasta", "199");
    Abrir();
    Operacion(kCobro);
    // The counter stands at 11, so 12 is proposed, below the lower limit of 100. The number field
    // stays open with the focus and saving stays off.
    EXPECT_EQ(Mostrados(),
              QStringList({"El nro. de cobro 000012  no entra dentro del rango de numeración"}));
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_TRUE(w->txtNumero->isEnabled());
    EXPECT_EQ(NombreFoco(), "txtNumero");
    EXPECT_FALSE(w->mnuGrabar->isEnabled());
    // A number inside the range is taken.
    mensajes->mostrados.clear();
    w->txtNumero->selectAll();
    Escribir("150");
    Enter();
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(w->txtNumero->text(), "000150");
    EXPECT_FALSE(w->txtNumero->isEnabled());
    EXPECT_EQ(NombreFoco(), "medFecha");
    EXPECT_TRUE(w->mnuGrabar->isEnabled());
    // A stored receipt outside the range is not checked.
    db->Ejecutar(
        "INSERT INTO FonCabeza (TOper, NumRec, Asiento, Fecha, FComp) VALUES (0, 7, 10, "
        "'2025-05-02', '2025-05-02')");
    // Number 7 is also below 100, but the row already exists, so it opens for modification without
    // a message.
    EXPECT_EQ(Confirmar(kCobro, "7"), EditorRecibo::Confirmacion::Modificar);
    EXPECT_TRUE(Mostrados().isEmpty());
}

}  // namespace
