// Result centres: the window driven by keys, the parent checks (existence and no cycles) and
// the delete refusal read from the allocations at delete time.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "centros.h"
#include "frmActuCentrosDeResultados.h"
#include "prueba_plan.h"

namespace {

// Drives the result-centre window with key presses and clicks, and calls its parent check and its
// delete directly. The fixture stores a small tree: A holds A1, A1 holds A11, and V stands apart,
// which gives the cycle tests a chain of three levels. Tests that open a window call Activar
// first; Escribir and Tecla then act on whichever control has the focus, and Columna and Contar
// read the result from the table and not from the window. The expected results rest on that seed,
// so changing a row there affects several tests.
class CentrosResultado : public PruebaPlan {
  protected:
    void SetUp() override {
        PruebaPlan::SetUp();
        // Sumariza names the parent by its code and an empty string marks a root, so A11 reaches A
        // in two steps. The insert comes after the base SetUp because it works through the
        // database of the base fixture.
        Db().Ejecutar(
            "INSERT INTO CenCos (Numero, Nombre, IMPUTABLE, Sumariza) VALUES "
            "('A', 'ADMINISTRACION', 1, ''), ('A1', 'GERENCIA', 1, 'A'), "
            "('A11', 'DIRECTORIO', 0, 'A1'), ('V', 'VENTAS', 0, '')");
    }
    // The column name is joined into the SQL because a bound parameter can stand for a value but
    // not for an identifier. The list check is an EXPECT, so an unknown name fails the test but
    // the query still runs. The result is text, which is why IMPUTABLE is compared with "0".
    QString Columna(const QString& numero, const char* columna) {
        static const QStringList kColumnas{"Nombre", "IMPUTABLE", "Sumariza"};
        EXPECT_TRUE(kColumnas.contains(columna));
        return Db()
            .Valor(QStringLiteral("SELECT ") + columna + " FROM CenCos WHERE Numero = ?", {numero})
            .toString();
    }
};

TEST_F(CentrosResultado, AltaTecleadaSeGrabaYElCodigoQuedaEnSeisBlancos) {
    frmActuCentrosDeResultados w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Centros de resultado - Empresa Prueba  [2024]");
    EXPECT_EQ(w.cboImputable->currentText(), "No");  // at opening
    ASSERT_EQ(Foco(), w.medCodigo);
    Escribir("V2");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.ModoActual(), frmActuCentrosDeResultados::Modo::Alta);
    // Focus is asserted before the next keys are sent: on the wrong control they would fill
    // another field, and the later failures would mislead.
    ASSERT_EQ(Foco(), w.txtNombre);
    Escribir("EXPORTACION");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.medSumariza);
    Escribir("A");  // the text is selected on focus: typing replaces the blanks
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.lblSumariza->text(), "ADMINISTRACION");
    ASSERT_EQ(Foco(), w.cboImputable);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.cmdConfirma);
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join("|").toStdString();
    EXPECT_EQ(Columna("V2", "Nombre"), "EXPORTACION");
    EXPECT_EQ(Columna("V2", "Sumariza"), "A");
    // The combo was passed without a change, so the "No" seen at opening is what gets stored, as
    // 0.
    EXPECT_EQ(Columna("V2", "IMPUTABLE"), "0");
    EXPECT_EQ(Foco(), w.medCodigo);
    EXPECT_EQ(w.medCodigo->text(), "      ");
    EXPECT_EQ(w.FilaVisible(), -1);
}

TEST_F(CentrosResultado, UnPadreInexistenteAvisaYDevuelveElFoco) {
    frmActuCentrosDeResultados w;
    Activar(w);
    Escribir("V3");
    Tecla(Qt::Key_Return);
    // The name is passed over empty, and the focus still moves on to the parent field.
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w.medSumariza);
    Escribir("ZZ");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{"Centro de resultados inexistente"});
    EXPECT_EQ(Foco(), w.medSumariza);
}

TEST_F(CentrosResultado, UnPadreImputableOPosteriorSeAcepta) {
    // The first code is the centre being saved and the second its proposed parent; an empty answer
    // means accepted. Neither B nor 0 is stored, so the check also works for a centre not yet
    // added.
    EXPECT_EQ(ValidarSumarizaCentro(Db(), "B", "V"), "");  // postable parent
    EXPECT_EQ(ValidarSumarizaCentro(Db(), "0", "V"), "");  // sorts after
    // Six blanks, the field's empty state, count as having no parent.
    EXPECT_EQ(ValidarSumarizaCentro(Db(), "B", "      "), "");
    EXPECT_EQ(ValidarSumarizaCentro(Db(), "B", "Q"), "Centro de resultados inexistente");
}

TEST_F(CentrosResultado, UnCentroNoPuedeSerSuPropioAncestro) {
    const QString ciclo = QString::fromUtf8(
        "Un centro no puede sumarizar en sí mismo ni en un centro que sumariza en él");
    // The walk goes up from the proposed parent looking for the centre itself: A is met at once,
    // from A1 after one step, and from a11 after two.
    EXPECT_EQ(ValidarSumarizaCentro(Db(), "A", "A"), ciclo);
    EXPECT_EQ(ValidarSumarizaCentro(Db(), "A", "A1"), ciclo);
    EXPECT_EQ(ValidarSumarizaCentro(Db(), "A", "a11"), ciclo);  // codes ignore case
    EXPECT_EQ(ValidarSumarizaCentro(Db(), "A1", "V"), "");
    // A centre that others already name as parent, added later, cannot close a loop either.
    Db().Ejecutar(
        "INSERT INTO CenCos (Numero, Nombre, IMPUTABLE, Sumariza) VALUES "
        "('H', 'HUERFANO', 1, 'N')");
    // H already names N as parent although N has no row, so giving N the parent H would make N, H,
    // N.
    EXPECT_EQ(ValidarSumarizaCentro(Db(), "N", "H"), ciclo);
    // A loop already stored ends the walk.
    Db().Ejecutar(
        "INSERT INTO CenCos (Numero, IMPUTABLE, Sumariza) VALUES ('X', 1, 'Y'), "
        "('Y', 1, 'X')");
    // Going up from X gives Y, then X again, and Z is never met. A walk that stopped just at a
    // root or at Z would not end.
    EXPECT_EQ(ValidarSumarizaCentro(Db(), "Z", "X"), "");
}

TEST_F(CentrosResultado, LaVentanaRechazaUnDescendienteComoPadre) {
    frmActuCentrosDeResultados w;
    Activar(w);
    Escribir("A");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.ModoActual(), frmActuCentrosDeResultados::Modo::Cambio);
    EXPECT_EQ(w.txtNombre->text(), "ADMINISTRACION");
    EXPECT_TRUE(w.lblSumariza->text().isEmpty());  // showing does not fill the label
    ASSERT_EQ(Foco(), w.cmdModifica);
    Tecla(Qt::Key_Return);  // edit
    ASSERT_EQ(Foco(), w.txtNombre);
    EXPECT_FALSE(w.medCodigo->isEnabled());
    // The text is set without the field ever taking the focus, so the refusal has to come from the
    // confirm button and not from leaving the field.
    w.medSumariza->setText("A11");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_EQ(Mostrados().last(),
              QString::fromUtf8(
                  "Un centro no puede sumarizar en sí mismo ni en un centro que sumariza en él"));
    EXPECT_EQ(Foco(), w.medSumariza);
    EXPECT_EQ(Columna("A", "Sumariza"), "");
}

TEST_F(CentrosResultado, BorrarSeNiegaSiUnaImputacionLoNombraAunConBlancos) {
    CrearFonFinan();
    frmActuCentrosDeResultados w;
    Activar(w);
    Escribir("V");
    Tecla(Qt::Key_Return);
    // The allocation is saved by another workstation after the window opened.
    OtroPuesto()->Ejecutar("INSERT INTO FonFinan (CuentaFin, CenCos) VALUES ('F1', ' v  ')");
    // The answer is prepared before the click, because the question is asked and answered while
    // the click is being handled.
    mensajes->Responder(Respuesta::Si);
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    // An ASSERT, since the lines below index both messages.
    ASSERT_EQ(mensajes->mostrados.size(), 2u);
    EXPECT_EQ(mensajes->mostrados[0].texto, QString::fromUtf8("¿Desea eliminar la cuenta?"));
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::No);
    EXPECT_EQ(mensajes->mostrados[1].texto, "Existen imputaciones. Baja cancelada");
    EXPECT_EQ(Contar("SELECT count(*) FROM CenCos WHERE Numero = 'V'"), 1);
}

TEST_F(CentrosResultado, BorrarUnCentroQueSoloNombranCuentasDelPlanSiSePuede) {
    // This gives the allocations table a row, but for A1. V is named just by the plan account,
    // which does not block the delete.
    Imputacion("F1", "A1");
    Cuenta("4101", "VENTAS", 0);
    Db().Ejecutar("UPDATE PlanCuentas SET CenCos = 'V'");
    frmActuCentrosDeResultados w;
    Activar(w);
    Escribir("V");
    Tecla(Qt::Key_Return);
    mensajes->Responder(Respuesta::No);
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    EXPECT_EQ(mensajes->mostrados.at(0).porDefecto, Respuesta::No);
    EXPECT_EQ(Contar("SELECT count(*) FROM CenCos WHERE Numero = 'V'"), 1);
    // The declined delete left V on display, so the second click works without typing the code
    // again.
    mensajes->Responder(Respuesta::Si);
    QTest::mouseClick(w.cmdBorra, Qt::LeftButton);
    EXPECT_EQ(Contar("SELECT count(*) FROM CenCos WHERE Numero = 'V'"), 0);
    EXPECT_EQ(w.medCodigo->text(), "      ");
    EXPECT_EQ(Foco(), w.medCodigo);
}

TEST_F(CentrosResultado, SinTablaDeImputacionesNadaImpideBorrar) {
    // Without the table there can be no allocation, so the delete has to treat its absence as
    // "none" instead of failing on the query.
    Db().Ejecutar("DROP TABLE IF EXISTS FonFinan");
    EXPECT_FALSE(Db().ExisteTabla("FonFinan"));
    EXPECT_TRUE(BorrarCentro(Db(), "V"));
    EXPECT_EQ(Contar("SELECT count(*) FROM CenCos WHERE Numero = 'V'"), 0);
}

TEST_F(CentrosResultado, DejarElCodigoEnBlancoCierraLaVentana) {
    frmActuCentrosDeResultados w;
    Activar(w);
    Tecla(Qt::Key_Tab);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(CentrosResultado, EscapeFueraDelCodigoLimpiaYEnElCodigoCierra) {
    frmActuCentrosDeResultados w;
    Activar(w);
    // V9 is not in the seed, so this starts a new entry; the final count shows that neither Escape
    // saved it.
    Escribir("V9");
    Tecla(Qt::Key_Return);
    Escribir("NUEVO");
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(Foco(), w.medCodigo);
    EXPECT_EQ(w.FilaVisible(), -1);
    EXPECT_TRUE(w.txtNombre->text().isEmpty());
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Contar("SELECT count(*) FROM CenCos WHERE Numero = 'V9'"), 0);
}

}  // namespace
