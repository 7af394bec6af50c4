// The carried vouchers report frmInfCompTransportados and its template AsiTrans.Rpt.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "fin_ejercicio.h"
#include "frmInfCompTransportados.h"
#include "informe_transportados.h"
#include "plancuentas.h"
#include "prueba_fin_ejercicio.h"

// Runs the carried vouchers report against seeded pending balances and checks it at three points:
// the rows left in temporal.INFORME, the text of the preview, and the state of the window. SetUp
// seeds four vouchers through Saldo, and each test then opens the window with Ventana, fills the
// four limits in med (account from and to, date from and to) and calls Aceptar. Informe reads the
// work table back in the order it was written, so the sorting is tested as well as the content.
// Messages and open previews are shared state, so a test that runs the report more than once
// resets what its later checks depend on.
class InfTransportadosPrueba : public FinEjercicioPrueba {
  protected:
    void SetUp() override {
        FinEjercicioPrueba::SetUp();
        // 1.000 of which 400 applied before the carry and 300 in the open year.
        Saldo(1, 100, "2024-03-01", "1301", P(1000), P(400), P(300), 4, 15);
        // No branch or number: both columns must come out empty in the report, not as zeros.
        Saldo(1, 101, "2024-01-15", "1302", P(250), 0, 0, QVariant(), QVariant());
        // Repeats entry number 100 under another year with an earlier date, so a report that
        // identified vouchers by entry alone would mix the two.
        Saldo(7, 100, "2023-10-01", "1301", P(80), P(30), 0, 1, 8);
        Saldo(1, 102, "2024-06-30", "2101", P(500), P(125.5), 0, 2, 99);
    }
    // The parameters start with the year but the INSERT starts with the entry, so the binding list
    // swaps them. Amounts are stored as integers scaled by 10,000: P(1000) reads back as 10000000.
    void Saldo(long long ejercicio, long long asiento, const QVariant& fecha, const QString& cuenta,
               long long monto, long long original, long long pagado, const QVariant& boca,
               const QVariant& numero) {
        db->Ejecutar(
            "INSERT INTO SaldosPend (Asiento, Ejercicio, Fecha, Cuenta, Detalle, TComp, LComp, "
            "BComp, NComp, Monto, PagadoOriginal, Pagado, Origen) VALUES (?, ?, ?, ?, ?, 'FV', "
            "'A', ?, ?, ?, ?, ?, 1)",
            {asiento, ejercicio, fecha, cuenta, QStringLiteral("Voucher %1").arg(asiento), boca,
             numero, monto, original, pagado});
    }
    std::unique_ptr<frmInfCompTransportados> Ventana() {
        auto v = std::make_unique<frmInfCompTransportados>();
        Mostrar(v.get());
        return v;
    }
    QStringList Informe() {
        // Sorted by rowid, not by account or date, so the expected lists also prove the order in
        // which the report wrote its rows.
        return Filas(*db,
                     "SELECT CUENTA, ASIENTO, FECHA, TCOMP, LCOMP, BCOMP, NCOMP, MONTO, SALDO "
                     "FROM temporal.INFORME ORDER BY rowid");
    }
};

TEST_F(InfTransportadosPrueba, ListaLoTransportadoConElSaldoQueTrajoCadaComprobante) {
    auto v = Ventana();
    EXPECT_EQ(v->windowTitle(), "Saldos Transportados - Acme SA  [2025]");
    EXPECT_FALSE(v->cmdCancelPrn->isVisible());
    EXPECT_TRUE(v->Aceptar());
    EXPECT_TRUE(Mostrados().isEmpty());
    // By account, date and entry; SALDO is what was pending when carried, not reduced by the
    // 300 applied since.
    EXPECT_EQ(Informe(), (QStringList{"1301|100|2023-10-01|FV|A|0001|00000008|800000|500000",
                                      "1301|100|2024-03-01|FV|A|0004|00000015|10000000|6000000",
                                      "1302|101|2024-01-15|FV|A|||2500000|2500000",
                                      "2101|102|2024-06-30|FV|A|0002|00000099|5000000|3745000"}));
    EXPECT_EQ(v->Estado->text(), "Comenzar con el listado");
    EXPECT_FALSE(v->cmdCancelPrn->isVisible());
    EXPECT_TRUE(v->Agrega->isEnabled());
    ASSERT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
    EXPECT_EQ(ControlInforme().VistasAbiertas()[0]->windowTitle(), "Saldos Transportados");
    const QStringList texto = TextoDeLaVista();
    const QString todo = texto.join('\n');
    EXPECT_TRUE(todo.contains("Acme SA")) << todo.toStdString();
    EXPECT_EQ(texto.filter("01/03/2024 0000100  FV A 0004-00000015  Voucher 100").size(), 1)
        << todo.toStdString();
    // Anchored at the end of the line: 1.000 - 400 = 600. Subtracting the later 300 too would
    // print 300,00 and fail.
    EXPECT_EQ(texto.filter(QRegularExpression("1\\.000,00 +600,00$")).size(), 1)
        << todo.toStdString();
    // Both vouchers of account 1301: 1.000 + 80 = 1.080 in amount and 600 + 50 = 650 pending.
    EXPECT_EQ(texto.filter(QRegularExpression("Total de la cuenta +1\\.080,00 +650,00$")).size(), 1)
        << todo.toStdString();
    // Four vouchers: 1.000 + 80 + 250 + 500 = 1.830 in amount, and 600 + 50 + 250 + 374,50 =
    // 1.274,50 pending.
    EXPECT_EQ(texto.filter(QRegularExpression("Total general +4 +1\\.830,00 +1\\.274,50$")).size(),
              1)
        << todo.toStdString();
}

TEST_F(InfTransportadosPrueba, UnLimiteEnBlancoQuedaAbierto) {
    struct Caso {
        const char* desdeCuenta;
        const char* hastaCuenta;
        const char* desdeFecha;
        const char* hastaFecha;
        QStringList asientos;
    };
    // Limits are inclusive, as 1301 to 1301 still lists that account. From 01/01/2024 the 2023
    // voucher of 1301 drops out, leaving a single 100; up to 31/01/2024 it stays, together with
    // 101. The last case shows that an impossible date and an empty date mask both count as no
    // limit.
    const Caso casos[] = {
        {"", "", "", "", {"100", "100", "101", "102"}},
        {"", "1302", "", "", {"100", "100", "101"}},
        {"1302", "", "", "", {"101", "102"}},
        {"1301", "1301", "01/01/2024", "", {"100"}},
        {"", "", "", "31/01/2024", {"100", "101"}},
        {"", "", "99/99/9999", "  /  /    ", {"100", "100", "101", "102"}},
    };
    auto v = Ventana();
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1-%2 %3-%4")
                         .arg(c.desdeCuenta, c.hastaCuenta, c.desdeFecha, c.hastaFecha)
                         .toStdString());
        // One window serves all the cases, so each one sets all four fields; a limit left from the
        // previous case would narrow the next list.
        v->med[0]->setText(c.desdeCuenta);
        v->med[1]->setText(c.hastaCuenta);
        v->med[2]->setText(c.desdeFecha);
        v->med[3]->setText(c.hastaFecha);
        ASSERT_TRUE(v->Aceptar());
        EXPECT_EQ(Filas(*db, "SELECT ASIENTO FROM temporal.INFORME ORDER BY rowid"), c.asientos);
        ReiniciarControlInforme();
    }
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(InfTransportadosPrueba, SinFilasYCancelarNoImprimen) {
    auto v = Ventana();
    // No seeded voucher belongs to account 4101, so the run finds nothing, says so and opens no
    // preview.
    v->med[0]->setText("4101");
    EXPECT_FALSE(v->Aceptar());
    EXPECT_EQ(Mostrados(), QStringList{"No hay asientos"});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());

    // "Cancelar impresión" while the rows are read stops without a report.
    v->med[0]->clear();
    bool visible = false;
    // Queued before Aceptar because that call does not return until the run ends; the click is
    // delivered when the run lets events through. The visibility is captured there since the
    // button is hidden again afterwards.
    QTimer::singleShot(0, [&] {
        visible = v->cmdCancelPrn->isVisible();
        QTest::mouseClick(v->cmdCancelPrn, Qt::LeftButton);
    });
    // Drops the "No hay asientos" of the first run, so the later check speaks only for the
    // cancelled one.
    mensajes->mostrados.clear();
    EXPECT_FALSE(v->Aceptar());
    EXPECT_TRUE(visible);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
    EXPECT_FALSE(v->cmdCancelPrn->isVisible());
    EXPECT_TRUE(v->Agrega->isEnabled());
    // The next run lists again.
    EXPECT_TRUE(v->Aceptar());
    EXPECT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
}

TEST_F(InfTransportadosPrueba, CamposYTeclas) {
    auto v = Ventana();
    v->med[0]->setFocus();
    EXPECT_EQ(v->Estado->text(), kPistaDesdeCuentaListado);
    QTest::keyClicks(v->med[0], "9999");
    // Enter validates the account: an unknown one is reported, erased, and keeps the focus in the
    // field.
    QTest::keyClick(v->med[0], Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{kMsgCuentaInexistente});
    EXPECT_EQ(v->med[0]->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), v->med[0]);
    QTest::keyClicks(v->med[0], "1301");
    QTest::keyClick(v->med[0], Qt::Key_Return);
    EXPECT_EQ(v->lblCuenta[0]->text(), "Cliente Uno");
    EXPECT_EQ(QApplication::focusWidget(), v->med[1]);
    // A blank account clears its name and moves on.
    v->lblCuenta[1]->setText("viejo");
    QTest::keyClick(v->med[1], Qt::Key_Return);
    EXPECT_EQ(v->lblCuenta[1]->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), v->med[2]);
    // A typed date.
    QTest::keyClicks(v->med[2], "01022024");
    QTest::keyClick(v->med[2], Qt::Key_Return);
    EXPECT_EQ(v->med[2]->text(), "01/02/2024");
    EXPECT_EQ(QApplication::focusWidget(), v->med[3]);
    // An empty date is accepted as it is and lets the focus go on to the accept button.
    QTest::keyClick(v->med[3], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), v->cmdBotones[0]);
    EXPECT_EQ(v->Estado->text(), "Comenzar con el listado");
    QTest::keyClick(v->cmdBotones[0], Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
}
