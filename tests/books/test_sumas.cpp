// The trial balance: the work table of ArmarSumas (opening balances, the adjustment entry,
// open bounds, running totals, padded names), the window's messages and ranges, and an
// independent check against the general ledger over a generated year.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRandomGenerator>

#include "archivo_spooler.h"
#include "frmInfMayor.h"
#include "frmInfSumas.h"
#include "prueba_libros.h"
#include "sumas.h"

namespace {

class Sumas : public PruebaLibros {
  protected:
    QStringList Informe(
        const QString& columnas = "Cuenta, SaldoIni, Debe, Haber, Saldo, Sumariza") {
        return Filas(
            QStringLiteral("SELECT %1 FROM temporal.Informe ORDER BY rowid").arg(columnas));
    }
    long long Armar(const PedidoSumas& p) { return ArmarSumas(*db, p); }
    // The row of one account: SaldoIni|Debe|Haber|Saldo|Sumariza.
    QString Fila(const QString& cuenta) {
        const QStringList f = Filas(
            "SELECT SaldoIni, Debe, Haber, Saldo, Sumariza FROM temporal.Informe WHERE Cuenta = ?",
            {cuenta});
        return f.isEmpty() ? QString() : f.first();
    }
    std::unique_ptr<frmInfSumas> Ventana() {
        auto v = std::make_unique<frmInfSumas>();
        Mostrar(v.get());
        return v;
    }
};

TEST_F(Sumas, AjusteSaldoInicialYPeriodo) {
    db->Ejecutar("UPDATE PlanCuentas SET Sumariza = '1' WHERE Numero IN ('1101', '1301')");
    Asiento(10, "2025-02-10", "1101", "4101", 100);     // before the period
    Asiento(11, "2025-05-10", "1101", "4101", 30);      // in it
    Asiento(9999998, "2025-01-31", "1301", "4101", 7);  // adjustment before the period
    // Adjustment in the period: left out.
    Renglon(9999998, "2025-06-30", "1101", P(1000), 0);
    Renglon(9999998, "2025-06-30", "5101", 0, P(1000));
    Renglon(12, "2025-07-01", "1301", P(5), 0);  // after the period
    PedidoSumas p;
    p.desde = QDate(2025, 3, 1);
    p.hasta = QDate(2025, 6, 30);
    EXPECT_EQ(Armar(p), 8);
    struct Caso {
        const char* cuenta;
        QString fila;
    } casos[] = {
        {"1101", QString("%1|%2|0|%3|1").arg(P(100)).arg(P(30)).arg(P(130))},
        // Opening only: zeros in the period and no parent.
        {"1301", QString("%1|0|0|%1|").arg(P(7))},
        {"4101", QString("%1|0|%2|%3|").arg(-P(107)).arg(P(30)).arg(-P(137))},
        {"5101", "0|0|0|0|"},
        {"2101", "0|0|0|0|"},
    };
    for (const auto& c : casos) EXPECT_EQ(Fila(c.cuenta), c.fila) << c.cuenta;
    // The last row carries the totals of the listing.
    EXPECT_EQ(Filas("SELECT TotSaldoIni, TotDebe, TotHaber, TotSaldo FROM temporal.Informe "
                    "ORDER BY rowid DESC LIMIT 1"),
              QStringList{QString("0|%1|%1|0").arg(P(30))});
    // Rows in number order, summary accounts included.
    EXPECT_EQ(Informe("Cuenta"),
              (QStringList{"1", "1101", "1201", "1202", "1301", "2101", "4101", "5101"}));
    EXPECT_EQ(Informe("Imputable").first(), "N");
    EXPECT_EQ(Informe("Imputable").at(1), "S");

    // Both dates empty: no opening balance, every entry but 9999998, all dates.
    EXPECT_EQ(Armar({}), 8);
    EXPECT_EQ(Fila("1101"), QString("0|%1|0|%1|1").arg(P(130)));
    EXPECT_EQ(Fila("1301"), QString("0|%1|0|%1|1").arg(P(5)));
    // Only the "to" date: open at the start, no opening balance.
    p.desde = QDate();
    EXPECT_EQ(Armar(p), 8);
    EXPECT_EQ(Fila("1101"), QString("0|%1|0|%1|1").arg(P(130)));
    // Only the "from" date: to the last line.
    p.desde = QDate(2025, 3, 1);
    p.hasta = QDate();
    Armar(p);
    EXPECT_EQ(Fila("1301"), QString("%1|%2|0|%3|1").arg(P(7)).arg(P(5)).arg(P(12)));
}

TEST_F(Sumas, NombresRellenadosACuarentaCaracteres) {
    db->Ejecutar(
        "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE) VALUES ('6101', "
        "'Doce letrasñ', 0), ('6102', NULL, NULL), ('6103', ?, 0)",
        {QString(45, u'x')});
    Armar({});
    const QStringList f = Filas(
        "SELECT Cuenta, Nombre, Linea, Imputable FROM temporal.Informe WHERE Cuenta LIKE '61%' "
        "ORDER BY rowid");
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0], "6101|Doce letrasñ" + QString(28, u' ') + "|6101  Doce letrasñ" +
                        QString(28, u' ') + "|S");
    EXPECT_EQ(f[1], "6102|" + QString(40, u' ') + "|6102  " + QString(40, u' ') + "|S");
    EXPECT_EQ(f[2].section(u'|', 1, 1), QString(40, u'x'));
}

TEST_F(Sumas, VentanaRangosYMensajes) {
    Asiento(10, "2025-02-10", "1301", "4101", 100);
    auto v = Ventana();
    // A range that selects no account.
    v->medCuentaD->setText("8");
    v->medCuentaH->setText("9");
    EXPECT_FALSE(v->Aceptar());
    EXPECT_EQ(Mostrados(), QStringList{"No hay cuentas"});
    // "From" alone runs to the last account; "to" alone from the first.
    struct Caso {
        const char* d;
        const char* h;
        QStringList cuentas;
    } casos[] = {
        {"4101", "", {"4101", "5101"}},
        {"", "1101", {"1", "1101"}},
        {"1301", "2101", {"1301", "2101"}},
    };
    for (const auto& c : casos) {
        v->medCuentaD->setText(c.d);
        v->medCuentaH->setText(c.h);
        QStringList cuentas;
        QStringList texto;
        AlAbrirVisor([&](CR10* visor) {
            cuentas = Informe("Cuenta");
            texto = TextoVisor(visor);
        });
        EXPECT_TRUE(v->Aceptar()) << c.d << "-" << c.h;
        EXPECT_EQ(cuentas, c.cuentas) << c.d << "-" << c.h;
        EXPECT_TRUE(texto.join('\n').contains("SUMAS Y SALDOS"));
    }
    // A single date: open on the other side, no error.
    v->medCuentaD->clear();
    v->medCuentaH->clear();
    v->medFechaD->setText("01/03/2025");
    AlAbrirVisor([&](CR10*) {});
    EXPECT_TRUE(v->Aceptar());
    EXPECT_EQ(Fila("1301"), QString("%1|0|0|%1|").arg(P(100)));
    EXPECT_EQ(Mostrados(), QStringList{"No hay cuentas"});
}

// Every kind of range against plain sums of the lines: the opening balance is every line
// before the "from" date (entry 9999998 included), the period the lines from the "from" date
// to the "to" date without it, and lines whose account carries blanks around it count under
// their account.
TEST_F(Sumas, RangosContraSumasDeLasLineas) {
    Asiento(10, "2025-02-10", "1101", "4101", 150);
    Asiento(11, "2025-04-05", "1101", "4101", 40);
    Asiento(12, "2025-06-20", "1301", "4101", 25);
    Asiento(13, "2025-09-01", "1101", "2101", 7.5);
    Asiento(9999998, "2025-03-31", "1301", "4101", 3);
    // Blank-padded spellings of 1101 and 4101, as older systems left them.
    Cabecera(14, "2025-05-15");
    Renglon(14, "2025-05-15", "1101 ", P(10), 0);
    Renglon(14, "2025-05-15", " 4101", 0, P(10));
    Cabecera(15, "2025-01-20");
    Renglon(15, "2025-01-20", " 1101  ", P(2), 0);
    Renglon(15, "2025-01-20", "4101  ", 0, P(2));
    struct Caso {
        const char* nombre;
        QDate desde, hasta;
    } casos[] = {
        {"normal", QDate(2025, 3, 1), QDate(2025, 6, 30)},
        {"desde solo", QDate(2025, 4, 5), QDate()},
        {"hasta solo", QDate(), QDate(2025, 5, 15)},
        {"sin fechas", QDate(), QDate()},
        {"invertido", QDate(2025, 6, 30), QDate(2025, 3, 1)},
    };
    for (const Caso& c : casos) {
        PedidoSumas p;
        p.desde = c.desde;
        p.hasta = c.hasta;
        Armar(p);
        const QVariant d = c.desde.isValid() ? FechaSql(c.desde) : QVariant();
        const QVariant h = c.hasta.isValid() ? FechaSql(c.hasta) : QVariant();
        const QStringList esperado = Filas(
            "SELECT trim(p.Numero), "
            "coalesce((SELECT sum(Debe - Haber) FROM AsiReng WHERE trim(Cuenta) = "
            "trim(p.Numero) AND ?1 IS NOT NULL AND Fecha < ?1), 0), "
            "coalesce((SELECT sum(Debe) FROM AsiReng WHERE trim(Cuenta) = trim(p.Numero) "
            "AND Asiento <> 9999998 AND (?1 IS NULL OR Fecha >= ?1) AND (?2 IS NULL OR "
            "Fecha <= ?2)), 0), "
            "coalesce((SELECT sum(Haber) FROM AsiReng WHERE trim(Cuenta) = trim(p.Numero) "
            "AND Asiento <> 9999998 AND (?1 IS NULL OR Fecha >= ?1) AND (?2 IS NULL OR "
            "Fecha <= ?2)), 0) FROM PlanCuentas p ORDER BY p.Numero",
            {d, h});
        EXPECT_EQ(Informe("Cuenta, SaldoIni, Debe, Haber"), esperado) << c.nombre;
        // Every entry balances, so do the totals.
        const QStringList t = Filas(
            "SELECT TotDebe = TotHaber, TotSaldo = TotSaldoIni + TotDebe - TotHaber FROM "
            "temporal.Informe ORDER BY rowid DESC LIMIT 1");
        EXPECT_EQ(t, QStringList{"1|1"}) << c.nombre;
    }
    // The reversed range: the opening runs to the "from" date, past the "to" date.
    EXPECT_EQ(Fila("1101"), QString("%1|0|0|%1|").arg(P(202)));
}

// A "from" date after the "to" date is refused before anything is built.
TEST_F(Sumas, VentanaRechazaFechasInvertidas) {
    Asiento(10, "2025-02-10", "1101", "4101", 100);
    auto v = Ventana();
    v->medFechaD->setText("30/06/2025");
    v->medFechaH->setText("01/03/2025");
    bool abierto = false;
    AlAbrirVisor([&](CR10*) { abierto = true; }, 20);
    EXPECT_FALSE(v->Aceptar());
    QTest::qWait(50);
    EXPECT_FALSE(abierto);
    EXPECT_EQ(Mostrados(), QStringList{"Las fechas son incorrectas"});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_TRUE(v->medFechaD->hasFocus());
}

// Every account's balance equals the ledger's final balance over the same dates.
TEST_F(Sumas, CoincideConElMayor) {
    QRandomGenerator rng(7);
    QStringList cuentas;
    {
        Transaccion t(*db);
        for (int i = 0; i < 25; ++i) {
            const QString n = QStringLiteral("7%1").arg(i, 3, 10, QLatin1Char('0'));
            cuentas << n;
            db->Ejecutar("INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE) VALUES (?, ?, 0)",
                         {n, "Cuenta " + n});
        }
        for (int a = 1; a <= 300; ++a) {
            const QString fecha =
                QDate(2025, 1, 1).addDays(rng.bounded(365)).toString("yyyy-MM-dd");
            Cabecera(a, fecha);
            long long total = 0;
            for (int r = 0; r < 3; ++r) {
                const long long importe = rng.bounded(1, 1000000) * 100LL;
                total += importe;
                Renglon(a, fecha, cuentas[rng.bounded(cuentas.size())], importe, 0);
            }
            Renglon(a, fecha, cuentas[rng.bounded(cuentas.size())], 0, total);
        }
        t.Confirmar();
    }
    PedidoMayor m;
    m.desde = QDate(2025, 4, 1);
    m.hasta = QDate(2025, 9, 30);
    m.cuentaD = "7000";
    m.cuentaH = "7999";
    PruebaLibros::Armar(m);
    const QStringList mayor = Filas(
        "SELECT m.Cuenta, m.Saldo FROM temporal.frmInfMayor m WHERE m.rowid = (SELECT max(rowid) "
        "FROM temporal.frmInfMayor WHERE Cuenta = m.Cuenta) ORDER BY m.Cuenta");
    PedidoSumas s;
    s.desde = m.desde;
    s.hasta = m.hasta;
    s.cuentaD = "7000";
    Armar(s);
    EXPECT_EQ(Informe("Cuenta, Saldo"), mayor);
    EXPECT_EQ(mayor.size(), 25);
}

// Amounts with fractions of a cent: both reports round their figures once, from the exact
// sums, so the ledger closes every account with the trial balance's debits, credits and balance,
// on screen and in the spooler's text file. (Rounding each line of the ledger would make 2101's
// credits 0,02 and its balance 49,98, and 1301's balance 99,99.)
TEST_F(Sumas, ConFraccionesDeCentavoElMayorCierraComoLasSumas) {
    Cabecera(1, "2025-01-15");  // before the period: a quarter of a cent
    Renglon(1, "2025-01-15", "1301", 25, 0);
    Renglon(1, "2025-01-15", "5101", 0, 25);
    Asiento(2, "2025-03-10", "1301", "4101", 100);
    Asiento(3, "2025-04-10", "5101", "1301", 0.005);
    Asiento(4, "2025-04-20", "5101", "2101", 0.005);
    Asiento(5, "2025-05-20", "5101", "2101", 0.005);
    Asiento(6, "2025-06-01", "2101", "4101", 50);
    auto teclear = [](QLineEdit* campo, const QString& texto) {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, texto);
    };

    // The trial balance: Cuenta, SaldoIni, Debe, Haber and Saldo as printed.
    auto sumas = Ventana();
    teclear(sumas->medFechaD, "01022025");
    teclear(sumas->medFechaH, "31122025");
    QStringList textoSumas;
    AlAbrirVisor([&](CR10* visor) { textoSumas = TextoVisor(visor); });
    EXPECT_TRUE(sumas->Aceptar());
    auto cifrasSumas = [&](const QString& cuenta) {
        const QStringList l = textoSumas.filter(QRegularExpression("^" + cuenta + " "));
        if (l.size() != 1) return QStringList{};
        return QStringList{l[0].mid(50, 19).trimmed(), l[0].mid(70, 18).trimmed(),
                           l[0].mid(89, 18).trimmed(), l[0].mid(108, 19).trimmed()};
    };
    const struct {
        QString cuenta;
        QStringList cifras;  // SaldoIni, Debe, Haber, Saldo
    } casos[] = {
        {"1301", {"0,00", "100,00", "0,01", "100,00"}},  // 0,0025 + 100 - 0,005
        {"2101", {"0,00", "50,00", "0,01", "49,99"}},    // 50 - 0,01
        {"4101", {"0,00", "0,00", "150,00", "-150,00"}},
        {"5101", {"0,00", "0,02", "0,00", "0,01"}},  // -0,0025 + 0,015
    };
    for (const auto& c : casos)
        EXPECT_EQ(cifrasSumas(c.cuenta), c.cifras) << c.cuenta.toStdString();

    // The ledger over the same dates, on screen and as the spooler's text file: each account's
    // line "SALDO FINAL:" carries the period's debits and credits and the final balance.
    gParamIntercambio.clear();
    frmInfMayor mayor;
    Mostrar(&mayor);
    teclear(mayor.medFechaD, "01022025");
    teclear(mayor.medFechaH, "31122025");
    QStringList textoMayor;
    AlAbrirVisor([&](CR10* visor) { textoMayor = TextoVisor(visor); });
    EXPECT_TRUE(mayor.Aceptar());
    // The stored rows: the ledger keeps the amounts as stored and runs its balances on them, so
    // its sums and last balances are the trial balance's to the ten-thousandth.
    EXPECT_EQ(Filas("SELECT Asiento, Debe, Haber, Saldo, SaldoMes FROM temporal.frmInfMayor "
                    "WHERE Cuenta = '5101' ORDER BY rowid"),
              (QStringList{"3|50|0|25|50", "4|50|0|75|100", "5|50|0|125|50"}));
    EXPECT_EQ(Filas("SELECT Cuenta, sum(Debe), sum(Haber) FROM temporal.frmInfMayor GROUP BY "
                    "Cuenta ORDER BY Cuenta"),
              (QStringList{"1301|1000000|50", "2101|500000|100", "4101|0|1500000", "5101|150|0"}));
    const QStringList ultimos = Filas(
        "SELECT m.Cuenta, m.Saldo FROM temporal.frmInfMayor m WHERE m.rowid = (SELECT max(rowid) "
        "FROM temporal.frmInfMayor WHERE Cuenta = m.Cuenta) ORDER BY m.Cuenta");
    EXPECT_EQ(ultimos, (QStringList{"1301|999975", "2101|499900", "4101|-1500000", "5101|125"}));
    EXPECT_EQ(Informe("Cuenta, Saldo").filter(QRegularExpression("^(1301|2101|4101|5101)\\|")),
              ultimos);

    const QString spool = Ruta("Spool");
    QDir().mkpath(spool);
    mayor.txtCarpetaSpooler->setText(spool);
    mayor.chkSpoolex->setChecked(true);
    EXPECT_TRUE(mayor.Aceptar());
    EXPECT_EQ(Mostrados(), QStringList{"El archivo MAYOR.TXT " + NombreEquipo() +
                                       " ya esta listo para imprimir"});
    QFile archivo(QDir(spool).filePath("MAYOR.TXT " + NombreEquipo()));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QStringList textoArchivo = QString::fromLatin1(archivo.readAll()).split("\r\n");
    auto cierre = [](const QStringList& texto, const QString& cuenta) {
        qsizetype i = 0;
        while (i < texto.size() && !texto[i].startsWith("Cuenta: " + cuenta + " ")) ++i;
        while (i < texto.size() && !texto[i].contains("SALDO FINAL:")) ++i;
        if (i >= texto.size()) return QStringList{};
        return QStringList{texto[i].mid(112, 18).trimmed(), texto[i].mid(131, 18).trimmed(),
                           texto[i].mid(150, 19).trimmed()};
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuenta.toStdString());
        EXPECT_EQ(cierre(textoMayor, c.cuenta), c.cifras.mid(1))
            << textoMayor.join('\n').toStdString();
        EXPECT_EQ(cierre(textoArchivo, c.cuenta), c.cifras.mid(1))
            << textoArchivo.join('\n').toStdString();
    }
}

}  // namespace
