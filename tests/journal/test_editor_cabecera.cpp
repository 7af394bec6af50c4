// The voucher header of the entry editor: dates, voucher type, letter, point of sale,
// counterparty account with the duplicate-voucher check, jurisdictions and product.
#include <QTableWidget>

#include "asientos.h"
#include "frmBuscar.h"
#include "registro_impuestos.h"
#include "test_editor_fixture.h"
#include "tipocomp.h"
#include "ventanas.h"

class EditorCabecera : public EditorPrueba {
  protected:
    // A new entry 57 dated 15/06/2025, the focus in the voucher type.
    void ATipo() {
        Abrir();
        NuevoConFecha("57");
        Enter();
        Enter();
        ASSERT_EQ(NombreFoco(), "txtTComp");
    }
    // Type, description, letter, point of sale and number typed with Enter; the focus ends
    // where the voucher number sends it.
    void Comprobante(const QString& tipo, const QString& letra = "A", const QString& boca = "1",
                     const QString& numero = "123") {
        Campo(tipo);
        Campo("Detalle");
        Campo(letra);
        Campo(boca);
        Campo(numero);
    }
};

TEST_F(EditorCabecera, ElTipoDeComprobanteGobiernaLibroIngresosBrutosYCuenta) {
    struct Caso {
        const char* tipo;
        const char* subdiario;
        bool marco;
        bool iibbHabilitados;
        bool ibBloqueado;
        bool cuentaHabilitada;
        const char* foco;  // after the voucher number
    };
    const Caso casos[] = {
        {"fv", "V", true, true, false, true, "txtCuenta"},
        {"FC", "C", false, false, true, true, "txtCuenta"},
        {"AS", "", false, true, false, false, "grdGrilla"},
        {"CC", "", false, false, true, true, "txtCuenta"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        w.reset();
        ATipo();
        Comprobante(c.tipo);
        EXPECT_TRUE(Mostrados().isEmpty());
        EXPECT_EQ(w->txtTComp->text(), QString(c.tipo).toUpper());
        EXPECT_EQ(w->Cabecera().subdiario, c.subdiario);
        EXPECT_EQ(w->frIIBB->isVisible(), c.marco);
        EXPECT_EQ(w->Cabecera().afectaIB, c.marco);
        EXPECT_EQ(w->txtJProd->isEnabled(), c.iibbHabilitados);
        EXPECT_EQ(w->txtProd->isEnabled(), c.iibbHabilitados);
        EXPECT_EQ(Grilla()->ColumnaBloqueada(GrillaAsiento::kIb), c.ibBloqueado);
        EXPECT_EQ(w->txtCuenta->isEnabled(), c.cuentaHabilitada);
        EXPECT_EQ(NombreFoco(), c.foco);
        EXPECT_EQ(w->medBComp->displayText(), "0001");
    }
}

// One rule for "affects gross income": AfectaIB "S" in any case, blanks around it ignored; any
// other value (but "N", which also locks the fields) affects nothing.
TEST_F(EditorCabecera, SoloUnaSAfectaIngresosBrutos) {
    db->Ejecutar(
        "INSERT INTO TipoComp (Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH) VALUES ('TX', "
        "'Otro', '', 'X', '', 0), ('TS', 'Minuscula', '', ' s ', '', 0)");
    for (const auto& [tipo, afecta] : {std::pair{"TX", false}, std::pair{"TS", true}}) {
        SCOPED_TRACE(tipo);
        w.reset();
        ATipo();
        Comprobante(tipo);
        EXPECT_EQ(w->frIIBB->isVisible(), afecta);
        EXPECT_EQ(w->Cabecera().afectaIB, afecta);
        EXPECT_TRUE(w->txtJProd->isEnabled());
        EXPECT_FALSE(Grilla()->ColumnaBloqueada(GrillaAsiento::kIb));
        EXPECT_EQ(LeerTipoComprobante(*db, tipo).afectaIB, afecta);
    }
    const struct {
        const char* valor;
        bool afecta;
    } casos[] = {{"S", true}, {"s", true},  {" S ", true}, {"N", false},
                 {"", false}, {"X", false}, {"SI", false}};
    for (const auto& c : casos) EXPECT_EQ(AfectaIngresosBrutos(c.valor), c.afecta) << c.valor;
}

TEST_F(EditorCabecera, UnTipoSinCuentaCorrienteVaciaLaCuentaYElMonto) {
    ATipo();
    Comprobante("FV");
    Campo("1301");
    EXPECT_EQ(w->lblCuenta->text(), "Cliente Uno");
    w->txtTComp->setFocus();
    Campo("AS");
    EXPECT_EQ(w->txtCuenta->text(), "");
    EXPECT_FALSE(w->txtCuenta->isEnabled());
    EXPECT_EQ(w->lblMonto->text(), "              0,00");
    EXPECT_FALSE(w->frIIBB->isVisible());
}

TEST_F(EditorCabecera, TipoInexistente) {
    ATipo();
    Campo("ZZ");
    EXPECT_EQ(Mostrados(), QStringList{"Tipo de comprobante inexistente"});
    EXPECT_EQ(w->txtTComp->text(), "");
    EXPECT_EQ(NombreFoco(), "txtTComp");
}

TEST_F(EditorCabecera, F1EnElTipoUsaLaBusquedaGenerica) {
    ATipo();
    QTimer::singleShot(0, [] {
        auto* b = qobject_cast<frmBuscar*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        b->grdGrilla->setCurrentCell(3, 0);  // AS, CC, FC, FV: ordered by code
        QTest::keyClick(b->grdGrilla, Qt::Key_Return);
    });
    Tecla(Qt::Key_F1);
    Reactivar();
    EXPECT_EQ(w->txtTComp->text(), "FV");
    Enter();
    EXPECT_EQ(w->lblTComp->text(), "Factura de venta");
}

TEST_F(EditorCabecera, FechasDelAsiento) {
    Abrir();
    Numero("57");
    // Outside the fiscal year: refused and emptied.
    Campo("15062026");
    EXPECT_EQ(Mostrados(),
              QStringList{"La fecha no corresponde al período 01/01/2025 - 31/12/2025"});
    EXPECT_EQ(NombreFoco(), "medFecha");
    EXPECT_EQ(w->medFecha->displayText(), "  /  /    ");
    // Not a date: the focus stays, silently.
    mensajes->mostrados.clear();
    Campo("31022025");
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(NombreFoco(), "medFecha");
    // Leaving it fills the empty voucher and due dates.
    Campo("01022025");
    EXPECT_EQ(NombreFoco(), "medFComp");
    EXPECT_EQ(w->medFComp->displayText(), "01/02/2025");
    EXPECT_EQ(w->medFVenc->displayText(), "01/02/2025");
    EXPECT_EQ(w->Cabecera().fechaAlCargar, "01/02/2025");
    // A due date emptied by hand.
    Enter();
    ASSERT_EQ(NombreFoco(), "medFVenc");
    Escribir("");
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Mostrados(), QStringList{"Debe ingresar alguna fecha de vencimiento"});
    EXPECT_EQ(NombreFoco(), "medFVenc");
    EXPECT_EQ(w->medFVenc->displayText(), "01/07/2025");
    // The voucher date accepts dates outside the year.
    w->medFComp->setFocus();
    Campo("20122024");
    EXPECT_EQ(w->medFComp->displayText(), "20/12/2024");
    EXPECT_EQ(NombreFoco(), "medFVenc");
}

TEST_F(EditorCabecera, LetraSoloLetrasEnMayusculaYF1MuestraLasLetras) {
    ATipo();
    Campo("AS");
    Campo("x");
    ASSERT_EQ(NombreFoco(), "txtLComp");
    Escribir("7");
    EXPECT_EQ(w->txtLComp->text(), " ");
    Escribir("b");
    EXPECT_EQ(w->txtLComp->text(), "B");
    Tecla(Qt::Key_F1);
    EXPECT_EQ(Mostrados(), QStringList{"[A] Facturas Tipo 'A' \n[M] Facturas Tipo 'M' \n[B] "
                                       "Facturas Tipo 'B' \n[C] Facturas Tipo 'C' "});
}

TEST_F(EditorCabecera, CuentaInexistenteOSumarizadora) {
    struct Caso {
        const char* cuenta;
        const char* mensaje;
    };
    const Caso casos[] = {{"9999", "Cuenta inexistente"}, {"1", "La cuenta debe ser imputable"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cuenta);
        w.reset();
        mensajes->mostrados.clear();
        ATipo();
        Comprobante("FV");
        Campo(c.cuenta);
        EXPECT_EQ(Mostrados(), QStringList{c.mensaje});
        EXPECT_EQ(w->txtCuenta->text(), "");
        EXPECT_EQ(NombreFoco(), "txtCuenta");
    }
}

// Enter takes a field's step only without Shift, Ctrl or Alt: in the fields with a step of their
// own (the voucher number, the counterparty account) as in the others.
TEST_F(EditorCabecera, EnterConShiftCtrlOAltNoHaceNada) {
    ATipo();
    Campo("FV");
    Campo("Detalle");
    Campo("A");
    Campo("1");
    ASSERT_EQ(NombreFoco(), "medNComp");
    Escribir("123");
    struct Caso {
        const char* campo;
        const char* siguiente;
        const char* texto;  // typed first
    };
    const Caso casos[] = {{"medNComp", "txtCuenta", ""}, {"txtCuenta", "grdGrilla", "1301"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        ASSERT_EQ(NombreFoco(), c.campo);
        Escribir(c.texto);
        for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
            Tecla(Qt::Key_Return, m);
            EXPECT_EQ(NombreFoco(), c.campo) << m;
        }
        Enter();
        EXPECT_EQ(NombreFoco(), c.siguiente);
    }
    EXPECT_EQ(Renglon(0).cuenta, "1301");
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
}

TEST_F(EditorCabecera, LaCuentaCorrienteVaAlRenglonVacio) {
    ATipo();
    Comprobante("FV");
    Campo("1301");
    EXPECT_EQ(NombreFoco(), "grdGrilla");
    EXPECT_EQ(Renglon(0).cuenta, "1301");
    EXPECT_EQ(w->lblNombreCuenta->text(), "Cliente Uno");
}

TEST_F(EditorCabecera, ComprobanteDuplicadoSoloParaNuevosYCuentasConFicha) {
    // Stored: FV A 0003-00000077 of 1301 and of 1399.
    Grabado(40, {{"1301", 10000, 0}, {"4101", 0, 10000}}, "FV", 1, "PUESTO01", "1301");
    Grabado(41, {{"1399", 10000, 0}, {"4101", 0, 10000}}, "FV", 1, "PUESTO01", "1399");
    const QStringList duplicado{
        "Tipo y Número de Comprobante Existentes en la Cuenta Corriente 1301"};
    ATipo();
    Comprobante("FV", "A", "3", "77");
    Campo("1301");
    EXPECT_EQ(Mostrados(), duplicado);
    EXPECT_EQ(w->txtCuenta->text(), "");
    EXPECT_EQ(NombreFoco(), "txtCuenta");

    // An account of a customer kind without its party record is not checked.
    mensajes->mostrados.clear();
    Campo("1399");
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(NombreFoco(), "grdGrilla");

    // Another letter is another voucher.
    w.reset();
    ATipo();
    Comprobante("FV", "B", "3", "77");
    Campo("1301");
    EXPECT_TRUE(Mostrados().isEmpty());

    // The voucher number changed to a stored one after the account was typed.
    w.reset();
    ATipo();
    Comprobante("FV", "A", "3", "78");
    Campo("1301");
    EXPECT_TRUE(Mostrados().isEmpty());
    w->medNComp->setFocus();
    Escribir("77");
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Mostrados(), duplicado);
    EXPECT_EQ(w->medNComp->displayText(), "00000000");
    EXPECT_EQ(NombreFoco(), "medNComp");

    // Changing the stored entry itself runs no such check.
    w.reset();
    mensajes->mostrados.clear();
    Abrir();
    Numero("40");
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(w->Modo(), "Modificar");
    EXPECT_EQ(w->txtCuenta->text(), "1301");
    w->txtCuenta->setFocus();
    Tecla(Qt::Key_Up);
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(EditorCabecera, JurisdiccionYProductoInexistentes) {
    ATipo();
    Comprobante("FV");
    w->txtJProd->setFocus();
    Campo("99");
    EXPECT_EQ(Mostrados(), QStringList{"Juridicción Inexistente"});
    EXPECT_EQ(w->txtJProd->text(), "");
    EXPECT_EQ(NombreFoco(), "txtJProd");
    // The product is sought within the producing jurisdiction.
    mensajes->mostrados.clear();
    Campo("02");
    EXPECT_EQ(w->lblJProd->text(), "Cordoba");
    EXPECT_EQ(NombreFoco(), "txtJCom");
    Campo("01");
    EXPECT_EQ(w->lblJCom->text(), "Buenos Aires");
    Campo("10");
    EXPECT_EQ(Mostrados(), QStringList{"Producto Inexistente"});
    EXPECT_EQ(NombreFoco(), "txtProd");
    mensajes->mostrados.clear();
    Campo("20");
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(w->lblProd->text(), "Soja");
    EXPECT_EQ(NombreFoco(), "grdGrilla");
    // A blank product goes to the account.
    w->txtProd->setFocus();
    Escribir("");
    QTest::keyClick(w->txtProd, Qt::Key_Backspace);
    QTest::keyClick(w->txtProd, Qt::Key_Backspace);
    Enter();
    EXPECT_EQ(NombreFoco(), "txtCuenta");
    EXPECT_EQ(w->lblProd->text(), "");
}

TEST_F(EditorCabecera, InsertEnElTipoAbreLosTiposDeComprobante) {
    ATipo();
    QString abierta;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        abierta = modal->objectName();
        modal->close();
    });
    Tecla(Qt::Key_Insert);
    EXPECT_EQ(abierta, "frmActuTiposDeComprobante");
    Reactivar();
    EXPECT_EQ(NombreFoco(), "txtTComp");
}

TEST_F(EditorCabecera, InsertSinLaVentanaDeAlicuotasNoHaceNada) {
    // Without the rates window registered (it is put back whatever the outcome).
    struct SinVentana {
        SinVentana() { QuitarVentana(QStringLiteral("frmActuAlicIngresosBrutos")); }
        ~SinVentana() { RegistrarImpuestos(); }
    } sinVentana;
    ATipo();
    Comprobante("FV");
    w->txtJProd->setFocus();
    Tecla(Qt::Key_Insert);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(NombreFoco(), "txtJProd");
}
