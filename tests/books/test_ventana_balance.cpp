// The historical and summarised balance-sheet windows: keys, periods, templates and outputs.
#include <QPushButton>
#include <QTest>

#include "frmInfBalanceHistorico.h"
#include "frmInfBalanceHistoricoResumen.h"
#include "prueba_balances.h"

namespace {

class VentanaBalance : public PruebaBalances {};

// Enter alone moves the focus: account from, account to, date from, date to, the two check boxes,
// then the first button. "ZZ" has to survive the move unchanged, and the empty message list at the
// end proves that leaving a field raised no complaint about the account.
TEST_F(VentanaBalance, EnterRecorreLosCamposSinValidarCuentas) {
    frmInfBalanceHistorico v;
    Mostrar(&v);
    EXPECT_EQ(v.windowTitle(), "Balance Histórico - Empresa Demo S.A.  [2026]");
    EXPECT_TRUE(v.medFechaD->text().trimmed() == "/  /" || EsFechaVacia(v.medFechaD->text()));
    v.medCuentaD->setFocus();
    QTest::keyClicks(v.medCuentaD, "ZZ");
    QTest::keyClick(v.medCuentaD, Qt::Key_Return);
    EXPECT_TRUE(v.medCuentaH->hasFocus());
    EXPECT_EQ(v.medCuentaD->text(), "ZZ");
    QTest::keyClick(v.medCuentaH, Qt::Key_Return);
    EXPECT_TRUE(v.medFechaD->hasFocus());
    QTest::keyClick(v.medFechaD, Qt::Key_Return);
    EXPECT_TRUE(v.medFechaH->hasFocus());
    QTest::keyClick(v.medFechaH, Qt::Key_Return);
    EXPECT_TRUE(v.Check[0]->hasFocus());
    QTest::keyClick(v.Check[0], Qt::Key_Return);
    EXPECT_TRUE(v.Check[1]->hasFocus());
    QTest::keyClick(v.Check[1], Qt::Key_Return);
    EXPECT_TRUE(v.cmdBotones[0]->hasFocus());
    // Escape on the button goes straight back to the first field, not one step back.
    QTest::keyClick(v.cmdBotones[0], Qt::Key_Escape);
    EXPECT_TRUE(v.medCuentaD->hasFocus());
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(VentanaBalance, HistoricoEnElVisorConLaPlantillaElegida) {
    frmInfBalanceHistorico v;
    Mostrar(&v);
    v.Check[0]->setChecked(true);
    QString plantilla;
    QStringList texto;
    // Set before Aceptar, because the viewer opens during that call; the callback copies the
    // template name and text out so that they can be checked afterwards.
    AlAbrirVisor([&](CR10* visor) {
        plantilla = visor->ReportFileName;
        texto = TextoVisor(visor);
    });
    EXPECT_TRUE(v.Aceptar());
    EXPECT_TRUE(plantilla.endsWith("Reports/Balance2.Rpt")) << plantilla.toStdString();
    const QString todo = texto.join('\n');
    EXPECT_TRUE(todo.contains("BALANCE HISTÓRICO"));
    EXPECT_TRUE(todo.contains("Desde el Comienzo del Ejercicio Hasta el 31/12/2025"));
    EXPECT_TRUE(todo.contains("Unidades"));
    // value(0) gives an empty string when no line matches, so a missing row fails the check and
    // prints the whole report instead of indexing out of range.
    EXPECT_TRUE(texto.filter("12  Mercaderías").value(0).contains("600,00")) << todo.toStdString();

    // One bound: open on the other side; the period text names the year's date there.
    v.medFechaH->setText("30/04/2025");
    AlAbrirVisor([&](CR10* visor) { texto = TextoVisor(visor); });
    EXPECT_TRUE(v.Aceptar());
    EXPECT_TRUE(texto.join('\n').contains("Desde el 01/01/2025 Hasta el 30/04/2025"));
    EXPECT_EQ(Saldo("11"), "1.000,00");

    // A text that is not a date.
    v.medFechaD->setText("31/02/2025");
    EXPECT_FALSE(v.Aceptar());
    // The list holds this one message, so the two earlier runs must have shown none.
    EXPECT_EQ(Mostrados(), (QStringList{"Las fechas son incorrectas"}));
    EXPECT_EQ(v.focusWidget(), v.medFechaD);
}

TEST_F(VentanaBalance, LasCuatroPlantillasSeLeen) {
    // Built once for the whole test: the loop below only changes the template, so the four
    // printouts must show the same figures.
    ASSERT_EQ(ArmarBalanceHistorico(*db, Anio(), {}), FinBalance::Armado);
    for (bool unidades : {false, true})
        for (bool columnas : {false, true}) {
            const QString plantilla = PlantillaBalance(unidades, columnas);
            SCOPED_TRACE(plantilla.toStdString());
            // An ASSERT here ends the test at the first template that fails to print; the trace
            // above names which one.
            ASSERT_TRUE(ImprimirBalanceControl(
                "Balance", plantilla,
                {"Desde el 01/01/2025 Hasta el 31/12/2025", "BALANCE HISTÓRICO", "", ""}));
            const QStringList texto = TextoVista();
            const QString fila = texto.filter("31  Capital").value(0);
            EXPECT_TRUE(fila.contains("-1.000,00")) << fila.toStdString();
            // The offset is 20 characters: if the level 1 amount starts at position 60, the level
            // 2 amount must start at 80. An amount missing from both rows gives -1 against 19, so
            // it fails too.
            if (columnas) {
                // Level 2 amounts stand in the second column, level 1 in the first.
                EXPECT_EQ(fila.indexOf("-1.000,00"),
                          texto.filter("3  PATRIMONIO NETO").value(0).indexOf("-1.000,00") + 20);
            }
        }
}

TEST_F(VentanaBalance, ResumidoPorElControlDeInformes) {
    db->Ejecutar(
        "INSERT INTO PlanCuentasResumen (Numero, Nombre, IMPUTABLE, Sumariza) VALUES ('A', "
        "'ACTIVO', 1, ''), ('A1', 'Bienes', 0, 'A')");
    // Reflejo ties accounts 11 and 12 to A1 of the summary plan, and A1 adds into A through
    // Sumariza, so the 2.100,00 checked on A has passed through both links.
    db->Ejecutar("UPDATE PlanCuentas SET Reflejo = 'A1' WHERE Numero IN ('11', '12')");
    frmInfBalanceHistoricoResumen v;
    Mostrar(&v);
    EXPECT_EQ(v.windowTitle(), "Balance Resumido - Empresa Demo S.A.  [2026]");
    EXPECT_TRUE(v.Aceptar());
    ASSERT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
    EXPECT_EQ(ControlInforme().VistasAbiertas()[0]->windowTitle(), "Balance Resumido");
    const QString texto = TextoVista().join('\n');
    EXPECT_TRUE(texto.contains("RESUMEN"));
    EXPECT_TRUE(texto.contains("A1  Bienes"));
    EXPECT_EQ(Saldo("A"), "2.100,00");
}

// Cancel at the retry prompt of the report control: the run is not counted as printed.
TEST_F(VentanaBalance, ResumidoCanceladoAlReintentarNoCuentaComoImpreso) {
    db->Ejecutar(
        "INSERT INTO PlanCuentasResumen (Numero, Nombre, IMPUTABLE, Sumariza) VALUES ('A', "
        "'ACTIVO', 1, ''), ('A1', 'Bienes', 0, 'A')");
    db->Ejecutar("UPDATE PlanCuentas SET Reflejo = 'A1' WHERE Numero IN ('11', '12')");
    // With the template gone the report cannot open, which brings up the retry prompt; the ASSERT
    // also proves the file was there to remove.
    ASSERT_TRUE(QFile::remove(QDir(CarpetaPrograma()).filePath("Reports/Balance.Rpt")));
    frmInfBalanceHistoricoResumen v;
    Mostrar(&v);
    // The answer is queued first because the prompt appears inside Aceptar.
    mensajes->Responder(Respuesta::Cancelar);
    EXPECT_FALSE(v.Aceptar());
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados.front().botones, Botones::ReintentarCancelar);
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
}

}  // namespace
