// The income-tax withholding of payments: the month's computation, the dialog, the filing with
// its numbering and the rewrite of the payment, the certificate and its reprint.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "accesibilidad.h"
#include "configuracion.h"
#include "corridas_otro_puesto.h"
#include "frmBuscar.h"
#include "prueba_retenciones.h"
#include "reporte_visor.h"

namespace {

class RetencionGanancias : public RetencionPrueba {
  protected:
    // Saves the payment being typed answering, in order: the entry's message, the certificate
    // question (when a number is filed) and the receipt's print question.
    void Grabar(std::initializer_list<Respuesta> respuestas) {
        for (Respuesta r : respuestas) mensajes->Responder(r);
        ASSERT_TRUE(ed->Grabar()) << Mostrados().join('\n').toStdString();
    }
    // The worked example's first payment: a June invoice of 1.000 + 210 VAT settled by 1.210.
    long long PrimerPago() {
        Factura(50, 1000, 210);
        NuevoPago("1210");
        Aplicar(50, "1210", "2102");
        Dialogo(true);
        Grabar({Respuesta::Aceptar, Respuesta::Cancelar, Respuesta::No});
        return ed->cabecera.asiento;
    }
    // A dialog built as the receipt window builds it.
    std::unique_ptr<frmRetencion> Construir() {
        return std::make_unique<frmRetencion>(nullptr, db, QStringLiteral("2102"),
                                              QDate(2025, 6, 10));
    }
    // A June payment of 1.500 applied to an invoice of this year (1.000 + 210 VAT) and to a
    // voucher carried from year 1 (VAT 50, read from year 1's database). Year 1's file.
    QString PagoConTransportado() {
        const QString anterior =
            CrearEjercicio(1, QStringLiteral("Acme SA"), QStringLiteral("2024"));
        {
            auto previo = BaseDatos::Abrir(anterior, kClavePrueba);
            Lineas(*previo, 6, 240, 50, "2102");
        }
        Factura(50, 1000, 210, "2025-06-05", "2102", 1210);
        Transportado(6, 1, "2102", "FC", 290 * P, 0, 290 * P);
        PagoAMano(200, "2025-06-10", 1500, 1500);
        Aplicacion(200, 50, 1210 * P, "2102");
        AplicacionTransportado(200, 6, 1, 290 * P, "2102");
        return anterior;
    }
    QString ImporteRecibo(const char* columna, long long asiento) {
        return Formato(Importe::DesdeDiezmilesimos(
                           Campo(QStringLiteral("SELECT %1 FROM FonCabeza WHERE Asiento = ?")
                                     .arg(QLatin1String(columna)),
                                 {asiento})
                               .toLongLong()),
                       "#,##0.00");
    }
};

// Registered supplier, regime 2 % with a monthly minimum of 500: the first payment withholds
// 10,00 on a base of 500; a second June payment of 605 (105 VAT) brings the month to 20,00, of
// which the archive already holds 10,00.
TEST_F(RetencionGanancias, EjemploDelMes) {
    const long long primero = PrimerPago();
    EXPECT_EQ(propuestas, QStringList({"10,00"}));
    EXPECT_EQ(Mostrados(), QStringList({"Se ha generado el asiento nro. 101",
                                        "¿Desea imprimir el comprobante de la Retención a las "
                                        "Ganancias?",
                                        "¿Desea imprimir el comprobante de pago?"}));
    EXPECT_EQ(Renglones(primero),
              QStringList({"1101 H 1.200,00", "2160 H 10,00", "2102 D 1.210,00"}));
    EXPECT_EQ(Campo("SELECT CuentaRet1 FROM FonCabeza WHERE Asiento = ?", {primero}), "2160");
    EXPECT_EQ(ImporteRecibo("ImpDisp", primero), "1.200,00");
    EXPECT_EQ(ImporteRecibo("ImpRet1", primero), "10,00");
    // The default range starts at 0: the first number is 0 and the counter moves to 1.
    EXPECT_EQ(Archivo(), QStringList({"0:2102:10,00:N"}));
    EXPECT_EQ(ContadorDe("RETENCION"), 1);
    EXPECT_EQ(Campo("SELECT ASIENTO || FECHA FROM Reten_Archivo").toString(),
              QString::number(primero) + "2025-06-10");

    mensajes->mostrados.clear();
    Factura(51, 500, 105);
    NuevoPago("605");
    Aplicar(51, "605", "2102");
    Dialogo(true);
    Grabar({Respuesta::Aceptar, Respuesta::Cancelar, Respuesta::No});
    EXPECT_EQ(propuestas, QStringList({"10,00", "10,00"}));
    EXPECT_EQ(Archivo(), QStringList({"0:2102:10,00:S", "1:2102:10,00:N"}));
    EXPECT_EQ(ContadorDe("RETENCION"), 2);
    EXPECT_EQ(Calcular(), Importe::DesdeDiezmilesimos(20 * P));
    EXPECT_EQ(RetenidoEnMes(*db, "2102", kHoyRecibos), Importe::DesdeDiezmilesimos(20 * P));
}

// A proposal under the regime's minimum withholding shows "0,00" and the dialog closes by
// itself; with the regime "000" it stays open so that an amount can be typed.
TEST_F(RetencionGanancias, RetencionMinima) {
    Factura(50, 1000, 210, "2025-06-05", "2102", 1210);
    PagoAMano(200, "2025-06-10", 1210, 1210);
    Aplicacion(200, 50, 1210 * P, "2102");
    db->Ejecutar("UPDATE Retenciones SET RetMinima = ?", {15 * P});
    {
        auto d = Construir();
        EXPECT_EQ(d->txtMonto->text(), "0,00");
        EXPECT_EQ(d->txtCodRet->text(), "R1");
        EXPECT_EQ(d->lblNomRet->text(), "Compraventa de bienes");
        EXPECT_EQ(d->txtCuentaRet->text(), "2160");
        EXPECT_EQ(d->lblCuentaRet->text(), "Retención Ganancias a depositar");
        EXPECT_EQ(d->exec(), QDialog::Rejected);
        EXPECT_EQ(d->Resultado(), "CANCEL");
    }
    db->Ejecutar(
        "INSERT INTO Retenciones (Codigo, Concepto, Insc, Minimo, CuentaRet, RetMinima) VALUES "
        "('000', 'Sin cierre', 2, ?, '2160', ?)",
        {500 * P, 15 * P});
    db->Ejecutar("UPDATE Proveedores SET CODRET = '000' WHERE Numero = '2102'");
    auto d = Construir();
    EXPECT_EQ(d->txtMonto->text(), "0,00");
    bool abierto = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            abierto = d->isVisible();
            QTest::keyClicks(d->txtMonto, "12,5");
            d->Aceptar();
        });
    });
    EXPECT_EQ(d->exec(), QDialog::Accepted);
    EXPECT_TRUE(abierto);
    EXPECT_EQ(d->Resultado(), "12,5");
    EXPECT_EQ(d->CuentaResultado(), "2160");
}

// The computation, one case per row of hand-written vouchers of June 2025.
TEST_F(RetencionGanancias, CalculoDelMes) {
    struct Caso {
        const char* nombre;
        std::function<void()> datos;
        long long centavos;  // the withholding, in cents
    };
    const std::vector<Caso> casos = {
        // A partly applied invoice adds its payment but none of its VAT: 605 - 500 = 105.
        {"parcial",
         [&] {
             Factura(50, 1000, 210, "2025-06-05", "2102", 605);
             PagoAMano(200, "2025-06-10", 605, 605);
             Aplicacion(200, 50, 605 * P, "2102");
         },
         210},
        // The unapplied part of the month's payments counts: 400 + 600 - 500 = 500.
        {"resto sin aplicar",
         [&] {
             Factura(50, 1000, 210, "2025-06-05", "2102", 400);
             PagoAMano(200, "2025-06-10", 1000, 400);
             Aplicacion(200, 50, 400 * P, "2102");
         },
         1000},
        // June of another year is another month.
        {"otro año",
         [&] {
             Factura(50, 1000, 210, "2024-06-05", "2102", 1210);
             PagoAMano(200, "2024-06-10", 1210, 1210);
             Aplicacion(200, 50, 1210 * P, "2102");
         },
         0},
        // Another supplier's applications do not count.
        {"otro proveedor",
         [&] {
             Factura(50, 1000, 210, "2025-06-05", "2101", 1210);
             PagoAMano(200, "2025-06-10", 1210, 1210);
             db->Ejecutar("UPDATE AsiCabeza SET Cuenta = '2101' WHERE Asiento = 200");
             Aplicacion(200, 50, 1210 * P, "2101");
         },
         0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        db->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento IN (50, 200)");
        db->Ejecutar("DELETE FROM AsiReng");
        db->Ejecutar("DELETE FROM APLIC_ACTUAL");
        c.datos();
        EXPECT_EQ(Calcular(), Importe::DesdeDiezmilesimos(c.centavos * 100));
    }
    // What the archive holds is counted for the month and year of the receipt only.
    db->Ejecutar(
        "INSERT INTO Reten_Archivo (FECHA, PROV, NUMRET, ASIENTO, IMPORTE, ANULADO) VALUES "
        "('2025-06-01', '2102', 1, 1, ?, 'S'), ('2024-06-20', '2102', 2, 2, ?, 'S'), "
        "('2025-06-03', '2101', 3, 3, ?, 'N'), ('2025-06-04', '2102', 4, 4, ?, 'N')",
        {3 * P, 5 * P, 7 * P, 11 * P});
    EXPECT_EQ(RetenidoEnMes(*db, "2102", kHoyRecibos), Importe::DesdeDiezmilesimos(14 * P));
}

// A payment applied to an invoice of this year and to a voucher carried from year 1 counts
// once; the carried voucher's VAT is read from year 1's database.
TEST_F(RetencionGanancias, PagoConComprobanteTransportado) {
    const QString anterior = PagoConTransportado();
    // 1.500 - 210 - 50 - 500 = 740, at 2 %.
    EXPECT_EQ(Calcular(), Importe::DesdeDiezmilesimos(1480 * 100));
    EXPECT_EQ(BaseRetencionGanancias(*db, kHoyRecibos, "2102", "R1"),
              Importe::DesdeDiezmilesimos(740 * P));

    // Year 1's database gone: the computation fails, and the dialog says so and stays open.
    ASSERT_TRUE(QFile::remove(anterior));
    EXPECT_THROW(Calcular(), ErrorOperacion);
    auto d = Construir();
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados()[0].startsWith(kMsgCalculoFallido)) << Mostrados()[0].toStdString();
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Critico);
    EXPECT_EQ(d->txtMonto->text(), "");
    bool abierto = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            abierto = d->isVisible();
            d->Salir();
        });
    });
    d->exec();
    EXPECT_TRUE(abierto);
    EXPECT_EQ(d->Resultado(), "CANCEL");
}

// Another workstation holds year 1 (its compaction, its restore) while the dialog computes a
// payment that settled a voucher carried from it: let go at the retry rule's first wait, the
// dialog proposes what it proposes without it and says nothing; held past the rule's limit, the
// question naming year 1's file is answered Cancelar and the dialog stays open with an empty
// amount, nothing else said.
TEST_F(RetencionGanancias, EjercicioAnteriorRetenidoPorOtroPuesto) {
    const QString anterior = PagoConTransportado();
    const QString sinOtro = Construir()->txtMonto->text();
    ASSERT_EQ(sinOtro, "14,80");
    ASSERT_TRUE(Mostrados().isEmpty()) << Mostrados().join('|').toStdString();
    for (const bool suelta : {true, false}) {
        SCOPED_TRACE(suelta ? "lo suelta" : "lo retiene");
        mensajes->mostrados.clear();
        CasoOtroPuesto caso(anterior, suelta, *mensajes, reloj);
        ASSERT_TRUE(caso.otro.Retiene());
        caso.Empezar();
        auto d = Construir();
        caso.Terminar();
        EXPECT_GE(caso.Esperas(), 1);
        if (suelta) {
            EXPECT_EQ(d->txtMonto->text(), sinOtro);
            EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('|').toStdString();
            continue;
        }
        EXPECT_EQ(Mostrados(), QStringList{PreguntaBloqueado(anterior)});
        EXPECT_EQ(d->txtMonto->text(), "");
        // Let go, the dialog's computation proposes the amount again.
        caso.otro.Soltar();
        mensajes->mostrados.clear();
        EXPECT_TRUE(d->CalcularRetencionProveedor());
        EXPECT_EQ(d->txtMonto->text(), sinOtro);
        EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('|').toStdString();
    }
}

// Two June payments over vouchers of this year and vouchers carried from two earlier years,
// where entry 6 is a voucher of this year and of both earlier years: each payment counts once,
// and only the fully applied vouchers of the supplier give their VAT, each voucher once and
// from its own year's database (a credit on the VAT account counts too, and so does a line on
// the third VAT account of the purchase set-up, stored with blanks). A voucher carried
// from a year whose database does not exist is only partly applied, so that year is not read.
TEST_F(RetencionGanancias, TransportadosDeVariosEjercicios) {
    {
        auto anio1 = BaseDatos::Abrir(
            CrearEjercicio(1, QStringLiteral("Acme SA"), QStringLiteral("2023")), kClavePrueba);
        Lineas(*anio1, 6, 240, 50, "2102");
        anio1->Ejecutar(
            "INSERT INTO AsiReng (Asiento, Cuenta, Debe, Haber) VALUES (8, '2102', 0, ?), (8, "
            "'5101', ?, 0), (8, '1190', 0, ?)",
            {242 * P, 284 * P, 42 * P});
        Lineas(*anio1, 10, 100, 21, "2101");
        Lineas(*anio1, 11, 100, 99, "2102");  // not applied
        auto anio2 = BaseDatos::Abrir(
            CrearEjercicio(2, QStringLiteral("Acme SA"), QStringLiteral("2024")), kClavePrueba);
        Lineas(*anio2, 6, 300, 63, "2102");
        anio2->Ejecutar(
            "INSERT INTO AsiReng (Asiento, Cuenta, Debe, Haber) VALUES (6, '1191', ?, 0)", {7 * P});
        Lineas(*anio2, 7, 100, 21, "2102");
        Lineas(*anio2, 9, 100, 21, "2102");
    }
    db->Ejecutar("UPDATE DatosIvaCompras SET CredFiscal3 = ' 1191 '");
    Factura(50, 1000, 210, "2025-06-05", "2102", 1210);
    Factura(51, 500, 105, "2025-06-06", "2102", 605);
    Factura(6, 100, 21, "2025-06-07", "2102", 50);
    Transportado(6, 1, "2102", "FC", 290 * P, 0, 290 * P);
    Transportado(6, 2, "2102", "FC", 363 * P, 0, 363 * P);
    Transportado(7, 2, "2102", "FC", 121 * P, 0, 60 * P);
    Transportado(8, 1, "2102", "NC", 242 * P, 100 * P, 142 * P);
    Transportado(9, 2, "2102", "FC", 121 * P, 0, 121 * P);
    Transportado(10, 1, "2101", "FC", 121 * P, 0, 121 * P);
    Transportado(12, 4, "2102", "FC", 121 * P, 0, 21 * P);
    PagoAMano(200, "2025-06-10", 2163, 2163);
    Aplicacion(200, 50, 1210 * P, "2102");
    Aplicacion(200, 51, 300 * P, "2102");
    AplicacionTransportado(200, 6, 1, 290 * P, "2102");
    AplicacionTransportado(200, 6, 2, 363 * P, "2102");
    PagoAMano(201, "2025-06-20", 705, 699);
    Aplicacion(201, 51, 305 * P, "2102");
    Aplicacion(201, 6, 50 * P, "2102");
    AplicacionTransportado(201, 7, 2, 60 * P, "2102");
    AplicacionTransportado(201, 8, 1, 142 * P, "2102");
    AplicacionTransportado(201, 10, 1, 121 * P, "2102");
    AplicacionTransportado(201, 12, 4, 21 * P, "2102");
    PagoAMano(202, "2025-05-30", 121, 121);
    AplicacionTransportado(202, 9, 2, 121 * P, "2102");
    // Payments 2.163 + 699, VAT 210 + 105 + 50 + 63 + 7 + 42, the remainder 6, the minimum 500.
    EXPECT_EQ(BaseRetencionGanancias(*db, kHoyRecibos, "2102", "R1"),
              Importe::DesdeDiezmilesimos(1891 * P));
    EXPECT_EQ(Calcular(), Importe::DesdeDiezmilesimos(3782 * 100));
}

// The computation holds nothing once it returns, nor when it fails half-way (an earlier year's
// database gone): another workstation then saves at once. Inside a save's write transaction it
// reads that transaction's rows and leaves the transaction to the save.
TEST_F(RetencionGanancias, ElCalculoNoDejaLaBaseTomada) {
    Factura(50, 1000, 210, "2025-06-05", "2102", 1210);
    PagoAMano(200, "2025-06-10", 1210, 1210);
    Aplicacion(200, 50, 1210 * P, "2102");
    Transportado(6, 1, "2102", "FC", 290 * P, 0, 290 * P);
    auto otroPuesto = BaseDatos::Abrir(ruta, kClavePrueba);
    auto guardarEnOtroPuesto = [&] {
        Transaccion t(*otroPuesto);
        otroPuesto->Ejecutar("UPDATE Parametros SET ASIAPER = ASIAPER");
        t.Confirmar();
    };
    EXPECT_EQ(Calcular(), Importe::DesdeDiezmilesimos(1000 * 100));  // 1.210 - 210 - 500
    EXPECT_FALSE(db->EnTransaccion());
    EXPECT_NO_THROW(guardarEnOtroPuesto());

    PagoAMano(201, "2025-06-12", 290, 290);
    AplicacionTransportado(201, 6, 1, 290 * P, "2102");  // year 1 has no database
    EXPECT_THROW(Calcular(), ErrorOperacion);
    EXPECT_FALSE(db->EnTransaccion());
    EXPECT_NO_THROW(guardarEnOtroPuesto());

    db->Ejecutar("DELETE FROM APLIC_ACTUALPEND");
    Importe dentro;
    EXPECT_EQ(EscribirConReintento(*db,
                                   [&] {
                                       PagoAMano(202, "2025-06-14", 100, 0);
                                       dentro = Calcular();
                                       return true;
                                   }),
              ResultadoEscritura::Confirmada);
    EXPECT_EQ(dentro, Importe::DesdeDiezmilesimos(1000 * 100 + 2 * 100 * 100));  // + 100 unapplied
    EXPECT_FALSE(db->EnTransaccion());
    EXPECT_NO_THROW(guardarEnOtroPuesto());
}

// Rate and scale: brackets include both ends, overlapping brackets take the first stored, the
// scale wins over the rate, a base under the minimum gives 0.
TEST_F(RetencionGanancias, TasaYEscala) {
    db->Ejecutar(
        "INSERT INTO Retenciones (Codigo, Concepto, Insc, NoInsc, Minimo) VALUES ('R2', 'Con "
        "escala', 2, 4, 0)");
    db->Ejecutar(
        "INSERT INTO Reten_Escala (CODRET, INSNOINS, DEMASDE, HASTA, IMPORTE, MASEL, EXCEDENTE) "
        "VALUES ('R2', 1, 0, ?, 0, 10, 0), ('R2', 1, ?, ?, ?, 20, ?), ('R2', 1, ?, ?, ?, 50, 0), "
        "('R2', 1, NULL, NULL, NULL, NULL, NULL)",
        {1000 * P, 1000 * P, 5000 * P, 100 * P, 1000 * P, 900 * P, 2000 * P, 999 * P});
    struct Caso {
        long long base;  // pesos
        int tipo;
        long long centavos;
    };
    const Caso casos[] = {
        {500, kInscripto, 5000},     // scale, not the 2 % rate
        {1000, kInscripto, 10000},   // HASTA of the first bracket
        {5000, kInscripto, 90000},   // 100 + 20 % of 4.000
        {1500, kInscripto, 20000},   // 100 + 20 % of 500: the overlapping third is not used
        {6000, kInscripto, 0},       // in no bracket
        {-10, kInscripto, 0},        // under the minimum
        {1000, kNoInscripto, 4000},  // no scale for the kind: 4 %
        {-1000, kNoInscripto, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(RetencionSobreBase(*db, Importe::DesdeDiezmilesimos(c.base * P), "R2", c.tipo),
                  Importe::DesdeDiezmilesimos(c.centavos * 100));
    }
    // A regime that does not exist withholds nothing.
    EXPECT_EQ(RetencionSobreBase(*db, Importe::DesdeDiezmilesimos(1000 * P), "ZZ", kInscripto),
              Importe());
}

// A supplier without a kind is asked at each computation; the answer is not stored.
TEST_F(RetencionGanancias, ProveedorSinTipoSePreguntaCadaVez) {
    Factura(50, 1000, 210, "2025-06-05", "2102", 1210);
    PagoAMano(200, "2025-06-10", 1210, 1210);
    Aplicacion(200, 50, 1210 * P, "2102");
    db->Ejecutar("UPDATE Proveedores SET Inscripto = 0 WHERE Numero = '2102'");
    mensajes->Responder(Respuesta::Si);
    auto d = Construir();
    EXPECT_EQ(d->txtMonto->text(), "10,00");
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    d->txtCodRet->setFocus(Qt::OtherFocusReason);
    mensajes->Responder(Respuesta::No);
    QTest::keyClick(d->txtCodRet, Qt::Key_Return);
    EXPECT_EQ(d->txtMonto->text(), "20,00");
    EXPECT_EQ(QApplication::focusWidget(), d->txtCuentaRet);
    EXPECT_EQ(Mostrados(),
              QStringList({"¿El proveedor es Inscripto?", "¿El proveedor es Inscripto?"}));
    EXPECT_EQ(mensajes->mostrados[0].titulo, "Retenciones a las ganancias");
    EXPECT_EQ(Campo("SELECT Inscripto FROM Proveedores WHERE Numero = '2102'").toInt(), 0);
    // Enter moves on to the amount and to "Aceptar", which hands back the amount and account.
    QTest::keyClick(d->txtCuentaRet, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d->txtMonto);
    QTest::keyClick(d->txtMonto, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d->cmdBotones[0]);
    d->cmdBotones[0]->click();
    EXPECT_EQ(d->Resultado(), "20,00");
    EXPECT_EQ(d->CuentaResultado(), "2160");
}

// A code chosen with F1 and then Esc in the code field hand back "CANCEL".
TEST_F(RetencionGanancias, F1YEscapeDevuelvenCancel) {
    Factura(50, 1000, 210, "2025-06-05", "2102", 1210);
    PagoAMano(200, "2025-06-10", 1210, 1210);
    Aplicacion(200, 50, 1210 * P, "2102");
    db->Ejecutar("INSERT INTO Retenciones (Codigo, Concepto, Insc) VALUES ('A1', 'Alquileres', 6)");
    auto d = Construir();
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    d->txtCodRet->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, [] {
        auto* b = qobject_cast<frmBuscar*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->CantidadFilas(), 2);
        b->grdGrilla->setCurrentCell(0, 0);
        b->Elegir();
    });
    QTest::keyClick(d->txtCodRet, Qt::Key_F1);
    EXPECT_EQ(d->txtCodRet->text(), "A1");
    QTest::keyClick(d->txtCodRet, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->Resultado(), "CANCEL");
}

// A counter equal to "Retenciones Hasta" is still used; the next one is refused and nothing
// of the withholding is filed or posted.
TEST_F(RetencionGanancias, RangoDeNumeracion) {
    GrabarValor(QStringLiteral("Retenciones Hasta"), QStringLiteral("1"));
    db->Ejecutar("UPDATE Numeros SET RETENCION = 1");
    PrimerPago();
    EXPECT_EQ(Archivo(), QStringList({"1:2102:10,00:N"}));
    EXPECT_EQ(ContadorDe("RETENCION"), 2);

    mensajes->mostrados.clear();
    Factura(51, 500, 105);
    NuevoPago("605");
    Aplicar(51, "605", "2102");
    Dialogo(true);
    Grabar({Respuesta::Aceptar, Respuesta::Aceptar, Respuesta::No});
    EXPECT_EQ(Mostrados(),
              QStringList({"Se ha generado el asiento nro. 102",
                           "El nro. de retención 2  no entra dentro del rango de numeración",
                           "¿Desea imprimir el comprobante de pago?"}));
    EXPECT_EQ(Archivo(), QStringList({"1:2102:10,00:N"}));
    EXPECT_EQ(ContadorDe("RETENCION"), 2);
    EXPECT_EQ(Renglones(102), QStringList({"1101 H 605,00", "2102 D 605,00"}));
    EXPECT_EQ(ImporteRecibo("ImpRet1", 102), "0,00");
    // The receipt printed is the one stored.
    EXPECT_EQ(ed->cabecera.importes[0], "605,00");
    EXPECT_TRUE(ed->cabecera.cuentas[1].isEmpty());
}

// A cancelled dialog files nothing but still writes the entry and the receipt again.
TEST_F(RetencionGanancias, DialogoCanceladoReescribeElPago) {
    Factura(50, 1000, 210);
    NuevoPago("1210");
    Aplicar(50, "1210", "2102");
    Dialogo(false, [this](frmRetencion*) { ed->hoy = [] { return QDate(2025, 6, 11); }; });
    Grabar({Respuesta::Aceptar, Respuesta::No});
    const long long a = ed->cabecera.asiento;
    EXPECT_EQ(Mostrados(), QStringList({"Se ha generado el asiento nro. 101",
                                        "¿Desea imprimir el comprobante de pago?"}));
    EXPECT_TRUE(Archivo().isEmpty());
    EXPECT_EQ(ContadorDe("RETENCION"), 0);
    EXPECT_EQ(Renglones(a), QStringList({"1101 H 1.210,00", "2102 D 1.210,00"}));
    EXPECT_EQ(Campo("SELECT Carga || ' ' || Modificado FROM AsiCabeza WHERE Asiento = ?", {a}),
              "2025-06-10 2025-06-11");
    EXPECT_EQ(Pagado(a), 1210 * P);
    EXPECT_EQ(ImporteRecibo("ImpDisp", a), "1.210,00");
}

// A withholding handed back without its account posts nothing and says so.
TEST_F(RetencionGanancias, RetencionSinCuentaNoSeGraba) {
    Factura(50, 1000, 210);
    NuevoPago("1210");
    Aplicar(50, "1210", "2102");
    Dialogo(true, [](frmRetencion* d) { d->txtCuentaRet->clear(); });
    Grabar({Respuesta::Aceptar, Respuesta::Aceptar, Respuesta::No});
    EXPECT_EQ(Mostrados()[1], kMsgFaltaCuentaRetencion + ". " + kMsgRetencionNoGrabada);
    EXPECT_TRUE(Archivo().isEmpty());
    EXPECT_EQ(Renglones(ed->cabecera.asiento), QStringList({"1101 H 1.210,00", "2102 D 1.210,00"}));
}

// The certificate: one row of Informe from the receipt and the company's and supplier's data,
// the formula "Error = ''", to the preview while "Vista previa de comprobantes" is on.
TEST_F(RetencionGanancias, Constancia) {
    db->Ejecutar(
        "UPDATE Parametros SET DOMICILIO = 'San Martín 100', LOCALIDAD = 'Rosario', CUIT = "
        "'30-11111111-1', Provincia = 'S'");
    db->Ejecutar(
        "INSERT INTO Provincias (Codigo, Nombre) VALUES ('S', 'Santa Fe'), ('C', 'Capital')");
    db->Ejecutar(
        "UPDATE Proveedores SET Domicilio = 'Florida 2', Localidad = 'CABA', Provincia = 'C', "
        "CUIT = '20-22222222-2' WHERE Numero = '2102'");
    Factura(50, 1000, 210);
    NuevoPago("1210");
    Aplicar(50, "1210", "2102");
    Dialogo(true);
    Grabar({Respuesta::Aceptar, Respuesta::Aceptar, Respuesta::No});
    const QString numero = ed->cabecera.numero;
    const cryReport& r = ControlInforme();
    EXPECT_EQ(r.VistasAbiertas().size(), 1u);
    EXPECT_EQ(r.WindowTitle, "Constancia de retención");
    EXPECT_EQ(r.Formulas[0], "Error = ''");
    EXPECT_TRUE(r.ReportFileName.endsWith("/Reports/RetenImp.Rpt"));
    Consulta q = db->Preparar("SELECT * FROM temporal.Informe");
    ASSERT_TRUE(q.Siguiente());
    EXPECT_EQ(q.Texto("Fecha"), ": 10/06/2025");
    EXPECT_EQ(q.Texto("Numero"), ": 00000000");
    EXPECT_EQ(q.Texto("EmpNombre"), "Acme SA");
    EXPECT_EQ(q.Texto("EmpCUIT"), "30-11111111-1");
    EXPECT_EQ(q.Texto("EmpDom"), "San Martín 100 Localidad: Rosario Provincia: Santa Fe");
    EXPECT_EQ(q.Texto("ProvNom"), "Proveedor Dos");
    EXPECT_EQ(q.Texto("ProvCUIT"), "20-22222222-2");
    EXPECT_EQ(q.Texto("ProvDom"), "Florida 2 Localidad: CABA Provincia: Capital");
    EXPECT_EQ(q.Texto("Regimen"), "Compraventa de bienes");
    EXPECT_EQ(q.Texto("Comprob"), "Recibo Nro. 0000-00" + numero);
    EXPECT_EQ(q.Entero("MontoComp"), 1210 * P);
    EXPECT_EQ(q.Entero("Importe"), 10 * P);
    EXPECT_FALSE(q.Siguiente());
}

// F11: a receipt that is not a stored payment, a payment without an archive row, and the
// reprint of the archived number with the amounts on screen.
TEST_F(RetencionGanancias, ReimpresionF11) {
    const long long pago = PrimerPago();
    const QString numero = ed->cabecera.numero;
    ReiniciarControlInforme();
    mensajes->mostrados.clear();
    NuevoPago("100");
    ReimprimirConstancia(*ed);
    EXPECT_EQ(Mostrados(), QStringList({kMsgComprobanteSinRetencion}));

    ASSERT_EQ(Confirmar(kPago, numero), EditorRecibo::Confirmacion::Modificar);
    InstalarRetencionEImpresion(*ed);
    ASSERT_EQ(ed->cabecera.asiento, pago);
    EXPECT_TRUE(ed->cabecera.tieneRetenciones);
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    ReimprimirConstancia(*ed);
    EXPECT_EQ(Mostrados(), QStringList({kPreguntaReimprimirRetencion}));
    EXPECT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
    EXPECT_EQ(Campo("SELECT Numero || '|' || Importe FROM temporal.Informe").toString(),
              ": 00000000|" + QString::number(10 * P));
    // No: nothing printed.
    mensajes->Responder(Respuesta::No);
    ReimprimirConstancia(*ed);
    EXPECT_EQ(ControlInforme().VistasAbiertas().size(), 1u);

    db->Ejecutar("DELETE FROM Reten_Archivo");
    mensajes->mostrados.clear();
    ReimprimirConstancia(*ed);
    EXPECT_EQ(Mostrados(), QStringList({kMsgPagoSinRetencion}));
    // A collection never has one.
    Nuevo(kCobro);
    InstalarRetencionEImpresion(*ed);
    mensajes->mostrados.clear();
    ReimprimirConstancia(*ed);
    EXPECT_EQ(Mostrados(), QStringList({kMsgComprobanteSinRetencion}));
}

// The option off, or a supplier without a regime: no dialog, nothing filed.
TEST_F(RetencionGanancias, SinOpcionOSinRegimenNoHayPaso) {
    Factura(50, 1000, 210);
    gRetencionesGanancias = false;
    NuevoPago("605");
    Aplicar(50, "605", "2102");
    Grabar({Respuesta::Aceptar, Respuesta::No});
    gRetencionesGanancias = true;
    db->Ejecutar("UPDATE Proveedores SET CODRET = '  ' WHERE Numero = '2102'");
    NuevoPago("605");
    Aplicar(50, "605", "2102");
    Grabar({Respuesta::Aceptar, Respuesta::No});
    EXPECT_TRUE(propuestas.isEmpty());
    EXPECT_TRUE(Archivo().isEmpty());
    EXPECT_FALSE(ProveedorUsaRetenciones(*db, "2102"));
    EXPECT_FALSE(ProveedorUsaRetenciones(*db, "1301"));
}

}  // namespace

namespace {

// The dialog as a screen reader sees it, with a regime's concept of 100 characters.
const QString kConceptoLargo = QStringLiteral(
    "Compraventa de cosas muebles, locaciones de obra y servicios no ejecutados en relación de "
    "dependen");
TEST_F(RetencionGanancias, DialogoAccesible) {
    db->Ejecutar(
        "INSERT INTO Retenciones (Codigo, Concepto, Insc, CuentaRet) VALUES ('000', ?, 2, '2160')",
        {kConceptoLargo});
    db->Ejecutar("UPDATE Proveedores SET CODRET = '000' WHERE Numero = '2102'");
    auto d = Construir();
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    EXPECT_EQ(d->lblNomRet->text(), kConceptoLargo);
    EXPECT_EQ(RevisarVentana(d.get()), QStringList());
    EXPECT_EQ(d->windowTitle(), "Retenciones a las Ganancias");
    EXPECT_EQ(d->cmdBotones[0]->text(), "Aceptar");
    EXPECT_EQ(d->cmdBotones[1]->text(), "Salir");
    d->Salir();
}

}  // namespace

namespace {

// Income-tax withholding computed exactly to the fourth decimal.
class RetencionExacta : public RetencionGanancias {};

// The hand-checked case: minimum 1.000, brackets 0 - 2.000 at 5 % and 2.000 - 10.000 at 100 plus
// 9 % of the excess; June's payments of 4.800 give a base of 3.800 and a withholding of 262,00,
// and with 25,00 already withheld in June the dialog proposes 237,00.
TEST_F(RetencionExacta, CasoCalculadoAMano) {
    db->Ejecutar(
        "INSERT INTO Retenciones (Codigo, Concepto, Insc, NoInsc, Minimo, CuentaRet) VALUES "
        "('R3', 'Con escala', 0, 0, ?, '2160')",
        {1000 * P});
    db->Ejecutar(
        "INSERT INTO Reten_Escala (CODRET, INSNOINS, DEMASDE, HASTA, IMPORTE, MASEL, EXCEDENTE) "
        "VALUES ('R3', 1, 0, ?, 0, 5, 0), ('R3', 1, ?, ?, ?, 9, ?)",
        {2000 * P, 2000 * P, 10000 * P, 100 * P, 2000 * P});
    db->Ejecutar("UPDATE Proveedores SET CODRET = 'R3' WHERE Numero = '2102'");
    Factura(50, 4800, 0, "2025-06-05", "2102", 4800);
    PagoAMano(200, "2025-06-10", 4800, 4800);
    Aplicacion(200, 50, 4800 * P, "2102");
    EXPECT_EQ(BaseRetencionGanancias(*db, kHoyRecibos, "2102", "R3"),
              Importe::DesdeDiezmilesimos(3800 * P));
    EXPECT_EQ(Calcular("R3"), Importe::DesdeDiezmilesimos(262 * P));
    db->Ejecutar(
        "INSERT INTO Reten_Archivo (FECHA, PROV, NUMRET, ASIENTO, IMPORTE, ANULADO) VALUES "
        "('2025-06-02', '2102', 7, 150, ?, 'N')",
        {25 * P});
    auto d = Construir();
    EXPECT_EQ(d->txtMonto->text(), "237,00");
}

// Rates whose hundredth is not exact in binary: base × rate / 100 to four decimals.
TEST_F(RetencionExacta, TasasInexactasEnBinario) {
    const struct {
        double tasa;
        long long base;  // ten-thousandths
        long long esperado;
    } casos[] = {
        {0.7, 78500, 550},         // 7,85 × 0,7 % = 0,05495 -> 0,0550
        {1.1, 1000000, 11000},     // 100 × 1,1 % = 1,1000
        {2.3, 2350000, 54050},     // 235 × 2,3 % = 5,4050
        {0.7, 123450000, 864150},  // 12.345 × 0,7 % = 86,4150
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tasa);
        db->Ejecutar("UPDATE Retenciones SET Insc = ? WHERE Codigo = 'R1'", {c.tasa});
        EXPECT_EQ(RetencionSobreBase(*db, Importe::DesdeDiezmilesimos(c.base), "R1", kInscripto),
                  Importe::DesdeDiezmilesimos(c.esperado));
    }
}

// A withholding the user typed on the payment is kept: no other is computed, and header,
// applications and allocation agree.
TEST_F(RetencionExacta, UnaRetencionTecleadaSeMantiene) {
    Factura(50, 1000, 210);
    NuevoPago("1190");
    ed->cabecera.cuentas[1] = QStringLiteral("2160");
    ed->cabecera.importes[1] = QStringLiteral("20");
    Aplicar(50, "1210", "2102");
    Grabar({Respuesta::Aceptar, Respuesta::Aceptar, Respuesta::No});
    EXPECT_TRUE(propuestas.isEmpty());
    EXPECT_EQ(Mostrados(), QStringList({"Se ha generado el asiento nro. 101", kMsgRetencionTecleada,
                                        "¿Desea imprimir el comprobante de pago?"}));
    const long long a = ed->cabecera.asiento;
    EXPECT_EQ(Renglones(a), QStringList({"1101 H 1.190,00", "2160 H 20,00", "2102 D 1.210,00"}));
    EXPECT_EQ(Campo("SELECT Monto - Pagado FROM AsiCabeza WHERE Asiento = ?", {a}).toLongLong(), 0);
    EXPECT_EQ(ImporteRecibo("ImpRet1", a), "20,00");
    EXPECT_TRUE(Archivo().isEmpty());
}

// A withholding that cannot be filed ends the save with the payment kept on screen, stored:
// saving it again files the withholding on the same receipt.
TEST_F(RetencionExacta, UnaRetencionNoArchivadaDejaElPagoEnPantalla) {
    Factura(50, 1000, 210);
    NuevoPago("1210");
    Aplicar(50, "1210", "2102");
    db->Ejecutar(
        "CREATE TRIGGER falla BEFORE INSERT ON Reten_Archivo BEGIN SELECT RAISE(ABORT, 'disco "
        "lleno'); END");
    Dialogo(true);
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Cancelar);
    EXPECT_FALSE(ed->Grabar());
    EXPECT_EQ(Mostrados().last(),
              "Error al grabar la retención. El pago quedó grabado sin la retención a las "
              "ganancias.");
    EXPECT_FALSE(Mostrados().contains("¿Desea imprimir el comprobante de pago?"));
    const long long a = ed->cabecera.asiento;
    EXPECT_EQ(a, 101);
    EXPECT_TRUE(ed->cabecera.Existente());
    EXPECT_EQ(ed->cabecera.numero, "000005");
    EXPECT_TRUE(Archivo().isEmpty());

    db->Ejecutar("DROP TRIGGER falla");
    mensajes->mostrados.clear();
    Dialogo(true);
    Grabar({Respuesta::Aceptar, Respuesta::Cancelar, Respuesta::No});
    EXPECT_EQ(ed->cabecera.asiento, a);
    EXPECT_EQ(Campo("SELECT count(*) FROM FonCabeza").toInt(), 1);
    EXPECT_EQ(Archivo(), QStringList({"0:2102:10,00:N"}));
    EXPECT_EQ(Renglones(a), QStringList({"1101 H 1.200,00", "2160 H 10,00", "2102 D 1.210,00"}));
}

}  // namespace
