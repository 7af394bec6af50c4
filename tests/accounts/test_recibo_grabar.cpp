// Saving a receipt: the entry and the receipt row written for each operation, the refusals in
// their order (each leaving the year file as it was), the refusals found inside the write
// transaction, and a save cancelled at the retry prompt.
#include "prueba_recibos.h"

#include "configuracion.h"

namespace {

class GrabarRecibo : public RecibosPrueba {
  protected:
    // F2 refused: `textos` shown, and the year file left byte for byte as it was.
    void Rechazado(const QStringList& textos) {
        mensajes->mostrados.clear();
        const QByteArray antes = Bytes();
        EXPECT_FALSE(ed->Grabar());
        EXPECT_EQ(Mostrados(), textos);
        EXPECT_EQ(Bytes(), antes);
    }
};

TEST_F(GrabarRecibo, CobroConRetencionesEscribeAsientoYRecibo) {
    GrabarValor(kOpcRetencionIvaCobros, kSiAcento);
    Nuevo(kCobro);
    ASSERT_TRUE(ed->retencionIva);
    EXPECT_EQ(ed->cabecera.numero, "000012");
    Cabecera("1301", "1.000");
    CabeceraRecibo& c = ed->cabecera;
    c.cuentas[1] = "1160";
    c.importes[1] = "20";
    c.cuentas[3] = "1150";
    c.importes[3] = "50";
    c.numRet = "4567";
    c.cheque = "001.234";
    c.banco = "Banco Uno";
    ASSERT_TRUE(ed->Grabar());
    EXPECT_EQ(Mostrados(), QStringList({"Se ha generado el asiento nro. 101"}));
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);

    EXPECT_EQ(Campo("SELECT Monto FROM AsiCabeza WHERE Asiento = 101").toLongLong(), 1070 * P);
    EXPECT_EQ(Campo("SELECT Origen || '|' || TComp || '|' || LComp || '|' || BComp || '|' || "
                    "NComp || '|' || Cuenta || '|' || Fecha || '|' || FComp || '|' || FVenc || "
                    "'|' || Pagado || '|' || Detalle FROM AsiCabeza WHERE Asiento = 101")
                  .toString(),
              "2|RC||0|4567|1301|2025-06-10|2025-06-10|2025-06-10|0|Recibo de prueba");
    EXPECT_EQ(Renglones(101),
              QStringList({"1101 D 1.000,00", "1160 D 20,00", "1150 D 50,00", "1301 H 1.070,00"}));
    // The cheque number goes on the financial line.
    EXPECT_EQ(
        Campo("SELECT unidad FROM AsiReng WHERE Asiento = 101 AND Cuenta = '1101'").toDouble(),
        1234.0);
    EXPECT_EQ(Campo("SELECT Asiento || '|' || TOper || '|' || NumRec || '|' || cuentadisp || '|' "
                    "|| CuentaRet1 || '|' || CuentaRet2 || '|' || CuentaRet3 || '|' || NUMRET || "
                    "'|' || cuentadest || '|' || ImpDisp || '|' || ImpRet1 || '|' || ImpRet2 || "
                    "'|' || ImpRet3 || '|' || ImpCheque || '|' || IE || '|' || CHEQUE || '|' || "
                    "Banco || '|' || Carga FROM FonCabeza")
                  .toString(),
              "101|0|12|1101|1160||1150|4567|1301|10000000|200000|0|500000|10000000|I|001.234|"
              "Banco Uno|2025-06-10");
    EXPECT_EQ(ContadorDe("ASIENTO"), 101);
    EXPECT_EQ(ContadorDe("COBRO_CC"), 12);
}

TEST_F(GrabarRecibo, CadaOperacionAsientaDeSuLado) {
    struct Caso {
        int toper;
        QString destino;
        QString retencion;  // income-tax withholding account (amount 30)
        QString tipo;
        QString ie;
        QStringList renglones;
    };
    const std::vector<Caso> casos = {
        {kCobro, "1301", "1160", "RC", "I", {"1101 D 500,00", "1160 D 30,00", "1301 H 530,00"}},
        {kPago, "2101", "2160", "OP", "E", {"1101 H 500,00", "2160 H 30,00", "2101 D 530,00"}},
        {kTransferencia, "1102", "", "TR", "E", {"1101 H 500,00", "1102 D 500,00"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.toper);
        Nuevo(k.toper);
        Cabecera(k.destino, "500,00");
        if (!k.retencion.isEmpty()) {
            ed->cabecera.cuentas[1] = k.retencion;
            ed->cabecera.importes[1] = "30";
        }
        ASSERT_TRUE(ed->Grabar()) << Mostrados().join('\n').toStdString();
        const long long asiento = ed->cabecera.asiento;
        EXPECT_EQ(Renglones(asiento), k.renglones);
        EXPECT_EQ(Campo("SELECT TComp FROM AsiCabeza WHERE Asiento = ?", {asiento}).toString(),
                  k.tipo);
        EXPECT_EQ(Campo("SELECT IE FROM FonCabeza WHERE Asiento = ?", {asiento}).toString(), k.ie);
    }
    // Each operation numbers on its own; a save sets the three counters to the highest numbers
    // in use, so the payment counter (4, with no payment stored) starts again.
    EXPECT_EQ(Campo("SELECT group_concat(TOper || '-' || NumRec, ' ') FROM (SELECT * FROM "
                    "FonCabeza ORDER BY TOper)")
                  .toString(),
              "0-12 1-1 2-1");
    EXPECT_EQ(Campo("SELECT count(*) FROM AsiCabeza WHERE Origen = 2").toInt(), 3);
}

TEST_F(GrabarRecibo, UnReciboCambiadoConservaAsientoYCarga) {
    const long long asiento = Guardado(kCobro, "1301", "100");
    db->Ejecutar("UPDATE FonCabeza SET Carga = '2025-02-01'");
    db->Ejecutar("UPDATE AsiCabeza SET Carga = '2025-02-01'");
    mensajes->mostrados.clear();
    ASSERT_EQ(Confirmar(kCobro, "12"), EditorRecibo::Confirmacion::Modificar);
    EXPECT_EQ(ed->cabecera.importes[0], "100,00");
    ed->cabecera.importes[0] = "150";
    ed->cabecera.detalle = "Cambiado";
    ASSERT_TRUE(ed->Grabar());
    EXPECT_EQ(Mostrados(), QStringList({"El nro. de asiento de la contabilidad es 101"}));
    EXPECT_EQ(ed->cabecera.asiento, asiento);
    EXPECT_EQ(Campo("SELECT count(*) FROM AsiCabeza WHERE Origen = 2").toInt(), 1);
    EXPECT_EQ(Campo("SELECT Carga || '|' || ImpDisp || '|' || Detalle FROM FonCabeza").toString(),
              "2025-02-01|1500000|Cambiado");
    EXPECT_EQ(Campo("SELECT Carga || '|' || Modificado || '|' || Monto FROM AsiCabeza WHERE "
                    "Asiento = 101")
                  .toString(),
              "2025-02-01|2025-06-10|1500000");
    EXPECT_EQ(Renglones(asiento), QStringList({"1101 D 150,00", "1301 H 150,00"}));
    // The entry counter stays where the new receipt left it.
    EXPECT_EQ(ContadorDe("ASIENTO"), 101);
}

// Each refusal in the order of the save, on a receipt that is otherwise complete; the year
// file is the same, byte for byte, afterwards.
TEST_F(GrabarRecibo, RechazosEnOrdenSinTocarElArchivo) {
    // A stored collection with a reconciled line, and a stored payment with an archived
    // withholding (payment 000001: the collection's save set the payment counter to the
    // highest payment in use).
    const long long conciliado = Guardado(kCobro, "1301", "100");
    db->Ejecutar("UPDATE AsiReng SET Conciliado = 1 WHERE Asiento = ? AND Cuenta = '1101'",
                 {conciliado});
    const long long pago = Guardado(kPago, "2101", "100");
    db->Ejecutar(
        "INSERT INTO Reten_Archivo (FECHA, PROV, NUMRET, ASIENTO, IMPORTE, ANULADO) VALUES "
        "('2025-06-10', '2101', 7, ?, 1000, 'N')",
        {pago});
    // A voucher of the collection type numbered 14 posted in the journal.
    db->Ejecutar(
        "INSERT INTO AsiCabeza (Asiento, Fecha, TComp, NComp, Cuenta, Monto, Origen) VALUES (90, "
        "'2025-05-02', 'RC', 14, '1301', 0, 1)");

    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        QStringList textos;
    };
    const std::vector<Caso> casos = {
        {"fecha fuera del ejercicio",
         [&] { ed->cabecera.fecha = "02/01/2026"; },
         {"La fecha no corresponde a las fechas del ejercicio"}},
        {"asiento conciliado",
         [&] { ASSERT_EQ(Confirmar(kCobro, "12"), EditorRecibo::Confirmacion::Modificar); },
         {"La cuenta 1101 está conciliada. El asiento no puede modificarse",
          "Este asiento tiene hechas conciliaciones y no podrá modificarse ni eliminarse"}},
        {"sin operacion",
         [&] { ed->cabecera.operacion = kSinOperacion; },
         {"Debe elegir un tipo de operación"}},
        {"realizacion invalida",
         [&] { ed->cabecera.fComp = "31/02/2025"; },
         {"La fecha es incorrecta"}},
        {"sin cuenta financiera",
         [&] { ed->cabecera.cuentas[0].clear(); },
         {"Debe ingresar la cuenta financiera"}},
        {"sin cuenta destino",
         [&] { ed->cabecera.cuentaDest.clear(); },
         {"Debe ingresar la cuenta destino"}},
        {"imputacion sin tipo",
         [&] {
             FilaCtaCte f;
             f.importe = "10";
             AgregarFilaCtaCte(*db, f);
         },
         {"Debe ingresar un tipo de comprobante"}},
        {"imputacion sin numero",
         [&] {
             FilaCtaCte f;
             f.asiento = 10;
             f.tComp = "FV";
             f.importe = "10";
             AgregarFilaCtaCte(*db, f);
         },
         {"Debe ingresar un número de comprobante"}},
        {"comprobante ya asentado",
         [&] { ed->cabecera.numero = "000014"; },
         {"Ya existe un asiento para el  Cobro 000014\nAsiento: 90"}},
        {"numero no numerico",
         [&] { ed->cabecera.numero = "12a"; },
         {"El nro. de comprobante es incorrecto"}},
        {"finanzas superan el total",
         [&] { Asignar("V01", "F01", "1.000,01"); },
         {"El importe total de la imputación financiera no puede superar al total del "
          "comprobante relacionado. Debe corregir los importes para que el total sea igual o "
          "menor al importe total del comprobante."}},
        {"pago con retenciones archivadas",
         [&] { ASSERT_EQ(Confirmar(kPago, "1"), EditorRecibo::Confirmacion::Modificar); },
         {"Este comprobante tiene calculadas retenciones a las ganancias. De manera que para "
          "poder modificarlo debe eliminarlo y darle de alta nuevamente."}},
        {"aplicaciones superan el total",
         [&] { Aplicar(12, "1.000,01"); },
         {"La aplicación en cta. cte. no puede ser superior al importe del comprobante"}},
        {"retencion sin cuenta",
         [&] { ed->cabecera.importes[2] = "5"; },
         {"Debe ingresar una cuenta de retención"}},
        {"no balancea",
         [&] {
             ed->cabecera.cuentas[3].clear();
             ed->cabecera.importes[3] = "50";
         },
         {"Se intenta generar el asiento 103 pero no balancea. Diferencia: -50\nNo se ha "
          "grabado el movimiento. Verifique los valores ingresados."}},
        {"numero tomado por otro puesto",
         [&] {
             db->Ejecutar("INSERT INTO FonCabeza (TOper, NumRec, Asiento) VALUES (0, 13, 555)");
         },
         {"El número de comprobante 13 ya existe. Intente grabar nuevamente"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        Nuevo(kCobro);
        Cabecera("1301", "1.000");
        k.preparar();
        mensajes->mostrados.clear();
        const QByteArray antes = Bytes();
        EXPECT_FALSE(ed->Grabar());
        EXPECT_EQ(Mostrados(), k.textos);
        EXPECT_EQ(Bytes(), antes);
        if (QString(k.nombre) == "numero tomado por otro puesto") {
            EXPECT_EQ(ed->cabecera.numero, "000014");
            db->Ejecutar("DELETE FROM FonCabeza WHERE Asiento = 555");
        }
    }
    EXPECT_EQ(Campo("SELECT count(*) FROM FonCabeza").toInt(), 2);
}

TEST_F(GrabarRecibo, AsientoNumeradoSegunElContadorOElMayor) {
    struct Caso {
        const char* nombre;
        bool siguiente;
        QVariant contador;  // Numeros.ASIENTO (Null when invalid)
        long long esperado;
        long long contadorDespues;  // never below an entry in use (250 here)
    };
    // Entries 10 to 30 of the fixture, the closing entry and one at 250.
    db->Ejecutar(
        "INSERT INTO AsiCabeza (Asiento, Fecha, Monto) VALUES (9999999, '2025-12-31', 0), "
        "(250, '2025-05-02', 0)");
    const std::vector<Caso> casos = {
        {"siguiente: el contador mas uno", true, 300, 301, 301},
        {"siguiente: un contador vacio se lee como el editor", true, QVariant(), 2, 250},
        {"ultimo: el mayor en uso mas uno, sin el cierre", false, 5, 251, 251},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        gProximoAsientoSiguiente = k.siguiente;
        db->Ejecutar("UPDATE Numeros SET ASIENTO = ?", {k.contador});
        Nuevo(kCobro);
        Cabecera("1301", "10");
        ASSERT_TRUE(ed->Grabar()) << Mostrados().join('\n').toStdString();
        EXPECT_EQ(ed->cabecera.asiento, k.esperado);
        EXPECT_EQ(ContadorDe("ASIENTO"), k.contadorDespues);
        db->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento = ?", {k.esperado});
    }
}

TEST_F(GrabarRecibo, NumeroDeAsientoTomadoOFueraDeRango) {
    db->Ejecutar("INSERT INTO AsiCabeza (Asiento, Fecha, Monto) VALUES (101, '2025-05-02', 0)");
    Nuevo(kCobro);
    Cabecera("1301", "10");
    QByteArray antes = Bytes();
    EXPECT_FALSE(ed->Grabar());
    EXPECT_EQ(Mostrados(), QStringList({"El número de asiento 101 ya existe"}));
    EXPECT_EQ(Bytes(), antes);

    mensajes->mostrados.clear();
    db->Ejecutar("UPDATE Numeros SET ASIENTO = 200");
    GrabarValor("Asiento Desde", "1");
    GrabarValor("Asiento Hasta", "200");
    antes = Bytes();
    EXPECT_FALSE(ed->Grabar());
    EXPECT_EQ(Mostrados(),
              QStringList({"El nro. de asiento 201  no entra dentro del rango de numeración"}));
    EXPECT_EQ(Bytes(), antes);

    mensajes->mostrados.clear();
    db->Ejecutar("DELETE FROM Numeros");
    antes = Bytes();
    EXPECT_FALSE(ed->Grabar());
    EXPECT_EQ(Mostrados(), QStringList({"Número de asiento inválido. Confirmarlo en "
                                        "'Herramientas\\Configuración\\Números de Comprobante'"}));
    EXPECT_EQ(Bytes(), antes);
}

// The withholding step and the printing of receipts run after the commit, when provided: the
// withholding only for a payment while the income-tax withholdings option is on.
TEST_F(GrabarRecibo, PasosPosterioresTrasElCommit) {
    QStringList pasos;
    auto instalar = [&] {
        ed->pasoRetencion = [&](EditorRecibo& e) {
            pasos << QStringLiteral("retención %1").arg(e.cabecera.asiento);
            // It may ask the user: nothing of the year is held any more.
            MsgInformacion(QStringLiteral("paso"));
            return true;
        };
        ed->imprimirRecibo = [&](EditorRecibo& e) {
            pasos << QStringLiteral("impresión %1").arg(e.cabecera.numero);
        };
    };
    for (bool opcion : {false, true}) {
        SCOPED_TRACE(opcion);
        gRetencionesGanancias = opcion;
        for (int toper : {kCobro, kPago}) {
            Nuevo(toper);
            instalar();
            Cabecera(toper == kCobro ? "1301" : "2101", "10");
            ASSERT_TRUE(ed->Grabar());
        }
    }
    // (Each save sets the receipt counters to the highest numbers in use: the payments of the
    // fixture start from 1.)
    EXPECT_EQ(pasos, QStringList({"impresión 000012", "impresión 000001", "impresión 000013",
                                  "retención 104", "impresión 000002"}));
    // A refused save runs neither.
    pasos.clear();
    Nuevo(kPago);
    instalar();
    EXPECT_FALSE(ed->Grabar());
    EXPECT_TRUE(pasos.isEmpty());
}

// Another workstation holds the year's write lock: the save retries, asks, and when the user
// cancels nothing of the receipt is left.
TEST_F(GrabarRecibo, CanceladoAlReintentarNoDejaNada) {
    RelojQueSalta salta;
    InstalarReloj(&salta);
    Nuevo(kCobro);
    Cabecera("1301", "100");
    Aplicar(10, "100");
    Asignar("V01", "F01", "100");
    auto otro = BaseDatos::Abrir(ruta, kClavePrueba);
    otro->Ejecutar("BEGIN IMMEDIATE");
    mensajes->Responder(Respuesta::Cancelar);
    const QByteArray antes = Bytes();
    EXPECT_FALSE(ed->Grabar());
    otro->Ejecutar("ROLLBACK");
    otro.reset();
    InstalarReloj(&reloj);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
    EXPECT_EQ(Bytes(), antes);
    EXPECT_EQ(Campo("SELECT count(*) FROM FonCabeza").toInt(), 0);
    EXPECT_EQ(Pagado(10), 0);
    // The same receipt saves afterwards, with the entry the first try would have taken.
    mensajes->mostrados.clear();
    ASSERT_TRUE(ed->Grabar());
    EXPECT_EQ(ed->cabecera.asiento, 101);
    EXPECT_EQ(Pagado(10), 100 * P);
    EXPECT_EQ(Pagado(101), 100 * P);
    EXPECT_EQ(Campo("SELECT count(*) FROM FonFinan").toInt(), 1);
}

// Saving again a receipt nobody changed leaves its applications and the vouchers' applied
// amounts as they were: a stored amount with a fourth decimal is written back exactly.
TEST_F(GrabarRecibo, GrabarDeNuevoSinCambiosNoCambiaNinguna) {
    Nuevo(kCobro);
    Cabecera("1301", "100");
    Aplicar(10, "33,335");
    ASSERT_TRUE(ed->Grabar()) << Mostrados().join('\n').toStdString();
    EXPECT_EQ(Pagado(10), 333350);
    auto foto = [&] {
        QStringList r;
        Consulta q = db->Preparar(
            "SELECT rowid, APLICANTE, APLICADO, MONTO FROM APLIC_ACTUAL ORDER BY rowid");
        while (q.Siguiente())
            r << QStringLiteral("%1:%2>%3=%4")
                     .arg(q.Entero(0))
                     .arg(q.Entero(1))
                     .arg(q.Entero(2))
                     .arg(q.Entero(3));
        Consulta c = db->Preparar("SELECT Asiento, Pagado FROM AsiCabeza ORDER BY Asiento");
        while (c.Siguiente()) r << QStringLiteral("%1=%2").arg(c.Entero(0)).arg(c.Entero(1));
        return r;
    };
    const QStringList antes = foto();
    ASSERT_EQ(Confirmar(kCobro, "000012"), EditorRecibo::Confirmacion::Modificar);
    ASSERT_TRUE(ed->Grabar()) << Mostrados().join('\n').toStdString();
    EXPECT_EQ(foto(), antes);
}

// The save checks every row of the applications grid again inside its transaction: two rows
// for one voucher, or a row above what the voucher has pending now (another workstation
// applied it meanwhile), write nothing.
TEST_F(GrabarRecibo, LasAplicacionesSeVuelvenAControlarAlGrabar) {
    Nuevo(kCobro);
    Cabecera("1301", "100");
    Aplicar(10, "40");
    Aplicar(10, "30");
    Rechazado({"Ya hay hecha una imputación para el asiento 10 en este comprobante"});

    ASSERT_TRUE(ConReintento([&] { ReiniciarCtaCte(*db); }));
    Aplicar(10, "100");  // 100 pending when the row was filled
    auto otro = BaseDatos::Abrir(ruta, kClavePrueba);
    otro->Ejecutar(
        "INSERT INTO APLIC_ACTUAL (CUENTA, APLICANTE, APLICADO, MONTO) VALUES "
        "('1301', 12, 10, 300000)");
    otro->Ejecutar("UPDATE AsiCabeza SET Pagado = 300000 WHERE Asiento = 10");
    otro.reset();
    Rechazado({"El importe a aplicar no puede ser superior al total pendiente"});
    EXPECT_EQ(Pagado(10), 30 * P);
}

// Several rows are checked each against its own voucher (current-year and carried mixed): a
// row in the middle above what its voucher has pending now writes nothing; a changed receipt
// may apply again, to a voucher, what it applied there before.
TEST_F(GrabarRecibo, CadaFilaSeControlaContraSuComprobante) {
    Nuevo(kCobro);
    Cabecera("1301", "550");
    Aplicar(10, "100");
    Aplicar(11, "50");
    auto transportado = LeerComprobanteCtaCte(*db, "1301", 5, true, 1);
    ASSERT_TRUE(transportado.has_value());
    transportado->importe = "200";
    AgregarFilaCtaCte(*db, *transportado);
    Aplicar(12, "200");
    // Another workstation applied 1,00 of invoice 11 meanwhile.
    Aplicacion(99, 11, 1 * P);
    db->Ejecutar("UPDATE AsiCabeza SET Pagado = ? WHERE Asiento = 11", {1 * P});
    Rechazado({"El importe a aplicar no puede ser superior al total pendiente"});

    db->Ejecutar("DELETE FROM APLIC_ACTUAL WHERE APLICANTE = 99");
    db->Ejecutar("UPDATE AsiCabeza SET Pagado = 0 WHERE Asiento = 11");
    mensajes->mostrados.clear();
    ASSERT_TRUE(ed->Grabar()) << Mostrados().join('\n').toStdString();
    const long long recibo = ed->cabecera.asiento;
    EXPECT_EQ(Aplicaciones(), QStringList({QStringLiteral("1301:%1>10=100").arg(recibo),
                                           QStringLiteral("1301:%1>11=50").arg(recibo),
                                           QStringLiteral("1301:%1>12=200").arg(recibo),
                                           QStringLiteral("1301:%1>5/1=200").arg(recibo)}));
    EXPECT_EQ(Pagado(10), 100 * P);
    EXPECT_EQ(Pagado(11), 50 * P);
    EXPECT_EQ(Pagado(12), 200 * P);
    EXPECT_EQ(PagadoTransportado(5, 1), 200 * P);  // 100 more applied in year 1
    EXPECT_EQ(Pagado(recibo), 550 * P);

    // Invoice 12 has nothing pending now; the receipt's own 200 counts for it.
    ASSERT_EQ(Confirmar(kCobro, "000012"), EditorRecibo::Confirmacion::Modificar);
    for (FilaCtaCte f : LeerFilasCtaCte(*db))
        if (f.asiento == 12) {
            f.borrar = kMarcaX;
            GuardarFilaCtaCte(*db, f);
        }
    Aplicar(12, "201");
    ed->cabecera.importes[0] = "551";
    Rechazado({"El importe a aplicar no puede ser superior al total pendiente"});
    for (FilaCtaCte f : LeerFilasCtaCte(*db))
        if (f.asiento == 12 && !f.Grabada()) {
            f.importe = "200";
            GuardarFilaCtaCte(*db, f);
        }
    mensajes->mostrados.clear();
    ASSERT_TRUE(ed->Grabar()) << Mostrados().join('\n').toStdString();
    EXPECT_EQ(Pagado(12), 200 * P);
    EXPECT_EQ(Contar("SELECT count(*) FROM APLIC_ACTUAL WHERE APLICADO = 12"), 1);
}

}  // namespace
