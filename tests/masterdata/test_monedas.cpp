// Currency names: shown at the first activation, saved into the single row.
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "frmActuMonedas.h"
#include "monedas.h"
#include "prueba_plan.h"
#include "ventanas.h"

namespace {

// Drives the currency window by keyboard and compares what it leaves in the table. Tests start
// from an empty Monedas table, may store names in it, open the window with Activar, send keys to
// whichever box has the focus and read the rows back through Nombres. As the keys follow the
// focus, the order of the steps matters. The last test needs no currency data: it builds windows
// by name through the registry.
class Monedas : public PruebaPlan {
  protected:
    void SetUp() override {
        PruebaPlan::SetUp();
        Db().Ejecutar("DELETE FROM Monedas");
    }
    // Joins the rows into one flat list, five names a row, so its length also tells how many rows
    // there are: ten strings mean two rows.
    QStringList Nombres() {
        QStringList r;
        Consulta q = Db().Preparar(
            "SELECT Moneda1, Moneda2, Moneda3, Moneda4, Moneda5 FROM Monedas ORDER BY rowid");
        while (q.Siguiente())
            for (int i = 0; i < 5; ++i) r << q.Texto(i);
        return r;
    }
};

TEST_F(Monedas, SinFilaLasCajasQuedanVaciasYGrabarLaAgrega) {
    frmActuMonedas w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Definición de monedas - Empresa Prueba  [2024]");
    EXPECT_EQ(w.txtMoneda[0]->text(), "");
    EXPECT_FALSE(w.Agrega->isVisible());
    ASSERT_EQ(Foco(), w.txtMoneda[0]);
    Escribir("Pesos");
    Tecla(Qt::Key_Return);
    Escribir("Dolares estadounidenses");  // 13 characters at most
    EXPECT_EQ(w.txtMoneda[1]->text(), "Dolares estad");
    // From box 1 three Returns step to box 4, leaving 2 and 3 empty; Agrega must stay hidden until
    // box 4 itself is left.
    for (int i = 0; i < 3; ++i) Tecla(Qt::Key_Return);
    EXPECT_FALSE(w.Agrega->isVisible());
    ASSERT_EQ(Foco(), w.txtMoneda[4]);
    Escribir("Reales");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(w.Agrega->isVisible());
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Nombres(), (QStringList{"Pesos", "Dolares estad", "", "", "Reales"}));
}

TEST_F(Monedas, GrabarEditaLaPrimeraFila) {
    // The second row must come out untouched, which shows that saving edits only the first.
    Db().Ejecutar(
        "INSERT INTO Monedas (Moneda1, Moneda2) VALUES ('Pesos', 'Dólares'), "
        "('Viejo', 'Viejo')");
    frmActuMonedas w;
    Activar(w);
    EXPECT_EQ(w.txtMoneda[1]->text(), "Dólares");
    w.txtMoneda[2]->setFocus();
    Escribir("Euros");
    w.txtMoneda[4]->setFocus();
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Nombres(),
              (QStringList{"Pesos", "Dólares", "Euros", "", "", "Viejo", "Viejo", "", "", ""}));
}

TEST_F(Monedas, EscDevuelveLosNombresYCierraDesdeLaPrimeraOTercera) {
    GrabarMonedas(Db(), {"Pesos", "Dólares", "Euros", "", ""});
    frmActuMonedas w;
    Activar(w);
    w.txtMoneda[1]->setFocus();
    Escribir("Yenes");
    // Esc here puts back the stored name and moves to box 2, where a second Esc closes the window.
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtMoneda[1]->text(), "Dólares");
    EXPECT_EQ(Foco(), w.txtMoneda[2]);
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Nombres(), (QStringList{"Pesos", "Dólares", "Euros", "", ""}));
}

TEST_F(Monedas, LasVentanasDeReferenciaSeAbrenPorElRegistro) {
    for (const char* nombre :
         {"frmActuMonedas", "frmActuCotizaciones", "frmActuIndices", "frmActuTiposDeComprobante",
          "frmActuDefinirComprobantes", "frmActuModelosDeAsientos", "frmActuNumeros",
          "frmActuDefinirRangos"}) {
        SCOPED_TRACE(nombre);
        ASSERT_TRUE(VentanaRegistrada(nombre));
        std::unique_ptr<QWidget> w(CrearVentana(nombre));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), nombre);
        // The unique_ptr owns the window; with delete on close set, closing it would lead to a
        // second delete.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
}

}  // namespace
