// The entry editor's header fields by kind: what each one keeps of the keys typed (digits of
// another script never), Enter in the entry date with and without the year's dates, and the tab
// order as the window declares it.

#include <vector>

#include "test_editor_fixture.h"
#include "tipos_campo_prueba.h"

namespace {

class EditorTiposCampo : public EditorPrueba {
  protected:
    // A new entry open (number 57), then the focus in `campo` emptied.
    QLineEdit* CampoVacio(const char* campo) {
        Abrir();
        Numero("57");
        auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(campo));
        EXPECT_NE(e, nullptr) << campo;
        if (!e) return nullptr;
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        e->setCursorPosition(0);
        return e;
    }
};

TEST_F(EditorTiposCampo, CadaCampoTomaLoQueSuClaseAdmite) {
    const CasoTeclas casos[] = {
        // Dates and numbers: ASCII digits only; the mask writes its separators.
        {"medFecha", "", "15٣072025", "15/07/2025"},
        {"medFComp", "", "3١11a22025", "31/12/2025"},
        {"medFVenc", "", "0٠1082025", "01/08/2025"},
        {"medBComp", "", "1٣2x3", "123"},
        {"medNComp", "", "٠٠45-6", "456"},
        // An account: digits of another script are not typed.
        {"txtCuenta", "", "13٠01", "1301"},
        // The letter: upper case, no digit of any script.
        {"txtLComp", "", "b", "B"},
        {"txtLComp", "", "7", ""},
        {"txtLComp", "", "٣", ""},
        // Plain text takes anything.
        {"txtDetalle", "", "Pago ٣ cuotas", "Pago ٣ cuotas"},
    };
    for (const CasoTeclas& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.teclas);
        QLineEdit* e = CampoVacio(c.campo);
        ASSERT_NE(e, nullptr);
        TeclearTexto(e, QString::fromUtf8(c.teclas));
        EXPECT_EQ(e->text(), QString::fromUtf8(c.texto));
        w.reset();
    }
}

// The entry number takes letters (refused when it is left) but not digits of another script.
TEST_F(EditorTiposCampo, ElNumeroDeAsientoTomaLetrasPeroNoDigitosAjenos) {
    Abrir();
    ASSERT_EQ(NombreFoco(), "txtNumero");
    w->txtNumero->selectAll();
    TeclearTexto(w->txtNumero, QString::fromUtf8("12a٣"));
    EXPECT_EQ(w->txtNumero->text(), "12a");
}

TEST_F(EditorTiposCampo, EnterEnLaFechaProbadaContraElEjercicio) {
    Abrir();
    Numero("57");
    ASSERT_EQ(NombreFoco(), "medFecha");
    // An invalid date keeps the focus and says nothing.
    Escribir("31022025");
    Enter();
    EXPECT_EQ(NombreFoco(), "medFecha");
    EXPECT_TRUE(mensajes->mostrados.empty());
    // Outside the year: the message with the year's dates; emptied, the focus kept.
    Escribir("01012024");
    Enter();
    EXPECT_EQ(mensajes->Textos(),
              QStringList{"La fecha no corresponde al período 01/01/2025 - 31/12/2025"});
    EXPECT_EQ(w->medFecha->text(), "//");
    EXPECT_EQ(NombreFoco(), "medFecha");
    // Inside it: rewritten, on to the voucher date.
    Escribir("05062025");
    Enter();
    EXPECT_EQ(NombreFoco(), "medFComp");
}

// A year without dates: no date is inside it, and the window stays open.
TEST_F(EditorTiposCampo, UnEjercicioSinFechasNoContieneNingunaFecha) {
    db->Ejecutar("UPDATE Parametros SET EjerFecha1 = NULL, EjerFecha2 = NULL");
    Abrir();
    Numero("57");
    ASSERT_EQ(NombreFoco(), "medFecha");
    Escribir("15062025");
    Enter();
    EXPECT_EQ(mensajes->Textos(), QStringList{"La fecha no corresponde al período  - "});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(NombreFoco(), "medFecha");
}

// The window's tab order is the order its fields are declared in, and that order is the
// header's: number, dates, type, description, letter, point of sale, number, account, gross
// income, grid, remark.
TEST_F(EditorTiposCampo, ElOrdenDeTabulacionEsElDeclarado) {
    Abrir();
    const std::vector<QWidget*> orden = w->OrdenCampos();
    const QStringList nombres = NombresDe(orden);
    EXPECT_EQ(nombres,
              (QStringList{"txtNumero", "medFecha", "medFComp", "medFVenc", "txtTComp",
                           "txtDetalle", "txtLComp", "medBComp", "medNComp", "txtCuenta",
                           "txtJProd", "txtJCom", "txtProd", "grdGrilla", "txtCuentaDesc"}));
    EXPECT_EQ(CadenaDeFoco(orden), nombres.mid(1));
    // Tab and Enter in a plain field go to the next one; Up comes back.
    Numero("57");
    w->txtDetalle->setFocus(Qt::OtherFocusReason);
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(NombreFoco(), "txtLComp");
    Tecla(Qt::Key_Up);
    EXPECT_EQ(NombreFoco(), "txtDetalle");
    Enter();
    EXPECT_EQ(NombreFoco(), "txtLComp");
}

}  // namespace
