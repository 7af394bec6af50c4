// Exchange rates: the rate of a day, and the grid that edits the table in place.
#include <QHeaderView>
#include <QPushButton>
#include "vista_grilla.h"

#include "cotizaciones.h"
#include "formato.h"
#include "frmActuCotizaciones.h"
#include "prueba_plan.h"

namespace {

// Checks the rate found for a given day and the grid window that edits the rates table in place.
// The fixture empties the rates and stores three currency names, so titles and row counts are
// known. Tests add rows with Tasa before the window opens, since it tidies and loads the table at
// that point. Filas then reads the table while Celda reads the grid, and comparing the two shows
// whether a typed row is written or still pending. A row is written when the cursor leaves it or
// the window closes, and a bad date blocks both.
class Cotizaciones : public PruebaPlan {
  protected:
    void SetUp() override {
        PruebaPlan::SetUp();
        Db().Ejecutar("DELETE FROM Cotizaciones");
        Db().Ejecutar("DELETE FROM Monedas");
        Db().Ejecutar(
            "INSERT INTO Monedas (Moneda1, Moneda2, Moneda3) VALUES ('Pesos', "
            "'Dólares', 'Euros')");
    }
    // Dates go in as year-month-day text, which sorts in date order. An empty QVariant stores
    // NULL, which the lookup test needs as a case apart from 0.
    void Tasa(const char* fecha, const QVariant& m1, const QVariant& m2 = 0) {
        Db().Ejecutar("INSERT INTO Cotizaciones (Fecha, Moneda1, Moneda2) VALUES (?, ?, ?)",
                      {fecha, m1, m2});
    }
    // "<fecha>=<Moneda1>;<Moneda2>" of every row in date order.
    QStringList Filas() {
        QStringList r;
        Consulta q =
            Db().Preparar("SELECT Fecha, Moneda1, Moneda2 FROM Cotizaciones ORDER BY Fecha");
        // Numbers come as the database writes them, with a decimal point: 2.5 here is 2,5 in the
        // grid.
        while (q.Siguiente())
            r << QStringLiteral("%1=%2;%3").arg(q.Texto(0), q.Texto(1), q.Texto(2));
        return r;
    }
    static QString Celda(VistaGrilla* g, int f, int c) { return g->Texto(f, c); }
    static QString Hoy() { return FormatoFecha(QDate::currentDate()); }
};

TEST_F(Cotizaciones, CotizacionDelDiaTomaLaUltimaFechaNoPosterior) {
    EXPECT_EQ(CotizacionDelDia(1, QDate(2024, 3, 5)), 1);  // empty table
    Tasa("2024-03-01", 2, 0);
    Tasa("2024-03-05", QVariant(), 3);
    Tasa("2024-03-10", 4, 5);
    // The latest row not after the date decides alone. 3 March uses the row of the 1st and gives
    // 2; 7 March uses the row of the 5th, whose NULL gives 1 instead of going back to the earlier
    // 2. A stored 0 also gives 1, as for currency 2 on 1 March. A date before the first row, an
    // invalid date and the currency numbers 0 and 6 give 1 too.
    const struct {
        QDate fecha;
        int moneda;
        double esperada;
    } casos[] = {
        {QDate(2024, 3, 5), 1, 1},  {QDate(2024, 3, 7), 1, 1},  {QDate(2024, 3, 3), 1, 2},
        {QDate(2024, 3, 1), 1, 2},  {QDate(2024, 3, 10), 1, 4}, {QDate(2024, 3, 20), 1, 4},
        {QDate(2024, 2, 28), 1, 1}, {QDate(2024, 3, 1), 2, 1},  {QDate(2024, 3, 6), 2, 3},
        {QDate(2024, 3, 7), 6, 1},  {QDate(2024, 3, 7), 0, 1},  {QDate(), 1, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.fecha.toString() + " " + QString::number(c.moneda)).toStdString());
        EXPECT_DOUBLE_EQ(CotizacionDelDia(c.moneda, c.fecha), c.esperada);
    }
}

TEST_F(Cotizaciones, AlAbrirBorraLasFilasSinFechaYCreaLaDeHoySiQuedaVacia) {
    Tasa("", 5);
    Db().Ejecutar("INSERT INTO Cotizaciones (Fecha, Moneda1) VALUES (NULL, 6), ('xx', 7)");
    frmActuCotizaciones w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Carga de cotizaciones - Empresa Prueba  [2024]");
    // The empty, NULL and 'xx' dates are gone, which left the table empty, so today's row was
    // written at opening with zero rates.
    EXPECT_EQ(Filas(), QStringList{FechaSql(QDate::currentDate()).toString() + "=0;0"});
    ASSERT_EQ(w.grdGrilla->CantidadFilas(), 1);
    EXPECT_EQ(Celda(w.grdGrilla, 0, 0), Hoy());
    EXPECT_EQ(Celda(w.grdGrilla, 0, 1), "0");
    EXPECT_EQ(w.grdGrilla->Modelo()->Titulo(0), "Fecha");
    EXPECT_EQ(w.grdGrilla->Modelo()->Titulo(2), "Dólares");
    // Column 0 is the date and column n the currency n. The fixture names three currencies, so the
    // fifth has no title.
    EXPECT_EQ(w.grdGrilla->Modelo()->Titulo(5), "");
    EXPECT_EQ(w.cmdBotones_1->text(), "Salir");
    EXPECT_EQ(Foco(), w.grdGrilla);
    EXPECT_EQ(w.grdGrilla->ColumnaActual(), 0);
}

TEST_F(Cotizaciones, SeTecleaUnaFilaNuevaYSeGrabaAlDejarla) {
    Tasa("2024-03-01", 2.5);
    frmActuCotizaciones w;
    Activar(w);
    EXPECT_EQ(Celda(w.grdGrilla, 0, 1), "2,5");
    Tecla(Qt::Key_F6);
    ASSERT_EQ(w.grdGrilla->FilaActual(), 1);
    EXPECT_EQ(Celda(w.grdGrilla, 1, 0), Hoy());
    Escribir("15/03/2024x");  // the eleventh character is refused
    EXPECT_EQ(Celda(w.grdGrilla, 1, 0), "15/03/2024");
    Tecla(Qt::Key_Right);
    // The point is taken as the decimal comma, so the keys that count are 1, the point, 5 and 5,
    // which gives 1,55.
    Escribir(",1.5,a5");  // leading comma, second comma and letters refused
    EXPECT_EQ(Celda(w.grdGrilla, 1, 1), "1,55");
    Tecla(Qt::Key_Right);
    // Fourteen digits are typed and thirteen kept; the Backspace below leaves the twelve that are
    // stored.
    Escribir("12345678901234");
    EXPECT_EQ(Celda(w.grdGrilla, 1, 2), "1234567890123");
    Tecla(Qt::Key_Backspace);
    EXPECT_EQ(Filas().size(), 1);  // not written while the row is current
    Tecla(Qt::Key_Up);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Filas(), (QStringList{"2024-03-01=2.5;0", "2024-03-15=1.55;123456789012"}));
    EXPECT_DOUBLE_EQ(CotizacionDelDia(1, QDate(2024, 3, 20)), 1.55);
}

TEST_F(Cotizaciones, FechaInvalidaORepetidaAvisaYConservaLoTecleado) {
    Tasa("2024-03-01", 2);
    Tasa("2024-03-10", 4);
    frmActuCotizaciones w;
    Activar(w);
    w.grdGrilla->IrA(1, 0);
    Escribir("32/03/2024");
    Tecla(Qt::Key_Up);
    EXPECT_EQ(Mostrados(), QStringList{"Fecha inválida"});
    EXPECT_EQ(w.grdGrilla->FilaActual(), 1);
    EXPECT_EQ(Celda(w.grdGrilla, 1, 0), "32/03/2024");
    // Nor can the mouse take the cursor away from it.
    QTest::mouseClick(w.grdGrilla->viewport(), Qt::LeftButton, {},
                      w.grdGrilla->visualRect(w.grdGrilla->model()->index(0, 2)).center());
    // A second warning shows that the click did try to leave the row and was checked like the Up
    // key.
    EXPECT_EQ(Mostrados().size(), 2);
    EXPECT_EQ(w.grdGrilla->FilaActual(), 1);
    EXPECT_EQ(Celda(w.grdGrilla, 1, 0), "32/03/2024");
    // Ten presses empty a date of ten characters, so the next one is typed into a blank cell.
    for (int i = 0; i < 10; ++i) Tecla(Qt::Key_Backspace);
    Escribir("01/03/2024");
    Tecla(Qt::Key_Up);
    EXPECT_EQ(Mostrados().last(), "Ya existe una cotización cargada para el día 01/03/2024");
    EXPECT_EQ(w.grdGrilla->FilaActual(), 1);
    EXPECT_EQ(Celda(w.grdGrilla, 1, 0), "01/03/2024");
    EXPECT_EQ(Filas(), (QStringList{"2024-03-01=2;0", "2024-03-10=4;0"}));
    // Closing does not lose the row silently either.
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    // The four warnings come from the Up key, the mouse click, the repeated date and this Escape.
    EXPECT_EQ(Mostrados().size(), 4);
    for (int i = 0; i < 10; ++i) Tecla(Qt::Key_Backspace);
    Escribir("11/03/2024");
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    // The row of the 10th was changed to the 11th in place, so there are still two rows and the
    // rate 4 is kept.
    EXPECT_EQ(Filas(), (QStringList{"2024-03-01=2;0", "2024-03-11=4;0"}));
}

TEST_F(Cotizaciones, F5BorraSinPreguntaYF1MuestraLasTeclas) {
    Tasa("2024-03-01", 2);
    Tasa("2024-03-10", 4);
    frmActuCotizaciones w;
    Activar(w);
    Tecla(Qt::Key_F1);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
    EXPECT_EQ(mensajes->mostrados[0].texto,
              "Flechas / [Pg.Up] [Pg.Dn] Movimiento\n[F5] Borra Imputación\n[F6] Agrega "
              "Imputación");
    w.grdGrilla->IrA(1, 2);
    Tecla(Qt::Key_F5);
    EXPECT_EQ(Filas(), QStringList{"2024-03-01=2;0"});
    EXPECT_EQ(w.grdGrilla->CantidadFilas(), 1);
    EXPECT_EQ(w.grdGrilla->FilaActual(), 0);
    // The help text is still the one message, so F5 asked nothing.
    EXPECT_EQ(mensajes->mostrados.size(), 1u);
    // A new row not yet written goes without touching the table.
    Tecla(Qt::Key_F6);
    Tecla(Qt::Key_F5);
    EXPECT_EQ(Filas(), QStringList{"2024-03-01=2;0"});
    EXPECT_EQ(w.FilaPendiente(), -1);
}

}  // namespace
