// Inflation indices: the two look-ups and the window.
#include <QLineEdit>
#include <QPushButton>

#include "frmActuIndices.h"
#include "indices.h"
#include "prueba_plan.h"

namespace {

// Fixture for the tests of the Indices table, with a row per year and a column per month. Values
// go in by SQL, by GrabarIndices or by typing; Mes reads the stored cell back without the rounding
// and defaults of the look-ups.
class Indices : public PruebaPlan {
  protected:
    // The column name is pasted into the SQL because a bound parameter can stand only for a value.
    // The QVariant lets a caller tell a null cell from a stored 0.
    QVariant Mes(int anio, const char* columna) {
        return Db().Valor(QStringLiteral("SELECT %1 FROM Indices WHERE Year = ?").arg(columna),
                          {anio});
    }
};

TEST_F(Indices, IndiceMesEIndiceFecha) {
    Db().Ejecutar(
        "INSERT INTO Indices (Year, Enero, febrero, diciembre) VALUES (2024, 1.5, "
        "NULL, 0)");
    // The look-ups differ when the year has no row: January 2023 gives 1 by month but 0 by date. A
    // null month in an existing row gives 1 in both.
    const struct {
        int anio;
        int mes;
        double mesEsperado;
        double fechaEsperada;  // IndiceFecha of the 15th of that month (month 1 to 12)
    } casos[] = {
        {2024, 1, 1.5, 1.5}, {2024, 2, 1, 1},  {2024, 12, 0, 0},  // stored 0 stays 0
        {2023, 1, 1, 0},     {2023, 6, 1, 0},                     // no row: 1 and 0
        {2024, 13, 1, -1},   {2024, 0, 1, -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.anio) + "/" + std::to_string(c.mes));
        EXPECT_DOUBLE_EQ(IndiceMes(c.anio, c.mes), c.mesEsperado);
        // Months 13 and 0 have no 15th, so -1 skips the date look-up; an invalid date is tried
        // once, after the loop.
        if (c.fechaEsperada >= 0) {
            EXPECT_DOUBLE_EQ(IndiceFecha(QDate(c.anio, c.mes, 15)), c.fechaEsperada);
        }
    }
    EXPECT_DOUBLE_EQ(IndiceFecha(QDate()), 0);
}

// Indices hold four decimals: a value stored with more (an older file, another program) is
// read with four, and one written is stored with four (halves to the even digit).
TEST_F(Indices, CuatroDecimales) {
    // In ten-thousandths these are 1320004.9, 0.5 and 1.5. The first rounds to 1320005, and the
    // two halves go to the even neighbours 0 and 2, hence 0 and 0.0002.
    Db().Ejecutar(
        "INSERT INTO Indices (Year, Enero, febrero, marzo) VALUES (2024, 132.00049, 0.00005, "
        "0.00015)");
    EXPECT_DOUBLE_EQ(IndiceMes(2024, 1), 132.0005);
    EXPECT_DOUBLE_EQ(IndiceFecha(QDate(2024, 1, 10)), 132.0005);
    EXPECT_DOUBLE_EQ(IndiceMes(2024, 2), 0);
    EXPECT_DOUBLE_EQ(IndiceMes(2024, 3), 0.0002);
    ASSERT_TRUE(LeerIndices(Db(), 2024).has_value());
    EXPECT_DOUBLE_EQ(*(*LeerIndices(Db(), 2024))[0], 132.0005);
    std::array<double, 12> valores{};
    // 101.23456 rounds up to 101.2346, while 7.00005 is a half and falls to the even 7.0000.
    valores[0] = 101.23456;
    valores[11] = 7.00005;
    ASSERT_TRUE(GrabarIndices(Db(), 2025, valores, true));
    EXPECT_DOUBLE_EQ(Mes(2025, "Enero").toDouble(), 101.2346);
    EXPECT_DOUBLE_EQ(Mes(2025, "diciembre").toDouble(), 7);
}

TEST_F(Indices, AnioTecleadoSeCompletaACuatroCifras) {
    // Below 30 the year falls in the 2000s, from 30 to 99 in the 1900s; blank counts as 0, and
    // 1850 stays as typed.
    const std::pair<const char*, int> casos[] = {{"2005", 2005}, {"5", 2005},   {"99", 1999},
                                                 {"", 2000},     {"29", 2029},  {"30", 1930},
                                                 {"0", 2000},    {"1850", 1850}};
    for (const auto& [texto, anio] : casos) EXPECT_EQ(AnioTipeado(texto), anio) << texto;
}

TEST_F(Indices, AltaTecleadaConComasYValoresNoNumericosEnCero) {
    frmActuIndices w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Índices - Empresa Prueba  [2024]");
    Tecla(Qt::Key_Return);  // a blank year keeps the focus
    ASSERT_EQ(Foco(), w.medYear);
    Escribir("5");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.medYear->text(), "2005");
    EXPECT_EQ(w.ModoActual(), frmActuIndices::Modo::Alta);
    ASSERT_EQ(Foco(), w.txtMes[0]);
    EXPECT_EQ(w.txtMes[0]->text(), "0");
    // The typed point becomes the decimal comma and the later comma is dropped, so the value is
    // 1.2345 and not a thousand odd.
    Escribir("1.234,5");
    EXPECT_EQ(w.txtMes[0]->text(), "1,2345");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtMes[1]);
    Escribir("x2-");
    EXPECT_EQ(w.txtMes[1]->text(), "2");
    Tecla(Qt::Key_Backspace);
    Tecla(Qt::Key_Return);  // blank becomes 0
    EXPECT_EQ(w.txtMes[1]->text(), "0");
    // setText skips the key presses, so text that typing would refuse reaches the conversion done
    // on saving.
    w.txtMes[2]->setText("abc");  // not a number: stored as 0
    w.txtMes[3]->setText(",5");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(Mes(2005, "Enero").toDouble(), 1.2345);
    EXPECT_DOUBLE_EQ(Mes(2005, "febrero").toDouble(), 0);
    EXPECT_DOUBLE_EQ(Mes(2005, "marzo").toDouble(), 0);
    EXPECT_DOUBLE_EQ(Mes(2005, "abril").toDouble(), 0.5);
    EXPECT_FALSE(Mes(2005, "diciembre").isNull());
    EXPECT_EQ(w.medYear->text(), "");
    EXPECT_EQ(Foco(), w.medYear);
    EXPECT_EQ(w.FilaVisible(), -1);
}

TEST_F(Indices, UnAnioExistenteSeMuestraSeCambiaYSeBorraSinPregunta) {
    Db().Ejecutar("INSERT INTO Indices (Year, Enero, febrero) VALUES (1999, 2.5, NULL)");
    frmActuIndices w;
    Activar(w);
    Escribir("99");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(w.ModoActual(), frmActuIndices::Modo::Cambio);
    EXPECT_EQ(w.txtMes[0]->text(), "2,5");
    // A null month is shown blank, not as 0; saving the row then turns it into 0.
    EXPECT_EQ(w.txtMes[1]->text(), "");
    EXPECT_FALSE(w.txtMes[0]->isEnabled());
    ASSERT_EQ(Foco(), w.cmdModifica);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtMes[0]);
    Escribir("3");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(Mes(1999, "Enero").toDouble(), 3);
    EXPECT_DOUBLE_EQ(Mes(1999, "febrero").toDouble(), 0);
    EXPECT_EQ(Contar("SELECT count(*) FROM Indices"), 1);

    Escribir("1999");
    Tecla(Qt::Key_Return);
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Contar("SELECT count(*) FROM Indices"), 0);
    EXPECT_EQ(Foco(), w.medYear);
    EXPECT_EQ(w.FilaVisible(), -1);
    EXPECT_TRUE(w.txtMes[0]->isEnabled());
}

TEST_F(Indices, EscFueraDelAnioVuelveAlAnioYEnElAnioCierra) {
    frmActuIndices w;
    Activar(w);
    Escribir("2010");
    Tecla(Qt::Key_Return);
    // The first Esc throws away the typed 7 and returns to the year; only from there does Esc
    // close the window.
    Escribir("7");
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(Foco(), w.medYear);
    EXPECT_EQ(w.txtMes[0]->text(), "0");
    EXPECT_EQ(w.FilaVisible(), -1);
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Contar("SELECT count(*) FROM Indices"), 0);
}

}  // namespace
