// The ledger of a generated year against plain SQL: every account's last balance equals the
// sum of debits minus credits of its lines up to the "to" date, and the rows are the same
// whether the lines are read through the index, in one pass or first one way and then the
// other, also when accounts are stored with blanks around them.
#include <QRandomGenerator>

#include "prueba_libros.h"

namespace {

class MayorGenerado : public PruebaLibros {
  protected:
    void SetUp() override {
        PruebaLibros::SetUp();
        QRandomGenerator rng(20250101);
        Transaccion t(*db);
        QStringList cuentas;
        for (int i = 0; i < 40; ++i) {
            const QString numero = QStringLiteral("6%1").arg(i, 3, 10, QLatin1Char('0'));
            cuentas << numero;
            db->Ejecutar(
                "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta, Unidad, "
                "Promedia) VALUES (?, ?, 0, ?, ?, ?)",
                {numero, QStringLiteral("Cuenta %1").arg(numero), i % 7 == 0 ? "1" : "6",
                 i % 5 == 0 ? QVariant("Kilos") : QVariant(), i % 3 == 0 ? 1 : 0});
        }
        const QDate inicio(2024, 11, 1);
        for (int a = 1; a <= 500; ++a) {
            const QString fecha =
                inicio.addDays(rng.bounded(15 * 30)).toString(QStringLiteral("yyyy-MM-dd"));
            if (a % 23 != 0) Cabecera(a, fecha, "FA", a % 4 ? "A" : "B", 1 + a % 3, a * 7);
            const int n = 2 + rng.bounded(4);
            long long total = 0;
            for (int r = 0; r < n - 1; ++r) {
                const long long importe = static_cast<long long>(rng.bounded(1, 100000)) * 100;
                total += importe;
                const double unidad = r == 0 ? rng.bounded(20) : 0;
                Renglon(a, fecha, cuentas[rng.bounded(cuentas.size())], importe, 0, unidad,
                        unidad ? 1 + rng.bounded(50) : 0,
                        a % 9 ? QVariant(QStringLiteral("Renglon %1").arg(a)) : QVariant());
            }
            Renglon(a, fecha, cuentas[rng.bounded(cuentas.size())], 0, total);
        }
        t.Confirmar();
    }
    static PedidoMayor Periodo() {
        PedidoMayor p;
        p.desde = QDate(2025, 1, 1);
        p.hasta = QDate(2025, 12, 31);
        return p;
    }
    QStringList Tabla(long long lineasPorIndice, long long bloque) {
        ArmadoMayor a(*db, Periodo());
        a.FijarLineasPorIndice(lineasPorIndice);
        a.Preparar();
        while (a.Escribir(bloque)) {
        }
        return Filas("SELECT * FROM temporal.frmInfMayor ORDER BY rowid");
    }
};

TEST_F(MayorGenerado, ElUltimoSaldoDeCadaCuentaEsLaSumaDeSusRenglones) {
    const QStringList tabla = Tabla(150, 97);
    ASSERT_GT(tabla.size(), 1000);
    const QStringList ledger = Filas(
        "SELECT m.Cuenta, m.Saldo FROM temporal.frmInfMayor m WHERE m.rowid = (SELECT max(rowid) "
        "FROM temporal.frmInfMayor WHERE Cuenta = m.Cuenta) ORDER BY m.Cuenta");
    const QStringList sql = Filas(
        "SELECT Cuenta, sum(Debe - Haber) FROM AsiReng WHERE Fecha <= '2025-12-31' AND Cuenta IN "
        "(SELECT Cuenta FROM AsiReng WHERE Fecha BETWEEN '2025-01-01' AND '2025-12-31' UNION "
        "SELECT Cuenta FROM AsiReng WHERE Fecha < '2025-01-01' GROUP BY Cuenta HAVING "
        "sum(Debe) <> 0 OR sum(Haber) <> 0 OR total(unidad) <> 0 OR total(PreUni) <> 0) GROUP BY "
        "Cuenta ORDER BY Cuenta");
    EXPECT_EQ(ledger.size(), 40);
    EXPECT_EQ(ledger, sql);
    // One row per line of the period.
    EXPECT_EQ(Filas("SELECT count(*) FROM temporal.frmInfMayor WHERE Asiento <> '0'"),
              Filas("SELECT count(*) FROM AsiReng WHERE Fecha BETWEEN '2025-01-01' AND "
                    "'2025-12-31'"));
}

TEST_F(MayorGenerado, PorIndiceOEnUnaPasadaLasFilasSonLasMismas) {
    const QStringList porIndice = Tabla(1000000000, 100000);
    EXPECT_EQ(Tabla(0, 100000), porIndice);
    EXPECT_EQ(Tabla(150, 61), porIndice);
}

// Lines whose account carries blanks around it belong to their account on every road: the same
// ledger whatever its size, and each account's last balance is the sum of its lines.
TEST_F(MayorGenerado, CuentasConBlancosEnTodosLosCaminos) {
    db->Ejecutar("UPDATE AsiReng SET Cuenta = Cuenta || '  ' WHERE rowid % 7 = 0");
    db->Ejecutar("UPDATE AsiReng SET Cuenta = ' ' || Cuenta WHERE rowid % 11 = 0");
    const QStringList porIndice = Tabla(1000000000, 100000);
    EXPECT_EQ(Tabla(0, 100000), porIndice);
    EXPECT_EQ(Tabla(150, 61), porIndice);
    EXPECT_EQ(Filas("SELECT count(*) FROM temporal.frmInfMayor WHERE Asiento <> '0'"),
              Filas("SELECT count(*) FROM AsiReng WHERE Fecha BETWEEN '2025-01-01' AND "
                    "'2025-12-31'"));
    const QStringList ledger = Filas(
        "SELECT m.Cuenta, m.Saldo FROM temporal.frmInfMayor m WHERE m.rowid = (SELECT max(rowid) "
        "FROM temporal.frmInfMayor WHERE Cuenta = m.Cuenta) ORDER BY m.Cuenta");
    const QStringList sql = Filas(
        "SELECT trim(Cuenta), sum(Debe - Haber) FROM AsiReng WHERE Fecha <= '2025-12-31' "
        "GROUP BY trim(Cuenta) ORDER BY 1");
    EXPECT_EQ(ledger, sql);
}

// A ledger of more than 20,000 lines (the first ones read through the index, the rest in one
// pass) with an account written with and without blanks: the same rows as read in one pass.
TEST_F(MayorGenerado, MayorGrandeConCuentaRellenada) {
    {
        Transaccion t(*db);
        for (int a = 1000; a < 11300; ++a) {
            const QString fecha = QDate(2025, 1, 1).addDays(a % 365).toString("yyyy-MM-dd");
            Renglon(a, fecha, a % 3 ? "6001" : "6001 ", P(1), 0);
            Renglon(a, fecha, a % 5 ? "6002" : " 6002", 0, P(1));
        }
        t.Confirmar();
    }
    ArmadoMayor a(*db, Periodo());
    a.Preparar();
    a.Completar();
    const QStringList porDefecto = Filas("SELECT * FROM temporal.frmInfMayor ORDER BY rowid");
    ASSERT_GT(porDefecto.size(), 20000);
    EXPECT_EQ(Tabla(0, 100000), porDefecto);
    EXPECT_EQ(Filas("SELECT count(*) FROM temporal.frmInfMayor WHERE Cuenta = '6001' AND "
                    "CAST(Asiento AS INTEGER) BETWEEN 1000 AND 11299"),
              QStringList{"10300"});
}

}  // namespace
