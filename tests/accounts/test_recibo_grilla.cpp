// The receipt window's applications grid, typed: voucher look-up, the amount's checks against
// the pending amount and the other rows, the proposal, the picker, marks, F5, and what a save
// writes and recomposes (also when the receipt's account is replaced).
#include "prueba_recibos.h"

#include "aplicaciones.h"
#include "frmBuscarCompPendientes.h"

namespace {

class GrillaRecibo : public RecibosPrueba {
  protected:
    // The grids are under test here, not the printout: the save asks nothing after it.
    void Abrir() {
        RecibosPrueba::Abrir();
        w->Editor().imprimirRecibo = {};
    }
    // A new collection of `importe` from customer `cliente`, the focus in the grid's first
    // row at "Asiento".
    void Cobro(const QString& importe, const QString& cliente = QStringLiteral("1301")) {
        Abrir();
        Operacion(kCobro);
        ASSERT_EQ(NombreFoco(), "medFecha");
        EnCampo(w->txtCuentas[0], "1101");
        EnCampo(w->txtImp[0], importe);
        EnCampo(w->txtCuentaDest, cliente);
        ASSERT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
        Grilla()->setFocus(Qt::OtherFocusReason);
        Grilla()->IrA(0, GrillaCtaCte::kAsiento);
    }
    GrillaCtaCte* Grilla() { return w->grdGrilla1; }
    QString Celda(int fila, int columna) { return Grilla()->Texto(fila, columna); }
    // A row as "Borra|Asiento|TC|L|Suc|Numero|Detalle|Monto|Pendiente|Importe".
    QString FilaGrilla(int fila) {
        QStringList c;
        for (int i = 0; i < GrillaCtaCte::kColumnas; ++i) c << Celda(fila, i);
        return c.join(u'|');
    }
    void Renglon(const QString& asiento, const QString& importe) {
        ASSERT_EQ(Grilla()->ColumnaActual(), GrillaCtaCte::kAsiento);
        Escribir(asiento);
        Enter();
        ASSERT_EQ(Grilla()->ColumnaActual(), GrillaCtaCte::kImporte) << asiento.toStdString();
        Escribir(importe);
        Enter();
    }
    void F2() { QTest::keyClick(Foco(), Qt::Key_F2); }
};

TEST_F(GrillaRecibo, NuevoComprobanteMuestraUnaFilaEnBlanco) {
    Cobro("100");
    ASSERT_EQ(Grilla()->CantidadFilas(), 1);
    EXPECT_EQ(FilaGrilla(0), "|||||||0,00|0,00|0,00");
    EXPECT_EQ(w->lblTotCtaCte->text(), "0,00");
    EXPECT_EQ(w->Estado->text(),
              "[F2] Grabar - [F3] Borrar comprobante - [F4] Imprimir - [F5] Borra Imputación");
}

TEST_F(GrillaRecibo, ImporteSuperiorAlPendienteSeRechazaYElExactoSeToma) {
    Cobro("200");
    Escribir("10");
    Enter();
    EXPECT_EQ(FilaGrilla(0), "|10|FV|A|0001|00000010|Factura diez|100,00|100,00|0,00");
    Escribir("150");
    Enter();
    EXPECT_EQ(Mostrados(),
              QStringList({"El importe a aplicar no puede ser superior al total pendiente"}));
    EXPECT_EQ(Celda(0, GrillaCtaCte::kImporte), "0,00");
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaCtaCte::kImporte);
    mensajes->mostrados.clear();
    Escribir("100");
    Enter();
    EXPECT_TRUE(Mostrados().isEmpty());
    ASSERT_EQ(Grilla()->CantidadFilas(), 2);
    EXPECT_EQ(Grilla()->FilaActual(), 1);
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaCtaCte::kAsiento);
    EXPECT_EQ(w->lblTotCtaCte->text(), "100,00");
    F2();
    EXPECT_EQ(Mostrados(), QStringList({"Se ha generado el asiento nro. 101"}));
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:101>10=100"}));
    EXPECT_EQ(Pagado(10), 100 * P);
    EXPECT_EQ(Pagado(101), 100 * P);
    // The window is ready for the next collection.
    EXPECT_EQ(w->txtNumero->text(), "000013");
    EXPECT_EQ(NombreFoco(), "cboTOper");
}

TEST_F(GrillaRecibo, UnImporteTecleadoSinEnterSeControlaAlGrabar) {
    Cobro("300");
    Escribir("10");
    Enter();
    Escribir("150");
    F2();
    EXPECT_EQ(Mostrados(),
              QStringList({"El importe a aplicar no puede ser superior al total pendiente"}));
    EXPECT_EQ(Celda(0, GrillaCtaCte::kImporte), "0,00");
    EXPECT_EQ(NombreFoco(), "grdGrilla1");
    EXPECT_EQ(Campo("SELECT count(*) FROM FonCabeza").toInt(), 0);
    mensajes->mostrados.clear();
    Escribir("100");
    F2();
    EXPECT_EQ(Mostrados(), QStringList({"Se ha generado el asiento nro. 101"}));
    EXPECT_EQ(Pagado(10), 100 * P);
}

TEST_F(GrillaRecibo, ElMismoComprobanteDosVecesSeRechaza) {
    Cobro("300");
    Renglon("10", "40");
    Renglon("10", "30");
    EXPECT_EQ(Mostrados(),
              QStringList({"Ya hay hecha una imputación para el asiento 10 en este comprobante"}));
    EXPECT_EQ(Celda(1, GrillaCtaCte::kAsiento), "");
    EXPECT_EQ(Celda(1, GrillaCtaCte::kImporte), "0,00");
    EXPECT_EQ(Grilla()->FilaActual(), 1);
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaCtaCte::kAsiento);
    EXPECT_EQ(w->lblTotCtaCte->text(), "40,00");
    // The carried voucher with the same entry number is another voucher.
    mensajes->mostrados.clear();
    ElegirEnPicker(5, 1);
    QTest::keyClick(Grilla(), Qt::Key_F1);
    Reactivar();
    EXPECT_EQ(Celda(1, GrillaCtaCte::kAsiento), "5");
    Enter();
    EXPECT_EQ(Celda(1, GrillaCtaCte::kDetalle), "Saldo cinco");
    EXPECT_EQ(w->lblTransportado->text(), "Sí");
    Escribir("200");
    Enter();
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
    F2();
    EXPECT_EQ(Mostrados(), QStringList({"Se ha generado el asiento nro. 101"}));
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:101>10=40", "1301:101>5/1=200"}));
    EXPECT_EQ(PagadoTransportado(5, 1), 200 * P);
    EXPECT_EQ(Pagado(101), 240 * P);
}

TEST_F(GrillaRecibo, F1EnElImporteProponeLoQueFalta) {
    Cobro("210");
    Renglon("11", "50");
    // 160 of the receipt left and 100 pending on invoice 10: the pending amount.
    Escribir("10");
    Enter();
    QTest::keyClick(Grilla(), Qt::Key_F1);
    EXPECT_EQ(Celda(1, GrillaCtaCte::kImporte), "100,00");
    Enter();
    // 60 left and 200 pending on invoice 12: what is left.
    Escribir("12");
    Enter();
    QTest::keyClick(Grilla(), Qt::Key_F1);
    EXPECT_EQ(Celda(2, GrillaCtaCte::kImporte), "60,00");
    Enter();
    EXPECT_EQ(w->lblTotCtaCte->text(), "210,00");
}

TEST_F(GrillaRecibo, ComprobanteDeOtraCuentaOInexistente) {
    Cobro("100");
    for (const char* asiento : {"30", "77"}) {
        SCOPED_TRACE(asiento);
        mensajes->mostrados.clear();
        Escribir(asiento);
        Enter();
        EXPECT_EQ(Mostrados(), QStringList({"Movimiento inexistente"}));
        EXPECT_EQ(Celda(0, GrillaCtaCte::kAsiento), "");
        EXPECT_EQ(Grilla()->ColumnaActual(), GrillaCtaCte::kAsiento);
    }
}

TEST_F(GrillaRecibo, TecleoDelImporte) {
    Cobro("100");
    Escribir("10");
    Enter();
    // "." is a comma, a second comma is refused, "-" goes in front once, letters are refused.
    Escribir("1.5,0x");
    EXPECT_EQ(Celda(0, GrillaCtaCte::kImporte), "1,50");
    Escribir("-");
    Escribir("-");
    EXPECT_EQ(Celda(0, GrillaCtaCte::kImporte), "-1,50");
    Enter();
    EXPECT_EQ(Celda(0, GrillaCtaCte::kImporte), "-1,50");
    EXPECT_EQ(w->lblTotCtaCte->text(), "-1,50");
}

TEST_F(GrillaRecibo, MarcarUnaFilaGrabadaLiberaElComprobante) {
    Cobro("200");
    Renglon("10", "100");
    Renglon("11", "50");
    F2();
    ASSERT_EQ(Pagado(10), 100 * P);
    ASSERT_EQ(Pagado(11), 50 * P);
    // Load it again: the saved rows can only be marked.
    mensajes->mostrados.clear();
    Cargar("12");
    ASSERT_EQ(w->Cabecera().modo, "Modificar");
    ASSERT_EQ(Grilla()->CantidadFilas(), 2);
    EXPECT_EQ(FilaGrilla(0), "|10|FV|A|0001|00000010|Factura diez|100,00|0,00|100,00");
    Grilla()->setFocus(Qt::OtherFocusReason);
    Grilla()->IrA(0, GrillaCtaCte::kImporte);
    Escribir("5");
    EXPECT_EQ(Celda(0, GrillaCtaCte::kImporte), "100,00");
    QTest::keyClick(Grilla(), Qt::Key_F5);
    EXPECT_EQ(Mostrados().last(),
              "Utilizar [F5] solo para borrar una imputación nueva. Para eliminar una imputación "
              "ya grabada hacer 'click' con el mouse sobre la columna 'Borra' de la imputación a "
              "borrar y luego grabar la operación");
    Grilla()->IrA(0, GrillaCtaCte::kBorra);
    QTest::keyClick(Grilla(), Qt::Key_Space);
    EXPECT_EQ(Celda(0, GrillaCtaCte::kBorra), "X");
    EXPECT_EQ(w->lblTotCtaCte->text(), "50,00");
    F2();
    EXPECT_EQ(Mostrados().last(), "El nro. de asiento de la contabilidad es 101");
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:101>11=50"}));
    EXPECT_EQ(Pagado(10), 0);
    EXPECT_EQ(Pagado(11), 50 * P);
    EXPECT_EQ(Pagado(101), 50 * P);
    EXPECT_EQ(Campo("SELECT Pagado FROM AsiCabeza WHERE Asiento = 101").toLongLong(), 50 * P);
}

TEST_F(GrillaRecibo, F5QuitaUnaFilaNuevaTrasPreguntar) {
    Cobro("200");
    Renglon("10", "100");
    Renglon("11", "50");
    Grilla()->IrA(0, GrillaCtaCte::kAsiento);
    mensajes->Responder(Respuesta::No);
    QTest::keyClick(Grilla(), Qt::Key_F5);  // No is preselected
    EXPECT_EQ(Grilla()->CantidadFilas(), 3);
    mensajes->Responder(Respuesta::Si);
    QTest::keyClick(Grilla(), Qt::Key_F5);
    EXPECT_EQ(Mostrados(), QStringList({"¿Desea borrar la imputación?",
                                        "¿Desea borrar la "
                                        "imputación?"}));
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::No);
    ASSERT_EQ(Grilla()->CantidadFilas(), 2);
    EXPECT_EQ(Celda(0, GrillaCtaCte::kAsiento), "11");
    EXPECT_EQ(w->lblTotCtaCte->text(), "50,00");
    // A blank row cannot be marked.
    mensajes->mostrados.clear();
    Grilla()->IrA(1, GrillaCtaCte::kBorra);
    QTest::keyClick(Grilla(), Qt::Key_Space);
    EXPECT_EQ(Mostrados(), QStringList({"Esta imputación no ha sido agregada aún"}));
}

TEST_F(GrillaRecibo, CambiarLaCuentaQuitaLasAplicacionesDeLaAnterior) {
    Cobro("200");
    Renglon("10", "100");
    F2();
    ASSERT_EQ(Pagado(10), 100 * P);
    Cargar("12");
    ASSERT_EQ(Grilla()->CantidadFilas(), 1);
    mensajes->mostrados.clear();
    EnCampo(w->txtCuentaDest, "1302");
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_FALSE(w->txtCuentaDest->isEnabled());
    EXPECT_EQ(w->lblCuentaDest->text(), "Cliente Dos");
    ASSERT_EQ(Grilla()->CantidadFilas(), 1);
    EXPECT_EQ(Celda(0, GrillaCtaCte::kAsiento), "");
    F2();
    EXPECT_EQ(Mostrados().last(), "El nro. de asiento de la contabilidad es 101");
    EXPECT_TRUE(Aplicaciones().isEmpty());
    EXPECT_EQ(Pagado(10), 0);
    EXPECT_EQ(Campo("SELECT Cuenta FROM AsiCabeza WHERE Asiento = 101").toString(), "1302");
    EXPECT_EQ(Campo("SELECT cuentadest FROM FonCabeza").toString(), "1302");
    // A new receipt enables the field again.
    EXPECT_TRUE(w->txtCuentaDest->isEnabled());
}

TEST_F(GrillaRecibo, UnaTransferenciaNoAplicaNiAsigna) {
    Abrir();
    Operacion(kTransferencia);
    EXPECT_FALSE(w->grdGrilla1->isEnabled());
    EXPECT_FALSE(w->grdGrilla2->isEnabled());
    EnCampo(w->txtCuentas[0], "1101");
    EnCampo(w->txtImp[0], "300");
    EnCampo(w->txtCuentaDest, "1102");
    QTest::keyClick(Foco(), Qt::Key_F7);
    EXPECT_NE(NombreFoco(), "grdGrilla2");
    QTest::keyClick(Foco(), Qt::Key_F2);
    EXPECT_EQ(Mostrados(), QStringList({"Se ha generado el asiento nro. 101"}));
    EXPECT_EQ(Campo("SELECT count(*) FROM APLIC_ACTUAL").toInt(), 0);
    EXPECT_EQ(Campo("SELECT count(*) FROM FonFinan").toInt(), 0);
    EXPECT_EQ(Renglones(101), QStringList({"1101 H 300,00", "1102 D 300,00"}));
}

// A row left with an arrow key or a click is checked as Enter checks it: the same voucher twice
// is refused at the second row, an amount above the pending one is refused, and a grid that
// still holds two rows for one voucher is refused again by the save.
TEST_F(GrillaRecibo, DejarUnaFilaConFlechaOClicLaControla) {
    Cobro("300");
    Renglon("10", "40");
    Escribir("10");
    Enter();
    Escribir("30");
    Tecla(Qt::Key_Up);
    EXPECT_EQ(Mostrados(),
              QStringList({"Ya hay hecha una imputación para el asiento 10 en este comprobante"}));
    EXPECT_EQ(Celda(1, GrillaCtaCte::kAsiento), "");
    EXPECT_EQ(Grilla()->FilaActual(), 1);
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaCtaCte::kAsiento);

    // Invoice 11 has 50 pending: 80 left with a click is refused.
    mensajes->mostrados.clear();
    Escribir("11");
    Enter();
    Escribir("80");
    const QRect celda = Grilla()->visualRect(Grilla()->model()->index(0, GrillaCtaCte::kDetalle));
    QTest::mouseClick(Grilla()->viewport(), Qt::LeftButton, {}, celda.center());
    EXPECT_EQ(Mostrados(),
              QStringList({"El importe a aplicar no puede ser superior al total pendiente"}));
    EXPECT_EQ(Celda(1, GrillaCtaCte::kImporte), "0,00");
    EXPECT_EQ(Grilla()->FilaActual(), 1);
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaCtaCte::kImporte);

    // The amount stored is the one shown: no third decimal is typed.
    mensajes->mostrados.clear();
    Escribir("33,335");
    EXPECT_EQ(Celda(1, GrillaCtaCte::kImporte), "33,33");
    Enter();
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();

    // Voucher 10 typed again on the new row and left at once from its "Asiento": the row holds
    // it without an amount, and the save refuses the grid.
    Escribir("10");
    const QRect primera = Grilla()->visualRect(Grilla()->model()->index(0, GrillaCtaCte::kDetalle));
    QTest::mouseClick(Grilla()->viewport(), Qt::LeftButton, {}, primera.center());
    EXPECT_EQ(Celda(2, GrillaCtaCte::kDetalle), "Factura diez");
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
    const QByteArray antes = Bytes();
    F2();
    EXPECT_EQ(Mostrados(),
              QStringList({"Ya hay hecha una imputación para el asiento 10 en este comprobante"}));
    EXPECT_EQ(NombreFoco(), "grdGrilla1");
    EXPECT_EQ(Bytes(), antes);
    EXPECT_EQ(Campo("SELECT count(*) FROM FonCabeza").toInt(), 0);
    // Removed, the receipt saves what was shown.
    Grilla()->IrA(2, GrillaCtaCte::kAsiento);
    mensajes->Responder(Respuesta::Si);
    QTest::keyClick(Grilla(), Qt::Key_F5);
    mensajes->mostrados.clear();
    F2();
    EXPECT_EQ(Mostrados(), QStringList({"Se ha generado el asiento nro. 101"}));
    EXPECT_EQ(Contar("SELECT MONTO FROM APLIC_ACTUAL WHERE APLICADO = 11"), 333300);
    EXPECT_EQ(Pagado(10), 40 * P);
    EXPECT_EQ(Pagado(11), 333300);
}

// An amount the grid refused (left at 0) or one erased applies nothing: the save writes no
// application row for it, of a current-year voucher or of a carried one, and the receipt loaded
// again shows only what it applied.
TEST_F(GrillaRecibo, UnImporteRechazadoOBorradoNoGrabaAplicacion) {
    Cobro("300");
    // Invoice 10 has 100 pending: 150 is refused and the row goes on with 0.
    Escribir("10");
    Enter();
    Escribir("150");
    Enter();
    EXPECT_EQ(Mostrados(),
              QStringList({"El importe a aplicar no puede ser superior al total pendiente"}));
    EXPECT_EQ(Celda(0, GrillaCtaCte::kImporte), "0,00");
    Enter();
    ASSERT_EQ(Grilla()->FilaActual(), 1);
    // Carried invoice 5 of year 1 has 200 pending: 250 is refused the same way.
    mensajes->mostrados.clear();
    ElegirEnPicker(5, 1);
    QTest::keyClick(Grilla(), Qt::Key_F1);
    Reactivar();
    Enter();
    ASSERT_EQ(Celda(1, GrillaCtaCte::kDetalle), "Saldo cinco");
    Escribir("250");
    Enter();
    EXPECT_EQ(Mostrados(),
              QStringList({"El importe a aplicar no puede ser superior al total pendiente"}));
    Enter();
    ASSERT_EQ(Grilla()->FilaActual(), 2);
    // Invoice 12: 40 typed and erased before Enter.
    Escribir("12");
    Enter();
    Escribir("40");
    Tecla(Qt::Key_Backspace);
    Tecla(Qt::Key_Backspace);
    Enter();
    ASSERT_EQ(Grilla()->FilaActual(), 3);
    Renglon("11", "50");
    EXPECT_EQ(w->lblTotCtaCte->text(), "50,00");
    mensajes->mostrados.clear();
    F2();
    EXPECT_EQ(Mostrados(), QStringList({"Se ha generado el asiento nro. 101"}));
    EXPECT_EQ(Filas("SELECT CUENTA, APLICANTE, APLICADO, MONTO FROM APLIC_ACTUAL ORDER BY rowid"),
              QStringList({"1301|101|11|500000"}));
    EXPECT_EQ(Contar("SELECT count(*) FROM APLIC_ACTUALPEND"), 0);
    EXPECT_EQ(Pagados(), QStringList({"10=0", "11=500000", "12=0", "30=0", "101=500000", "5/1=0"}));
    // Loaded again: the one application.
    Cargar("12");
    ASSERT_EQ(w->Cabecera().modo, "Modificar");
    ASSERT_EQ(Grilla()->CantidadFilas(), 1);
    EXPECT_EQ(FilaGrilla(0), "|11|FV|A|0001|00000011|Factura once|50,00|0,00|50,00");
}

}  // namespace
