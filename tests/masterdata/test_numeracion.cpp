// Voucher numbering: RecalcularNumeros by kind and option, the proposals, the ranges and the
// two windows (highest numbers in use, workstation ranges).
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include "configuracion.h"
#include "formato.h"
#include "frmActuDefinirRangos.h"
#include "frmActuNumeros.h"
#include "numeracion.h"
#include "prueba_plan.h"

namespace {

// Checks how the counters in the single Numeros row are recomputed, proposed, limited and edited.
// Tests set up the row with Fila and the used numbers in AsiCabeza, FonContado or FonCabeza, then
// call RecalcularNumeros or open a window and read the counters back with Contador. The global
// options steer the recalculation, so they are set before the call and put back afterwards. The
// ranges live apart from the database, in the configuration reached through LeerValor and
// GrabarValor.
class Numeracion : public PruebaPlan {
  protected:
    void SetUp() override {
        PruebaPlan::SetUp();
        Db().Ejecutar("DROP TABLE IF EXISTS FonContado");
        Db().Ejecutar("CREATE TABLE FonContado (NumRec INTEGER, TOper INTEGER)");
        Db().Ejecutar("DELETE FROM Numeros");
    }
    void TearDown() override {
        // The option is a global, so a test that turned it off would change the results of those
        // run after it.
        gProximoAsientoSiguiente = true;
        PruebaPlan::TearDown();
    }
    // The other counters get different values, so a write to the wrong column shows up. A null
    // QVariant leaves ASIENTO empty, which is a different case from having no row.
    void Fila(const QVariant& asiento) {
        Db().Ejecutar(
            "INSERT INTO Numeros (ASIENTO, COBRO_CC, PAGO_CC, TRANS_CC, COBRO_CON, PAGO_CON, "
            "RETENCION) VALUES (?, 11, 12, 13, 14, 15, 33)",
            {asiento});
    }
    void Asientos(std::initializer_list<long long> numeros) {
        for (long long n : numeros)
            Db().Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (?, '2024-03-01')", {n});
    }
    // The column name goes into the SQL text because a bound value cannot stand for a column. With
    // no row the result is an invalid QVariant. Contador::Asiento still names the type inside the
    // tests, since lookup before :: passes over functions.
    QVariant Contador(const char* columna) {
        return Db().Valor(QStringLiteral("SELECT %1 FROM Numeros").arg(columna));
    }
    long long Filas() { return Contar("SELECT count(*) FROM Numeros"); }
};

// How the row looks before the call.
enum class Antes { SinFila, Nulo, Valor };

struct CasoRecalculo {
    const char* nombre;
    // Goes into gProximoAsientoSiguiente: for tipo 0, true counts on from the stored number and
    // false goes by the highest entry in use.
    bool siguiente;
    int tipo;
    long long numero;
    Antes antes;
    // Used only when antes is Valor; elsewhere the 0 is a filler.
    long long asientoAntes;
    std::vector<long long> entradas;
    QVariant esperado;  // ASIENTO afterwards; invalid: no row at all
};

// With siguiente on and a row present, tipo 0 adds one, tipo 1 keeps the stored number and tipo 2
// takes numero unless it is 0; the result is then raised to the highest entry in use, so 57 gives
// 58, but 100 if entry 100 exists. With siguiente off, the highest entry is stored; with no
// entries tipo 0 gives 2 and tipos 1 and 2 give 0. The numbers 9999999 and 9999998 do not count as
// in use. Tipo 5 writes nothing, not even a missing row.
TEST_F(Numeracion, RecalcularAsientoSegunTipoYOpcion) {
    const std::vector<CasoRecalculo> casos = {
        {"siguiente suma uno", true, 0, 0, Antes::Valor, 57, {}, 58},
        {"siguiente vacio cuenta como cero", true, 0, 0, Antes::Nulo, 0, {}, 1},
        {"siguiente no queda bajo el mayor en uso", true, 0, 0, Antes::Valor, 57, {100}, 100},
        {"siguiente vacio con asientos toma el mayor", true, 0, 0, Antes::Nulo, 0, {40}, 40},
        {"siguiente sin fila agrega 1", true, 0, 0, Antes::SinFila, 0, {}, 1},
        {"ultimo sin asientos tipo 0 da 2", false, 0, 0, Antes::Valor, 57, {}, 2},
        {"ultimo sin asientos tipo 1 da 0", false, 1, 0, Antes::Valor, 57, {}, 0},
        {"ultimo sin asientos tipo 2 da 0", false, 2, 0, Antes::Valor, 57, {}, 0},
        {"ultimo toma el mayor", false, 0, 0, Antes::Valor, 3, {57, 80}, 80},
        {"ultimo ignora el cierre", false, 0, 0, Antes::Valor, 3, {57, 80, 9999999}, 80},
        {"ultimo ignora el ajuste", false, 1, 0, Antes::Valor, 3, {57, 9999998}, 57},
        {"ultimo con solo el cierre", false, 0, 0, Antes::Valor, 3, {9999999}, 2},
        {"ultimo vacio toma el mayor", false, 0, 0, Antes::Nulo, 0, {12}, 12},
        {"ultimo sin fila agrega el mayor", false, 0, 0, Antes::SinFila, 0, {57}, 57},
        {"ultimo sin fila ni asientos agrega 2", false, 0, 0, Antes::SinFila, 0, {}, 2},
        {"tipo 2 siguiente toma el numero", true, 2, 120, Antes::Valor, 5, {}, 120},
        {"tipo 2 siguiente sin numero no cambia", true, 2, 0, Antes::Valor, 5, {}, 5},
        {"tipo 2 siguiente vacio no da -1", true, 2, 0, Antes::Nulo, 0, {}, 0},
        {"tipo 2 siguiente sin fila no da -1", true, 2, 0, Antes::SinFila, 0, {}, 0},
        {"tipo 2 siguiente vacio con asientos toma el mayor", true, 2, 0, Antes::Nulo, 0, {33}, 33},
        {"tipo 2 no baja del mayor en uso", true, 2, 120, Antes::Valor, 5, {200}, 200},
        {"tipo 1 siguiente no cambia", true, 1, 99, Antes::Valor, 5, {3}, 5},
        {"tipo 1 siguiente no baja del mayor en uso", true, 1, 99, Antes::Valor, 5, {7}, 7},
        {"tipo 1 siguiente sin fila da 1", true, 1, 0, Antes::SinFila, 0, {}, 1},
        {"tipo 5 no escribe", true, 5, 0, Antes::Valor, 57, {}, 57},
        {"tipo 5 sin fila no agrega", false, 5, 0, Antes::SinFila, 0, {}, QVariant()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Both tables are emptied for each case, as SetUp runs once for the whole test.
        Db().Ejecutar("DELETE FROM Numeros");
        Db().Ejecutar("DELETE FROM AsiCabeza");
        if (c.antes == Antes::Valor) Fila(c.asientoAntes);
        if (c.antes == Antes::Nulo) Fila(QVariant());
        for (long long n : c.entradas) Asientos({n});
        gProximoAsientoSiguiente = c.siguiente;
        EXPECT_TRUE(RecalcularNumeros(c.tipo, c.numero));
        EXPECT_EQ(Contador("ASIENTO"), c.esperado);
        EXPECT_LE(Filas(), 1);
        if (c.antes != Antes::SinFila) {
            EXPECT_EQ(Contador("RETENCION").toLongLong(), 33);
        }
    }
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST_F(Numeracion, CadaTipoSoloTocaSusContadores) {
    Fila(10);
    // TOper splits the numbers: 0 counts for COBRO_CON, highest 12, and 1 for PAGO_CON, just the
    // 4. Fila starts these counters at 14 and 15, so both must go down.
    for (int n : {3, 12, 7}) Db().Ejecutar("INSERT INTO FonContado VALUES (?, 0)", {n});
    Db().Ejecutar("INSERT INTO FonContado VALUES (4, 1)");
    // Here TOper 0 gives COBRO_CC 21 and 1 gives PAGO_CC 22. No row counts for TRANS_CC, which
    // must fall from 13 to 0.
    Db().Ejecutar("INSERT INTO FonCabeza (NumRec, TOper) VALUES (21, 0), (22, 1), (20, 0)");
    // Both options are switched together; the counters must come out the same each way.
    for (bool siguiente : {true, false}) {
        SCOPED_TRACE(siguiente);
        gProximoAsientoSiguiente = siguiente;
        gProximoComprobanteUltimo = !siguiente;
        ASSERT_TRUE(RecalcularNumeros(kRecalculoContado));
        EXPECT_EQ(Contador("COBRO_CON").toLongLong(), 12);
        EXPECT_EQ(Contador("PAGO_CON").toLongLong(), 4);
        EXPECT_EQ(Contador("COBRO_CC").toLongLong(), 11);
        EXPECT_EQ(Contador("TRANS_CC").toLongLong(), 13);
        EXPECT_EQ(Contador("RETENCION").toLongLong(), 33);
    }
    // FonContado would give 12 and 4, so a stray recalculation of these two counters would be
    // seen.
    Db().Ejecutar("UPDATE Numeros SET COBRO_CON = 1, PAGO_CON = 2");
    ASSERT_TRUE(RecalcularNumeros(kRecalculoCtaCte));
    EXPECT_EQ(Contador("COBRO_CC").toLongLong(), 21);
    EXPECT_EQ(Contador("PAGO_CC").toLongLong(), 22);
    EXPECT_EQ(Contador("TRANS_CC").toLongLong(), 0);  // none in use
    EXPECT_EQ(Contador("COBRO_CON").toLongLong(), 1);
    EXPECT_EQ(Contador("PAGO_CON").toLongLong(), 2);
    EXPECT_EQ(Contador("RETENCION").toLongLong(), 33);
    gProximoComprobanteUltimo = false;
}

TEST_F(Numeracion, ConUltimoElProximoEsElMayorEnUsoMasUnoAunTrasElCierre) {
    gProximoAsientoSiguiente = false;
    Fila(3);
    Asientos({80, 57});
    ASSERT_TRUE(RecalcularNumeros(kRecalculoAsiento));
    EXPECT_EQ(Formato(static_cast<double>(ProximoNumero(Contador::Asiento)), "0000000"), "0000081");
    // Both numbers are far above 80, yet 80 must still be stored; otherwise the next entry would
    // be numbered after them instead of 81.
    Asientos({9999999, 9999998});
    ASSERT_TRUE(RecalcularNumeros(kRecalculoAsiento));
    EXPECT_EQ(ProximoNumero(Contador::Asiento), 81);
    EXPECT_EQ(MayorAsientoEnUso(Db()), 80);
}

TEST_F(Numeracion, PropuestasDeCadaContador) {
    // The retention counter works unlike the others here: with nothing stored it proposes this
    // start of range, 150, and a stored 77 is proposed as it is, without adding one.
    GrabarValor("Retenciones Desde", "150");
    EXPECT_EQ(ProximoNumero(Contador::Asiento), 2);  // no row
    EXPECT_EQ(ProximoNumero(Contador::CobroCtaCte), 1);
    EXPECT_EQ(ProximoNumero(Contador::Retencion), 150);
    Fila(QVariant());
    Db().Ejecutar("UPDATE Numeros SET RETENCION = NULL, PAGO_CON = NULL");
    EXPECT_EQ(ProximoNumero(Contador::Asiento), 2);
    EXPECT_EQ(ProximoNumero(Contador::PagoContado), 1);
    EXPECT_EQ(ProximoNumero(Contador::Retencion), 150);
    // A sum of 0 is treated like an empty counter and gives 2, while 41 below simply gives 42.
    Db().Ejecutar("UPDATE Numeros SET ASIENTO = -1, RETENCION = 77");
    EXPECT_EQ(ProximoNumero(Contador::Asiento), 2);  // the sum is 0
    EXPECT_EQ(ProximoNumero(Contador::Retencion), 77);
    Db().Ejecutar("UPDATE Numeros SET ASIENTO = 41");
    EXPECT_EQ(ProximoNumero(Contador::Asiento), 42);
    EXPECT_EQ(ProximoNumero(Contador::TransCtaCte), 14);
}

TEST_F(Numeracion, RangosYSuMensaje) {
    InicializarRangosRegistro();
    // Both limits belong to the range: 100 and 200 pass, 201 does not.
    GrabarValor("Cobro Contado Desde", "00000100");
    GrabarValor("Cobro Contado Hasta", "00000200");
    EXPECT_TRUE(NumeroEnRango(Contador::CobroContado, 100));
    EXPECT_TRUE(NumeroEnRango(Contador::CobroContado, 200));
    EXPECT_FALSE(NumeroEnRango(Contador::CobroContado, 201));
    EXPECT_TRUE(NumeroEnRango(Contador::Asiento, 99999999));
    // The ranges are read again after every change: through the program, and by another
    // program writing the file (the same length of text).
    GrabarValor("Cobro Contado Hasta", "00000300");
    EXPECT_TRUE(NumeroEnRango(Contador::CobroContado, 250));
    EXPECT_TRUE(NumeroEnRango(Contador::CobroContado, 300));
    {
        QSettings otro(ArchivoConfiguracion(), QSettings::IniFormat);
        otro.beginGroup(kSeccionConfiguracion);
        otro.setValue("Cobro Contado Hasta", "00000150");
        otro.sync();
    }
    EXPECT_FALSE(NumeroEnRango(Contador::CobroContado, 250));
    EXPECT_TRUE(NumeroEnRango(Contador::CobroContado, 150));
    GrabarValor("Cobro Contado Hasta", "00000200");
    // 99 is just under the lower limit of 100. ControlarRango shows the message as well as
    // refusing, while MensajeFueraDeRango returns the text with the name that fits the counter.
    EXPECT_FALSE(ControlarRango(Contador::CobroContado, 99));
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto,
              "El nro. de cobro 99  no entra dentro del rango de numeración");
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(MensajeFueraDeRango(Contador::Retencion, 5),
              "El nro. de retención 5  no entra dentro del rango de numeración");
    EXPECT_EQ(MensajeFueraDeRango(Contador::TransCtaCte, 5),
              "El nro. de transferencia 5  no entra dentro del rango de numeración");
}

TEST_F(Numeracion, UnErrorCanceladoDevuelveFalsoSinMensajePropio) {
    Db().Ejecutar("DROP TABLE Numeros");
    mensajes->Responder(Respuesta::Cancelar);
    EXPECT_FALSE(RecalcularNumeros(kRecalculoAsiento));
    EXPECT_EQ(mensajes->mostrados.size(), 1u);  // the retry prompt only
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
}

TEST_F(Numeracion, DentroDeUnaTransaccionQueSeDeshaceNadaQueda) {
    gProximoAsientoSiguiente = false;
    Fila(3);
    {
        // Leaving the block without a commit undoes both the entry and the counter. This works
        // only if RecalcularNumeros does not commit on its own.
        Transaccion t(Db());
        Asientos({44});
        ASSERT_TRUE(RecalcularNumeros(kRecalculoAsiento));
        EXPECT_EQ(Contador("ASIENTO").toLongLong(), 44);  // sees the uncommitted entry
    }
    EXPECT_EQ(Contador("ASIENTO").toLongLong(), 3);
}

// ---- frmActuNumeros

TEST_F(Numeracion, VentanaMuestraLosMayoresEnUsoSinLosReservados) {
    // The stored counters, 1 and 11 to 15, must not appear: the boxes show the highest numbers in
    // use, padded to eight digits for the entry and to six for the vouchers.
    Fila(1);
    Asientos({57, 80, 9999999, 9999998});
    for (int n : {3, 12, 7}) Db().Ejecutar("INSERT INTO FonContado VALUES (?, 0)", {n});
    Db().Ejecutar("INSERT INTO FonCabeza (NumRec, TOper) VALUES (5, 1)");
    frmActuNumeros w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Números de Comprobante - Empresa Prueba  [2024]");
    EXPECT_EQ(w.Text[0]->text(), "00000080");
    EXPECT_EQ(w.Text[1]->text(), "");  // none in use: the box keeps what it showed
    EXPECT_EQ(w.Text[2]->text(), "000005");
    EXPECT_EQ(w.Text[4]->text(), "000012");
    EXPECT_EQ(Foco(), w.Text[0]);
}

// Text[0] to Text[5] go in order to ASIENTO, COBRO_CC, PAGO_CC, TRANS_CC, COBRO_CON and PAGO_CON.
// Leaving a box turns its text into a number: 12abc becomes 12, abc7 and an empty box become 0,
// and 0009 becomes 9.
TEST_F(Numeracion, VentanaGrabaElNumeroInicialDeCadaCajaYNoTocaRetencion) {
    Fila(1);
    frmActuNumeros w;
    Activar(w);
    // The leading number of each box; a sign is not a digit ("-5" stores 0, not -5).
    const char* tecleado[6] = {"120", "12abc", "", "-5", "abc7", "0009"};
    for (int i = 0; i < 6; ++i) {
        w.Text[i]->setFocus();
        w.Text[i]->selectAll();
        QTest::keyClick(w.Text[i], Qt::Key_Delete);
        QTest::keyClicks(w.Text[i], tecleado[i]);
        Tecla(Qt::Key_Return);  // leaves the box
        EXPECT_NE(Foco(), w.Text[i]);
    }
    EXPECT_EQ(w.Text[1]->text(), "12");
    EXPECT_EQ(w.Text[2]->text(), "0");
    EXPECT_EQ(w.Text[3]->text(), "0");
    EXPECT_EQ(w.Text[4]->text(), "0");
    EXPECT_EQ(w.Text[5]->text(), "9");
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Contador("ASIENTO").toLongLong(), 120);
    EXPECT_EQ(Contador("COBRO_CC").toLongLong(), 12);
    EXPECT_EQ(Contador("PAGO_CC").toLongLong(), 0);
    EXPECT_EQ(Contador("TRANS_CC").toLongLong(), 0);
    EXPECT_EQ(Contador("COBRO_CON").toLongLong(), 0);
    EXPECT_EQ(Contador("PAGO_CON").toLongLong(), 9);
    EXPECT_EQ(Contador("RETENCION").toLongLong(), 33);
}

TEST_F(Numeracion, VentanaEscEnUnaCajaCierraSinGrabarYEnUnBotonVuelveAMostrar) {
    // Numeros is empty here, so finding no rows at the end proves that closing saved nothing.
    frmActuNumeros w;
    Activar(w);
    w.Text[3]->setText("55");
    // From a button Esc goes back to the first box; the next Esc, pressed in a box, closes.
    w.cmdModiCuenta->setFocus();
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Foco(), w.Text[0]);
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Filas(), 0);
}

// ---- frmActuDefinirRangos

TEST_F(Numeracion, RangosSeMuestranConOchoDigitosYLosFaltantesSeCrean) {
    // A missing limit is written as 99999999 as soon as the window opens, without waiting for a
    // save.
    BorrarValor("Asiento Hasta");
    GrabarValor("Asiento Desde", "25");
    frmActuDefinirRangos w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Definir rangos de numeración - Empresa Prueba  [2024]");
    EXPECT_EQ(w.txtFields[0]->text(), "00000025");
    EXPECT_EQ(w.txtFields[1]->text(), "99999999");
    EXPECT_EQ(LeerValor("Asiento Hasta"), "99999999");
    EXPECT_EQ(w.Estado->text(), "Ingresar el rango de la numeración a respetar en Tallyra");
}

TEST_F(Numeracion, RangoTecleadoSeCompletaAlDejarloYSeGrabaSinControlarDesdeHasta) {
    InicializarRangosRegistro();
    frmActuDefinirRangos w;
    Activar(w);
    // Fields 8 and 9 are the two limits of Cobro Contado. Leaving either one, by Return or Up,
    // pads it to eight digits. Desde 15 and Hasta 3 are stored as typed, since the save does not
    // compare them.
    w.txtFields[8]->setFocus();
    Escribir("15");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.txtFields[8]->text(), "00000015");
    EXPECT_EQ(Foco(), w.txtFields[9]);
    Escribir("3");
    Tecla(Qt::Key_Up);
    EXPECT_EQ(w.txtFields[9]->text(), "00000003");
    EXPECT_EQ(Foco(), w.txtFields[8]);
    w.cmdConfirma->setFocus();
    EXPECT_EQ(w.Estado->text(), "Graba Datos");
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(LeerValor("Cobro Contado Desde"), "00000015");
    EXPECT_EQ(LeerValor("Cobro Contado Hasta"), "00000003");
    EXPECT_EQ(LeerValor("Asiento Hasta"), "99999999");
}

TEST_F(Numeracion, RangosEscDescartaLoTecleado) {
    InicializarRangosRegistro();
    frmActuDefinirRangos w;
    Activar(w);
    // Field 5 is Pago Cta. Cte. Hasta. Esc restores its 99999999 and moves to field 2 with the
    // window still open, so cmdSalir does the closing.
    w.txtFields[5]->setFocus();
    Escribir("12");
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(w.txtFields[5]->text(), "99999999");
    EXPECT_EQ(Foco(), w.txtFields[2]);
    EXPECT_TRUE(w.isVisible());
    QTest::mouseClick(w.cmdSalir, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(LeerValor("Pago Cta. Cte. Hasta"), "99999999");
}

}  // namespace
