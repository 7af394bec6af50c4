// The applied amount Pagado derived from the application tables, for the whole year and for
// one voucher, current-year and carried, inside and outside a caller's transaction.
#include "basedatos.h"
#include "esquema.h"
#include "frmMess.h"
#include "prueba_cuentas.h"
#include "recomposicion.h"

// Exercises RecomponerSaldosPagados, which rewrites Pagado as the sum of the application rows that
// name a voucher on either side. The tests start from 999, a value no sum produces, so finding it
// afterwards shows the row was not written. The year argument picks the table: std::nullopt means
// the current-year vouchers in AsiCabeza, while a year or kTodosLosEjercicios means the carried
// ones in SaldosPend. Rebuilding everything therefore takes two calls. The calls receive either a
// database, where a lock may lead to a question, or the caller's open Transaccion.
class Recomposicion : public CuentasPrueba {
  protected:
    // Invoice 10 of 1.000 settled by collections 20 (100) and 21 (50); credit note 30 applied
    // to invoice 11 (40) and settled by collection 22 (25); collection 23 applied to carried
    // invoice 5 of year 1 (70); invoice 12 without applications; carried invoice 5 of year 2
    // settled by collection 24 (30). Every Pagado starts wrong.
    void Cartera() {
        Comprobante(10, "1301", "FV", 1000 * P, 999);
        Comprobante(11, "1301", "FV", 500 * P, 999);
        Comprobante(12, "1301", "FV", 80 * P, 999);
        // Each collection is worth 100 whatever it applies, so a result copied from Monto instead
        // of summed would show: 22 must end at 25 and 24 at 30.
        for (long long c : {20, 21, 22, 23, 24}) Comprobante(c, "1301", "RC", 100 * P, 999);
        Comprobante(30, "1301", "NC", 40 * P, 999);
        // The last two amounts are PagadoOriginal and Pagado. The 120 already paid must stay out
        // of the sum, so this carry ends at 70, not 190.
        Transportado(5, 1, "1301", "FV", 300 * P, 120 * P, 999);
        Transportado(5, 2, "1301", "FV", 60 * P, 0, 999);
        // The applying entry comes first, then the applied one, then the amount.
        Aplicacion(20, 10, 100 * P);
        Aplicacion(21, 10, 50 * P);
        Aplicacion(30, 11, 40 * P);
        // Credit note 30 is the applied side here and the applying side in the row above, so its
        // Pagado is 40 + 25 = 65.
        Aplicacion(22, 30, 25 * P);
        AplicacionTransportado(23, 5, 1, 70 * P);
        AplicacionTransportado(24, 5, 2, 30 * P);
    }
    // Both sides of a row receive its amount: 20 and 21 get 100 and 50, and invoice 10 gets their
    // sum, 150. Carried vouchers are written entry/year because the entry number alone does not
    // identify them.
    static QStringList Esperados() {
        return {"10=" + QString::number(150 * P),
                "11=" + QString::number(40 * P),
                "12=0",
                "20=" + QString::number(100 * P),
                "21=" + QString::number(50 * P),
                "22=" + QString::number(25 * P),
                "23=" + QString::number(70 * P),
                "24=" + QString::number(30 * P),
                "30=" + QString::number(65 * P),
                "5/1=" + QString::number(70 * P),
                "5/2=" + QString::number(30 * P)};
    }
};

TEST_F(Recomposicion, TodoElEjercicioSumaAmbosLadosDeCadaAplicacion) {
    Cartera();
    ASSERT_TRUE(RecomponerSaldosPagados(*db, kTodosLosAsientos, std::nullopt));
    // The call above covers only current-year vouchers; without this one both carries would keep
    // 999.
    ASSERT_TRUE(RecomponerSaldosPagados(*db, kTodosLosAsientos, kTodosLosEjercicios));
    EXPECT_EQ(Pagados(), Esperados());
    // The carry's own amount is never touched.
    EXPECT_EQ(Contar("SELECT PagadoOriginal FROM SaldosPend WHERE Asiento = 5 AND Ejercicio = 1"),
              120 * P);
    EXPECT_EQ(Contar("SELECT PagadoOriginal FROM SaldosPend WHERE Asiento = 5 AND Ejercicio = 2"),
              0);
    // A rebuild that meets no lock finishes without showing any message.
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(Recomposicion, UnComprobantePorVezDaLoMismo) {
    Cartera();
    // Voucher 12 is in the list although nothing is applied to it: only its own call turns 999
    // into 0.
    for (long long a : {10, 11, 12, 20, 21, 22, 23, 24, 30})
        ASSERT_TRUE(RecomponerSaldosPagados(*db, a, std::nullopt));
    ASSERT_TRUE(RecomponerSaldosPagados(*db, 5, 1));
    ASSERT_TRUE(RecomponerSaldosPagados(*db, 5, 2));
    EXPECT_EQ(Pagados(), Esperados());
}

TEST_F(Recomposicion, CadaTransportadoSumaSoloLasFilasDeSuEjercicio) {
    Cartera();
    // One year of the two that share the entry number.
    ASSERT_TRUE(RecomponerSaldosPagados(*db, 5, 1));
    EXPECT_EQ(PagadoTransportado(5, 1), 70 * P);
    // Still the starting value, so the call for year 1 did not reach the carry of year 2 with the
    // same entry number.
    EXPECT_EQ(PagadoTransportado(5, 2), 999);
    // The entry number in every year: each its own rows.
    ASSERT_TRUE(RecomponerSaldosPagados(*db, 5, kTodosLosEjercicios));
    EXPECT_EQ(PagadoTransportado(5, 1), 70 * P);
    EXPECT_EQ(PagadoTransportado(5, 2), 30 * P);
    // A carried voucher is never recomposed as a current-year one, nor the reverse.
    EXPECT_EQ(Pagado(10), 999);
}

TEST_F(Recomposicion, SinAplicacionesQuedaEnCeroYLasFilasHuerfanasNoCambianNada) {
    Comprobante(12, "1301", "FV", 80 * P, 999);
    Comprobante(13, "1301", "FV", 80 * P, 999);
    // Rows naming vouchers that do not exist, and a row without amount.
    Aplicacion(900, 901, 10 * P);
    AplicacionTransportado(902, 77, 1, 5 * P);
    Aplicacion(13, 900, QVariant());
    ASSERT_TRUE(RecomponerSaldosPagados(*db, 12, std::nullopt));
    EXPECT_EQ(Pagado(12), 0);
    // The call named only 12, so 13 keeps its wrong value until the whole-year call below.
    EXPECT_EQ(Pagado(13), 999);
    ASSERT_TRUE(RecomponerSaldosPagados(*db, kTodosLosAsientos, std::nullopt));
    // The only row naming 13 has no amount, and it has to count as 0 instead of leaving 999
    // behind.
    EXPECT_EQ(Pagado(13), 0);
    // Only 12 and 13 remain: summing rows that name 900 or 901 must not create vouchers for them.
    EXPECT_EQ(Contar("SELECT count(*) FROM AsiCabeza"), 2);
    EXPECT_EQ(Contar("SELECT count(*) FROM SaldosPend"), 0);
}

TEST_F(Recomposicion, DentroDeLaTransaccionDelLlamadorLeeSusFilasYSeDeshaceConElla) {
    Cartera();
    {
        Transaccion t(*db);
        // This row is not committed when the rebuild runs. Invoice 12 reaches 80 only if the sum
        // is read inside the same transaction.
        Aplicacion(24, 12, 80 * P);
        RecomponerSaldosPagados(t, 12, std::nullopt);
        RecomponerSaldosPagados(t, kTodosLosAsientos, kTodosLosEjercicios);
        EXPECT_EQ(Pagado(12), 80 * P);
        EXPECT_EQ(PagadoTransportado(5, 2), 30 * P);
        // Undoes the new application and the recomposed amounts together, which is why 999 returns
        // below.
        t.Deshacer();
    }
    EXPECT_EQ(Pagado(12), 999);
    EXPECT_EQ(PagadoTransportado(5, 2), 999);
    // The four rows of Cartera: 20 to 10, 21 to 10, 30 to 11 and 22 to 30. The row from 24 to 12
    // is gone.
    EXPECT_EQ(Contar("SELECT count(*) FROM APLIC_ACTUAL"), 4);

    // The same work through the retry wrapper: returning true confirms the transaction, so this
    // time the 80 stays.
    ASSERT_EQ(EscribirConReintento(*db,
                                   [&](Transaccion& t) {
                                       Aplicacion(24, 12, 80 * P);
                                       RecomponerSaldosPagados(t, 12, std::nullopt);
                                       return true;
                                   }),
              ResultadoEscritura::Confirmada);
    EXPECT_EQ(Pagado(12), 80 * P);
}

TEST_F(Recomposicion, ReintentoCanceladoDevuelveFalsoYNoCambiaNada) {
    Cartera();
    RelojQueSalta salta;
    // The clock is installed by address, so reloj has to be put back before salta goes out of
    // scope.
    InstalarReloj(&salta);
    auto otro = BaseDatos::Abrir(ruta, kClavePrueba);
    // Takes SQLite's write lock on a second connection, so the recomposition cannot begin writing.
    otro->Ejecutar("BEGIN IMMEDIATE");
    // Answers are queued before the call that asks, because the question comes up inside it.
    mensajes->Responder(Respuesta::Cancelar);
    EXPECT_FALSE(RecomponerSaldosPagados(*db, kTodosLosAsientos, std::nullopt));
    otro->Ejecutar("ROLLBACK");
    InstalarReloj(&reloj);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
    EXPECT_EQ(Pagado(10), 999);
    // Retry once the other workstation let go.
    mensajes->mostrados.clear();
    InstalarReloj(&salta);
    otro->Ejecutar("BEGIN IMMEDIATE");
    mensajes->Responder(Respuesta::Reintentar);
    // Frees the lock while the question is being shown, so the retry that follows the answer
    // succeeds and no second question appears.
    mensajes->alMostrar = [&](const Mensaje&) { otro->Ejecutar("ROLLBACK"); };
    EXPECT_TRUE(RecomponerSaldosPagados(*db, 10, std::nullopt));
    InstalarReloj(&reloj);
    EXPECT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(Pagado(10), 150 * P);
}

TEST_F(Recomposicion, OtroEjercicioConVentanaDeEspera) {
    // The previous year's file, as the carry of balances recomposes it before the carry.
    const QString anterior = CrearEjercicio(2, "Acme SA", "2024");
    auto viejo = BaseDatos::Abrir(anterior, kClavePrueba);
    // The amounts are written as stored. Entries 10 and 20 share one application of 400000, so
    // both go from 1 to 400000.
    viejo->Ejecutar(
        "INSERT INTO AsiCabeza (Asiento, Cuenta, TComp, Monto, Pagado) VALUES (10, '1301', 'FV', "
        "1000000, 1), (20, '1301', 'RC', 400000, 1)");
    viejo->Ejecutar(
        "INSERT INTO APLIC_ACTUAL (CUENTA, APLICANTE, APLICADO, MONTO) VALUES ('1301', 20, 10, "
        "400000)");
    // The open year gets its own entry 10, so a rebuild that wrote to the wrong database would
    // change its 999.
    Comprobante(10, "1301", "FV", 1000 * P, 999);
    ASSERT_TRUE(RecomponerSaldosPagados(*viejo, kTodosLosAsientos, std::nullopt, true));
    ASSERT_TRUE(RecomponerSaldosPagados(*viejo, kTodosLosAsientos, kTodosLosEjercicios, true));
    // The waiting window requested by the last argument must be gone once the call returns.
    EXPECT_FALSE(frmMess::Existe());
    EXPECT_EQ(viejo->Valor("SELECT group_concat(Pagado) FROM AsiCabeza").toString(),
              "400000,400000");
    EXPECT_EQ(Pagado(10), 999);
    ASSERT_TRUE(RecomponerSaldosPagados(*db, 10, std::nullopt, true));
    EXPECT_FALSE(frmMess::Existe());
    // The application of 400000 exists only in the previous year's file; here nothing names entry
    // 10, so it drops to 0.
    EXPECT_EQ(Pagado(10), 0);
}

TEST_F(Recomposicion, HayComprobantes) {
    EXPECT_FALSE(HayComprobantes(*db));
    Transportado(5, 1, "1301", "FV", 300 * P);
    EXPECT_TRUE(HayComprobantes(*db));
    // Emptied so that the next check rests on the current-year voucher alone: either table is
    // enough for a true result.
    db->Ejecutar("DELETE FROM SaldosPend");
    Comprobante(10, "1301", "FV", 1000 * P);
    EXPECT_TRUE(HayComprobantes(*db));
}

// The application rows follow their applying entry, and the applied entry's number.
TEST_F(Recomposicion, LasAplicacionesSiguenAlAsiento) {
    Cartera();
    // Only plain SQL on AsiCabeza runs in this test, so it is the database schema that has to
    // carry the change into the application rows.
    db->Ejecutar("UPDATE AsiCabeza SET Asiento = 110 WHERE Asiento = 10");
    EXPECT_EQ(Contar("SELECT count(*) FROM APLIC_ACTUAL WHERE APLICADO = 110"), 2);
    db->Ejecutar("UPDATE AsiCabeza SET Asiento = 120 WHERE Asiento = 20");
    EXPECT_EQ(Contar("SELECT count(*) FROM APLIC_ACTUAL WHERE APLICANTE = 120"), 1);
    db->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento IN (120, 23)");
    EXPECT_EQ(Contar("SELECT count(*) FROM APLIC_ACTUAL WHERE APLICANTE = 120"), 0);
    EXPECT_EQ(Contar("SELECT count(*) FROM APLIC_ACTUALPEND WHERE APLICANTE = 23"), 0);
    // Of the original four, only the row applied by 120 went with its entry; the one applied by 21
    // to 110 stays.
    EXPECT_EQ(Contar("SELECT count(*) FROM APLIC_ACTUAL"), 3);
    EXPECT_EQ(Contar("SELECT count(*) FROM APLIC_ACTUALPEND"), 1);
}
