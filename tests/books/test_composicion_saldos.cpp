// The composition of balances (frmInfCompSaldos, CompSald.Rpt): this year's vouchers and the
// carried ones that make up each customer or supplier balance at a date.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include "composicion_saldos.h"
#include "frmInfCompSaldos.h"
#include "lectura.h"
#include "prueba_libros.h"
#include "reporte_visor.h"

class ComposicionPrueba : public PruebaLibros {
  protected:
    void SetUp() override {
        PruebaLibros::SetUp();
        db->Ejecutar(
            "INSERT INTO TipoComp (Codigo, Nombre, CtaCte) VALUES ('FA', 'Factura', '+'), "
            "('NC', 'Nota de crédito', '-'), ('TR', 'Transferencia', '+'), ('RE', 'Recibo', "
            "NULL)");
        db->Ejecutar("INSERT INTO DefComp (Cobro, PAGO, Trans) VALUES ('RE', 'OP', 'TR')");
        // A credit note 100 of which 40 applied.
        Voucher(10, "2025-03-01", "1301", "NC", P(100), P(40), 1, 7);
        // An invoice dated the day after the cut, one with a negative number, one fully
        // applied, a transfer and a supplier's invoice.
        Voucher(11, "2026-01-01", "1301", "FA", P(500), 0, 1, 8);
        Voucher(12, "2025-02-10", "1301", "fa", P(300), P(50), QVariant(), -15);
        Voucher(13, "2025-04-01", "1301", "FA", P(70), P(70), 1, 9);
        Voucher(14, "2025-05-01", "1301", "TR", P(90), 0, 1, 10);
        Voucher(15, "2025-06-01", "2101", "FA", P(1234.56), P(0.56), 3, 11);
        // Carried in: listed whatever its date.
        Carried(1, 200, "2030-01-01", "1301", "FA", P(80), P(10), P(20));
        Carried(1, 201, "2024-01-01", "1301", "FA", P(60), P(60), 0);
    }
    void Voucher(long long asiento, const QString& fecha, const QString& cuenta,
                 const QString& tipo, long long monto, long long pagado, const QVariant& boca,
                 const QVariant& numero) {
        db->Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, Detalle, TComp, LComp, BComp, NComp, Cuenta, "
            "Monto, Pagado, Origen) VALUES (?, ?, ?, ?, 'A', ?, ?, ?, ?, ?, 2)",
            {asiento, fecha, QStringLiteral("Comprobante %1").arg(asiento), tipo, boca, numero,
             cuenta, monto, pagado});
    }
    void Carried(long long ejercicio, long long asiento, const QString& fecha,
                 const QString& cuenta, const QString& tipo, long long monto, long long pagado,
                 long long original) {
        db->Ejecutar(
            "INSERT INTO SaldosPend (Asiento, Ejercicio, Fecha, Cuenta, Detalle, TComp, LComp, "
            "BComp, NComp, Monto, Pagado, PagadoOriginal) VALUES (?, ?, ?, ?, 'Transportado', ?, "
            "'B', 2, ?, ?, ?, ?)",
            {asiento, ejercicio, fecha, cuenta, tipo, asiento, monto, pagado, original});
    }
    QStringList Informe() {
        return Filas(
            "SELECT Cuenta, Fecha, Asiento, Pendiente, TComp, Comprob, Monto, Saldo FROM "
            "temporal.INFORME ORDER BY rowid");
    }
    QStringList TextoDeLaVista() { return TextoVistaAbierta(Ruta(QStringLiteral("vista.txt"))); }
};

TEST_F(ComposicionPrueba, ListaLoPendienteConElSignoDelTipo) {
    PedidoComposicion p;
    p.hasta = QDate(2025, 12, 31);
    ASSERT_EQ(ArmarComposicionSaldos(*db, p), ResultadoComposicion::Listo);
    EXPECT_EQ(Informe(), (QStringList{
                             "1301|2025-02-10|12||fa|0000-00000015|3000000|2500000",
                             "1301|2025-03-01|10||NC|0001-00000007|-1000000|-600000",
                             "1301|2030-01-01|200|T|FA|0002-00000200|800000|500000",
                             "2101|2025-06-01|15||FA|0003-00000011|12345600|12340000",
                         }));
}

// INFORME is INFORME2 by account (byte order), date (Null first) and entry, whether the rows
// are sorted as they are written or, for account numbers whose chart order differs from byte
// order, by SQL at the end.
TEST_F(ComposicionPrueba, InformeEnElOrdenDeCuentaFechaYAsiento) {
    Voucher(16, "2025-01-05", "1301", "FA", P(10), 0, 1, 12);
    db->Ejecutar("UPDATE AsiCabeza SET Fecha = NULL WHERE Asiento = 16");
    Voucher(9, "2025-03-01", "1301", "FA", P(20), 0, 1, 13);
    for (bool letras : {false, true}) {
        SCOPED_TRACE(letras ? "sorted by SQL" : "sorted as written");
        if (letras) {
            db->Ejecutar(
                "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, TipoCuenta) VALUES ('a5', "
                "'Cliente a', 0, '3'), ('B5', 'Cliente B', 0, '3')");
            Voucher(17, "2025-02-01", "a5", "FA", P(30), 0, 1, 14);
            Voucher(18, "2025-02-01", "B5", "FA", P(40), 0, 1, 15);
        }
        PedidoComposicion p;
        p.hasta = QDate(2025, 12, 31);
        ASSERT_EQ(ArmarComposicionSaldos(*db, p), ResultadoComposicion::Listo);
        const QString columnas = QStringLiteral(
            "Cuenta, Nombre, quote(Fecha), Asiento, quote(Pendiente), Detalle, TComp, LComp, "
            "Comprob, Monto, Saldo");
        const QStringList ordenado = Filas(QStringLiteral("SELECT ") + columnas +
                                           QStringLiteral(" FROM temporal.INFORME2 ORDER BY "
                                                          "Cuenta, coalesce(Fecha, ''), "
                                                          "Asiento, rowid"));
        EXPECT_EQ(Filas(QStringLiteral("SELECT ") + columnas +
                        QStringLiteral(" FROM temporal.INFORME ORDER BY rowid")),
                  ordenado);
        ASSERT_GE(ordenado.size(), 3);
        EXPECT_TRUE(ordenado[0].startsWith(QStringLiteral("1301|Cliente Uno|NULL|16|")));
        EXPECT_TRUE(ordenado[2].startsWith(QStringLiteral("1301|Cliente Uno|'2025-03-01'|9|")));
        if (letras) {
            ASSERT_GE(ordenado.size(), 2);
            EXPECT_TRUE(ordenado[ordenado.size() - 2].startsWith(QStringLiteral("B5|")));
            EXPECT_TRUE(ordenado.back().startsWith(QStringLiteral("a5|")));
        }
    }
}

TEST_F(ComposicionPrueba, RangoDeCuentasYTipoDeTransferencia) {
    struct Caso {
        const char* desde;
        const char* hasta;
        QStringList asientos;
    };
    const Caso casos[] = {
        {"", "", {"12", "10", "200", "15"}},
        {"2000", "", {"15"}},
        {"", "2000", {"12", "10", "200"}},
        {"1301", "1301", {"12", "10", "200"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.desde) + "-" + c.hasta);
        PedidoComposicion p;
        p.cuentaD = c.desde;
        p.cuentaH = c.hasta;
        p.hasta = QDate(2025, 12, 31);
        ASSERT_EQ(ArmarComposicionSaldos(*db, p), ResultadoComposicion::Listo);
        EXPECT_EQ(Filas("SELECT Asiento FROM temporal.INFORME ORDER BY rowid"), c.asientos);
    }
    // Without a transfer type, vouchers without a type are left out the same way.
    db->Ejecutar("UPDATE DefComp SET Trans = NULL");
    Voucher(16, "2025-07-01", "2101", QString(), P(5), 0, 1, 12);
    PedidoComposicion p;
    p.cuentaD = "2101";
    p.hasta = QDate(2025, 12, 31);
    ASSERT_EQ(ArmarComposicionSaldos(*db, p), ResultadoComposicion::Listo);
    EXPECT_EQ(Filas("SELECT Asiento FROM temporal.INFORME ORDER BY rowid"), QStringList{"15"});
}

TEST_F(ComposicionPrueba, VentanaImprimeYAvisaSinCuentasOSinMovimientos) {
    frmInfCompSaldos v;
    Mostrar(&v);
    EXPECT_EQ(v.windowTitle(), "Composición de los Saldos - Empresa Demo S.A.  [2026]");
    EXPECT_EQ(v.medFechaH->text(), "31/12/2025");
    EXPECT_TRUE(v.medCuentaD->text().trimmed().isEmpty());
    // Keys: the "from" account to the "to" account, the date and the run button.
    v.medCuentaD->setFocus();
    QTest::keyClicks(v.medCuentaD, "1301");
    QTest::keyClick(v.medCuentaD, Qt::Key_Return);
    EXPECT_EQ(v.lblCuentaD->text(), "Cliente Uno");
    EXPECT_TRUE(v.medCuentaH->hasFocus());
    QTest::keyClick(v.medCuentaH, Qt::Key_Return);
    EXPECT_TRUE(v.medFechaH->hasFocus());
    QTest::keyClick(v.medFechaH, Qt::Key_Return);
    EXPECT_TRUE(v.cmdBotones[0]->hasFocus());

    EXPECT_TRUE(v.Aceptar());
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(v.Estado->text(), "Comenzar con el listado");
    ASSERT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
    EXPECT_EQ(ControlInforme().VistasAbiertas()[0]->windowTitle(), "Composición de los Saldos");
    const QStringList texto = TextoDeLaVista();
    const QString todo = texto.join('\n');
    EXPECT_TRUE(todo.contains("Empresa Demo S.A.")) << todo.toStdString();
    EXPECT_EQ(texto
                  .filter(QRegularExpression("^01/03/2025 0000010   NC A 0001-00000007 +Comprob"
                                             "ante 10 +-100,00 +-60,00 +190,00$"))
                  .size(),
              1)
        << todo.toStdString();
    EXPECT_EQ(texto.filter(QRegularExpression("^01/01/2030 0000200 T FA B 0002-00000200")).size(),
              1)
        << todo.toStdString();
    EXPECT_EQ(texto.filter(QRegularExpression("Saldo de la cuenta +3 +280,00 +240,00$")).size(), 1)
        << todo.toStdString();
    ReiniciarControlInforme();

    // An empty range, then a year without vouchers: exclamation, no report.
    v.medCuentaD->setText("9000");
    v.medCuentaH->setText("9999");
    EXPECT_FALSE(v.Aceptar());
    v.medCuentaD->clear();
    v.medCuentaH->clear();
    db->Ejecutar("DELETE FROM AsiCabeza");
    db->Ejecutar("DELETE FROM SaldosPend");
    EXPECT_FALSE(v.Aceptar());
    EXPECT_EQ(Mostrados(), (QStringList{"No hay cuentas", "No hay movimientos"}));
    for (const Mensaje& m : mensajes->mostrados) EXPECT_EQ(m.icono, Icono::Exclamacion);
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
}

TEST_F(ComposicionPrueba, CancelarTerminaSinInforme) {
    frmInfCompSaldos v;
    Mostrar(&v);
    QTimer::singleShot(0, [&] { QTest::mouseClick(v.cmdCancelPrn, Qt::LeftButton); });
    EXPECT_FALSE(v.Aceptar());
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
    EXPECT_TRUE(v.Agrega->isEnabled());
}

// A voucher whose account is written with blanks around it belongs to that account; INFORME2
// holds each account's vouchers of this year by entry number, then the carried ones as they
// were written, whatever the dates; INFORME sorts them by date.
TEST_F(ComposicionPrueba, CuentaConBlancosYOrdenDeLosComprobantes) {
    Voucher(9, "2025-08-01", "1301  ", "FA", P(5), 0, 1, 20);
    Voucher(17, "2025-01-15", " 1301", "FA", P(6), 0, 1, 21);
    Carried(2, 150, "2024-05-01", "1301 ", "FA", P(7), 0, 0);
    PedidoComposicion p;
    p.hasta = QDate(2025, 12, 31);
    ASSERT_EQ(ArmarComposicionSaldos(*db, p), ResultadoComposicion::Listo);
    EXPECT_EQ(Filas("SELECT Cuenta, Asiento, Pendiente FROM temporal.INFORME2 ORDER BY rowid"),
              (QStringList{"1301|9|", "1301|10|", "1301|12|", "1301|17|", "1301|200|T",
                           "1301|150|T", "2101|15|"}));
    EXPECT_EQ(Filas("SELECT Asiento FROM temporal.INFORME ORDER BY rowid"),
              (QStringList{"150", "17", "12", "10", "9", "200", "15"}));
}

// Texts are written as they are stored (accents kept, a Null detail or letter as an empty
// text, a type with blanks and in lower case matched to its sign and written without the
// blanks); vouchers of one account on one date sort by entry. A date stored as bytes is kept
// as it is, and INFORME is then sorted by SQL with the same order.
TEST_F(ComposicionPrueba, TextosComoEstanGuardadosYFechaEnBytes) {
    Voucher(30, "2025-03-01", "2101", " nc ", P(10), 0, 1, 31);
    Voucher(25, "2025-03-01", "2101", "FA", P(11.5), P(0.5), QVariant(), QVariant());
    db->Ejecutar(
        "UPDATE AsiCabeza SET Detalle = 'Señal ñandú ü' WHERE Asiento = 30; UPDATE AsiCabeza "
        "SET Detalle = NULL, LComp = NULL WHERE Asiento = 25");
    const QString columnas = QStringLiteral(
        "SELECT quote(Cuenta), quote(Nombre), quote(Fecha), quote(Asiento), quote(Pendiente), "
        "quote(Detalle), quote(TComp), quote(LComp), quote(Comprob), quote(Monto), quote(Saldo) "
        "FROM temporal.");
    PedidoComposicion p;
    p.hasta = QDate(2025, 12, 31);
    for (bool bytes : {false, true}) {
        SCOPED_TRACE(bytes ? "date as bytes" : "dates as text");
        if (bytes) db->Ejecutar("UPDATE SaldosPend SET Fecha = X'3230' WHERE Asiento = 200");
        ASSERT_EQ(ArmarComposicionSaldos(*db, p), ResultadoComposicion::Listo);
        const QString fecha200 = bytes ? QStringLiteral("X'3230'") : QStringLiteral("'2030-01-01'");
        const QString f10 = QStringLiteral(
            "'1301'|'Cliente Uno'|'2025-03-01'|10|''|'Comprobante 10'|'NC'|'A'|'0001-00000007'|"
            "-1000000|-600000");
        const QString f12 = QStringLiteral(
            "'1301'|'Cliente Uno'|'2025-02-10'|12|''|'Comprobante 12'|'fa'|'A'|'0000-00000015'|"
            "3000000|2500000");
        const QString f200 =
            QStringLiteral("'1301'|'Cliente Uno'|") + fecha200 +
            QStringLiteral("|200|'T'|'Transportado'|'FA'|'B'|'0002-00000200'|800000|500000");
        const QString f15 = QStringLiteral(
            "'2101'|'Proveedor Uno'|'2025-06-01'|15|''|'Comprobante 15'|'FA'|'A'|"
            "'0003-00000011'|12345600|12340000");
        const QString f25 = QStringLiteral(
            "'2101'|'Proveedor Uno'|'2025-03-01'|25|''|''|'FA'|''|'0000-00000000'|115000|110000");
        const QString f30 = QStringLiteral(
            "'2101'|'Proveedor Uno'|'2025-03-01'|30|''|'Señal ñandú ü'|'nc'|'A'|"
            "'0001-00000031'|-100000|-100000");
        EXPECT_EQ(Filas(columnas + QStringLiteral("INFORME2 ORDER BY rowid")),
                  (QStringList{f10, f12, f200, f15, f25, f30}));
        EXPECT_EQ(Filas(columnas + QStringLiteral("INFORME ORDER BY rowid")),
                  (QStringList{f12, f10, f200, f25, f30, f15}));
    }
}

// A voucher's type finds its sign and the transfer type as the file matches codes: ASCII
// letters without regard to case, any other letter as it stands ('ñc' is not the credit type
// 'ÑC', nor 'tñ' the transfer type 'TÑ').
TEST_F(ComposicionPrueba, TiposComparadosComoLaBase) {
    db->Ejecutar(
        "INSERT INTO TipoComp (Codigo, Nombre, CtaCte) VALUES ('ÑC', 'Crédito eñe', '-'), "
        "('TÑ', 'Transferencia eñe', '+')");
    db->Ejecutar("UPDATE DefComp SET Trans = 'TÑ'");
    Voucher(20, "2025-07-01", "1301", "ñc", P(10), 0, 1, 20);
    Voucher(21, "2025-07-02", "1301", "ÑC", P(11), 0, 1, 21);
    Voucher(22, "2025-07-03", "1301", "tñ", P(12), 0, 1, 22);
    Voucher(23, "2025-07-04", "1301", "TÑ", P(13), 0, 1, 23);
    Voucher(24, "2025-07-05", "1301", "nc", P(14), 0, 1, 24);
    PedidoComposicion p;
    p.hasta = QDate(2025, 12, 31);
    ASSERT_EQ(ArmarComposicionSaldos(*db, p), ResultadoComposicion::Listo);
    EXPECT_EQ(Filas("SELECT Asiento, TComp, Monto, Saldo FROM temporal.INFORME WHERE Asiento "
                    "BETWEEN 20 AND 29 ORDER BY rowid"),
              (QStringList{"20|ñc|100000|100000", "21|ÑC|-110000|-110000", "22|tñ|120000|120000",
                           "24|nc|-140000|-140000"}));
}
