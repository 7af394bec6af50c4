// The inflation-adjusted balance sheet, its R.E.I. entry 9999998 and the converted balance
// sheet over the hand-computed year, through their builds and their windows.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "asiento_rei.h"
#include "frmInfBalanceAjustado.h"
#include "frmInfBalanceConvertido.h"
#include "prueba_balances.h"
#include "turno_trabajo.h"

namespace {

class BalanceAjustado : public PruebaBalances {
  protected:
    std::unique_ptr<frmInfBalanceAjustado> Ventana(const QString& mes, const QString& anio) {
        auto v = std::make_unique<frmInfBalanceAjustado>();
        Mostrar(v.get());
        v->cboMes->setCurrentText(mes);
        v->medYear->setFocus();
        v->medYear->setText(anio);
        v->Check[0]->setFocus();  // leaves the year: the index is shown
        return v;
    }
    QStringList LineasREI() {
        return Filas(
            "SELECT Cuenta, Debe, Haber FROM AsiReng WHERE Asiento = 9999998 ORDER BY rowid");
    }
};

TEST_F(BalanceAjustado, ReexpresaPorIndices) {
    PedidoAjustado p;
    p.periodo = Anio();
    p.indiceCierre = 132;
    p.cuentaREI = "42";
    SaldosREI saldos;
    ASSERT_EQ(ArmarBalanceAjustado(*db, p, &saldos), FinBalance::Armado);
    EXPECT_EQ(Saldos(), (QStringList{"1 2.220,00", "11 1.500,00", "12 720,00", "-", "2 -600,00",
                                     "21 -600,00", "-", "3 -1.320,00", "31 -1.320,00", "-",
                                     "4 -500,00", "41 -500,00", "42 0,00"}));
    EXPECT_DOUBLE_EQ(saldos.reexpresados.value("12"), 720);
    EXPECT_DOUBLE_EQ(saldos.reexpresados.value("31"), -1320);
    EXPECT_EQ(saldos.historicos.value("31"), Importe::DesdeDiezmilesimos(P(-1000)));

    // A month whose index is 0 and a year without a row count 1: the coefficient is the
    // closing index itself.
    db->Ejecutar("UPDATE Indices SET febrero = 0 WHERE Year = 2025");
    Asiento(8, "2025-02-10", "12", "21", 1);
    Asiento(9, "2024-05-10", "12", "21", 10);
    p.periodo = {};
    ASSERT_EQ(ArmarBalanceAjustado(*db, p), FinBalance::Armado);
    EXPECT_EQ(Saldo("12"), "2.172,00");  // 720 + 132 + 1.320
    EXPECT_TRUE(Mostrados().isEmpty());
}

// A restated balance on half a cent prints rounded once, half away from zero, in its row, in
// the summary row above it and in the columns of the template for spreadsheets: −1.000,00
// restated by 132,00049 (kept as 132,0005) over 100 is −1.320,005, that is −1.320,01.
TEST_F(BalanceAjustado, ElMedioCentavoReexpresadoSeRedondeaUnaVez) {
    db->Ejecutar("UPDATE Indices SET diciembre = 132.00049 WHERE Year = 2025");
    frmInfBalanceAjustado v;
    Mostrar(&v);
    v.cboMes->setFocus();
    QTest::keyClick(v.cboMes, Qt::Key_End);
    QTest::keyClick(v.cboMes, Qt::Key_Return);
    ASSERT_TRUE(v.medYear->hasFocus());
    QTest::keyClicks(v.medYear, "2025");
    QTest::keyClick(v.medYear, Qt::Key_Return);
    EXPECT_EQ(v.cboMes->currentText(), "Diciembre");
    EXPECT_EQ(v.Label1_5->text(), "132,0005");
    EXPECT_TRUE(v.Aceptar());
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
    EXPECT_EQ(Saldos(), (QStringList{"1 2.220,00", "11 1.500,00", "12 720,00", "-", "2 -600,00",
                                     "21 -600,00", "-", "3 -1.320,01", "31 -1.320,01", "-",
                                     "4 -500,00", "41 -500,00", "42 0,00"}));
    EXPECT_EQ(Filas("SELECT Cuenta, Saldo FROM temporal.Informe WHERE Cuenta IN ('3', '31') "
                    "ORDER BY rowid"),
              (QStringList{"3|-1320.005", "31|-1320.005"}));
    const QStringList texto = TextoVista();
    EXPECT_EQ(texto.filter("-1.320,01").size(), 2) << texto.join('\n').toStdString();
    EXPECT_TRUE(texto.filter("-1.320,00").isEmpty());

    // In columns the template prints the work table's Saldo.
    v.Check[1]->setChecked(true);
    EXPECT_TRUE(v.Aceptar());
    const QStringList columnas = TextoVista();
    EXPECT_EQ(columnas.filter("-1.320,01").size(), 2) << columnas.join('\n').toStdString();
    EXPECT_TRUE(columnas.filter("-1.320,00").isEmpty());
}

// Each (account, date) group is restated exactly and the sums of an account and of a summary
// account are rounded once: halves of a cent that only the sum reaches, amounts restated to
// more than four decimals, a closing index of 0.
TEST_F(BalanceAjustado, CadaSumaReexpresadaSeRedondeaUnaVez) {
    db->Ejecutar("UPDATE PlanCuentas SET TipoAjuste = 1 WHERE Numero = '11'");
    const struct {
        double cierre, enero, marzo;
        double caja, mercaderias;  // January on 11, March on 12; < 0 on the credit side
        QStringList filas;         // 1, 11 and 12
    } casos[] = {
        {132.0005, 100, 110, -1000, 0, {"1 -1.320,01", "11 -1.320,01", "12 0,00"}},
        // 250,0025 twice: each row rounds down, their sum reaches the half cent.
        {100.001, 100, 200, 250, 500, {"1 500,01", "11 250,00", "12 250,00"}},
        // 0,83497 twice: 1,66994.
        {250.491, 3, 3, 0.01, 0.01, {"1 1,67", "11 0,83", "12 0,83"}},
        // 333,33366… and −0,0100000… : 333,32366…
        {100.0001, 300, 100, 1000, -0.01, {"1 333,32", "11 333,33", "12 -0,01"}},
        {0, 100, 110, 1000, 600, {"1 0,00", "11 0,00", "12 0,00"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.cierre << " " << c.caja << " " << c.mercaderias);
        db->Ejecutar("DELETE FROM AsiCabeza");
        db->Ejecutar("DELETE FROM AsiReng");
        db->Ejecutar("UPDATE Indices SET Enero = ?, marzo = ? WHERE Year = 2025",
                     {c.enero, c.marzo});
        const struct {
            long long asiento;
            const char* fecha;
            const char* cuenta;
            double importe;
        } movimientos[] = {{1, "2025-01-10", "11", c.caja}, {2, "2025-03-10", "12", c.mercaderias}};
        for (const auto& m : movimientos) {
            if (m.importe > 0) Asiento(m.asiento, m.fecha, m.cuenta, "21", m.importe);
            if (m.importe < 0) Asiento(m.asiento, m.fecha, "21", m.cuenta, -m.importe);
        }
        PedidoAjustado p;
        p.periodo = Anio();
        p.indiceCierre = c.cierre;
        ASSERT_EQ(ArmarBalanceAjustado(*db, p), FinBalance::Armado);
        EXPECT_EQ(Saldos().mid(0, 3), c.filas);
    }
}

// The poll of a long build runs the window's events: it comes with no read in course, however
// many (account, date) groups there are, and the figures are those of a build without polls.
TEST_F(BalanceAjustado, ElSondeoAtiendeEventosSinLecturaAbierta) {
    for (int i = 0; i < 300; ++i)
        Asiento(100 + i, QDate(2025, 1, 1).addDays(i).toString(Qt::ISODate), i % 2 ? "12" : "11",
                i % 3 ? "21" : "41", 1 + i % 7);
    int sondeos = 0;
    AvisosBalance avisos;
    avisos.sondeo = [&] {
        ++sondeos;
        return AtenderEventos();
    };
    PedidoAjustado p;
    p.periodo = Anio();
    p.indiceCierre = 132;
    ASSERT_EQ(ArmarBalanceAjustado(*db, p), FinBalance::Armado);
    const QStringList sinSondeo = Saldos();
    ASSERT_EQ(ArmarBalanceAjustado(*db, p, nullptr, avisos), FinBalance::Armado);
    EXPECT_EQ(Saldos(), sinSondeo);
    EXPECT_GT(sondeos, 1);

    sondeos = 0;
    ASSERT_EQ(ArmarBalanceConvertido(*db, Anio(), {}, 1), FinBalance::Armado);
    const QStringList convertidoSinSondeo = Saldos();
    ASSERT_EQ(ArmarBalanceConvertido(*db, Anio(), {}, 1, nullptr, avisos), FinBalance::Armado);
    EXPECT_EQ(Saldos(), convertidoSinSondeo);
    EXPECT_GT(sondeos, 1);
}

TEST_F(BalanceAjustado, AvisosDeTipoDeAjusteNuloYCuentaNula) {
    db->Ejecutar("UPDATE PlanCuentas SET TipoAjuste = NULL WHERE Numero = '41'");
    Renglon(10, "2025-06-21", QString(), P(1), 0);
    db->Ejecutar("UPDATE AsiReng SET Cuenta = NULL WHERE Asiento = 10");
    Renglon(10, "2025-06-22", "41", 0, P(1));
    PedidoAjustado p;
    p.periodo = Anio();
    p.indiceCierre = 132;
    ASSERT_EQ(ArmarBalanceAjustado(*db, p), FinBalance::Armado);
    EXPECT_EQ(Mostrados(), (QStringList{"AVISO: En la cuenta 41, el tipo de ajuste es nulo",
                                        "AVISO: Se ha hallado un registro con el número de "
                                        "cuenta nulo"}));
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Critico);
    EXPECT_EQ(Saldo("41"), "-501,00");  // not restated
}

TEST_F(BalanceAjustado, AsientoREIYElBalanceQueLoMuestra) {
    gCodigoCampo = "07";
    auto v = Ventana("Diciembre", "2025");
    EXPECT_EQ(v->Label1_5->text(), "132");
    v->Check[2]->setChecked(true);
    EXPECT_TRUE(v->Aceptar());
    EXPECT_EQ(Mostrados(), (QStringList{"Asiento R.E.I. 9999998 generado", kTextoVerBalanceREI}));
    EXPECT_EQ(LineasREI(), (QStringList{"12|1200000|0", "31|0|3200000", "42|2000000|0"}));
    EXPECT_EQ(Filas("SELECT Fecha, FComp, FVenc, Carga, Modificado, Detalle, TComp, Origen, "
                    "CodCampo FROM AsiCabeza WHERE Asiento = 9999998"),
              (QStringList{"2025-12-31|2025-12-31|2025-12-31|2025-12-31|2025-12-31|ASIENTO "
                           "R.E.I.|AD|1|07"}));
    // The empty account fields took the chart's bounds.
    EXPECT_EQ(v->medCuentaD->text(), "1");
    EXPECT_EQ(v->medCuentaH->text(), "42");

    // The sheet now shows the entry on the R.E.I. account only.
    v->Check[2]->setChecked(false);
    mensajes->mostrados.clear();
    EXPECT_TRUE(v->Aceptar());
    EXPECT_EQ(Saldo("42"), "200,00");
    EXPECT_EQ(Saldo("4"), "-300,00");
    EXPECT_EQ(Saldo("12"), "720,00");
    const QStringList texto = TextoVista();
    EXPECT_TRUE(texto.join('\n').contains("BALANCE AJUSTADO")) << texto.join('\n').toStdString();
    EXPECT_TRUE(texto.join('\n').contains("Índice de Diciembre de  2025"));
    ASSERT_EQ(ArmarBalanceHistorico(*db, Anio(), {}), FinBalance::Armado);
    EXPECT_EQ(Saldo("12"), "600,00");
    EXPECT_EQ(Saldo("42"), "0,00");

    // A second run is refused and leaves the entry as it was.
    v->Check[2]->setChecked(true);
    mensajes->mostrados.clear();
    EXPECT_FALSE(v->Aceptar());
    EXPECT_EQ(Mostrados(), (QStringList{kTextoREIExiste, kTextoVerBalanceREI}));
    EXPECT_EQ(LineasREI().size(), 3);
    EXPECT_TRUE(mensajes->conTransaccionAbierta.isEmpty());
}

// The R.E.I. account's row shows its plain balance as the amount alone, without the level
// shift of the other rows.
TEST_F(BalanceAjustado, LaFilaDelREISinDesplazamiento) {
    PedidoAjustado p;
    p.periodo = Anio();
    p.indiceCierre = 132;
    p.cuentaREI = "42";
    Asiento(20, "2025-07-01", "42", "11", 25);
    ASSERT_EQ(ArmarBalanceAjustado(*db, p), FinBalance::Armado);
    EXPECT_EQ(Filas("SELECT Cuenta, Col, Linea2 FROM temporal.Informe WHERE Cuenta IN ('41', "
                    "'42') ORDER BY rowid"),
              (QStringList{"41|7|" + QString(4 + 12, u' ') + "-500,00",
                           "42|7|" + QString(14, u' ') + "25,00"}));
}

// Each line of the entry is the difference of two amounts rounded once to cents, halves to the
// even cent, from the exact restated value (an amount of 0,01 restated by 250,491 / 3 is
// 0,83497, so 0,83; through four decimals first it would be 0,8350 and then 0,84).
TEST_F(BalanceAjustado, ElAsientoREIRedondeaUnaVez) {
    const struct {
        double cierre, indice, importe;  // importe < 0: on the credit side
        QStringList lineas;
    } casos[] = {
        {250.491, 3, 0.01, {"12|8200|0", "42|0|8200"}},  // 0,83497 -> 0,83
        {25, 2, 0.01, {"12|1100|0", "42|0|1100"}},       // 0,125 -> 0,12
        {27, 2, 0.01, {"12|1300|0", "42|0|1300"}},       // 0,135 -> 0,14
        {25, 2, -0.01, {"12|0|1100", "42|1100|0"}},      // -0,125 -> -0,12
        {250.491, 3, 1000, {"12|824970000|0", "42|0|824970000"}},
    };
    for (const auto& c : casos) {
        db->Ejecutar("DELETE FROM AsiCabeza");
        db->Ejecutar("DELETE FROM AsiReng");
        db->Ejecutar("UPDATE Indices SET Enero = ? WHERE Year = 2025", {c.indice});
        if (c.importe > 0)
            Asiento(20, "2025-01-10", "12", "21", c.importe);
        else
            Asiento(20, "2025-01-10", "21", "12", -c.importe);
        PedidoAjustado p;
        p.periodo = Anio();
        p.indiceCierre = c.cierre;
        p.cuentaREI = "42";
        SaldosREI saldos;
        ASSERT_EQ(ArmarBalanceAjustado(*db, p, &saldos), FinBalance::Armado);
        EXPECT_EQ(GenerarAsientoREI(*db, QDate(2025, 12, 31), saldos), FinREI::Generado);
        EXPECT_EQ(LineasREI(), c.lineas) << c.cierre << " " << c.importe;
    }
}

// An adjustable summary account with lines posted directly to it has no restated row: its
// lines are reversed, and the counter line takes them in.
TEST_F(BalanceAjustado, LaCuentaSumariaAjustableConRenglonesTieneSuLinea) {
    db->Ejecutar("UPDATE PlanCuentas SET TipoAjuste = 1 WHERE Numero = '1'");
    Asiento(30, "2025-06-30", "1", "21", 100);
    auto v = Ventana("Diciembre", "2025");
    v->Check[2]->setChecked(true);
    EXPECT_TRUE(v->Aceptar());
    EXPECT_EQ(LineasREI(),
              (QStringList{"1|0|1000000", "12|1200000|0", "31|0|3200000", "42|3000000|0"}));
}

TEST_F(BalanceAjustado, ElAsientoCubreLasCuentasFueraDelRango) {
    auto v = Ventana("Diciembre", "2025");
    v->medCuentaD->setText("3");  // 12 lies outside the range
    v->Check[2]->setChecked(true);
    EXPECT_TRUE(v->Aceptar());
    EXPECT_EQ(LineasREI(), (QStringList{"12|1200000|0", "31|0|3200000", "42|2000000|0"}));
}

TEST_F(BalanceAjustado, NadaQueReexpresarDaUnaLineaEnCero) {
    auto v = Ventana("Enero", "2025");
    v->medFechaH->setText("31/01/2025");
    v->Check[2]->setChecked(true);
    EXPECT_TRUE(v->Aceptar());
    EXPECT_EQ(LineasREI(), (QStringList{"42|0|0"}));
    EXPECT_EQ(Filas("SELECT Fecha, Carga, Modificado FROM AsiCabeza WHERE Asiento = 9999998"),
              (QStringList{"2025-01-31|2025-01-31|2025-01-31"}));
}

TEST_F(BalanceAjustado, RechazosQueNoEscribenNada) {
    const struct {
        const char* preparar;
        const char* mes;
        const char* anio;
        QString mensaje;
    } casos[] = {
        {"", "Diciembre", "", kTextoIndiceCero},
        {"UPDATE Indices SET octubre = 0", "Octubre", "2025", kTextoIndiceCero},
        {"UPDATE Parametros SET REI = ' '", "Diciembre", "2025", kTextoFaltaREI},
        {"UPDATE PlanCuentas SET TipoAjuste = 0", "Diciembre", "2025", kTextoSinAjustables},
        {"INSERT INTO AsiCabeza (Asiento, Fecha) VALUES (9999998, '2025-12-31')", "Diciembre",
         "2025", kTextoREIExiste},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        if (*c.preparar) db->Ejecutar(c.preparar);
        auto v = Ventana(c.mes, c.anio);
        v->Check[2]->setChecked(true);
        mensajes->mostrados.clear();
        EXPECT_FALSE(v->Aceptar());
        ASSERT_FALSE(Mostrados().isEmpty());
        EXPECT_EQ(Mostrados().first(), c.mensaje);
        EXPECT_TRUE(LineasREI().isEmpty());
        db->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento = 9999998");
        db->Ejecutar("UPDATE Parametros SET REI = '42'");
        db->Ejecutar("UPDATE PlanCuentas SET TipoAjuste = 1 WHERE Numero IN ('12', '31')");
        db->Ejecutar("UPDATE Indices SET octubre = NULL");
    }
}

class BalanceConvertido : public PruebaBalances {
  protected:
    void SetUp() override {
        PruebaBalances::SetUp();
        db->Ejecutar(
            "INSERT INTO Cotizaciones (Fecha, Moneda1, Moneda2) VALUES ('2025-01-01', 1, 0), "
            "('2025-06-01', 2, NULL)");
    }
};

TEST_F(BalanceConvertido, CadaLineaAlTipoDeSuFecha) {
    QList<QDate> faltantes;
    ASSERT_EQ(ArmarBalanceConvertido(*db, Anio(), {}, 1, &faltantes), FinBalance::Armado);
    EXPECT_EQ(Saldos(), (QStringList{"-", "1 1.850,00", "11 1.250,00", "12 600,00", "-",
                                     "2 -600,00", "21 -600,00", "-", "3 -1.000,00", "31 -1.000,00",
                                     "-", "4 -250,00", "41 -250,00", "42 0,00"}));
    EXPECT_TRUE(faltantes.isEmpty());
    EXPECT_EQ(Filas("SELECT Cuenta, Unidad FROM temporal.Informe WHERE Cuenta IN ('1', '11') "
                    "ORDER BY rowid"),
              (QStringList{"1|0", "11|<null>"}));
    // A line before the first rate, and a currency without usable rates: converted at 1 and
    // reported.
    Asiento(11, "2024-12-20", "11", "41", 30);
    ASSERT_EQ(ArmarBalanceConvertido(*db, {}, {}, 1, &faltantes), FinBalance::Armado);
    EXPECT_EQ(Saldo("11"), "1.280,00");
    EXPECT_EQ(faltantes, (QList<QDate>{QDate(2024, 12, 20)}));
    ASSERT_EQ(ArmarBalanceConvertido(*db, Anio(), {}, 2, &faltantes), FinBalance::Armado);
    EXPECT_EQ(Saldo("11"), "1.500,00");
    EXPECT_EQ(faltantes.size(), 3);
    EXPECT_EQ(MensajeSinCotizacion(faltantes),
              "No hay cotización para las fechas: 01/01/2025, 15/03/2025, 20/06/2025");
}

TEST_F(BalanceConvertido, VentanaConMonedaYFechasSinCotizacion) {
    {
        frmInfBalanceConvertido sinMonedas;
        EXPECT_EQ(sinMonedas.cboMoneda->count(), 0);
        EXPECT_FALSE(sinMonedas.Aceptar());
        EXPECT_EQ(Mostrados(), (QStringList{kTextoElegirMoneda}));
    }
    db->Ejecutar("INSERT INTO Monedas (Moneda1, Moneda2) VALUES ('Dólar ', NULL)");
    Asiento(11, "2024-12-20", "11", "41", 30);
    frmInfBalanceConvertido v;
    Mostrar(&v);
    EXPECT_EQ(v.cboMoneda->itemText(1), "Moneda 2");
    mensajes->mostrados.clear();
    v.medFechaD->setText("20/12/2024");  // the to-date stays open
    EXPECT_TRUE(v.Aceptar());
    EXPECT_EQ(Mostrados(), (QStringList{"No hay cotización para las fechas: 20/12/2024"}));
    EXPECT_EQ(Saldo("11"), "1.280,00");
    const QString texto = TextoVista().join('\n');
    EXPECT_TRUE(texto.contains("BALANCE CONVERTIDO"));
    EXPECT_TRUE(texto.contains("Convertido a Dólar"));
    EXPECT_TRUE(texto.contains("Desde el 20/12/2024 Hasta el 31/12/2025"));
    EXPECT_EQ(ControlInforme().VistasAbiertas().back()->windowTitle(), "Balance Convertido");
    v.medFechaD->setText("32/13/2025");
    mensajes->mostrados.clear();
    EXPECT_FALSE(v.Aceptar());
    EXPECT_EQ(Mostrados(), (QStringList{kTextoFechasConvertido}));
}

}  // namespace
