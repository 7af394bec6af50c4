// The journals: the line selection and its orders, the summarised grouping, the renumbering of
// the bound journals, the windows' messages and outputs, and the carried page totals.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "diario.h"
#include "frmInfDiario.h"
#include "prueba_libros.h"
#include "reporte_informe.h"

namespace {

class Diario : public PruebaLibros {
  protected:
    std::optional<long long> Armar(const PedidoDiario& p) { return ArmarDiario(*db, p); }
    QStringList Informe(const QString& columnas = "Asiento, Cuenta, Debe, Haber") {
        return Filas(
            QStringLiteral("SELECT %1 FROM temporal.Informe ORDER BY rowid").arg(columnas));
    }
    static PedidoDiario Pedido(TipoDiario tipo, int orden = 0) {
        PedidoDiario p;
        p.tipo = tipo;
        p.orden = orden;
        return p;
    }
    // Two entries of one day whose amounts interleave, and a later one.
    void DosAsientosDeUnDia() {
        Cabecera(20, "2025-03-01");
        Renglon(20, "2025-03-01", "5101", P(50), 0);
        Renglon(20, "2025-03-01", "1101", 0, P(50));
        Cabecera(21, "2025-03-01");
        Renglon(21, "2025-03-01", "4101", 0, P(10));
        Renglon(21, "2025-03-01", "1301", P(10), 0);
        Asiento(22, "2025-03-02", "1101", "4101", 5);
    }
};

TEST_F(Diario, OrdenesDelDiarioGeneral) {
    DosAsientosDeUnDia();
    const QString d50 = QString::number(P(50)), d10 = QString::number(P(10)),
                  d5 = QString::number(P(5));
    struct Caso {
        int orden;
        QStringList filas;
    } casos[] = {
        {0,
         {"20|5101|" + d50 + "|0", "20|1101|0|" + d50, "21|1301|" + d10 + "|0", "21|4101|0|" + d10,
          "22|1101|" + d5 + "|0", "22|4101|0|" + d5}},
        {1,
         {"20|1101|0|" + d50, "20|5101|" + d50 + "|0", "21|1301|" + d10 + "|0", "21|4101|0|" + d10,
          "22|1101|" + d5 + "|0", "22|4101|0|" + d5}},
        // A day's debits first by amount, then its credits.
        {2,
         {"21|1301|" + d10 + "|0", "20|5101|" + d50 + "|0", "21|4101|0|" + d10, "20|1101|0|" + d50,
          "22|1101|" + d5 + "|0", "22|4101|0|" + d5}},
        {3,
         {"20|5101|" + d50 + "|0", "20|1101|0|" + d50, "21|1301|" + d10 + "|0", "21|4101|0|" + d10,
          "22|1101|" + d5 + "|0", "22|4101|0|" + d5}},
    };
    for (const auto& c : casos) {
        ASSERT_EQ(Armar(Pedido(TipoDiario::General, c.orden)), 6);
        EXPECT_EQ(Informe(), c.filas) << c.orden;
    }
}

TEST_F(Diario, ColumnasYLineasOmitidas) {
    Cabecera(30, "2025-04-01");
    db->Ejecutar("UPDATE AsiCabeza SET Detalle = ? WHERE Asiento = 30", {QString(35, u'd')});
    Renglon(30, "2025-04-01", "1101", P(1), 0, 0, 0, QString(31, u'r'));
    Renglon(30, "2025-04-01", "9999", 0, P(1));  // not in the chart
    Renglon(30, "2025-04-01", "", P(3), 0);      // no account: not printed
    Renglon(0, "2025-04-01", "1101", P(4), 0);   // no entry: not printed
    Renglon(31, "2025-04-02", "1301", P(2), 0);  // no header
    PedidoDiario p = Pedido(TipoDiario::General);
    p.descAdicional = true;
    ASSERT_EQ(Armar(p), 3);
    const QStringList f = Informe("Asiento, Fecha, Detalle, Cuenta, Nombre, CuenDesc");
    EXPECT_EQ(f,
              (QStringList{"30|01/04/2025|" + QString(30, u'd') + "|1101|Caja|" + QString(30, u'r'),
                           "30|01/04/2025|" + QString(30, u'd') + "|9999||",
                           "31|02/04/2025||1301|Cliente Uno|"}));
    // A4 and Legal give the same table; without the check box no remark.
    p.legal = true;
    p.descAdicional = false;
    Armar(p);
    EXPECT_EQ(Informe("CuenDesc"), (QStringList{"", "", ""}));
    EXPECT_EQ(PlantillaDiario(TipoDiario::General, true, true), "DiarioLe_CuenDesc.Rpt");
    EXPECT_EQ(PlantillaDiario(TipoDiario::Resumen, false, true), "DiarioA4.Rpt");
    // Ranges: either bound alone is open on the other side.
    p.asientoD = 31;
    Armar(p);
    EXPECT_EQ(Informe("Asiento"), QStringList{"31"});
    p.asientoD.reset();
    p.hasta = QDate(2025, 4, 1);
    Armar(p);
    EXPECT_EQ(Informe("Asiento"), (QStringList{"30", "30"}));
}

TEST_F(Diario, Resumido) {
    db->Ejecutar(
        "INSERT INTO PlanCuentasResumen (Numero, Nombre) VALUES ('R1', 'Disponible'), "
        "('R2', 'Ventas netas')");
    db->Ejecutar("UPDATE PlanCuentas SET Reflejo = 'R1' WHERE Numero IN ('1101', '1301')");
    db->Ejecutar("UPDATE PlanCuentas SET Reflejo = 'R2' WHERE Numero = '4101'");
    db->Ejecutar("UPDATE PlanCuentas SET Reflejo = 'R9' WHERE Numero = '2101'");
    Cabecera(40, "2025-05-01");
    Renglon(40, "2025-05-01", "1101", P(10), 0, 0, 0, "uno");
    Renglon(40, "2025-05-01", "1301", P(20), 0, 0, 0, "dos");
    Renglon(40, "2025-05-01", "4101", 0, P(25));
    Renglon(40, "2025-05-01", "1101", 0, P(5), 0, 0, "uno");
    Cabecera(41, "2025-05-01");
    Renglon(41, "2025-05-01", "5101", P(7), 0);  // no Reflejo
    Renglon(41, "2025-05-01", "2101", 0, P(7));  // Reflejo not in the summarised chart
    ASSERT_EQ(Armar(Pedido(TipoDiario::Resumen)), 4);
    EXPECT_EQ(Informe("Asiento, Cuenta, Nombre, VDebe, VHaber"),
              (QStringList{QString("40|R1|Disponible|%1|%2").arg(P(30)).arg(P(5)),
                           QString("40|R2|Ventas netas|0|%1").arg(P(25)),
                           QString("41|0|Cuenta Resumen Inexistente!!!|%1|0").arg(P(7)),
                           QString("41|R9|Cuenta Resumen Inexistente!!!|0|%1").arg(P(7))}));
    // With the check box: rows by remark.
    PedidoDiario p = Pedido(TipoDiario::Resumen);
    p.descAdicional = true;
    ASSERT_EQ(Armar(p), 5);
    EXPECT_EQ(Filas("SELECT Cuenta, Nombre, VDebe, VHaber FROM temporal.Informe WHERE Asiento = "
                    "40 ORDER BY rowid"),
              (QStringList{QString("R1|dos|%1|0").arg(P(20)),
                           QString("R1|uno|%1|%2").arg(P(10)).arg(P(5)),
                           QString("R2||0|%1").arg(P(25))}));
}

TEST_F(Diario, ResumidoPorFechaDelAsientoYCuentaEscrita) {
    db->Ejecutar(
        "INSERT INTO PlanCuentasResumen (Numero, Nombre) VALUES ('R1', 'Disponible'), "
        "('R2', 'Ventas netas')");
    db->Ejecutar("UPDATE PlanCuentas SET Reflejo = 'R1' WHERE Numero IN ('1101', '1301')");
    db->Ejecutar("UPDATE PlanCuentas SET Reflejo = 'R2' WHERE Numero = '4101'");
    // Entry 60 has lines on two dates around entry 61's; its accounts are written with blanks
    // and in another case, and one line has no date.
    Cabecera(60, "2025-06-01");
    Renglon(60, "2025-06-03", "4101", 0, P(4));
    Renglon(60, "2025-06-01", " 1101", P(1), 0, 0, 0, "Uno");
    Renglon(60, "2025-06-01", "1301 ", P(2), 0, 0, 0, "uno");
    Renglon(60, "2025-06-03", "1101", P(1), 0, 0, 0, "uno");
    Renglon(60, "2025-06-01", "4101", 0, P(3));
    Cabecera(61, "2025-06-02");
    Renglon(61, "2025-06-02", "1101", P(5), 0);
    Renglon(61, "2025-06-02", "4101", 0, P(5));
    Cabecera(62, "2025-06-04");
    Renglon(62, QVariant(), "1101", P(6), 0);
    Renglon(62, "2025-06-04", "4101", 0, P(6));
    ASSERT_EQ(Armar(Pedido(TipoDiario::Resumen)), 8);
    EXPECT_EQ(
        Informe("Asiento, Fecha, Cuenta, VDebe, VHaber"),
        (QStringList{
            QString("62||R1|%1|0").arg(P(6)), QString("60|01/06/2025|R1|%1|0").arg(P(3)),
            QString("60|01/06/2025|R2|0|%1").arg(P(3)), QString("61|02/06/2025|R1|%1|0").arg(P(5)),
            QString("61|02/06/2025|R2|0|%1").arg(P(5)), QString("60|03/06/2025|R1|%1|0").arg(P(1)),
            QString("60|03/06/2025|R2|0|%1").arg(P(4)),
            QString("62|04/06/2025|R2|0|%1").arg(P(6))}));
    // With the check box the remarks group as written: "Uno" and "uno" apart.
    PedidoDiario p = Pedido(TipoDiario::Resumen);
    p.descAdicional = true;
    p.hasta = QDate(2025, 6, 1);
    ASSERT_EQ(Armar(p), 3);
    EXPECT_EQ(Informe("Asiento, Cuenta, Nombre, VDebe, VHaber"),
              (QStringList{QString("60|R1|Uno|%1|0").arg(P(1)), QString("60|R1|uno|%1|0").arg(P(2)),
                           QString("60|R2||0|%1").arg(P(3))}));
}

TEST_F(Diario, CopiativoRenumera) {
    // Opening entry 1 on the first day, two more entries, one of them with lines on two dates
    // around the other's.
    Asiento(1, "2025-01-01", "1101", "4101", 100);
    Cabecera(50, "2025-02-01");
    Renglon(50, "2025-02-01", "1301", P(3), 0);
    Renglon(50, "2025-02-03", "4101", 0, P(3));
    Asiento(51, "2025-02-02", "1101", "4101", 4);
    auto numeros = [&] { return Informe("Asiento, Cuenta"); };
    struct Caso {
        int orden;
        QStringList filas;
    } casos[] = {
        {0, {"1|1101", "1|4101", "2|1301", "2|4101", "3|1101", "3|4101"}},
        {1, {"1|1101", "1|4101", "2|1301", "2|4101", "3|1101", "3|4101"}},
        // Under "Sólo por Fecha" the entry still keeps one number.
        {2, {"1|1101", "1|4101", "2|1301", "2|4101", "3|1101", "3|4101"}},
        {3, {"1|1101", "1|4101", "2|1301", "2|4101", "3|1101", "3|4101"}},
        {4, {"1|1101", "1|4101", "2|1301", "2|4101", "3|1101", "3|4101"}},
    };
    for (const auto& c : casos) {
        PedidoDiario p = Pedido(TipoDiario::Copiativo, c.orden);
        p.renumerar = 1;
        p.asientoApertura = 1;
        ASSERT_EQ(Armar(p), 6) << c.orden;
        EXPECT_EQ(numeros(), c.filas) << c.orden;
    }
    PedidoDiario p = Pedido(TipoDiario::Copiativo);
    p.asientoApertura = 1;
    // Empty "Renumerar asiento": the opening entry 0, then 1.
    Armar(p);
    EXPECT_EQ(Informe("Asiento"), (QStringList{"0", "0", "1", "1", "2", "2"}));
    // The opening entry outside the dates: the first printed carries N + 1.
    p.renumerar = 1;
    p.desde = QDate(2025, 2, 1);
    Armar(p);
    EXPECT_EQ(Informe("DISTINCT Asiento"), (QStringList{"2", "3"}));
    // The opening entry first also outside the entry range, never twice.
    p.desde = QDate();
    p.asientoD = 51;
    Armar(p);
    EXPECT_EQ(numeros(), (QStringList{"1|1101", "1|4101", "2|1101", "2|4101"}));
    // Stored numbers unchanged.
    EXPECT_EQ(Filas("SELECT DISTINCT Asiento FROM AsiReng ORDER BY 1"),
              (QStringList{"1", "50", "51"}));

    // Summarised bound journal: the first entry carries N, no special place for the opening.
    db->Ejecutar("UPDATE PlanCuentas SET Reflejo = Numero");
    db->Ejecutar(
        "INSERT INTO PlanCuentasResumen (Numero, Nombre) SELECT Numero, Nombre FROM "
        "PlanCuentas");
    PedidoDiario r = Pedido(TipoDiario::ResumenCopiativo);
    r.renumerar = 7;
    ASSERT_EQ(Armar(r), 6);
    EXPECT_EQ(Informe("Asiento, Fecha, Cuenta"),
              (QStringList{"7|01/01/2025|1101", "7|01/01/2025|4101", "8|01/02/2025|1301",
                           "8|03/02/2025|4101", "9|02/02/2025|1101", "9|02/02/2025|4101"}));
}

TEST_F(Diario, VentanasMensajesYSalidas) {
    // No entries: the general journal says so; the bound one prints the empty book.
    {
        frmInfDiario v;
        Mostrar(&v);
        EXPECT_FALSE(v.Aceptar());
        EXPECT_EQ(Mostrados(), QStringList{"No hay asientos"});
    }
    db->Ejecutar("UPDATE Parametros SET ASIAPER = NULL");
    {
        frmInfDiarioCopiativo v;
        Mostrar(&v);
        EXPECT_EQ(v.medFechaD->text(), "01/01/2025");
        EXPECT_EQ(v.cboOrden->count(), 5);
        EXPECT_FALSE(v.Aceptar());
        EXPECT_EQ(Mostrados().last(),
                  "Falta definir el asiento de apertura en los parámetros del sistema");
        EXPECT_FALSE(db->Valor("SELECT 1 FROM temporal.sqlite_master WHERE name = "
                               "'DiarioAsientos'")
                         .isValid());
    }
    db->Ejecutar("UPDATE Parametros SET ASIAPER = 1");
    Asiento(1, "2025-01-01", "1101", "4101", 100);
    Asiento(2, "2025-01-02", "1301", "4101", 5);
    {
        frmInfDiarioCopiativo v;
        Mostrar(&v);
        v.medRenum->setText("5");
        EXPECT_TRUE(v.Aceptar());
        ASSERT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
        EXPECT_EQ(ControlInforme().Formulas[1], "Titulo = 'LIBRO DIARIO COPIATIVO'");
        EXPECT_EQ(Informe("DISTINCT Asiento"), (QStringList{"5", "6"}));
    }
    {
        frmInfDiarioResumenCopiativo v;
        Mostrar(&v);
        EXPECT_EQ(v.windowTitle().left(26), "Diario Copiativo Resumen -");
        EXPECT_TRUE(v.Aceptar());
        EXPECT_EQ(ControlInforme().Formulas[1], "Titulo = 'LIBRO COPIATIVO RESUMEN'");
    }
    {
        frmInfDiario v;
        Mostrar(&v);
        QStringList texto;
        AlAbrirVisor([&](CR10* visor) { texto = TextoVisor(visor); });
        EXPECT_TRUE(v.Aceptar());
        EXPECT_TRUE(texto.join('\n').contains("LIBRO DIARIO"));
    }
    EXPECT_EQ(Mostrados().size(), 2);
}

// In the order and paper lists every key is taken by the list and then moves the focus on: a
// letter or an arrow chooses an item and leaves, Enter leaves; Tab is Tab.
TEST_F(Diario, LasListasTomanLaTeclaYPasanAlSiguiente) {
    frmInfDiario v;
    Mostrar(&v);
    v.cboOrden->setFocus();
    QTest::keyClick(v.cboOrden, Qt::Key_Down);
    EXPECT_EQ(v.cboOrden->currentIndex(), 1);
    EXPECT_TRUE(v.cboPapel->hasFocus());
    QTest::keyClick(v.cboPapel, Qt::Key_L);
    EXPECT_EQ(v.cboPapel->currentText(), "Legal");
    EXPECT_TRUE(v.chkDescAdicional->hasFocus());
    v.cboOrden->setFocus();
    QTest::keyClick(v.cboOrden, Qt::Key_S);
    EXPECT_EQ(v.cboOrden->currentText(), "Sólo por Fecha");
    EXPECT_TRUE(v.cboPapel->hasFocus());
    QTest::keyClick(v.cboPapel, Qt::Key_Return);
    EXPECT_EQ(v.cboPapel->currentText(), "Legal");
    EXPECT_TRUE(v.chkDescAdicional->hasFocus());
    // Modifier keys alone and Tab do not move twice.
    v.cboOrden->setFocus();
    QTest::keyClick(v.cboOrden, Qt::Key_Shift);
    EXPECT_TRUE(v.cboOrden->hasFocus());
    QTest::keyClick(v.cboOrden, Qt::Key_Tab);
    EXPECT_TRUE(v.cboPapel->hasFocus());
}

// A three-page general journal: each page's "A transportar" is the next page's "Transporte",
// and the last total is the sum of the debits.
TEST_F(Diario, TotalesTransportados) {
    {
        Transaccion t(*db);
        for (int a = 1; a <= 60; ++a)
            Asiento(a, QDate(2025, 1, 1).addDays(a).toString("yyyy-MM-dd"), "1101", "4101",
                    a * 1.01);
        t.Confirmar();
    }
    ASSERT_EQ(Armar(Pedido(TipoDiario::General)), 120);
    const QString plantilla = QDir(CarpetaPrograma()).filePath("Reports/DiarioA4.Rpt");
    std::shared_ptr<::Informe> inf = ::Informe::Abrir(plantilla, gRutaTemporal);
    inf->AplicarFormula(FormulaTexto("Empresa", "Empresa Demo S.A."));
    const QString destino = Ruta("diario.txt");
    ExportarInforme(inf, FormatoExportacion::TextoPlano, destino);
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromLatin1(f.readAll()).split("\r\n");
    QStringList transporte, aTransportar, totales;
    for (const QString& l : lineas) {
        if (l.trimmed().startsWith("Transporte")) transporte << l.mid(69).simplified();
        if (l.trimmed().startsWith("A transportar")) aTransportar << l.mid(69).simplified();
        if (l.trimmed().startsWith("Totales")) totales << l.mid(69).simplified();
    }
    ASSERT_GE(aTransportar.size(), 2);
    EXPECT_EQ(aTransportar, transporte);
    // Σ Debe = 1,01 × (1 + … + 60) = 1.848,30.
    EXPECT_EQ(totales, QStringList{"1.848,30 1.848,30"});
}

}  // namespace
