// The cash voucher window's fields by kind: what each one keeps of the keys typed (digits of
// another script never), the control amount's rule for "-" and the comma, Enter in the dates
// (on whatever they hold), and the tab order as the window declares it.

#include <QPushButton>
#include <vector>

#include "frmActuContado.h"
#include "prueba_contado.h"
#include "tipos_campo_prueba.h"

namespace {

class ContadoTiposCampo : public ContadoPrueba {};

TEST_F(ContadoTiposCampo, CadaCampoTomaLoQueSuClaseAdmite) {
    NuevoCobro();
    w->cmdEdit->click();  // the control amount opens for typing
    ASSERT_TRUE(w->Text[4]->isEnabled());
    ProbarTeclas(
        *w,
        {
            // The control amount: ASCII digits, "." as a comma, a comma only after something,
            // "-" only into an empty field; letters as typed.
            {"Text_4", "", "12.5", "12,5"},
            {"Text_4", "", "1٣2", "12"},
            {"Text_4", "", ",", ""},
            {"Text_4", "", "-", "-"},
            {"Text_4", "12", "-", "12"},
            {"Text_4", "1,5", ",", "1,5"},
            {"Text_4", "", "1a", "1a"},
            // The CUIT: ASCII digits; the mask writes the dashes.
            {"Med_2", "", "20٣123456789", "20-12345678-9"},
            // Cheque number: digits and points.
            {"Text_3", "", "1.2a٣3", "1.23"},
            // Dates: ASCII digits.
            {"Med_1", "", "0٢1082025", "01/08/2025"},
            {"Med_3", "", "02082025", "02/08/2025"},
            // Accounts: no digit of another script.
            {"Text_1", "", "13٠01", "1301"},
            // Plain text takes anything.
            {"Text_5", "", "Cuota ٣", "Cuota ٣"},
        },
        // The control amount closes when it is left: opened again for its next case.
        [this](QLineEdit* e) {
            if (!e->isEnabled()) w->cmdEdit->click();
        });
}

// The voucher number: digits only.
TEST_F(ContadoTiposCampo, ElNumeroDeComprobanteTomaSoloDigitos) {
    AbrirVentana();
    Operacion(kContadoCobro);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), w->Med[0]);
    w->Med[0]->selectAll();
    TeclearTexto(w->Med[0], QString::fromUtf8("0a٣4-2"));
    EXPECT_EQ(w->Med[0]->text(), "042");
}

// Enter in a date moves on whatever it holds: the dates are tested when the voucher is saved.
TEST_F(ContadoTiposCampo, EnterEnLasFechasSigueSinProbarlas) {
    AbrirVentana();
    Operacion(kContadoCobro);
    Numero("42");
    w->Med[1]->setFocus(Qt::OtherFocusReason);
    w->Med[1]->selectAll();
    Escribir("31022025");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), w->Med[3]);
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(ContadoTiposCampo, ElOrdenDeTabulacionEsElDeclarado) {
    AbrirVentana();
    const std::vector<QWidget*> orden = w->OrdenCampos();
    const QStringList nombres = NombresDe(orden);
    EXPECT_EQ(nombres,
              (QStringList{"cboTOper", "Med_0", "Med_1", "Med_3", "Text_0", "Text_1", "Text_2",
                           "Med_2", "Text_3", "cboIVA", "Text_5", "Text_4", "grdGrilla1"}));
    EXPECT_EQ(CadenaDeFoco(orden), nombres.mid(1));
    // Enter and Up in a plain field follow the order.
    Operacion(kContadoCobro);
    Numero("42");
    w->Text[2]->setFocus(Qt::OtherFocusReason);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), w->Med[2]);
    Tecla(Qt::Key_Up);
    EXPECT_EQ(Foco(), w->Text[2]);
}

}  // namespace
