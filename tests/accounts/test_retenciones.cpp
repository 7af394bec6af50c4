// Withholding regimes: the window driven by keys, rows read back from the year file, the
// account checks, the deletion that leaves suppliers and scales, and rows stored meanwhile by
// another workstation.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "frmActuEscalaAplicable.h"
#include "frmActuRetenciones.h"
#include "prueba_partes.h"

namespace {

class Retenciones : public PartesPrueba {
  protected:
    QStringList Regimenes() {
        return Filas(
            "SELECT Codigo, Concepto, Insc, NoInsc, Minimo, CuentaRet, RetMinima FROM "
            "Retenciones ORDER BY Codigo");
    }
    // Code entry: no buttons, the fields empty and enabled, both scales off.
    static void EsperarInactiva(frmActuRetenciones& w) {
        EXPECT_EQ(w.FilaVisible(), -1);
        EXPECT_EQ(w.txtCodigo->text(), "");
        EXPECT_EQ(w.txtConcepto->text(), "");
        EXPECT_EQ(w.txtFields->text(), "");
        EXPECT_TRUE(w.txtConcepto->isEnabled());
        EXPECT_FALSE(w.cmdEscalaInsc->isEnabled());
        EXPECT_FALSE(w.cmdEscalaNoInsc->isEnabled());
        EXPECT_EQ(Foco(), w.txtCodigo);
    }
};

TEST_F(Retenciones, UnRegimenNuevoSeGrabaYAlVolverASusEscalasSeHabilitan) {
    frmActuRetenciones w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Retenciones a las Ganancias - Acme SA  [2025]");
    EsperarInactiva(w);
    EXPECT_EQ(w.Estado->text(), "Ingresar el Código de la Retención [F1] Buscar - [Esc] Salida");
    for (QWidget* c : {static_cast<QWidget*>(w.cmdConfirma), static_cast<QWidget*>(w.cmdBorra),
                       static_cast<QWidget*>(w.cmdEscalaInsc), static_cast<QWidget*>(w.txtFields),
                       static_cast<QWidget*>(w.txtRetMinima)})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name).isEmpty());

    Campo("217");
    EXPECT_EQ(w.ModoActual(), frmActuRetenciones::Modo::Alta);
    EXPECT_EQ(w.FilaVisible(), 0);
    EXPECT_FALSE(w.cmdEscalaInsc->isEnabled());
    EXPECT_FALSE(w.cmdEscalaNoInsc->isEnabled());
    ASSERT_EQ(Foco(), w.txtConcepto);
    EXPECT_EQ(w.Estado->text(), "Ingresar el Nombre de la Retención");
    EXPECT_EQ(w.cmdConfirma->toolTip(), "Confirma la Retención 217");
    Campo("Alquileres");
    // Back to the code and on again: what was typed stays.
    w.txtCodigo->setFocus();
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(w.txtConcepto->text(), "Alquileres");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtInsc);
    // Left on the way back, the empty rate became 0.
    EXPECT_EQ(w.txtInsc->text(), "0,00");
    w.txtInsc->clear();
    Escribir("-a");  // neither a sign nor letters in a rate
    EXPECT_EQ(w.txtInsc->text(), "");
    Campo("");  // empty: 0
    EXPECT_EQ(w.txtInsc->text(), "0,00");
    ASSERT_EQ(Foco(), w.txtNoInsc);
    Escribir("12.5,");  // "." is typed as ","; a second comma is refused
    EXPECT_EQ(w.txtNoInsc->text(), "12,5");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.txtNoInsc->text(), "12,50");
    ASSERT_EQ(Foco(), w.txtMinimo);
    Campo("1234.5");
    EXPECT_EQ(w.txtMinimo->text(), "1.234,50");
    ASSERT_EQ(Foco(), w.txtFields);
    Campo("2105");
    EXPECT_EQ(w.lblCuenta->text(), "Retenciones a depositar");
    ASSERT_EQ(Foco(), w.txtRetMinima);
    Escribir("5-");  // the minus sign only into the empty field
    EXPECT_EQ(w.txtRetMinima->text(), "5");
    w.txtRetMinima->clear();
    Escribir("-5");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cmdConfirma);
    EXPECT_EQ(w.txtRetMinima->text(), "-5,00");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_TRUE(Regimenes().contains("217|Alquileres|0|12.5|12345000|2105|-50000"));
    EsperarInactiva(w);

    Campo("217");
    EXPECT_EQ(w.ModoActual(), frmActuRetenciones::Modo::Cambio);
    EXPECT_EQ(w.FilaVisible(), 1);
    ASSERT_EQ(Foco(), w.cmdModifica);
    EXPECT_TRUE(w.cmdEscalaInsc->isEnabled());
    EXPECT_TRUE(w.cmdEscalaNoInsc->isEnabled());
    EXPECT_FALSE(w.txtConcepto->isEnabled());
    EXPECT_EQ(w.txtInsc->text(), "0,00");
    EXPECT_EQ(w.txtNoInsc->text(), "12,50");
    EXPECT_EQ(w.txtMinimo->text(), "1.234,50");
    EXPECT_EQ(w.lblCuenta->text(), "Retenciones a depositar");
    EXPECT_EQ(w.txtRetMinima->text(), "-5,00");
    EXPECT_EQ(w.cmdBorra->toolTip(), "Borrar la Retención 217");
    EXPECT_EQ(w.Estado->text(), "Modificar la Retención 217");

    // "Editar": everything but the code; the changed row keeps its code.
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtConcepto);
    EXPECT_FALSE(w.txtCodigo->isEnabled());
    EXPECT_EQ(w.FilaVisible(), 0);
    w.txtConcepto->selectAll();
    Campo("Alquileres de inmuebles");
    Campo("3");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_TRUE(Regimenes().contains("217|Alquileres de inmuebles|3|12.5|12345000|2105|-50000"));
    EsperarInactiva(w);
}

TEST_F(Retenciones, UnRegimenConValoresFaltantesSeMuestraConCeros) {
    frmActuRetenciones w;
    Activar(w);
    db->Ejecutar("UPDATE Retenciones SET Concepto = NULL WHERE Codigo = '116'");
    Campo("116");
    EXPECT_EQ(w.txtConcepto->text(), " ");
    EXPECT_EQ(w.txtInsc->text(), "  0,00");
    EXPECT_EQ(w.txtNoInsc->text(), "  0,00");
    EXPECT_EQ(w.txtMinimo->text(), "         0,00");
    EXPECT_EQ(w.txtRetMinima->text(), "0,00");
    EXPECT_EQ(w.txtFields->text(), "2105");
    // Confirmed as shown: the missing values are stored as 0.
    Tecla(Qt::Key_Return);
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_TRUE(Regimenes().contains("116| |0|0|0|2105|0"));
}

// The withholding account: missing (3180) or a summary account (3192) is refused on Enter and
// emptied; without one a regime is not stored.
TEST_F(Retenciones, LaCuentaDeRetencion) {
    frmActuRetenciones w;
    Activar(w);
    Campo("300");
    for (int i = 0; i < 4; ++i) Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtFields);
    const struct {
        const char* cuenta;
        const char* mensaje;
    } casos[] = {{"9999", "Cuenta inexistente"}, {"5", "La cuenta debe ser imputable"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuenta);
        mensajes->mostrados.clear();
        Campo(c.cuenta);
        EXPECT_EQ(Mostrados(), QStringList{c.mensaje});
        EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
        EXPECT_EQ(w.txtFields->text(), "");
        EXPECT_EQ(w.lblCuenta->text(), "");
        ASSERT_EQ(Foco(), w.txtFields);
    }
    // Empty, Enter moves on; confirming refuses it.
    mensajes->mostrados.clear();
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.txtRetMinima);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{"Cuenta inexistente"});
    EXPECT_EQ(Foco(), w.txtFields);
    EXPECT_EQ(w.FilaVisible(), 0);
    EXPECT_EQ(Contar("SELECT count(*) FROM Retenciones WHERE Codigo = '300'"), 0);
}

// Deleting acts at once: the suppliers that name the regime and its scale rows stay.
TEST_F(Retenciones, BorrarUnRegimenNoPreguntaYDejaProveedoresYEscalas) {
    db->Ejecutar(
        "INSERT INTO Reten_Escala (CODRET, INSNOINS, DEMASDE, HASTA) VALUES ('078', 1, 0, "
        "100000000)");
    frmActuRetenciones w;
    Activar(w);
    Campo("078");
    ASSERT_EQ(Foco(), w.cmdModifica);
    Tecla(Qt::Key_Tab);
    ASSERT_EQ(Foco(), w.cmdBorra);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Contar("SELECT count(*) FROM Retenciones WHERE Codigo = '078'"), 0);
    EXPECT_EQ(Contar("SELECT count(*) FROM Retenciones"), 1);
    EXPECT_EQ(Filas("SELECT CODRET FROM Proveedores WHERE Numero = '3101'"), QStringList{"078"});
    EXPECT_EQ(Contar("SELECT count(*) FROM Reten_Escala WHERE CODRET = '078'"), 1);
    EsperarInactiva(w);
}

TEST_F(Retenciones, EscapeYEnterEnElCodigo) {
    {
        frmActuRetenciones w;
        Activar(w);
        Campo("078");
        Tecla(Qt::Key_Return);  // "Editar"
        ASSERT_EQ(Foco(), w.txtConcepto);
        Tecla(Qt::Key_Escape);
        EsperarInactiva(w);
        Tecla(Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
    frmActuRetenciones w;
    Activar(w);
    Tecla(Qt::Key_Return);  // an empty code closes the window
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(Mostrados().isEmpty());
}

// The regime is sought in the database when the code is left: one another workstation stored
// after the window opened is shown, with its scales enabled.
TEST_F(Retenciones, UnRegimenGrabadoPorOtroPuestoSeMuestra) {
    frmActuRetenciones w;
    Activar(w);
    OtroPuesto()->Ejecutar(
        "INSERT INTO Retenciones (Codigo, Concepto, Insc, CuentaRet) VALUES ('500', 'Del otro "
        "puesto', 1.5, '2105')");
    Campo("500");
    EXPECT_EQ(w.ModoActual(), frmActuRetenciones::Modo::Cambio);
    EXPECT_EQ(w.txtConcepto->text(), "Del otro puesto");
    EXPECT_EQ(w.txtInsc->text(), "1,50");
    EXPECT_TRUE(w.cmdEscalaInsc->isEnabled());
}

// "Escala Aplicable" hands the code and the kind over and shows the scale modally.
TEST_F(Retenciones, LosBotonesDeEscalaAbrenLaEscalaDelTipo) {
    frmActuRetenciones w;
    Activar(w);
    Campo("078");
    for (auto [boton, tipo] : {std::pair{w.cmdEscalaInsc, 1}, {w.cmdEscalaNoInsc, 2}}) {
        QString codigo;
        int visto = 0;
        AlAbrirse<frmActuEscalaAplicable>([&](frmActuEscalaAplicable& e) {
            codigo = e.Codigo();
            visto = e.Tipo();
            EXPECT_EQ(e.windowTitle(), "Escala aplicable");
            EXPECT_TRUE(gParamIntercambio.isEmpty());
            EXPECT_TRUE(gParamIntercambio2.isEmpty());
            e.close();
        });
        QTest::mouseClick(boton, Qt::LeftButton);
        EXPECT_EQ(codigo, "078");
        EXPECT_EQ(visto, tipo);
    }
    // Each opened an empty line; opening the second removed the first one's.
    EXPECT_EQ(Filas("SELECT CODRET, INSNOINS FROM Reten_Escala ORDER BY rowid"),
              QStringList{"078|2"});
}

}  // namespace
