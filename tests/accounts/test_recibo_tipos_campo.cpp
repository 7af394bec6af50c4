// The receipt window's fields by kind: what each one keeps of the keys typed (digits of another
// script never), the header amounts' own rule for "-" and the comma, Enter in the date of the
// operation in a year without dates, and the tab order as the window declares it.

#include <vector>

#include "frmActuCtaCte.h"
#include "prueba_recibos.h"
#include "recibo.h"
#include "tipos_campo_prueba.h"

namespace {

class ReciboTiposCampo : public RecibosPrueba {};

TEST_F(ReciboTiposCampo, CadaCampoTomaLoQueSuClaseAdmite) {
    Abrir();
    Operacion(kCobro);
    ASSERT_EQ(NombreFoco(), "medFecha");
    ProbarTeclas(
        *w, {
                // Amounts: ASCII digits, "." as a comma, one comma (also first), "-" in front once.
                {"txtImp_0", "", "12.5", "12,5"},
                {"txtImp_0", "", "1٣2a3", "123"},
                {"txtImp_0", "", ",5", ",5"},
                {"txtImp_0", "", "-", ""},
                {"txtImp_0", "12,5", "-", "-12,5"},
                {"txtImp_0", "-12,5", "-", "-12,5"},
                {"txtImp_1", "1,2", ".3", "1,23"},
                {"txtImp_2", "", "٠٧", ""},
                // Cheque number: digits and points.
                {"txtCheque", "", "12.3a٣4", "12.34"},
                // Dates: ASCII digits; the mask writes the bars.
                {"medFecha", "", "1٥5062025", "15/06/2025"},
                {"medFComp", "", "2007x2025", "20/07/2025"},
                // Accounts: no digit of another script.
                {"txtCuentas_0", "", "11٠01", "1101"},
                {"txtCuentaDest", "", "13٠01", "1301"},
                // Plain text takes anything.
                {"txtBanco", "", "Banco ٣", "Banco ٣"},
            });
}

// The receipt number: digits only.
TEST_F(ReciboTiposCampo, ElNumeroDeReciboTomaSoloDigitos) {
    Abrir();
    Operacion(kCobro);
    mensajes->Responder(Respuesta::Si);
    QTest::keyClick(Foco(), Qt::Key_Escape);
    ASSERT_EQ(NombreFoco(), "cboTOper");
    Enter();
    ASSERT_EQ(NombreFoco(), "txtNumero");
    w->txtNumero->selectAll();
    TeclearTexto(w->txtNumero, QString::fromUtf8("0a٣1-2"));
    EXPECT_EQ(w->txtNumero->text(), "012");
}

// Enter in an amount puts "0" into an empty one and moves on.
TEST_F(ReciboTiposCampo, EnterEnUnImporteVacioPoneCero) {
    Abrir();
    Operacion(kCobro);
    w->txtImp[1]->setFocus(Qt::OtherFocusReason);
    w->txtImp[1]->clear();
    Enter();
    EXPECT_EQ(NombreFoco(), "txtCuentas_2");
    EXPECT_EQ(w->txtImp[1]->text(), "0,00");
}

// A year without dates: the window says so and closes (the receipt's own rule).
TEST_F(ReciboTiposCampo, UnEjercicioSinFechasCierraLaVentana) {
    db->Ejecutar("UPDATE Parametros SET EjerFecha1 = NULL, EjerFecha2 = NULL");
    Abrir();
    Operacion(kCobro);
    ASSERT_EQ(NombreFoco(), "medFecha");
    w->medFecha->selectAll();
    Escribir("15062025");
    Enter();
    EXPECT_EQ(Mostrados(), QStringList{"Falta definir las fechas del ejercicio"});
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ReciboTiposCampo, ElOrdenDeTabulacionEsElDeclarado) {
    Abrir();
    const std::vector<QWidget*> orden = w->OrdenCampos();
    const QStringList nombres = NombresDe(orden);
    EXPECT_EQ(nombres,
              (QStringList{"cboTOper",         "txtNumero",    "medFecha",      "medFComp",
                           "txtDetalle",       "txtCuentas_0", "txtImp_0",      "txtCuentas_1",
                           "txtImp_1",         "txtCuentas_2", "txtImp_2",      "txtCuentas_3",
                           "txtNumRet",        "txtImp_3",     "txtCuentaDest", "cboMoneda",
                           "txtCheque",        "txtBanco",     "grdGrilla1",    "grdGrilla2",
                           "cmdCargarFinAutom"}));
    EXPECT_EQ(CadenaDeFoco(orden), nombres.mid(1));
    // Enter and Up in a plain field follow the order.
    Operacion(kCobro);
    w->txtDetalle->setFocus(Qt::OtherFocusReason);
    Enter();
    EXPECT_EQ(NombreFoco(), "txtCuentas_0");
    Tecla(Qt::Key_Up);
    EXPECT_EQ(NombreFoco(), "txtDetalle");
}

}  // namespace
