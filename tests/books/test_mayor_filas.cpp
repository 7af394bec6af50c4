// The rows of the ledger's work table frmInfMayor: which accounts print, opening rows and
// balances, the month balance, the voucher and unit columns, the price columns, and the
// modes that change a row.
#include <QRegularExpression>

#include "prueba_libros.h"
#include "renglon_mayor.h"

namespace {

class FilasMayor : public PruebaLibros {};

TEST_F(FilasMayor, AperturaSoloParaCuentaImputableConSumasAnteriores) {
    // Before the "from" date (01/03/2025).
    Asiento(1, "2025-01-10", "1301", "4101", 500);
    Cabecera(2, "2025-02-01");
    Renglon(2, "2025-02-01", "2101", P(80), 0);  // nets to zero with the next line
    Renglon(2, "2025-02-01", "2101", 0, P(80));
    Renglon(2, "2025-02-01", "1", P(40), 0);  // a summary account
    Renglon(2, "2025-02-01", "5101", 0, P(40));
    // In the period.
    Asiento(3, "2025-03-05", "1301", "4101", 200);
    PedidoMayor p = Anio();
    p.desde = QDate(2025, 3, 1);
    Armar(p);
    EXPECT_EQ(Mayor("Cuenta, Asiento, Acumulado, AcuDebe, AcuHaber, AcuSaldo, Debe, Haber, Saldo"),
              (QStringList{
                  // 2101: its sums are not 0 though they net to 0: one opening row.
                  "1301|3|(Acumulado hasta 01/03/2025)|5000000|0|5000000|2000000|0|7000000",
                  "2101|0|(Acumulado hasta 01/03/2025)|800000|800000|0|0|0|0",
                  "4101|3|(Acumulado hasta 01/03/2025)|0|5000000|-5000000|0|2000000|-7000000",
                  "5101|0|(Acumulado hasta 01/03/2025)|0|400000|-400000|0|0|-400000",
              }));
    // The opening row carries nothing of a line.
    EXPECT_EQ(Filas("SELECT Cheque, Fecha, Comentario, TipoComp, Comprob, Unidad, PreUni, "
                    "TotPreUni, TotPreUni2, Mes, MesAMostrar, NComp, SaldoMes FROM "
                    "temporal.frmInfMayor WHERE Cuenta = '2101'"),
              QStringList{"|||||0|0|0|<null>|<null>|<null>|<null>|<null>"});
    // Without a "from" date nothing comes before: no opening sums and no opening rows.
    p.desde = QDate();
    Armar(p);
    EXPECT_EQ(Mayor("Cuenta, Asiento, Acumulado, AcuSaldo, Saldo"),
              (QStringList{"1|2||0|400000", "1301|1||0|5000000", "1301|3||0|7000000",
                           "2101|2||0|800000", "2101|2||0|0", "4101|1||0|-5000000",
                           "4101|3||0|-7000000", "5101|2||0|-400000"}));
}

TEST_F(FilasMayor, SaldoDelMesSeReiniciaYElSaldoSigue) {
    Cabecera(1, "2025-03-10");
    Renglon(1, "2025-03-10", "4101", 0, P(100));
    Cabecera(2, "2025-03-20");
    Renglon(2, "2025-03-20", "4101", 0, P(50));
    Cabecera(3, "2025-04-05");
    Renglon(3, "2025-04-05", "4101", P(30), 0);
    Armar(Anio());
    EXPECT_EQ(Mayor("Fecha, Mes, MesAMostrar, Debe, Haber, Saldo, SaldoMes"),
              (QStringList{"10/03/25|2025-03/25|03/25|0|1000000|-1000000|-1000000",
                           "20/03/25|2025-03/25|03/25|0|500000|-1500000|-1500000",
                           "05/04/25|2025-04/25|04/25|300000|0|-1200000|300000"}));
}

TEST_F(FilasMayor, ColumnasDeComprobanteYDeUnidades) {
    struct Caso {
        const char* descripcion;
        QString cuenta;
        double unidad;
        QVariant letra, boca, numero;
        bool cabecera;
        QString esperado;  // Cheque|TipoComp|Comprob|LComp|BComp|NComp|Asiento
    };
    const QVariant nulo;
    const std::vector<Caso> casos = {
        {"cheque", "1101", 123, "A", 1, 45, true, "CH: 123|FA|A 0001-00045|A|0001|00000045|1"},
        {"cheque sin unidades", "1101", 0, "B", 12, 7, true, "|FA|B 0012-00007|B|0012|00000007|2"},
        {"unidades", "1202", 1234.5, "A", 1, 1, true, "1.234,50|FA|A 0001-00001|A|0001|00000001|3"},
        {"letra nula", "4101", 0, nulo, 3, 123456, true, "|FA|  0003-23456| |0003|00123456|4"},
        {"boca y numero nulos", "4101", 0, "C", nulo, nulo, true,
         "|FA|C 0000-00000|C|0000|00000000|5"},
        {"sin cabecera", "4101", 0, nulo, nulo, nulo, false, "||||||6"},
        {"ajuste por inflacion", "4101", 0, "A", 1, 9, true,
         "|FA|A 0001-00009|A|0001|00000009|9999998"},
    };
    long long asiento = 0;
    for (const Caso& c : casos) {
        asiento = QString(c.esperado).section(u'|', 6).toLongLong();
        if (c.cabecera) {
            Cabecera(asiento, "2025-05-02", "FA", c.letra, c.boca, c.numero);
            // A Null voucher number is stored as such.
            if (!c.numero.isValid())
                db->Ejecutar("UPDATE AsiCabeza SET NComp = NULL WHERE Asiento = ?", {asiento});
        }
        Renglon(asiento, "2025-05-02", c.cuenta, P(10), 0, c.unidad);
    }
    Armar(Anio());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        const QString numero = QString(c.esperado).section(u'|', 6);
        EXPECT_EQ(Filas("SELECT Cheque, TipoComp, Comprob, LComp, BComp, NComp, Asiento FROM "
                        "temporal.frmInfMayor WHERE Asiento = ?",
                        {numero}),
                  QStringList{c.esperado});
    }
}

TEST_F(FilasMayor, ColumnasDePrecios) {
    // Not averaging: 10 at 5 and 30 at 7 in one month average 6,5; a new month starts its own
    // average while the running one goes on.
    Cabecera(1, "2025-05-02");
    Renglon(1, "2025-05-02", "1202", P(50), 0, 10, 5);
    Renglon(1, "2025-05-02", "1202", P(210), 0, 30, 7);
    Cabecera(2, "2025-06-02");
    Renglon(2, "2025-06-02", "1202", P(90), 0, 10, 9);
    // Averaging: the running sum of prices.
    Renglon(1, "2025-05-02", "1201", P(50), 0, 10, 5);
    Renglon(2, "2025-06-02", "1201", P(70), 0, 10, 7);
    Armar(Anio());
    EXPECT_EQ(Filas("SELECT Cuenta, Unidad, PreUni, TotPreUni, TotPreUni2, Promedia FROM "
                    "temporal.frmInfMayor ORDER BY rowid"),
              (QStringList{"1201|10|5|5|5|1", "1201|10|7|12|12|1", "1202|10|5|5|5|0",
                           "1202|30|7|6.5|6.5|0", "1202|10|9|9|7|0"}));
}

TEST_F(FilasMayor, ElPromedioAcumuladoPartedeLaApertura) {
    // 100 t at 4 before the period; 100 t at 6 in it: 1.000 / 200 = 5 since the start.
    Cabecera(1, "2025-01-10");
    Renglon(1, "2025-01-10", "1202", P(400), 0, 100, 4);
    Cabecera(2, "2025-03-10");
    Renglon(2, "2025-03-10", "1202", P(600), 0, 100, 6);
    // A financial account starts its amounts at 0: only the period's prices count.
    Renglon(1, "2025-01-10", "1101", P(400), 0, 100, 4);
    Renglon(2, "2025-03-10", "1101", P(600), 0, 100, 6);
    PedidoMayor p = Anio();
    p.desde = QDate(2025, 2, 1);
    Armar(p);
    EXPECT_EQ(Mayor("Cuenta, AcuUnidad, AcuPreUni, TotPreUni, TotPreUni2"),
              (QStringList{"1101|100|4|3|3", "1202|100|4|5|5"}));
}

TEST_F(FilasMayor, RangoDeCuentasYDeFechas) {
    Asiento(1, "2024-12-31", "1301", "4101", 1);  // before the year: opening
    Asiento(2, "2025-02-01", "1301", "4101", 2);
    Asiento(3, "2025-11-30", "2101", "5101", 3);
    Asiento(4, "2026-01-02", "1301", "4101", 4);  // after the "to" date
    struct Caso {
        const char* descripcion;
        QDate desde, hasta;
        QString cuentaD, cuentaH;
        QStringList filas;  // Cuenta|Asiento
    };
    const std::vector<Caso> casos = {
        {"el año", {2025, 1, 1}, {2025, 12, 31}, "", "", {"1301|2", "2101|3", "4101|2", "5101|3"}},
        {"cuentas", {2025, 1, 1}, {2025, 12, 31}, "2101", "4101", {"2101|3", "4101|2"}},
        {"hasta abierto", {2025, 1, 1}, {}, "1301", "1301", {"1301|2", "1301|4"}},
        {"desde abierto", {}, {2025, 6, 30}, "1301", "1301", {"1301|1", "1301|2"}},
        {"sin movimientos", {2025, 3, 1}, {2025, 10, 31}, "1301", "4101", {"1301|0", "4101|0"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        PedidoMayor p;
        p.desde = c.desde;
        p.hasta = c.hasta;
        p.cuentaD = c.cuentaD;
        p.cuentaH = c.cuentaH;
        Armar(p);
        EXPECT_EQ(Mayor("Cuenta, Asiento"), c.filas);
    }
}

TEST_F(FilasMayor, ModoCotizadoTomaLaCotizacionDelDia) {
    db->Ejecutar(
        "INSERT INTO Cotizaciones (Fecha, Moneda1, Moneda2) VALUES ('2025-05-01', 1, "
        "900), ('2025-06-01', 1, 950)");
    Cabecera(1, "2025-05-20");
    Renglon(1, "2025-05-20", "1202", P(50), 0, 10, 5);
    Cabecera(2, "2025-06-02");
    Renglon(2, "2025-06-02", "1202", P(70), 0, 10, 7);
    PedidoMayor p = Anio();
    p.modo = ModoMayor::Cotizado;
    p.moneda = 2;
    Armar(p);
    // The price columns come from the lines' own prices; PreUni shows the rate.
    EXPECT_EQ(Mayor("NomUnid2, PreUni, TotPreUni, TotPreUni2"),
              (QStringList{"Cotización|900|5|5", "Cotización|950|7|6"}));
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(FilasMayor, LasFilasSeEscribenPorBloques) {
    for (int i = 1; i <= 30; ++i) Asiento(i, "2025-05-02", i % 2 ? "1301" : "2101", "4101", i);
    ArmadoMayor a(*db, Anio());
    a.Preparar();
    EXPECT_TRUE(a.Escribir(7));
    EXPECT_EQ(a.FilasEscritas(), 7);
    EXPECT_EQ(Mayor("count(*)"), QStringList{"7"});
    EXPECT_TRUE(a.Escribir(25));
    EXPECT_FALSE(a.Escribir(100));
    EXPECT_TRUE(a.Completo());
    // The same rows as at once, in the same order.
    const QStringList porBloques = Mayor("Cuenta, Asiento, Saldo, SaldoMes");
    Armar(Anio());
    EXPECT_EQ(Mayor("Cuenta, Asiento, Saldo, SaldoMes"), porBloques);
    EXPECT_EQ(porBloques.size(), 60);
    // The poll runs between committed slices, with nothing open; one that answers false stops
    // the run and removes the rows it wrote.
    ArmadoMayor b(*db, Anio());
    b.Preparar();
    b.FijarFilasPorTramo(7);
    int sondeos = 0;
    EXPECT_FALSE(b.Escribir(100, [&] {
        EXPECT_FALSE(db->EnTransaccion());
        EXPECT_EQ(Mayor("count(*)"), QStringList{QString::number(7 * (sondeos + 1))});
        return ++sondeos < 3;
    }));
    EXPECT_EQ(sondeos, 3);
    EXPECT_TRUE(b.Cancelado());
    EXPECT_EQ(Mayor("count(*)"), QStringList{"0"});
}

// A slice that fails puts the writing and the one-pass reading back where the last commit left
// them, even when the one pass began inside it: the retry writes the same rows as a run without
// the failure.
TEST_F(FilasMayor, ElReintentoDeUnTramoVuelveAlEstadoDeLaLectura) {
    for (int i = 1; i <= 30; ++i) Asiento(i, "2025-05-02", i % 2 ? "1301" : "2101", "4101", i);
    Armar(Anio());
    const QStringList entero = Mayor("Cuenta, Asiento, Comentario, TipoComp, Saldo, SaldoMes");
    ASSERT_EQ(entero.size(), 60);

    ArmadoMayor a(*db, Anio());
    a.Preparar();
    // 1301 is read through the index; the one pass starts at 2101, whose first row fails once.
    a.FijarLineasPorIndice(5);
    a.FijarFilasPorTramo(4);
    db->Ejecutar("CREATE TEMP TABLE Falla (n INTEGER)");
    db->Ejecutar("INSERT INTO temp.Falla VALUES (1)");
    db->Ejecutar(
        "CREATE TEMP TRIGGER FallaMayor BEFORE INSERT ON temporal.frmInfMayor WHEN "
        "NEW.Cuenta = '2101' AND (SELECT n FROM temp.Falla) = 1 BEGIN SELECT RAISE(ABORT, "
        "'falla de prueba'); END");
    EXPECT_THROW(a.Escribir(1000), SQLite::Exception);
    EXPECT_FALSE(db->EnTransaccion());
    // The committed slices stay: 1301's first twelve rows.
    EXPECT_EQ(Mayor("count(*)"), QStringList{"12"});
    db->Ejecutar("UPDATE temp.Falla SET n = 0");
    while (a.Escribir(1000)) {
    }
    EXPECT_EQ(Mayor("Cuenta, Asiento, Comentario, TipoComp, Saldo, SaldoMes"), entero);
}

// Read in one pass the lines are regrouped by account in memory: each account's lines still
// come by date, then entry, then the order they were stored in (several lines of one entry
// to one account, lines stored out of date order, a line whose entry has no header), the same
// as read through the index, also when the written accounts are given back between short
// slices and a slice fails after that.
TEST_F(FilasMayor, EnUnaPasadaCadaCuentaVaPorFechaAsientoYOrdenGuardado) {
    const QStringList cuentas{"1101", "1301", "2101", "4101", "5101"};
    for (int a = 40; a >= 1; --a) {
        const QString fecha = QStringLiteral("2025-0%1-1%2").arg(1 + a % 3).arg(a % 2);
        Cabecera(a, fecha);
        // Three lines of one entry to one account, told apart by their amounts.
        for (int r = 1; r <= 3; ++r)
            Renglon(a, fecha, cuentas[(a + r / 3) % 5], P(a * 10 + r), 0, 0, 0,
                    QStringLiteral("r%1-%2").arg(a).arg(r));
        Renglon(a, fecha, cuentas[(a + 2) % 5], 0, P(a * 30 + 6));
    }
    Renglon(99, "2025-01-10", "4101", 0, 700, 0, 0, "sin cabecera");
    const QString columnas =
        QStringLiteral("Cuenta, Fecha, Asiento, Comentario, TipoComp, Comprob, Debe, Saldo");
    auto armar = [&](long long porIndice, long long porTramo) {
        ArmadoMayor a(*db, Anio());
        a.FijarLineasPorIndice(porIndice);
        a.FijarFilasPorTramo(porTramo);
        a.Preparar();
        a.Completar();
        return Mayor(columnas);
    };
    const QStringList porIndice = armar(1000000, 5000);
    ASSERT_EQ(porIndice.size(), 161);
    // Entry 6 (10/01/25) puts its first two lines on 1301: they come in the order stored.
    const QStringList de1301 = porIndice.filter(QRegularExpression("^1301\\|10/01/25\\|6\\|"));
    EXPECT_EQ(de1301, (QStringList{"1301|10/01/25|6|r6-1|FA|A 0001-00006|610000|610000",
                                   "1301|10/01/25|6|r6-2|FA|A 0001-00006|620000|1230000"}))
        << porIndice.filter("1301|10/01/25").join('\n').toStdString();
    EXPECT_EQ(porIndice.filter("sin cabecera"),
              QStringList{"4101|10/01/25|99|sin cabecera|||0|-7860700"});
    EXPECT_EQ(armar(0, 5000), porIndice);
    EXPECT_EQ(armar(0, 3), porIndice);
    EXPECT_EQ(armar(30, 7), porIndice);

    // A slice fails on the last account after the first ones were given back: the retry
    // writes the same rows.
    ArmadoMayor a(*db, Anio());
    a.FijarLineasPorIndice(0);
    a.FijarFilasPorTramo(5);
    a.Preparar();
    db->Ejecutar("CREATE TEMP TABLE Falla (n INTEGER)");
    db->Ejecutar("INSERT INTO temp.Falla VALUES (1)");
    db->Ejecutar(
        "CREATE TEMP TRIGGER FallaMayor BEFORE INSERT ON temporal.frmInfMayor WHEN "
        "NEW.Cuenta = '5101' AND (SELECT n FROM temp.Falla) = 1 BEGIN SELECT RAISE(ABORT, "
        "'falla de prueba'); END");
    EXPECT_THROW(a.Completar(), SQLite::Exception);
    db->Ejecutar("UPDATE temp.Falla SET n = 0");
    a.Completar();
    EXPECT_EQ(Mayor(columnas), porIndice);
}

TEST(RenglonMayor, Textos) {
    EXPECT_EQ(FechaMayor(20250305), "05/03/25");
    EXPECT_EQ(ClaveMesMayor(20240315), "2024-03/24");
    EXPECT_EQ(MesAMostrarMayor("2024-03/24"), "03/24");
    EXPECT_EQ(FechaMayor(0), "");
}

// The voucher's columns go after what the buffer holds, one after the other.
TEST(RenglonMayor, ColumnasDelComprobanteSeguidas) {
    std::string b = "xy";
    EXPECT_EQ(AgregarComprobanteMayor(b, "FC", "  B ", 7, 1234567),
              (std::array<size_t, 5>{2, 12, 8, 1, 4}));
    EXPECT_EQ(b, "xyFCB 0007-3456701234567B0007");
    // Null and negative numbers, a blank letter.
    b.clear();
    EXPECT_EQ(AgregarComprobanteMayor(b, "", "   ", std::nullopt, -42),
              (std::array<size_t, 5>{0, 12, 8, 1, 4}));
    EXPECT_EQ(b, "  0000-0004200000042 0000");
}

}  // namespace
