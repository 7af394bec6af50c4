// Statement of sources and uses of funds: the three layouts computed from a small year (funds
// accounts Caja 1101 and Banco 1102, two summary centres, two financial accounts), with and
// without the cash vouchers' table, and the HTML page.
#include <QFile>

#include "eoaf.h"
#include "pagina_eoaf.h"
#include "prueba_eoaf.h"

namespace {

class CalculoEOAF : public PruebaEOAF {};

TEST_F(CalculoEOAF, FormatoDeImportes) {
    const struct {
        double pesos;
        const char* texto;
    } casos[] = {{-1234.5, "(1.234,50)"},
                 {1234.5, "1.234,50"},
                 {0, "0,00"},
                 {1234567.891, "1.234.567,89"},
                 {-1234567.891, "(1.234.567,89)"},
                 {-0.5, "(0,50)"},
                 {-999.99, "(999,99)"},
                 {0.004, "0,00"}};
    for (const auto& c : casos)
        EXPECT_EQ(FormatoImporteEOAF(Importe::DesdeDiezmilesimos(P(c.pesos))), c.texto) << c.pesos;
}

TEST_F(CalculoEOAF, ParametrosDeLaVentana) {
    ParametrosEOAF r = LeerParametrosEOAF(*db);
    EXPECT_EQ(r.fechaD, "01/01/2025");
    EXPECT_EQ(r.fechaH, "31/12/2025");
    EXPECT_EQ(r.asientoApertura, 1);
    db->Ejecutar("UPDATE Parametros SET ASIAPER = NULL, EjerFecha2 = NULL");
    r = LeerParametrosEOAF(*db);
    EXPECT_EQ(r.asientoApertura, 1);
    EXPECT_EQ(r.fechaH, "");
    db->Ejecutar("DELETE FROM Parametros");
    r = LeerParametrosEOAF(*db);
    EXPECT_EQ(r.asientoApertura, 0);
    EXPECT_EQ(r.fechaD, "");
}

// The opening row: the opening entry's lines when the range starts on the year's first day,
// else every line before the from-date; an account without lines shows 0,00.
TEST_F(CalculoEOAF, SaldoInicialYFinal) {
    Asiento(1, "2025-01-01", "1101", "2101", 1000);
    Asiento(5, "2025-01-01", "1101", "4101", 50);
    Asiento(6, "2025-03-10", "1101", "4101", 200);
    Asiento(7, "2025-06-10", "4101", "1101", 30);
    for (const TipoEOAF tipo : {TipoEOAF::Centros, TipoEOAF::CuentasFin}) {
        SCOPED_TRACE(static_cast<int>(tipo));
        PaginaEOAF pg = Correr(Pedido(tipo, QDate(2025, 1, 1), QDate(2025, 12, 31)));
        EXPECT_EQ(pg.columnas, (QStringList{"Banco", "Caja"}));
        EXPECT_EQ(Textos(pg, "Saldo Inicial"), (QStringList{"0,00", "1.000,00", "1.000,00"}));
        pg = Correr(Pedido(tipo, QDate(2025, 4, 1), QDate(2025, 6, 9)));
        EXPECT_EQ(Textos(pg, "Saldo Inicial"), (QStringList{"0,00", "1.250,00", "1.250,00"}));
        const QString final = tipo == TipoEOAF::Centros ? "Saldos Finales" : "Saldo Final";
        EXPECT_EQ(Textos(pg, final), (QStringList{"0,00", "1.250,00", "1.250,00"}));
    }
    // Another opening entry number.
    db->Ejecutar("UPDATE Parametros SET ASIAPER = 5");
    PedidoEOAF p = Pedido(TipoEOAF::Centros, QDate(2025, 1, 1), QDate(2025, 12, 31));
    p.asientoApertura = LeerParametrosEOAF(*db).asientoApertura;
    EXPECT_EQ(Textos(Correr(p), "Saldo Inicial"), (QStringList{"0,00", "50,00", "50,00"}));
}

// Layout by result centre: every centre row, the summary centres' subtotals, the pending
// vouchers (collections add, payments subtract; an allocated voucher is left out whatever
// the allocated amount), the transfers.
TEST_F(CalculoEOAF, PorCentroDeResultados) {
    Finan(0, 10, "2025-02-01", 0, 2, "101", "A01", 100, "1101");
    Finan(0, 13, "2025-02-05", 0, 3, "102", "A01", 40, "1102");
    Finan(0, 14, "2025-02-06", 1, 4, "201", "B01", -15, "1101");
    Finan(0, 15, "2026-01-05", 0, 5, "101", "A01", 999, "1101");  // out of the range
    Cabeza(11, 0, 1, "2025-02-01", "1101", "1301", 300, 20);      // unallocated: +320
    Cabeza(10, 0, 2, "2025-02-01", "1101", "1301", 500);          // allocated in part
    Cabeza(12, 1, 1, "2025-02-02", "1101", "2101", 80);           // unallocated: -80
    Finan(1, 40, "2025-02-02", 1, 1, "101", "B01", 0, "1102");    // a cash voucher's, not 12's
    Cabeza(20, 2, 9, "2025-05-01", "1101", "1102", 100);          // transfer Caja -> Banco
    const PaginaEOAF pg = Correr(Pedido(TipoEOAF::Centros, QDate(2025, 1, 1), QDate(2025, 12, 31)));
    EXPECT_EQ(Etiquetas(pg),
              (QStringList{"Saldo Inicial", "Administración", "Sueldos", "Alquileres", "", "Ventas",
                           "Mostrador", "", "", "Pendientes de Aplicación Financiera",
                           "Transferencias entre Cuentas", "Saldos Finales"}));
    EXPECT_EQ(Textos(pg, "Sueldos"), (QStringList{"0,00", "100,00", "100,00"}));
    EXPECT_EQ(Textos(pg, "Alquileres"), (QStringList{"40,00", "0,00", "40,00"}));
    EXPECT_EQ(Textos(pg, "Mostrador"), (QStringList{"0,00", "(15,00)", "(15,00)"}));
    // Subtotals of "Administración" and of "Ventas".
    EXPECT_EQ(Textos(pg.filas[4]), (QStringList{"40,00", "100,00", "140,00"}));
    EXPECT_EQ(Textos(pg.filas[7]), (QStringList{"0,00", "(15,00)", "(15,00)"}));
    EXPECT_EQ(Textos(pg, "Pendientes de Aplicación Financiera"),
              (QStringList{"0,00", "240,00", "240,00"}));
    EXPECT_EQ(Textos(pg, "Transferencias entre Cuentas"),
              (QStringList{"100,00", "(100,00)", "0,00"}));
    // The work table: one row per funds account and centre.
    EXPECT_EQ(Filas("SELECT count(*) FROM temporal.Informe"), QStringList{"10"});

    // The cash vouchers count once the year has their table.
    CrearContado();
    MovCon(0, 7, 41, "2025-03-01", "1102", 40);  // +40
    MovCon(1, 1, 40, "2025-03-02", "1102", 30);  // allocated (origin 1): left out
    MovCon(1, 8, 42, "2025-03-03", "1102", 25);  // -25
    MovCon(0, 2, 43, "2025-03-03", "1102", 70);  // number 2 is allocated as a receipt only: +70
    EXPECT_EQ(Textos(Correr(Pedido(TipoEOAF::Centros, QDate(2025, 1, 1), QDate(2025, 12, 31))),
                     "Pendientes de Aplicación Financiera"),
              (QStringList{"85,00", "240,00", "325,00"}));
}

TEST_F(CalculoEOAF, SinCentrosSumariosUnSubtotalDeLosQueNoNombranNinguno) {
    db->Ejecutar("DELETE FROM CenCos WHERE IMPUTABLE = 1");
    db->Ejecutar("UPDATE CenCos SET Sumariza = NULL");
    Finan(0, 10, "2025-02-01", 0, 2, "101", "A01", 100, "1101");
    Finan(0, 11, "2025-02-01", 0, 3, "201", "A01", 5, "1102");
    const PaginaEOAF pg = Correr(Pedido(TipoEOAF::Centros, QDate(2025, 1, 1), QDate(2025, 12, 31)));
    EXPECT_EQ(Etiquetas(pg).mid(0, 6),
              (QStringList{"Saldo Inicial", "Sueldos", "Alquileres", "Mostrador", "", ""}));
    EXPECT_EQ(pg.filas[4].forma, FilaEOAF::Forma::Subtotal);
    EXPECT_EQ(Textos(pg.filas[4]), (QStringList{"5,00", "100,00", "105,00"}));
}

// The part of a voucher not yet allocated, as a table of cases.
TEST_F(CalculoEOAF, PendientesPorCuentaFinanciera) {
    CrearContado();
    const struct {
        const char* caso;
        std::vector<double> asignado;
        const char* pendiente;
    } casos[] = {{"entero", {60, 40}, "0,00"}, {"nada", {}, "100,00"}, {"en parte", {40}, "60,00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (const char* t : {"FonCabeza", "FonFinan", "FonMovCon"})
            db->Ejecutar(QStringLiteral("DELETE FROM %1").arg(t));
        Cabeza(10, 0, 1, "2025-02-01", "1101", "1301", 100);
        MovCon(1, 1, 11, "2025-02-01", "1102", 100);
        for (double a : c.asignado) {
            Finan(0, 10, "2025-02-01", 0, 1, "101", "A01", a, "1101");
            Finan(1, 11, "2025-02-01", 1, 1, "101", "B01", -a, "1102");
        }
        const PaginaEOAF pg =
            Correr(Pedido(TipoEOAF::CuentasFin, QDate(2025, 1, 1), QDate(2025, 12, 31)));
        const QString pendiente = c.pendiente;
        const QString uso = pendiente == "0,00" ? pendiente : "(" + pendiente + ")";
        // Sources: the collection in Caja; uses: the cash payment in Banco.
        EXPECT_EQ(Textos(pg, "Pendientes de Aplicación Financiera", 0),
                  (QStringList{"0,00", pendiente, pendiente}));
        EXPECT_EQ(Textos(pg, "Pendientes de Aplicación Financiera", 1),
                  (QStringList{uso, "0,00", uso}));
    }
}

TEST_F(CalculoEOAF, TransferenciaEntreCuentasPorCuentaFinanciera) {
    Cabeza(20, 2, 9, "2025-05-01", "1101", "1102", 100);
    Cabeza(21, 2, 10, "2026-05-01", "1101", "1102", 7);  // out of the range
    const PaginaEOAF pg =
        Correr(Pedido(TipoEOAF::CuentasFin, QDate(2025, 1, 1), QDate(2025, 12, 31)));
    EXPECT_EQ(Textos(pg, "Transferencias entre Cuentas", 0),
              (QStringList{"100,00", "0,00", "100,00"}));
    EXPECT_EQ(Textos(pg, "Transferencias entre Cuentas", 1),
              (QStringList{"0,00", "(100,00)", "(100,00)"}));
}

// A year whose statement agrees with the books: every difference is 0; in another currency
// each amount is converted at its date's rate.
TEST_F(CalculoEOAF, DiferenciaYMonedas) {
    Asiento(1, "2025-01-01", "1101", "2101", 1000);
    Renglon(1, "2025-01-01", "1102", P(500), 0);
    Renglon(1, "2025-01-01", "2101", 0, P(500));
    // A collection of 300 into Caja, 200 of it allocated; a payment of 120 from Banco, all
    // allocated; a transfer of 50 from Caja to Banco.
    Asiento(30, "2025-02-10", "1101", "1301", 300);
    Cabeza(30, 0, 1, "2025-02-10", "1101", "1301", 300);
    Finan(0, 30, "2025-02-10", 0, 1, "101", "A01", 200, "1101");
    Asiento(31, "2025-03-05", "2101", "1102", 120);
    Cabeza(31, 1, 1, "2025-03-05", "1102", "2101", 120);
    Finan(0, 31, "2025-03-05", 1, 1, "201", "B01", -120, "1102");
    Asiento(32, "2025-04-01", "1102", "1101", 50);
    Cabeza(32, 2, 1, "2025-04-01", "1101", "1102", 50);

    PaginaEOAF pg = Correr(Pedido(TipoEOAF::CuentasFin, QDate(2025, 1, 1), QDate(2025, 12, 31)));
    EXPECT_EQ(Textos(pg, "Cobranzas", 0), (QStringList{"0,00", "200,00", "200,00"}));
    EXPECT_EQ(Textos(pg, "Gastos", 1), (QStringList{"(120,00)", "0,00", "(120,00)"}));
    EXPECT_EQ(Textos(pg, "TOTAL ORIGENES"), (QStringList{"50,00", "300,00", "350,00"}));
    EXPECT_EQ(Textos(pg, "TOTAL APLICACIONES"), (QStringList{"(120,00)", "(50,00)", "(170,00)"}));
    EXPECT_EQ(Textos(pg, "Saldo Final"), (QStringList{"430,00", "1.250,00", "1.680,00"}));
    EXPECT_EQ(Textos(pg, "Diferencia"), (QStringList{"0,00", "0,00", "0,00"}));
    // The work tables: two rows per funds account and financial account; Total holds the uses.
    EXPECT_EQ(Filas("SELECT count(*) FROM temporal.Informe2"), QStringList{"8"});
    EXPECT_EQ(Filas("SELECT Cuenta, Importe FROM temporal.Total ORDER BY rowid"),
              (QStringList{"1102|-1200000", "1101|-500000"}));

    // The first currency at rate 1 shows the amounts as recorded.
    db->Ejecutar(
        "INSERT INTO Cotizaciones (Fecha, Moneda1, Moneda2) VALUES ('2025-02-01', 1, 2), "
        "('2025-03-01', 1, 4)");
    EXPECT_EQ(Textos(Correr(Pedido(TipoEOAF::CuentasFin, QDate(2025, 1, 1), QDate(2025, 12, 31))),
                     "Cobranzas", 0),
              (QStringList{"0,00", "200,00", "200,00"}));
    // The second: before the first rate at 1, then at the latest earlier rate.
    PedidoEOAF p = Pedido(TipoEOAF::CuentasFin, QDate(2025, 1, 1), QDate(2025, 12, 31));
    p.moneda = 2;
    pg = Correr(p);
    EXPECT_EQ(Textos(pg, "Saldo Inicial"), (QStringList{"500,00", "1.000,00", "1.500,00"}));
    EXPECT_EQ(Textos(pg, "Cobranzas", 0), (QStringList{"0,00", "100,00", "100,00"}));
    EXPECT_EQ(Textos(pg, "Gastos", 1), (QStringList{"(30,00)", "0,00", "(30,00)"}));
    EXPECT_EQ(Textos(pg, "Pendientes de Aplicación Financiera", 0),
              (QStringList{"0,00", "50,00", "50,00"}));
    EXPECT_EQ(Textos(pg, "Diferencia"), (QStringList{"0,00", "0,00", "0,00"}));

    const CotizacionesEOAF c(*db, 2);
    EXPECT_EQ(c.Tasa(QDate(2025, 1, 31)), 1);
    EXPECT_EQ(c.Tasa(QDate(2025, 2, 1)), 2);
    EXPECT_EQ(c.Tasa(QDate(2025, 2, 28)), 2);
    EXPECT_EQ(c.Tasa(QDate(2025, 12, 31)), 4);
}

TEST_F(CalculoEOAF, PorCentroYCuentaFinanciera) {
    Finan(0, 10, "2025-02-01", 0, 1, "101", "A01", 70, "1101");
    Finan(0, 11, "2025-02-01", 0, 2, "101", "A01", 30, "1102");
    Finan(0, 12, "2025-02-01", 0, 3, "102", "A01", 5, "1102");
    Finan(0, 13, "2026-02-01", 0, 4, "102", "A01", 9, "1102");  // out of the range
    const PaginaEOAF pg =
        Correr(Pedido(TipoEOAF::CentrosCuentasFin, QDate(2025, 1, 1), QDate(2025, 12, 31)));
    // One row per postable centre and financial account; B01 has no allocation.
    EXPECT_EQ(Filas("SELECT CenCos, CueFin, Importe, Cuenta FROM temporal.Informe3 ORDER BY "
                    "CenCos, CueFin"),
              (QStringList{"101|A01|1000000|1102", "101|B01|0|1102", "102|A01|50000|1102",
                           "102|B01|0|1102", "201|A01|0|1102", "201|B01|0|1102"}));
    EXPECT_EQ(pg.columnas, (QStringList{"Cobranzas", "Gastos"}));
    EXPECT_EQ(Etiquetas(pg), (QStringList{"Administración", "Sueldos", "Alquileres", "Ventas",
                                          "Mostrador", "", ""}));
    EXPECT_EQ(Textos(pg, "Sueldos"), (QStringList{"100,00", "0,00", "100,00"}));
    EXPECT_EQ(Textos(pg.filas[5]), (QStringList{"105,00", "0,00", "105,00"}));
    // A summary centre is an amount row with no cells and a total of 0,00.
    for (const char* sumario : {"Administración", "Ventas"}) {
        EXPECT_EQ(Textos(pg, sumario), QStringList{"0,00"}) << sumario;
        for (const FilaEOAF& f : pg.filas)
            if (f.etiqueta == sumario) {
                EXPECT_EQ(f.forma, FilaEOAF::Forma::Importes);
            }
    }
    const QString html = HtmlEOAF(pg, {});
    EXPECT_TRUE(html.contains("<TR><TD>Administración</TD><TD ALIGN=Right>0,00</TD></TR>"))
        << html.toStdString();

    // Only the marked account.
    db->Ejecutar("UPDATE temporal.EOAF_CuenTmp SET Marca = 'X' WHERE Numero = '1101'");
    PedidoEOAF p = Pedido(TipoEOAF::CentrosCuentasFin, QDate(2025, 1, 1), QDate(2025, 12, 31));
    p.marcadas = true;
    EXPECT_EQ(Textos(Correr(p, false), "Sueldos"), (QStringList{"70,00", "0,00", "70,00"}));
}

TEST_F(CalculoEOAF, SinCuentasDeDisponibilidades) {
    db->Ejecutar("UPDATE PlanCuentas SET TipoCuenta = '9' WHERE TipoCuenta = '1'");
    CrearTablasEOAF(*db);
    CargarCuentasEOAF(*db);
    const PedidoEOAF p = Pedido(TipoEOAF::Centros, QDate(2025, 1, 1), QDate(2025, 12, 31));
    EXPECT_FALSE(CalcularEOAFCentros(*db, p));
    EXPECT_FALSE(CalcularEOAFCentrosCuentasFin(*db, p));
    EXPECT_EQ(Filas("SELECT count(*) FROM temporal.Informe3"), QStringList{"0"});
}

// ---- The page

TEST_F(CalculoEOAF, PaginaEscapadaYSinColumnas) {
    PaginaEOAF pg;
    pg.tipo = TipoEOAF::Centros;
    FilaEOAF f;
    f.etiqueta = "Centro <uno> & \"dos\"";
    pg.filas.push_back(f);
    EncabezadoEOAF e{"A&B <S.A.>", "01/01/2025", "31/12/2025", {}};
    const QString html = HtmlEOAF(pg, e);
    EXPECT_TRUE(html.contains("<TR><TD>Establecimiento: A&amp;B &lt;S.A.&gt;</TD></TR>\r\n"));
    EXPECT_TRUE(
        html.contains("<TR><TD>Centro &lt;uno&gt; &amp; &quot;dos&quot;</TD><TD "
                      "ALIGN=Right>0,00</TD></TR>\r\n"));
    EXPECT_TRUE(html.contains("<TR><TD>Centro de Resultados</TD><TD ALIGN=Right>" +
                              QString(27, u' ') + "Total Cuenta Financiera</TD></TR>\r\n"));
    EXPECT_TRUE(html.contains("<META charset=\"utf-8\">"));
    EXPECT_FALSE(html.contains("Expresado en"));

    pg.tipo = TipoEOAF::CuentasFin;
    pg.columnas = QStringList{"Caja <1>"};
    pg.filas.front().celdas = {Importe::DesdeDiezmilesimos(P(-1234.5))};
    pg.filas.front().total = pg.filas.front().celdas.front();
    e.moneda = "Dólares";
    const QString html2 = HtmlEOAF(pg, e);
    EXPECT_TRUE(html2.contains("<TH>Caja &lt;1&gt;</TH>"));
    EXPECT_TRUE(html2.contains("<TD ALIGN=Right>(1.234,50)</TD><TD ALIGN=Right>(1.234,50)</TD>"));
    EXPECT_TRUE(html2.contains("<TD ALIGN=Center>Expresado en Dólares</TD>"));
}

}  // namespace
