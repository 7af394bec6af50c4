// The VAT set-up windows, driven with keys offscreen: loading, the account rule, rate fields,
// confirming the row with its rates in one transaction, Esc.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "frmActuIvaCompras.h"
#include "frmActuIvaVentas.h"
#include "prueba_iva.h"

namespace {

class CuentasIva : public PruebaIva {
  protected:
    QVariant Fila(const QString& tabla, const QString& campo) {
        return Db().Valor(QStringLiteral("SELECT %1 FROM %2").arg(campo, tabla));
    }
    QVariant TasaDe(const QString& cuenta) {
        return Db().Valor("SELECT Tasa FROM TasasIva WHERE Cuenta = ?", {cuenta});
    }
};

TEST_F(CuentasIva, SinFilaDeComprasLaVentanaAbreVaciaYConfirmarLaCrea) {
    frmActuIvaCompras w;
    Activar(w);
    EXPECT_EQ(w.windowTitle(), "Cuentas I.V.A. Compras - Acme SA  [2025]");
    EXPECT_TRUE(mensajes->mostrados.empty());
    EXPECT_EQ(w.cboPerComprasSumaResta->currentIndex(), -1);
    EXPECT_EQ(Foco(), w.cuentas[0]);
    Escribir("1201");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.nombres[0]->text(), "IVA Credito Fiscal 21");
    ASSERT_EQ(Foco(), w.TasaDeRanura(0));
    Escribir("21");
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Db().Valor("SELECT count(*) FROM DatosIvaCompras").toInt(), 1);
    EXPECT_EQ(Fila("DatosIvaCompras", "PerComprasSumaResta").toString(), "");
    EXPECT_FALSE(Fila("DatosIvaCompras", "PerComprasSumaResta").isNull());
    EXPECT_EQ(Fila("DatosIvaCompras", "CredFiscal1").toString(), "1201");
    EXPECT_EQ(Fila("DatosIvaCompras", "CredFiscal2").toString(), "");
    EXPECT_DOUBLE_EQ(TasaDe("1201").toDouble(), 21.0);
    EXPECT_EQ(Db().Valor("SELECT count(*) FROM TasasIva").toInt(), 1);
}

TEST_F(CuentasIva, LaPercepcionSeMuestraYSeGrabaComoSumaOResta) {
    const struct {
        QVariant guardado;
        const char* mostrado;
        const char* grabado;
    } casos[] = {{QVariant(), "Resta", "R"}, {"S", "Suma", "S"}, {"X", "Resta", "R"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mostrado);
        Db().Ejecutar("DELETE FROM DatosIvaCompras");
        Db().Ejecutar(
            "INSERT INTO DatosIvaCompras (PerCompras, PerComprasSumaResta) VALUES "
            "('1207', ?)",
            {c.guardado});
        frmActuIvaCompras w;
        Activar(w);
        EXPECT_EQ(w.cboPerComprasSumaResta->currentText(), c.mostrado);
        EXPECT_EQ(w.CampoCuenta("PerCompras")->text(), "1207");
        EXPECT_EQ(w.nombres[11]->text(), "Percepcion IVA Compras");
        QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
        EXPECT_EQ(Fila("DatosIvaCompras", "PerComprasSumaResta").toString(), c.grabado);
    }
}

TEST_F(CuentasIva, CamposDeTasa) {
    frmActuIvaVentas w;
    Activar(w);
    QLineEdit* tasa = w.TasaDeRanura(0);
    tasa->setFocus();
    Escribir("10.5");
    EXPECT_EQ(tasa->text(), "10,5");
    Escribir(",x-3");  // a second comma and other characters are refused
    EXPECT_EQ(tasa->text(), "10,53");
    QTest::keyClick(tasa, Qt::Key_Backspace);
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(tasa->text(), "10,50");
    // Enter on a blank rate field puts "  0,00" and moves on.
    QLineEdit* otra = w.TasaDeRanura(1);
    otra->setFocus();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), w.cuentas[2]);
    EXPECT_EQ(otra->text(), "0,00");
    EXPECT_EQ(VentanaCuentasIva::FormatoTasa("abc"), "  0,00");
    EXPECT_EQ(VentanaCuentasIva::FormatoTasa("1234,5"), "1.234,50");
}

TEST_F(CuentasIva, ReglaDeLaCuenta) {
    frmActuIvaVentas w;
    Activar(w);
    QLineEdit* debito = w.cuentas[0];
    debito->setFocus();
    Escribir("9999");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(mensajes->Textos(), QStringList{"Cuenta inexistente"});
    EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Exclamacion);
    EXPECT_EQ(w.nombres[0]->text(), "Cuenta inexistente");
    EXPECT_EQ(Foco(), debito);
    Limpiar(debito);
    Escribir("2201");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(w.nombres[0]->text(), "IVA Debito Fiscal 21");
    EXPECT_EQ(Foco(), w.TasaDeRanura(0));
    Tecla(Qt::Key_Up);  // rate field: back to the account
    EXPECT_EQ(Foco(), debito);
    Limpiar(debito);
    Tecla(Qt::Key_Return);  // blank: no name, on to the rate
    EXPECT_EQ(w.nombres[0]->text(), "");
    EXPECT_EQ(Foco(), w.TasaDeRanura(0));
    EXPECT_EQ(mensajes->mostrados.size(), 1u);
}

// In the purchases' perception and third-party fields only the account rule moves the focus.
TEST_F(CuentasIva, PercepcionYRetencionATercerosSoloSeDejanConEnter) {
    frmActuIvaCompras w;
    Activar(w);
    QLineEdit* terceros = w.CampoCuenta("RetTerceros");
    terceros->setFocus();
    Tecla(Qt::Key_Up);
    EXPECT_EQ(Foco(), terceros);
    Escribir("1208");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), w.TasaDeRanura(12));
    EXPECT_EQ(w.TasaDeRanura(12)->objectName(), "txtTasa_12");
}

TEST_F(CuentasIva, CargaConCuentaBorradaTasasYSinTasa) {
    Db().Ejecutar(
        "INSERT INTO DatosIvaVentas (DebFiscal1, DebFiscal2, NotaCred1, PerVentas) VALUES "
        "('2201', '7777', '2205', NULL)");
    Tasa("2201", 21);
    Db().Ejecutar("INSERT INTO TasasIva (Cuenta, Tasa) VALUES ('2205', NULL)");
    frmActuIvaVentas w;
    Activar(w);
    EXPECT_EQ(mensajes->Textos(), QStringList{"Cuenta inexistente"});
    EXPECT_EQ(w.nombres[1]->text(), "Cuenta inexistente");
    EXPECT_EQ(w.nombres[0]->text(), "IVA Debito Fiscal 21");
    EXPECT_EQ(w.TasaDeRanura(0)->text(), "21,00");
    EXPECT_EQ(w.TasaDeRanura(6)->text(), "  0,00");  // a rate row with no rate
    EXPECT_EQ(w.TasaDeRanura(1)->text(), "");        // no rate row: as it was
    EXPECT_EQ(w.CampoCuenta("PerVentas")->text(), "");
    EXPECT_EQ(Foco(), w.cuentas[0]);
    // Confirming adds the missing rate row with 0, and stores the unknown account as it is.
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(TasaDe("7777").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(TasaDe("2205").toDouble(), 0.0);
    EXPECT_EQ(Fila("DatosIvaVentas", "DebFiscal2").toString(), "7777");
}

// A cleared slot stores a blank account and leaves its former rate in place; one account in
// both windows keeps the rate of the window confirmed last.
TEST_F(CuentasIva, TasasQueQuedanYUltimaGrabada) {
    Db().Ejecutar("INSERT INTO DatosIvaVentas (DebFiscal1, DebFiscal2) VALUES ('2201', '2202')");
    Tasa("2201", 21);
    Tasa("2202", 10.5);
    {
        frmActuIvaVentas w;
        Activar(w);
        Limpiar(w.cuentas[1]);
        QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    }
    EXPECT_EQ(Fila("DatosIvaVentas", "DebFiscal2").toString(), "");
    EXPECT_DOUBLE_EQ(TasaDe("2202").toDouble(), 10.5);

    {
        frmActuIvaVentas ventas;
        Activar(ventas);
        frmActuIvaCompras compras;
        Activar(compras);
        compras.cuentas[0]->setFocus();
        Escribir("2201");
        compras.TasaDeRanura(0)->setFocus();
        Escribir("27");
        ventas.TasaDeRanura(0)->setText("19,5");
        QTest::mouseClick(compras.cmdConfirma, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(TasaDe("2201").toDouble(), 27.0);
        QTest::mouseClick(ventas.cmdConfirma, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(TasaDe("2201").toDouble(), 19.5);
    }
    EXPECT_EQ(Db().Valor("SELECT count(*) FROM TasasIva WHERE Cuenta = '2201'").toInt(), 1);
}

// Esc in a rate field shows the stored set-up again; Esc in an account field closes the
// window without saving.
TEST_F(CuentasIva, Escape) {
    Db().Ejecutar("INSERT INTO DatosIvaVentas (DebFiscal1) VALUES ('2201')");
    Tasa("2201", 21);
    frmActuIvaVentas w;
    Activar(w);
    w.cuentas[0]->setText("2202");
    w.TasaDeRanura(0)->setFocus();
    Escribir("5");
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(w.cuentas[0]->text(), "2201");
    EXPECT_EQ(w.TasaDeRanura(0)->text(), "21,00");
    EXPECT_EQ(Foco(), w.cuentas[0]);
    Escribir("2203");
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Fila("DatosIvaVentas", "DebFiscal1").toString(), "2201");
}

// Confirming writes the row and its rates in one transaction: a rate that cannot be written
// leaves the row as it was, and the window stays open after Cancel.
TEST_F(CuentasIva, ConfirmarEsUnaSolaTransaccion) {
    Db().Ejecutar("INSERT INTO DatosIvaVentas (DebFiscal1) VALUES ('2201')");
    Db().Ejecutar(
        "CREATE TRIGGER SinTasas BEFORE INSERT ON TasasIva BEGIN SELECT RAISE(ABORT, "
        "'tasas bloqueadas'); END");
    frmActuIvaVentas w;
    Activar(w);
    w.cuentas[0]->setText("2203");
    mensajes->Responder(Respuesta::Cancelar);
    QTest::mouseClick(w.cmdConfirma, Qt::LeftButton);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::ReintentarCancelar);
    EXPECT_TRUE(mensajes->mostrados[0].texto.contains("tasas bloqueadas"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Fila("DatosIvaVentas", "DebFiscal1").toString(), "2201");
}

}  // namespace
