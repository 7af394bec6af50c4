// Multilateral-agreement coefficients: the grid typed into with real keys, totals read from its
// labels, IB_COEF read back from the year file, messages captured.
#include <QLabel>
#include <QPushButton>
#include "vista_grilla.h"

#include "frmActuCoefIngBrutos.h"
#include "prueba_movimientosib.h"

namespace {

using C = frmActuCoefIngBrutos;

class Coeficientes : public PruebaIngresosBrutos {
  protected:
    void SetUp() override {
        PruebaIngresosBrutos::SetUp();
        // A fiscal year over two calendar years.
        Db().Ejecutar(
            "INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES ('2025-07-01', '2026-06-30')");
    }
    QStringList Guardados() {
        return Filas("SELECT Pcia, pa1, ANO1, pa2, ANO2 FROM IB_COEF ORDER BY Pcia");
    }
    static QString Celda(C& w, int fila, int columna) {
        if (fila >= w.grdGrilla->CantidadFilas()) return QStringLiteral("<sin celda>");
        return w.grdGrilla->Texto(fila, columna);
    }
    static QStringList Fila(C& w, int fila) {
        QStringList r;
        for (int c = 0; c < C::kColumnas; ++c) r << Celda(w, fila, c);
        return r;
    }
    // Types into a cell of the shown window's grid and presses Enter.
    static void Teclear(C& w, int fila, int columna, const QString& texto) {
        w.grdGrilla->setFocus();
        w.grdGrilla->IrA(fila, columna);
        QTest::keyClicks(w.grdGrilla, texto);
        QTest::keyClick(w.grdGrilla, Qt::Key_Return);
    }
};

TEST_F(Coeficientes, CargaUnaFilaPorJurisdiccionConLoGuardado) {
    Db().Ejecutar(
        "INSERT INTO IB_COEF (Pcia, pa1, ANO1, pa2, ANO2) VALUES (' sf ', 1, 0.35, 0, NULL), "
        "('SF', 0, 0.9, 0, 0.9)");
    C w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Coeficientes Art. 2 - Acme SA  [2025]");
    EXPECT_EQ(SinNombreAccesible(w), QStringList());
    QStringList titulos;
    for (int c = 0; c < C::kColumnas; ++c) titulos << w.grdGrilla->Modelo()->Titulo(c);
    EXPECT_EQ(titulos, (QStringList{"Cód.", "Nombre", "P.Año", "Año 2025", "P.Año", "Año 2026"}));
    ASSERT_EQ(w.grdGrilla->CantidadFilas(), 3);
    // A jurisdiction without a row shows "No" and empty coefficients; the first matching row
    // (in Pcia order) counts, its Null coefficient read as 0.
    EXPECT_EQ(Fila(w, 0), (QStringList{"CB", "Cordoba", "No", "", "No", ""}));
    EXPECT_EQ(Fila(w, 1), (QStringList{"SF", "Santa Fe", "Sí", "0,3500", "No", "0,0000"}));
    EXPECT_EQ(Fila(w, 2), (QStringList{"TU", "", "No", "", "No", ""}));
    // The first-year row does not count.
    EXPECT_EQ(w.lblTotAno1->text(), "0,000");
    EXPECT_EQ(w.lblTotAno2->text(), "0,000");
    EXPECT_EQ(Foco(), w.grdGrilla);
    EXPECT_EQ(w.grdGrilla->FilaActual(), 0);
    EXPECT_EQ(w.grdGrilla->ColumnaActual(), 0);
    EXPECT_EQ(w.Estado->text(), "Mover el cursor con las teclas de desplazamiento");
    EXPECT_EQ(Filas("SELECT Codigo, PA1, Ano1 FROM temporal.CoefTmp ORDER BY rowid"),
              (QStringList{"CB|No|", "SF|Sí|0,3500", "TU|No|"}));
}

TEST_F(Coeficientes, CoeficientesQueSumanUnoSeGrabanConCeroDondeNoSeTecleo) {
    Db().Ejecutar("INSERT INTO IB_COEF (Pcia, pa1, ANO1, pa2, ANO2) VALUES ('XX', 0, 1, 0, 1)");
    C w;
    Activar(w);
    Teclear(w, 0, C::kAno1, "0,5");
    EXPECT_EQ(Celda(w, 0, C::kAno1), "0,5000");
    EXPECT_EQ(w.lblTotAno1->text(), "0,500");
    Teclear(w, 1, C::kAno1, "0.3");  // a point is a comma
    Teclear(w, 2, C::kAno1, ",2");   // a comma first starts the number with 0
    EXPECT_EQ(Celda(w, 2, C::kAno1), "0,2000");
    EXPECT_EQ(w.lblTotAno1->text(), "1,000");
    EXPECT_EQ(w.lblTotAno2->text(), "0,000");
    ASSERT_TRUE(w.GrabarCoeficientes());
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_FALSE(w.isVisible());
    // Every jurisdiction gets a row, the end year all 0; a row of another code is gone.
    EXPECT_EQ(Guardados(), (QStringList{"CB|0|0.5|0|0", "SF|0|0.3|0|0", "TU|0|0.2|0|0"}));
}

TEST_F(Coeficientes, UnaMarcaDePrimerAnioDejaElTotalEnOchentaYNoSeGraba) {
    Db().Ejecutar("INSERT INTO IB_COEF (Pcia, pa1, ANO1, pa2, ANO2) VALUES ('CB', 0, 1, 0, 1)");
    C w;
    Activar(w);
    Teclear(w, 0, C::kAno1, "0,5");
    Teclear(w, 1, C::kAno1, "0,3");
    Teclear(w, 2, C::kAno1, "0,2");
    ASSERT_EQ(w.lblTotAno1->text(), "1,000");
    w.grdGrilla->IrA(2, C::kPA1);
    QTest::keyClick(w.grdGrilla, Qt::Key_Space);
    EXPECT_EQ(Celda(w, 2, C::kPA1), "Sí");
    EXPECT_EQ(Celda(w, 2, C::kAno1), "1,000");
    EXPECT_EQ(w.lblTotAno1->text(), "0,800");
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{"El total de coeficientes debe ser 1,0000"});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Guardados(), QStringList{"CB|0|1|0|1"});
    // Back to "No": the coefficient stays as the mark left it.
    QTest::keyClick(w.grdGrilla, Qt::Key_Space);
    EXPECT_EQ(Celda(w, 2, C::kPA1), "No");
    EXPECT_EQ(Celda(w, 2, C::kAno1), "1,000");
    EXPECT_EQ(w.lblTotAno1->text(), "1,800");
    // A double click is the cell's button too.
    w.grdGrilla->scrollTo(w.grdGrilla->model()->index(0, C::kPA2));
    const QRect celda = w.grdGrilla->visualRect(w.grdGrilla->model()->index(0, C::kPA2));
    ASSERT_TRUE(w.grdGrilla->viewport()->rect().contains(celda.center()));
    QTest::mouseClick(w.grdGrilla->viewport(), Qt::LeftButton, {}, celda.center());
    QTest::mouseDClick(w.grdGrilla->viewport(), Qt::LeftButton, {}, celda.center());
    EXPECT_EQ(Celda(w, 0, C::kPA2), "Sí");
    EXPECT_EQ(Celda(w, 0, C::kAno2), "1,000");
    EXPECT_EQ(w.lblTotAno2->text(), "0,000");
}

TEST_F(Coeficientes, TeclasDeUnaCeldaDeCoeficiente) {
    C w;
    Activar(w);
    const struct {
        const char* tecleado;
        const char* celda;  // before Enter
        const char* enter;
    } casos[] = {
        {"1a2b", "12", "12,0000"},                   // letters are refused
        {"0,1,2", "0,12", "0,1200"},                 // one comma only
        {"123456789", "1234567", "1.234.567,0000"},  // seven characters at most
        {"-0,25", "0,25", "0,2500"},
    };
    for (const auto& c : casos) {
        w.grdGrilla->setFocus();
        w.grdGrilla->IrA(0, C::kAno1);
        QTest::keyClicks(w.grdGrilla, QString::fromUtf8(c.tecleado));
        EXPECT_EQ(Celda(w, 0, C::kAno1), QString::fromUtf8(c.celda)) << c.tecleado;
        QTest::keyClick(w.grdGrilla, Qt::Key_Return);
        EXPECT_EQ(Celda(w, 0, C::kAno1), QString::fromUtf8(c.enter)) << c.tecleado;
    }
    // Emptied with Backspace, Enter writes 0.
    w.grdGrilla->IrA(0, C::kAno1);
    QTest::keyClick(w.grdGrilla, Qt::Key_Backspace);
    for (int i = 0; i < 12; ++i) QTest::keyClick(w.grdGrilla, Qt::Key_Backspace);
    EXPECT_EQ(Celda(w, 0, C::kAno1), "");
    QTest::keyClick(w.grdGrilla, Qt::Key_Return);
    EXPECT_EQ(Celda(w, 0, C::kAno1), "0,0000");
    EXPECT_EQ(Filas("SELECT Ano1 FROM temporal.CoefTmp ORDER BY rowid LIMIT 1"),
              QStringList{"0,0000"});
    // Code and name take nothing.
    w.grdGrilla->IrA(1, C::kNombre);
    QTest::keyClicks(w.grdGrilla, "xy");
    QTest::keyClick(w.grdGrilla, Qt::Key_Backspace);
    EXPECT_EQ(Celda(w, 1, C::kNombre), "Santa Fe");
    EXPECT_EQ(w.grdGrilla->FilaActual(), 1);
    EXPECT_EQ(w.grdGrilla->ColumnaActual(), C::kNombre);
}

TEST_F(Coeficientes, EnterRecorreLaGrillaYMuestraLasPistas) {
    C w;
    Activar(w);
    auto donde = [&] { return std::pair{w.grdGrilla->FilaActual(), w.grdGrilla->ColumnaActual()}; };
    // Code, name and start-year mark move right; the start-year coefficient goes to the end
    // year's; that one to the next row's code.
    Tecla(Qt::Key_Return);
    EXPECT_EQ(donde(), (std::pair{0, 1}));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(donde(), (std::pair{0, int(C::kPA1)}));
    EXPECT_EQ(w.Estado->text(), "Indique si es el primer año de la jurisdicción");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(donde(), (std::pair{0, int(C::kAno1)}));
    EXPECT_EQ(w.Estado->text(), "Ingresar el coeficiente de la jurisdicción");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(donde(), (std::pair{0, int(C::kAno2)}));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(donde(), (std::pair{1, 0}));
    EXPECT_EQ(w.Estado->text(), "Mover el cursor con las teclas de desplazamiento");
    // Enter on a coefficient writes it even untyped.
    EXPECT_EQ(Celda(w, 0, C::kAno1), "0,0000");
    EXPECT_EQ(Celda(w, 0, C::kAno2), "0,0000");
    // From the last row's end-year coefficient to the save button.
    w.grdGrilla->IrA(2, C::kAno2);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), w.cmdBotones[0]);
    EXPECT_EQ(w.Estado->text(), "Confirmar");
    // F1 explains a mark and a coefficient cell.
    w.grdGrilla->setFocus();
    w.grdGrilla->IrA(0, C::kPA2);
    Tecla(Qt::Key_F1);
    w.grdGrilla->IrA(0, C::kAno2);
    Tecla(Qt::Key_F1);
    EXPECT_EQ(Mostrados(), (QStringList{"Primer Año de Actividad Comercial - (Si/No)",
                                        "Coeficiente de Ingresos Brutos"}));
    // Esc closes without saving.
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(Guardados().isEmpty());
}

// A coefficient typed and not confirmed with Enter counts in the check and is saved.
TEST_F(Coeficientes, LoTecleadoSinEnterCuentaAlGrabar) {
    C w;
    Activar(w);
    Teclear(w, 0, C::kAno1, "1");
    w.grdGrilla->IrA(1, C::kAno1);
    QTest::keyClicks(w.grdGrilla, "0,5");
    EXPECT_EQ(w.lblTotAno1->text(), "1,000");
    QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{"El total de coeficientes debe ser 1,0000"});
    EXPECT_EQ(w.lblTotAno1->text(), "1,500");
    EXPECT_EQ(Celda(w, 1, C::kAno1), "0,5000");
    EXPECT_TRUE(Guardados().isEmpty());
}

// A total of 0,9996 shows as 1,000 and passes.
TEST_F(Coeficientes, ElTotalSeComparaComoSeMuestra) {
    C w;
    Activar(w);
    Teclear(w, 0, C::kAno1, "0,4");
    Teclear(w, 1, C::kAno1, "0,5996");
    EXPECT_EQ(w.lblTotAno1->text(), "1,000");
    ASSERT_TRUE(w.GrabarCoeficientes());
    EXPECT_EQ(Guardados().size(), 3);
}

// A save that fails after the old rows were deleted leaves IB_COEF as it was.
TEST_F(Coeficientes, UnaGrabacionFallidaNoDejaLaTablaAMedias) {
    Db().Ejecutar(
        "INSERT INTO IB_COEF (Pcia, pa1, ANO1, pa2, ANO2) VALUES ('CB', 0, 0.7, 0, 0), ('SF', 0, "
        "0.3, 0, 0)");
    Db().Ejecutar(
        "CREATE TRIGGER falla BEFORE INSERT ON IB_COEF WHEN NEW.Pcia = 'TU' BEGIN SELECT "
        "RAISE(ABORT, 'disco lleno'); END");
    C w;
    Activar(w);
    Teclear(w, 0, C::kAno1, "0,6");
    Teclear(w, 1, C::kAno1, "0,4");
    mensajes->Responder(Respuesta::Cancelar);  // the retry prompt
    EXPECT_FALSE(w.GrabarCoeficientes());
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados()[0].contains("disco lleno"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Guardados(), (QStringList{"CB|0|0.7|0|0", "SF|0|0.3|0|0"}));
}

}  // namespace
