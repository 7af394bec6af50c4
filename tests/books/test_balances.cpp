// The balance sheets' builds over the hand-computed year, and the rows they share: levels,
// separators, roll-up, range filter, the question on lines of missing accounts.
#include "asiento_rei.h"
#include "prueba_balances.h"

namespace {

class Balances : public PruebaBalances {};

TEST_F(Balances, ImporteYDesplazamiento) {
    const struct {
        double saldo;
        const char* texto;
    } casos[] = {
        {0, "               0,00"},
        {2100, "           2.100,00"},
        {-600, "            -600,00"},
        {9999999999.99, "   9.999.999.999,99"},
        {-1234567890.12, "  -1.234.567.890,12"},
        // The widest amounts of the money type's printed range line up with the rest.
        {999999999999.99, " 999.999.999.999,99"},
        {-999999999999.99, "-999.999.999.999,99"},
    };
    for (const auto& c : casos) EXPECT_EQ(TextoImporteBalance(c.saldo), c.texto) << c.saldo;
    EXPECT_EQ(DesplazamientoNivel(1), 0);
    EXPECT_EQ(DesplazamientoNivel(7), 4);
    EXPECT_EQ(DesplazamientoNivel(13), 6);
    EXPECT_EQ(DesplazamientoNivel(19), 10);
    EXPECT_EQ(DesplazamientoNivel(25), 12);
    EXPECT_EQ(PlantillaBalance(false, false), "Balance.Rpt");
    EXPECT_EQ(PlantillaBalance(true, false), "Balance2.Rpt");
    EXPECT_EQ(PlantillaBalance(false, true), "Balance3.Rpt");
    EXPECT_EQ(PlantillaBalance(true, true), "Balance4.Rpt");
}

TEST_F(Balances, PeriodoConCotasAbiertas) {
    const QDate ini(2025, 1, 1), fin(2025, 12, 31);
    EXPECT_EQ(TextoPeriodoBalance({}, ini, fin),
              "Desde el Comienzo del Ejercicio Hasta el 31/12/2025");
    EXPECT_EQ(TextoPeriodoBalance({QDate(2025, 3, 1), {}}, ini, fin),
              "Desde el 01/03/2025 Hasta el 31/12/2025");
    EXPECT_EQ(TextoPeriodoBalance({{}, QDate(2025, 6, 30)}, ini, fin),
              "Desde el 01/01/2025 Hasta el 30/06/2025");
    EXPECT_EQ(TextoPeriodoBalance({}, {}, {}), "Desde el Comienzo del Ejercicio Hasta el ");
}

TEST_F(Balances, HistoricoDelAnio) {
    ASSERT_EQ(ArmarBalanceHistorico(*db, Anio(), {}), FinBalance::Armado);
    EXPECT_EQ(Saldos(), (QStringList{"1 2.100,00", "11 1.500,00", "12 600,00", "-", "2 -600,00",
                                     "21 -600,00", "-", "3 -1.000,00", "31 -1.000,00", "-",
                                     "4 -500,00", "41 -500,00", "42 0,00"}));
    EXPECT_EQ(Filas("SELECT Linea, Linea2, Col, Sumariza, Imputable, Unidad FROM temporal.Informe "
                    "WHERE Cuenta IN ('1', '12') ORDER BY rowid"),
              (QStringList{"1  ACTIVO|" + QString(11, u' ') + "2.100,00|1||N|0",
                           "       12  Mercaderías|" + QString(17, u' ') + "600,00|7|1|S|0"}));
    // Open bounds: the same sheet without dates.
    ASSERT_EQ(ArmarBalanceHistorico(*db, {}, {}), FinBalance::Armado);
    EXPECT_EQ(Saldo("1"), "2.100,00");
}

TEST_F(Balances, NivelesHuerfanosYCuentasSumariasConRenglones) {
    Cuenta("111", "Caja chica", 1, "11");  // a summary below a postable account's number
    Cuenta("1111", "Fondo fijo", 0, "111");
    Cuenta("5", "SIN PADRE", 0, "9");  // its parent is missing: level 1, in no total
    Cuenta("0", "PRIMERA", 1, "");     // the chart's first account: no separator
    Asiento(4, "2025-07-01", "1111", "41", 50);
    Asiento(5, "2025-07-02", "5", "41", 7);
    Asiento(6, "2025-07-03", "1", "41", 1000);  // lines of a summary account: ignored
    ASSERT_EQ(ArmarBalanceHistorico(*db, Anio(), {}), FinBalance::Armado);
    EXPECT_EQ(Filas("SELECT Imputable, Cuenta FROM temporal.Informe ORDER BY rowid LIMIT 2"),
              (QStringList{"N|0", "X|<null>"}));
    // Account, Col, blanks before the amount's 19 characters, amount.
    EXPECT_EQ(Filas("SELECT Cuenta, Col, length(Linea2) - 19, trim(Linea2) FROM "
                    "temporal.Informe WHERE Cuenta IN ('1', '11', '111', '1111', '5') ORDER BY "
                    "rowid"),
              (QStringList{"1|1|0|2.100,00", "11|7|4|1.500,00", "111|13|6|50,00",
                           "1111|19|10|50,00", "5|1|0|7,00"}));
    EXPECT_EQ(Filas("SELECT Linea FROM temporal.Informe WHERE Cuenta IN ('5', '1111') ORDER BY "
                    "rowid"),
              (QStringList{QString(19, u' ') + "1111  Fondo fijo", "5  SIN PADRE"}));
    EXPECT_EQ(Saldo("4"), "-1.557,00");
}

TEST_F(Balances, RangoDeCuentasConservaLosTotales) {
    ASSERT_EQ(ArmarBalanceHistorico(*db, Anio(), {"1", "12"}), FinBalance::Armado);
    EXPECT_EQ(Saldos(), (QStringList{"1 2.100,00", "11 1.500,00", "12 600,00"}));
    // Only a lower bound: to the last account; a parent outside keeps nothing of its own.
    ASSERT_EQ(ArmarBalanceHistorico(*db, Anio(), {"4", ""}), FinBalance::Armado);
    EXPECT_EQ(Saldos(), (QStringList{"-", "4 -500,00", "41 -500,00", "42 0,00"}));
    // A from-date alone runs to the end.
    ASSERT_EQ(ArmarBalanceHistorico(*db, {QDate(2025, 3, 1), {}}, {}), FinBalance::Armado);
    EXPECT_EQ(Saldo("11"), "500,00");
    EXPECT_EQ(Saldo("12"), "600,00");
}

TEST_F(Balances, CierreYAsientoREINoCambianElHistorico) {
    Cabecera(kAsientoAjuste, "2025-12-31");
    Renglon(kAsientoAjuste, "2025-12-31", "12", P(120), 0);
    Renglon(kAsientoAjuste, "2025-12-31", "42", 0, P(120));
    Cabecera(9999999, "2025-12-31");
    Renglon(9999999, "2025-12-31", "41", P(500), 0);
    Renglon(9999999, "2025-12-31", "11", 0, P(500));
    ASSERT_EQ(ArmarBalanceHistorico(*db, Anio(), {}), FinBalance::Armado);
    EXPECT_EQ(Saldo("12"), "600,00");
    EXPECT_EQ(Saldo("42"), "0,00");
    EXPECT_EQ(Saldo("41"), "0,00");
    EXPECT_EQ(Saldo("11"), "1.000,00");
}

TEST_F(Balances, LineasEnCuentasInexistentesPreguntanUnaVezPorLinea) {
    Renglon(7, "2025-08-01", "99", P(10), 0);
    Renglon(7, "2025-08-01", "98", 0, P(10));
    Renglon(7, "2025-08-01", "", P(3), 0);  // without account: skipped
    mensajes->Responder(Respuesta::Aceptar);
    mensajes->Responder(Respuesta::Aceptar);
    ASSERT_EQ(ArmarBalanceHistorico(*db, Anio(), {}), FinBalance::Armado);
    EXPECT_EQ(Mostrados(),
              (QStringList{"El asiento 7 tiene una imputación a una cuenta que no existe\nCuenta: "
                           "99\n¿Desea continuar de todos modos?",
                           "El asiento 7 tiene una imputación a una cuenta que no existe\nCuenta: "
                           "98\n¿Desea continuar de todos modos?"}));
    EXPECT_EQ(Saldo("1"), "2.100,00");
    // Cancel at the first: nothing is built.
    CrearTablaTrabajo(*db, kTablaBalance, "Linea TEXT");
    mensajes->Responder(Respuesta::Cancelar);
    EXPECT_EQ(ArmarBalanceHistorico(*db, Anio(), {}), FinBalance::Cancelado);
    EXPECT_EQ(db->Valor("SELECT count(*) FROM temporal.Informe").toInt(), 0);
}

// Every line of an account the chart lacks, in entry order: accounts that differ only in
// case are one account, blanks around a chart account find it, lines without account are
// skipped.
TEST_F(Balances, LineasSinCuentaPorAsientoYRenglon) {
    Renglon(5, "2025-08-01", "X9", P(1), 0);
    Renglon(3, "2025-08-01", "x9", P(1), 0);
    Renglon(3, "2025-08-01", " 11 ", P(1), 0);
    Renglon(4, "2025-08-01", " zz", 0, P(1));
    Renglon(4, "2025-08-01", "", 0, P(1));
    Renglon(2, "2025-08-01", "ZZ", 0, P(1));
    QStringList lineas;
    for (const LineaSinCuenta& l : LineasSinCuenta(*db))
        lineas << QString::number(l.asiento) + "|" + l.cuenta;
    EXPECT_EQ(lineas, (QStringList{"2|ZZ", "3|x9", "4| zz", "5|X9"}));
}

// Lines whose account carries blanks around it count under that account, and ask nothing.
TEST_F(Balances, CuentasConBlancosSonLaCuenta) {
    Cabecera(20, "2025-07-01");
    Renglon(20, "2025-07-01", "11 ", P(50), 0);
    Renglon(20, "2025-07-01", " 41", 0, P(50));
    ASSERT_EQ(ArmarBalanceHistorico(*db, Anio(), {}), FinBalance::Armado);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Saldo("11"), "1.550,00");
    EXPECT_EQ(Saldo("41"), "-550,00");
    EXPECT_EQ(Saldo("1"), "2.150,00");
}

// Summary rows are exact sums of money: ten balances of 0,10 make 1,00, not 0,9999….
TEST_F(Balances, LasSumasDeLosNivelesSonExactas) {
    Cuenta("5", "GASTOS", 1, "");
    for (int i = 0; i < 10; ++i) {
        const QString numero = QStringLiteral("5%1").arg(i);
        Cuenta(numero, "Gasto " + numero, 0, "5");
        Asiento(40 + i, "2025-08-01", numero, "11", 0.1);
    }
    ASSERT_EQ(ArmarBalanceHistorico(*db, Anio(), {}), FinBalance::Armado);
    EXPECT_EQ(Filas("SELECT Saldo = 1.0, Saldo FROM temporal.Informe WHERE Cuenta = '5'"),
              QStringList{"1|1"});
    EXPECT_EQ(Saldo("5"), "1,00");
}

TEST_F(Balances, SinCuentasOSinMovimientos) {
    EXPECT_EQ(ArmarBalanceHistorico(*db, {QDate(2026, 1, 1), {}}, {}), FinBalance::Vacio);
    db->Ejecutar("DELETE FROM PlanCuentas");
    EXPECT_EQ(ArmarBalanceHistorico(*db, Anio(), {}), FinBalance::Vacio);
    EXPECT_EQ(ArmarBalanceConvertido(*db, Anio(), {}, 1), FinBalance::Vacio);
    EXPECT_EQ(Mostrados(), (QStringList{"No hay movimientos", "No hay cuentas", "No hay cuentas"}));
}

TEST_F(Balances, ResumidoPorReflejo) {
    db->Ejecutar(
        "INSERT INTO PlanCuentasResumen (Numero, Nombre, IMPUTABLE, Sumariza) VALUES ('A', "
        "'ACTIVO', 1, ''), ('A1', 'Disponible y bienes', 0, 'A'), ('A2', 'Sin cuentas', 0, 'A'), "
        "('P', 'PASIVO Y PN', 1, ''), ('P1', 'Deudas', 0, 'P')");
    db->Ejecutar("UPDATE PlanCuentas SET Reflejo = 'A1' WHERE Numero IN ('11', '12')");
    db->Ejecutar("UPDATE PlanCuentas SET Reflejo = 'P' WHERE Numero = '21'");  // a summary row
    db->Ejecutar("UPDATE AsiReng SET unidad = 2 WHERE Cuenta IN ('11', '12')");
    ASSERT_EQ(ArmarBalanceResumido(*db, Anio(), {}), FinBalance::Armado);
    EXPECT_EQ(Saldos(),
              (QStringList{"A 2.100,00", "A1 2.100,00", "A2 0,00", "-", "P 0,00", "P1 0,00"}));
    EXPECT_EQ(Filas("SELECT Cuenta, Unidad FROM temporal.Informe WHERE Cuenta IN ('A', 'A1', "
                    "'A2') ORDER BY rowid"),
              (QStringList{"A|6", "A1|6", "A2|0"}));
    EXPECT_TRUE(Mostrados().isEmpty());
}

// More (account, date) groups than one block of the read holds: every group arrives once, in
// account and date order, with its sums, its date and its account as stored without blanks.
TEST_F(Balances, GruposCuentaFechaDeVariosBloques) {
    constexpr int kGrupos = 40000;
    // Accounts of odd number are stored with a blank after them.
    db->Ejecutar(
        QStringLiteral("INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber, unidad) WITH "
                       "RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < ") +
        QString::number(kGrupos - 1) +
        QStringLiteral(") SELECT 1000 + n, date('2025-01-01', '+' || (n % 365) || ' days'), 'C' || "
                       "printf('%03d', n / 365) || CASE WHEN (n / 365) % 2 THEN ' ' ELSE '' END, "
                       "n, 1, 0.5 FROM k"));
    int n = 0;
    bool enOrden = true;
    ASSERT_TRUE(GruposCuentaFecha(*db, Anio(), [&](const GrupoCuentaFecha& g) {
        if (!g.cuenta.startsWith(u'C')) return true;
        const int dia = n % 365;
        const bool bien = g.cuenta == QStringLiteral("C%1").arg(n / 365, 3, 10, QLatin1Char('0')) &&
                          g.fecha == QDate(2025, 1, 1).addDays(dia) &&
                          g.importe == Importe::DesdeDiezmilesimos(n - 1) && g.unidad == 0.5 &&
                          !g.cuentaNula;
        if (!bien && enOrden)
            ADD_FAILURE() << "group " << n << ": " << g.cuenta.toStdString() << " "
                          << g.fecha.toString(Qt::ISODate).toStdString() << " "
                          << g.importe.Diezmilesimos();
        enOrden = enOrden && bien;
        ++n;
        return true;
    }));
    EXPECT_EQ(n, kGrupos);
}

// The groups added up from the lines in account-index order are the database's own GROUP BY
// of the same lines: accounts equal but for ASCII case are one group named as its first line
// in that order, a trailing blank makes another, Null accounts and dates are groups of their
// own, units left Null count nothing, the period's bounds (open or across the year's end)
// keep their lines. A line whose amount is not an integer is grouped by the database itself.
TEST_F(Balances, GruposCuentaFechaComoLosAgrupaLaBase) {
    db->Ejecutar("DELETE FROM AsiReng");
    db->Ejecutar(
        "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber, unidad) VALUES "
        "(14, '2025-03-01', 'ab', 1, 0, 0.1), (11, '2025-03-01', 'aB', 20, 0, 0.2), "
        "(13, '2025-03-01', 'AB', 300, 0, NULL), (12, '2025-03-02', 'Ab', 0, 4000, 0.3), "
        "(15, '2025-03-01', 'ab ', 7, 0, 1), (16, NULL, 'ab', 9, 0, 2), "
        "(17, '2025-03-01', NULL, 5, 0, 3), (18, '2025-03-01', '', 6, 0, 4), "
        "(19, '2024-12-31', 'x', 1, 0, 0.5), (20, '2025-01-01', 'X', 2, 0, NULL), "
        "(21, '2025-01-01', 'x', 4, 0, 0.25), (22, '2026-01-01', 'x', 8, 0, 1), "
        "(23, '2025-03-01', 'z', 0, 0, NULL), (9999998, '2025-03-01', 'ab', 99, 0, 9), "
        "(24, '2025-03-01', 'ab', 11, 3, 0.7)");
    // "account|Null|date|amount|units" of each group, in the order handed over.
    const auto programa = [&](const Periodo& p) {
        QStringList grupos;
        EXPECT_TRUE(GruposCuentaFecha(*db, p, [&](const GrupoCuentaFecha& g) {
            grupos << QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(g.cuenta)
                          .arg(g.cuentaNula)
                          .arg(g.fecha.toString(Qt::ISODate))
                          .arg(g.importe.Diezmilesimos())
                          .arg(g.unidad, 0, 'g', 17);
            return true;
        }));
        return grupos;
    };
    const auto base = [&](const Periodo& p) {
        QStringList grupos;
        Consulta q = db->Preparar(
            "SELECT Cuenta, Fecha, sum(Debe - Haber), sum(unidad) FROM AsiReng WHERE (?1 IS NULL "
            "OR Fecha >= ?1) AND (?2 IS NULL OR Fecha <= ?2) AND Asiento <> 9999998 GROUP BY "
            "Cuenta, Fecha",
            {p.desde.isValid() ? FechaSql(p.desde) : QVariant(),
             p.hasta.isValid() ? FechaSql(p.hasta) : QVariant()});
        while (q.Siguiente())
            grupos << QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(q.Texto(0).trimmed())
                          .arg(q.Valor(0).isNull())
                          .arg(q.Valor(1).isNull() ? QString() : q.Texto(1))
                          .arg(q.Entero(2))
                          .arg(q.Real(3), 0, 'g', 17);
        return grupos;
    };
    const Periodo periodos[] = {
        {}, Anio(), {QDate(2024, 12, 31), QDate(2025, 1, 1)}, {QDate(2025, 3, 2), {}}};
    for (const Periodo& p : periodos) {
        const QStringList esperados = base(p);
        EXPECT_EQ(programa(p), esperados) << p.desde.toString(Qt::ISODate).toStdString();
    }
    // The case variants make one group named as its first line in account-index order (entry
    // 11); the blank after "ab" another; lines without date first.
    EXPECT_EQ(
        programa({}).mid(0, 6),
        (QStringList{"|1|2025-03-01|5|3", "|0|2025-03-01|6|4", "ab|0||9|2", "aB|0|2025-03-01|329|1",
                     "Ab|0|2025-03-02|-4000|0.29999999999999999", "ab|0|2025-03-01|7|1"}));
    // A real amount among the lines: the database's grouping, with the same groups otherwise.
    db->Ejecutar("UPDATE AsiReng SET Debe = 2.5 WHERE Asiento = 19");
    for (const Periodo& p : periodos) EXPECT_EQ(programa(p), base(p));
    EXPECT_EQ(programa({}).filter(QStringLiteral("2024-12-31")),
              (QStringList{"x|0|2024-12-31|2|0.5"}));
}

}  // namespace
