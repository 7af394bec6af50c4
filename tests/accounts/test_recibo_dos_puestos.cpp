// Two workstations on one year file, each with its own connection and scratch database: a
// receipt number another workstation took after this window proposed it costs one message,
// not the receipt typed.
#include "basedatos.h"
#include "prueba_recibos.h"
#include "vigia_sentencias.h"

namespace {

class ReciboDosPuestos : public RecibosPrueba {};

TEST_F(ReciboDosPuestos, NumeroTomadoPorOtroPuestoProponeElSiguienteYGraba) {
    Abrir();
    w->Editor().imprimirRecibo = {};
    Operacion(kCobro);
    ASSERT_EQ(w->txtNumero->text(), "000012");
    EnCampo(w->txtCuentas[0], "1101");
    EnCampo(w->txtImp[0], "100");
    EnCampo(w->txtCuentaDest, "1301");
    w->txtDetalle->setText(QStringLiteral("Cobro del puesto A"));
    ASSERT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();

    // Workstation B saves collection 12 meanwhile, with its entry, as a real save does.
    const QString temporalB = Ruta("TemporalB.db");
    BaseDatos::Crear(temporalB, QString());
    auto b = BaseDatos::Abrir(ruta, kClavePrueba);
    b->AdjuntarTrabajo(temporalB, QStringLiteral("temporal"));
    {
        EditorRecibo otro(b);
        otro.hoy = [] { return kHoyRecibos; };
        ASSERT_TRUE(otro.ElegirOperacion(kCobro));
        ASSERT_TRUE(otro.Nuevo());
        ASSERT_EQ(otro.cabecera.numero, "000012");
        ASSERT_EQ(otro.ConfirmarNumero(), EditorRecibo::Confirmacion::Agregar);
        otro.cabecera.cuentas[0] = QStringLiteral("1101");
        otro.cabecera.importes[0] = QStringLiteral("50");
        otro.cabecera.cuentaDest = QStringLiteral("1301");
        ASSERT_TRUE(otro.Grabar());
    }
    b.reset();
    ASSERT_EQ(Campo("SELECT Asiento FROM FonCabeza WHERE TOper = 0 AND NumRec = 12").toLongLong(),
              101);

    // A's F2: the number is taken, the next one is proposed and every typed field stays.
    mensajes->mostrados.clear();
    QTest::keyClick(Foco(), Qt::Key_F2);
    EXPECT_EQ(Mostrados(),
              QStringList({"El número de comprobante 12 ya existe. Intente grabar nuevamente"}));
    EXPECT_EQ(w->txtNumero->text(), "000013");
    EXPECT_EQ(w->txtCuentas[0]->text(), "1101");
    EXPECT_EQ(w->txtImp[0]->text(), "100,00");
    EXPECT_EQ(w->txtCuentaDest->text(), "1301");
    EXPECT_EQ(w->txtDetalle->text(), "Cobro del puesto A");
    EXPECT_TRUE(w->isVisible());

    // F2 again saves it under 13.
    mensajes->mostrados.clear();
    QTest::keyClick(Foco(), Qt::Key_F2);
    EXPECT_EQ(Mostrados(), QStringList({"Se ha generado el asiento nro. 102"}));
    EXPECT_EQ(Campo("SELECT Asiento FROM FonCabeza WHERE TOper = 0 AND NumRec = 13").toLongLong(),
              102);
    EXPECT_EQ(Campo("SELECT Detalle FROM AsiCabeza WHERE Asiento = 102").toString(),
              "Cobro del puesto A");
    EXPECT_EQ(Campo("SELECT count(*) FROM FonCabeza WHERE TOper = 0").toInt(), 2);
}

// The save's checks find the receipt's voucher free while workstation B, holding the file's
// write lock, has not yet committed an entry with that voucher; B commits right as A's write
// begins, after A's checks and after A let their read go. A's write then checks the voucher
// again and refuses it: nothing of A is written (no key of the file would have stopped a
// second entry with the voucher).
TEST_F(ReciboDosPuestos, ComprobanteTomadoEntreLosControlesYLaEscrituraSeVuelveAControlar) {
    Nuevo(kCobro);
    ASSERT_EQ(ed->cabecera.numero, "000012");
    Cabecera("1301", "100");
    auto b = BaseDatos::Abrir(ruta, kClavePrueba);
    b->Ejecutar(QStringLiteral("BEGIN IMMEDIATE"));
    b->Ejecutar(
        QStringLiteral("INSERT INTO AsiCabeza (Asiento, Fecha, TComp, NComp, Monto) "
                       "VALUES (500, '2025-06-10', 'RC', 12, 0)"));
    // A's transactions begin twice: the checks' read, then (that read let go, B's lock met)
    // the write. B commits at the second.
    int comienzos = 0;
    bool confirmado = false;
    {
        VigiaSentencias vigia(QStringLiteral("BEGIN"), [&] {
            if (++comienzos != 2) return;
            b->Ejecutar(QStringLiteral("COMMIT"));
            confirmado = true;
        });
        EXPECT_FALSE(ed->Grabar());
    }
    ASSERT_TRUE(confirmado) << "A's write never began: its checks refused the voucher";
    b.reset();
    EXPECT_EQ(Mostrados(),
              QStringList({"Ya existe un asiento para el  Cobro 000012\nAsiento: 500"}));
    EXPECT_EQ(Campo("SELECT count(*) FROM AsiCabeza WHERE TComp = 'RC' AND NComp = 12").toInt(), 1);
    EXPECT_EQ(Campo("SELECT count(*) FROM FonCabeza").toInt(), 0);
    EXPECT_EQ(Campo("SELECT count(*) FROM AsiCabeza WHERE Asiento = 101").toInt(), 0);
}

}  // namespace
