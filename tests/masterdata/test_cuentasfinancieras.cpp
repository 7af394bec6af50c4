// Financial accounts: the window driven by keys and the delete without a question, refused
// while an allocation names the account.
#include <QLineEdit>
#include <QPushButton>

#include "cuentasfin.h"
#include "frmActuCuentasFinancieras.h"
#include "prueba_plan.h"

namespace {

// Follows the financial-accounts window from key presses to stored rows. The fixture adds two
// accounts, C01 and P01, and Nombre reads them back from the table. A typed code followed by
// Return chooses the path: an unknown one starts a new entry, while a known one is shown locked
// until the modify button is pressed. Saving and deleting return the window to a blank code, and
// both go by the table as it is at that moment, including changes made after the window opened.
class CuentasFinancieras : public PruebaPlan {
  protected:
    void SetUp() override {
        PruebaPlan::SetUp();
        Db().Ejecutar(
            "INSERT INTO CuentasFin (Numero, Nombre) VALUES ('C01', 'COBRANZAS'), "
            "('P01', 'PAGOS')");
    }
    // Returns the QVariant itself, so that a missing row, which is not valid, can be told from an
    // account with an empty name.
    QVariant Nombre(const QString& numero) {
        return Db().Valor("SELECT Nombre FROM CuentasFin WHERE Numero = ?", {numero});
    }
};

TEST_F(CuentasFinancieras, AltaTecleadaSeGrabaYElCodigoQuedaEnTresBlancos) {
    frmActuCuentasFinancieras w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Cuantas financieras - Empresa Prueba  [2024]");
    EXPECT_TRUE(w.txtNumero->font().bold());
    ASSERT_EQ(Foco(), w.txtNumero);
    Escribir("I01");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.ModoActual(), frmActuCuentasFinancieras::Modo::Alta);
    ASSERT_EQ(Foco(), w.txtDescrip);
    Escribir("INVERSIONES");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Nombre("I01").toString(), "INVERSIONES");
    EXPECT_EQ(Foco(), w.txtNumero);
    EXPECT_EQ(w.txtNumero->text(), "   ");
    // The blanks are selected, so the next code typed replaces them instead of being added after
    // them.
    EXPECT_EQ(w.txtNumero->selectedText(), "   ");
    EXPECT_EQ(w.FilaVisible(), -1);
}

TEST_F(CuentasFinancieras, UnaCuentaExistenteSeMuestraBloqueadaYSeEdita) {
    frmActuCuentasFinancieras w;
    Activar(w);
    Escribir("C01");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.txtDescrip->text(), "COBRANZAS");
    EXPECT_FALSE(w.txtDescrip->isEnabled());
    ASSERT_EQ(Foco(), w.cmdModifica);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtDescrip);
    EXPECT_FALSE(w.txtNumero->isEnabled());
    // Typing replaces the old name, since the expected result is "COBRANZAS VARIAS" and not that
    // text joined to COBRANZAS.
    Escribir("COBRANZAS VARIAS");
    Tecla(Qt::Key_Return);
    // The first Return moves to the confirm button and this one presses it.
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Nombre("C01").toString(), "COBRANZAS VARIAS");
    // Still two rows, so the edit updated C01 and did not insert a second account.
    EXPECT_EQ(Contar("SELECT count(*) FROM CuentasFin"), 2);
}

TEST_F(CuentasFinancieras, BorrarSinImputacionesEsInmediatoYSinPregunta) {
    frmActuCuentasFinancieras w;
    Activar(w);
    Escribir("P01");
    Tecla(Qt::Key_Return);
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_FALSE(Nombre("P01").isValid());
    EXPECT_EQ(Foco(), w.txtNumero);
    EXPECT_EQ(w.txtNumero->text(), "   ");
}

TEST_F(CuentasFinancieras, BorrarSeNiegaSiUnaImputacionLaNombraAunConBlancos) {
    frmActuCuentasFinancieras w;
    Activar(w);
    Escribir("C01");
    Tecla(Qt::Key_Return);
    // Saved elsewhere after the window opened: seen by the delete.
    Imputacion(" C01 ", "");
    // The allocation holds the code with a blank on either side, so the delete must ignore blanks
    // when it compares.
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{"Existen imputaciones en esta cuenta. Baja cancelada"});
    EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Exclamacion);
    EXPECT_TRUE(Nombre("C01").isValid());
}

TEST_F(CuentasFinancieras, UnCodigoEnBlancoRetieneElFocoYEscapeCierra) {
    frmActuCuentasFinancieras w;
    Activar(w);
    // The code holds blanks, so Tab cannot leave the field.
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Foco(), w.txtNumero);
    EXPECT_TRUE(w.isVisible());
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(CuentasFinancieras, UnaCuentaBorradaPorOtroPuestoNoSeRecrea) {
    frmActuCuentasFinancieras w;
    Activar(w);
    Escribir("P01");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);  // edit
    OtroPuesto()->Ejecutar("DELETE FROM CuentasFin WHERE Numero = 'P01'");
    // The row vanished while it was being edited. Saving has to notice that nothing is left to
    // update and must not turn into an insert.
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList{"Cuenta financiera inexistente"});
    EXPECT_FALSE(Nombre("P01").isValid());
}

}  // namespace
