// The financial movements report: which allocation rows it lists and how it runs their
// balances (the building routine on its own), and the window: marks, counters, keys, the
// messages of a run without a report, the cancel button and the printed report.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "formato.h"
#include "frmInfMovFinan.h"
#include "grilla_marcas.h"
#include "movimientos_financieros.h"
#include "prueba_tesoreria.h"
#include "reporte_texto.h"
#include "reporte_visor.h"

namespace {

// Cabeza, Contado and Finan lay down vouchers and allocation rows. Armar then builds the report
// tables without a window, or Ventana opens one whose Aceptar does the whole run; either way
// Informe reads the result from the temporal schema.
class MovFinanPrueba : public TesoreriaPrueba {
  protected:
    // The report rows: account, centre, operation, type, number, detail, collection, payment,
    // balance (amounts in pesos).
    QStringList Informe(const QString& tabla = QStringLiteral("Informe")) {
        QStringList r;
        // A table name cannot be bound as a parameter, so it is put in with arg. Reading by rowid
        // keeps the order in which the rows were written, so comparing the lists also tests the
        // report's sorting.
        Consulta q = db->Preparar(
            QStringLiteral("SELECT CuentaFin, CenCos, Fecha, TOper, TComp, NComp, Detalle, Cobro, "
                           "Pago, Saldo FROM temporal.%1 ORDER BY rowid")
                .arg(tabla));
        while (q.Siguiente()) {
            QStringList c;
            for (int i = 0; i < 7; ++i) c << q.Texto(i);
            // The three amounts are stored as whole ten-thousandths: 10000000 reads as 1000.
            for (int i = 7; i < 10; ++i) c << QString::number(q.Entero(i) / 10000.0);
            r << c.join(u'|');
        }
        return r;
    }
    // The callback answers true each time it is called, so the build is never told to stop.
    FinInformeCtaCte Armar(const PedidoMovFinan& p = Anio()) {
        return ArmarInformeMovFinan(*db, p, [](const QString&) { return true; });
    }
    // All of 2025 with accounts 1101 to 1103. Tests rely on 4101 lying outside this range.
    static PedidoMovFinan Anio() {
        PedidoMovFinan p;
        p.desde = QDate(2025, 1, 1);
        p.hasta = QDate(2025, 12, 31);
        p.cuentaD = QStringLiteral("1101");
        p.cuentaH = QStringLiteral("1103");
        return p;
    }
    bool ExisteInforme() { return db->ExisteTabla("Informe", "temporal"); }

    std::unique_ptr<frmInfMovFinan> Ventana() {
        auto v = std::make_unique<frmInfMovFinan>();
        Activar(*v);
        return v;
    }
    // Makes the row with that number current and presses Space, which switches its mark, so a
    // second call with the same number removes it. The number must be in the grid, since Space
    // acts on whichever row is current.
    static void Marcar(GrillaMarcas* g, const QString& numero) {
        for (int i = 0; i < g->CantidadFilas(); ++i)
            if (g->Valor(i, "Numero") == numero) g->grdGrilla->setCurrentCell(i, 1);
        g->grdGrilla->setFocus();
        QTest::keyClick(g->grdGrilla, Qt::Key_Space);
    }
    static size_t Vistas() { return ControlInforme().VistasAbiertas().size(); }
};

}  // namespace

TEST_F(MovFinanPrueba, SaldoPorParConTransferenciasYContado) {
    // A01/101: a collection, a transfer, a payment and a cash collection; the balance of the
    // pair runs across them in date order. A01/102 starts again from 0.
    Cabeza(0, 1, "2025-02-01", "1102", "Cobro de la factura 1 de Juan Perez");
    Cabeza(2, 5, "2025-02-03", "1102", "Transferencia");
    Cabeza(1, 7, "2025-02-05", "1101", "Pago a proveedor");
    Contado(0, 3, "2025-02-04", "1101", "Venta mostrador");
    // The first argument tells which kind of voucher the row belongs to: 0 looks for it among
    // those of Cabeza, 1 among those of Contado. Operation 0 thus prints as RC in one case and CO
    // in the other.
    Finan(0, "2025-02-01", 0, 1, "A01", "101", 1000, "1102");
    Finan(0, "2025-02-03", 2, 5, "A01", "101", 300, "1102");
    Finan(1, "2025-02-04", 0, 3, "A01", "101", 50, "1101");
    Finan(0, "2025-02-05", 1, 7, "A01", "101", -200, "1101");
    Finan(0, "2025-02-01", 0, 1, "A01", "102", 400, "1102");
    // The balance of A01/101 runs 1000, 1000 - 300 = 700, 700 + 50 = 750, 750 - 200 = 550. The
    // transfer is entered as a positive 300 but counts as a payment, and the payment entered as
    // -200 prints as 200. Details are cut to 20 characters, which leaves the trailing space after
    // "factura".
    ASSERT_EQ(Armar(), FinInformeCtaCte::Listo);
    EXPECT_EQ(Informe(), (QStringList{
                             "A01|101|01/02/2025|C|RC|1|Cobro de la factura |1000|0|1000",
                             "A01|101|03/02/2025|T|TR|5|Transferencia|0|300|700",
                             "A01|101|04/02/2025|C|CO|3|Venta mostrador|50|0|750",
                             "A01|101|05/02/2025|P|OP|7|Pago a proveedor|0|200|550",
                             "A01|102|01/02/2025|C|RC|1|Cobro de la factura |400|0|400",
                         }));
    // The build leaves a second table with the same rows in the same order.
    EXPECT_EQ(Informe("Informe2"), Informe());
}

TEST_F(MovFinanPrueba, FilasQueSeDejanAfuera) {
    Cabeza(0, 1, "2025-03-01", "1102");
    Contado(1, 2, "2025-03-01", "1101", QString());  // a cash voucher without lines
    Contado(1, 4, "2025-03-02", "1101", "Con lineas");
    Cabeza(0, 3, "2024-12-31", "1102");  // the voucher lies before the period
    Cabeza(0, 6, "2025-03-01", "4101");  // outside the disposition accounts
    // Two allocation rows of one voucher to one pair give two rows.
    Finan(0, "2025-03-01", 0, 1, "A01", "101", 10, "1102");
    Finan(0, "2025-03-01", 0, 1, "A01", "101", 20, "1102");
    // The rows that must be left out carry 99 or -99, so that amount in the result points at once
    // to a row that slipped through.
    Finan(1, "2025-03-01", 1, 2, "A01", "101", -99, "1101");
    Finan(0, "2025-03-01", 0, 3, "A01", "101", 99, "1102");
    Finan(0, "2025-03-01", 0, 6, "A01", "101", 99, "1102");
    Finan(0, "2025-03-01", 0, 8, "A01", "101", 99, "1102");  // no voucher at all
    Finan(0, "2026-01-05", 0, 1, "A01", "101", 99, "1102");  // the row lies after the period
    Finan(0, "2025-03-01", 0, 1, "Z99", "101", 99, "1102");  // not a financial account
    Finan(0, "2025-03-01", 0, 1, "A01", "999", 99, "1102");  // not a centre
    Finan(2, "2025-03-01", 0, 1, "A01", "101", 99, "1102");  // an origin of neither kind
    // A cash voucher is never a transfer: operation 2 there prints as a payment.
    Contado(2, 9, "2025-03-03", "1101", "Raro");
    Finan(1, "2025-03-03", 2, 9, "A01", "101", 5, "1101");
    Finan(1, "2025-03-02", 1, 4, "B01", "102", -8, "1101");
    // The cash row with operation 2 takes 5 from the running 30 and leaves 25. B01/102 is another
    // pair, so its balance starts from 0 and ends at -8.
    ASSERT_EQ(Armar(), FinInformeCtaCte::Listo);
    EXPECT_EQ(Informe(), (QStringList{
                             "A01|101|01/03/2025|C|RC|1|Recibo|10|0|10",
                             "A01|101|01/03/2025|C|RC|1|Recibo|20|0|30",
                             "A01|101|03/03/2025|P|PC|9|Raro|0|5|25",
                             "B01|102|02/03/2025|P|PC|4|Con lineas|0|8|-8",
                         }));
}

TEST_F(MovFinanPrueba, RangosAbiertosDeUnLado) {
    Cabeza(0, 1, "2024-06-01", "1102");
    Cabeza(0, 2, "2025-06-01", "1103");
    Finan(0, "2024-06-01", 0, 1, "A01", "101", 10, "1102");
    Finan(0, "2025-06-01", 0, 2, "A01", "101", 20, "1103");
    PedidoMovFinan p;
    // Only the end date and the first account are set, so the start date and the last account do
    // not limit anything. Voucher 1 drops out because its account, 1102, comes before 1103.
    p.hasta = QDate(2025, 12, 31);
    p.cuentaD = QStringLiteral("1103");
    ASSERT_EQ(Armar(p), FinInformeCtaCte::Listo);
    EXPECT_EQ(Informe(), QStringList{"A01|101|01/06/2025|C|RC|2|Recibo|20|0|20"});
    // A fresh request clears the account limit as well; now the end date alone decides, and the
    // 2025 voucher drops out.
    p = PedidoMovFinan();
    p.hasta = QDate(2024, 12, 31);
    ASSERT_EQ(Armar(p), FinInformeCtaCte::Listo);
    EXPECT_EQ(Informe(), QStringList{"A01|101|01/06/2024|C|RC|1|Recibo|10|0|10"});
}

// The routine called without the window both builds the tables and opens the preview, so one view
// must be open afterwards.
TEST_F(MovFinanPrueba, SinVentanaArmaEImprime) {
    Cabeza(0, 1, "2025-06-01", "1102");
    Finan(0, "2025-06-01", 0, 1, "B01", "102", 10, "1102");
    EXPECT_EQ(GenerarMovimientosFinancieros(*db, Anio(), [](const QString&) { return true; }),
              FinInformeCtaCte::Listo);
    EXPECT_EQ(Informe(), QStringList{"B01|102|01/06/2025|C|RC|1|Recibo|10|0|10"});
    EXPECT_EQ(Vistas(), 1u);
}

TEST_F(MovFinanPrueba, SinComprobantesEnElRangoNoHayInforme) {
    Cabeza(0, 1, "2024-06-01", "1102");
    // The allocation row is dated within the period but its voucher is from 2024. The vouchers
    // decide whether there are movements, so this row alone does not count.
    Finan(0, "2025-06-01", 0, 1, "A01", "101", 10, "1102");
    // Stands in for the table of an earlier run: a run that finds nothing must also remove it, or
    // old rows could be taken for the new result.
    db->Ejecutar("CREATE TABLE temporal.Informe (x)");
    EXPECT_EQ(Armar(), FinInformeCtaCte::SinMovimientos);
    EXPECT_FALSE(ExisteInforme());
    // A cash voucher alone is a movement.
    Contado(0, 1, "2025-06-01", "1101", QString());
    // With no allocation rows the result is still Listo, and the report is simply empty. That is a
    // different outcome from SinMovimientos, which leaves no table at all.
    EXPECT_EQ(Armar(), FinInformeCtaCte::Listo);
    EXPECT_TRUE(Informe().isEmpty());
}

TEST_F(MovFinanPrueba, SinCentrosElInformeSaleVacio) {
    Cabeza(0, 1, "2025-06-01", "1102");
    Finan(0, "2025-06-01", 0, 1, "A01", "101", 10, "1102");
    // Without cost centres no row can match, yet the vouchers exist, so the run counts as done: an
    // empty table, a preview and no message.
    db->Ejecutar("DELETE FROM CenCos");
    auto v = Ventana();
    EXPECT_TRUE(v->Aceptar());
    EXPECT_TRUE(Informe().isEmpty());
    EXPECT_TRUE(ExisteInforme());
    EXPECT_EQ(Vistas(), 1u);
    EXPECT_TRUE(mensajes->Textos().isEmpty());
}

TEST_F(MovFinanPrueba, MarcarYDesmarcarVuelveATodas) {
    Cabeza(0, 1, "2025-03-01", "1102");
    Finan(0, "2025-03-01", 0, 1, "A01", "101", 10, "1102");
    Finan(0, "2025-03-01", 0, 1, "B01", "102", 20, "1102");
    auto v = Ventana();
    for (GrillaMarcas* g : {v->grdCuentasFin, v->grdCentros}) {
        // Before any mark is made the counter is blank. After marking and unmarking it reads "0
        // cuentas seleccionadas" instead, though both states mean that all rows are wanted.
        EXPECT_EQ(g->lblContador->text(), "");
        EXPECT_TRUE(g->cmdAnularSel->isHidden());
        EXPECT_EQ(g->CantidadFilas(), 2);
    }
    // Runs the whole report again with the marks as they stand and keeps only account and centre
    // from each row.
    auto filas = [&] {
        EXPECT_TRUE(v->Aceptar());
        QStringList r;
        for (const QString& f : Informe()) r << f.section(u'|', 0, 1);
        return r;
    };
    EXPECT_EQ(filas(), (QStringList{"A01|101", "B01|102"}));
    Marcar(v->grdCuentasFin, "B01");
    EXPECT_EQ(v->grdCuentasFin->lblContador->text(), "1 cuenta seleccionada");
    EXPECT_EQ(filas(), QStringList{"B01|102"});
    Marcar(v->grdCentros, "101");
    EXPECT_EQ(v->grdCentros->lblContador->text(), "1 cuenta seleccionada");
    // The two selections are combined: B01 has movements only in 102 and 101 has them only for
    // A01, so nothing is left.
    EXPECT_TRUE(filas().isEmpty());
    Marcar(v->grdCuentasFin, "B01");
    Marcar(v->grdCentros, "101");
    EXPECT_EQ(v->grdCuentasFin->lblContador->text(), "0 cuentas seleccionadas");
    EXPECT_EQ(v->grdCentros->lblContador->text(), "0 cuentas seleccionadas");
    EXPECT_EQ(filas(), (QStringList{"A01|101", "B01|102"}));
    // Once the marks are gone the selection tables still exist, but empty, and an empty selection
    // must not be read as "no account".
    EXPECT_EQ(db->Valor("SELECT count(*) FROM temporal.FinTmp2").toInt(), 0);
    EXPECT_TRUE(db->ExisteTabla("CenTmp2", "temporal"));
}

TEST_F(MovFinanPrueba, NoHayMovimientosEsInformacion) {
    auto v = Ventana();
    mensajes->mostrados.clear();
    EXPECT_FALSE(v->Aceptar());
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto, "No hay movimientos");
    // Finding nothing is reported as information, not as an error, and the window goes back to its
    // idle status text with no table and no preview.
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
    EXPECT_FALSE(ExisteInforme());
    EXPECT_EQ(Vistas(), 0u);
    EXPECT_EQ(v->Estado->text(), "Comenzar con el listado");
}

TEST_F(MovFinanPrueba, CancelarNoImprimeYLaProximaEmpiezaDeNuevo) {
    Cabeza(0, 1, "2025-03-01", "1102");
    Finan(0, "2025-03-01", 0, 1, "A01", "101", 10, "1102");
    auto v = Ventana();
    bool visible = false;
    // Queued before Aceptar because that call does not return until the run is over; the click is
    // delivered while the run processes events. The button is visible only during the run, so that
    // too has to be noted from in here.
    QTimer::singleShot(0, [&] {
        visible = v->cmdCancelPrn->isVisible() && v->cmdCancelPrn->text() == "Cancelar impresión";
        QTest::mouseClick(v->cmdCancelPrn, Qt::LeftButton);
    });
    EXPECT_FALSE(v->Aceptar());
    EXPECT_TRUE(visible);
    EXPECT_FALSE(v->cmdCancelPrn->isVisible());
    EXPECT_EQ(Vistas(), 0u);
    EXPECT_FALSE(ExisteInforme());
    EXPECT_TRUE(mensajes->Textos().isEmpty());
    // A cancelled run must leave nothing behind that stops the next one: the same window now
    // completes the report with its one row.
    EXPECT_TRUE(v->Aceptar());
    EXPECT_EQ(Vistas(), 1u);
    EXPECT_EQ(Informe().size(), 1);
}

TEST_F(MovFinanPrueba, TeclasYDefectosDeLaVentana) {
    auto v = Ventana();
    EXPECT_EQ(v->windowTitle(), "Movimientos Financieros - Acme SA  [2025]");
    EXPECT_EQ(v->medFechaD->text(), "01/01/2025");
    EXPECT_EQ(v->medFechaH->text(), "31/12/2025");
    EXPECT_EQ(v->medCuentaD->text(), "1101");
    EXPECT_EQ(v->medCuentaH->text(), "4101");
    EXPECT_EQ(Foco(), v->medFechaD);
    EXPECT_EQ(v->Estado->text(), "Ingresar el período de fechas");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), v->medFechaH);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), v->medCuentaD);
    EXPECT_EQ(v->Estado->text(), "Ingresar el número de la cuenta");
    // An empty account field takes the chart's first account back when it is left.
    v->medCuentaD->clear();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(v->medCuentaD->text(), "1101");
    EXPECT_EQ(Foco(), v->medCuentaH);
    v->medCuentaH->setText("9999");
    // An account that is not in the chart is refused on leaving the field, which keeps the focus;
    // an empty one, as above, is filled in with the default and lets the focus go on.
    Tecla(Qt::Key_Return);
    EXPECT_EQ(mensajes->Textos(), QStringList{"Cuenta inexistente"});
    EXPECT_EQ(Foco(), v->medCuentaH);
    v->medCuentaH->setText("1103");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(v->lblCuentaH->text(), "Banco Dos");
    EXPECT_EQ(Foco(), v->grdCuentasFin->grdGrilla);
    EXPECT_EQ(v->Estado->text(), "Seleccionar con la barra - Moverse con las teclas cursoras");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), v->grdCentros->grdGrilla);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), v->cmdBotones[0]);
    EXPECT_EQ(v->Estado->text(), "Comenzar con el listado");
    // Escape from the buttons goes back to the first field instead of closing. Pressed in the
    // first field, as at the end of this test, it closes the window.
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(Foco(), v->medFechaD);
    // A date outside the year keeps the focus.
    mensajes->mostrados.clear();
    v->medFechaD->setText("01/01/2024");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(mensajes->Textos(), QStringList{"La fecha no corresponde al ejercicio"});
    EXPECT_EQ(Foco(), v->medFechaD);
    v->medFechaD->setText("01/01/2025");
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
}

TEST_F(MovFinanPrueba, ElInformeImpreso) {
    Cabeza(0, 1, "2025-02-01", "1102", "Cobro Perez");
    Cabeza(1, 2, "2025-02-02", "1102", "Pago Gomez");
    Contado(1, 3, "2025-02-03", "1101", "Gastos varios");
    Finan(0, "2025-02-01", 0, 1, "A01", "101", 1234.5, "1102");
    Finan(0, "2025-02-02", 1, 2, "A01", "101", -34.5, "1102");
    Finan(1, "2025-02-03", 1, 3, "A01", "102", -100, "1101");
    // One cent is included so that the expected text covers an amount below one peso, in a payment
    // that makes the balance negative.
    Finan(0, "2025-02-02", 1, 2, "B01", "101", -0.01, "1102");
    auto v = Ventana();
    ASSERT_TRUE(v->Aceptar());
    ASSERT_EQ(Vistas(), 1u);
    VistaPreviaInforme* vista = ControlInforme().VistasAbiertas()[0];
    EXPECT_EQ(vista->windowTitle(), "Movimientos Financieros");
    const QString salida = Ruta("movfinan.txt");
    EscribirTextoPlano(vista->Visor()->informe(), salida);
    QFile f(salida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The day the report is made is the one varying line.
    QByteArray texto = f.readAll();
    texto.replace(FormatoFecha(QDate::currentDate()).toLatin1(), "dd/mm/aaaa");
    // The expected text is looked for beside this source file through __FILE__, so the test needs
    // the source tree in place when it runs.
    const QString golden =
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("golden/MovFinan.txt"));
    // With this variable set the expected file is first rewritten with the present output, so the
    // comparison below cannot fail on content. Read the changes in the file before keeping them.
    if (qEnvironmentVariableIsSet("TALLYRA_ACTUALIZAR_GOLDEN")) {
        QDir().mkpath(QFileInfo(golden).path());
        QFile g(golden);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
        g.write(texto);
    }
    QFile g(golden);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(texto).toStdString(),
              QString::fromLatin1(g.readAll()).toStdString());
}
