// The financial allocation of a receipt: what a save writes into FonFinan and reads back, the
// rows changed, marked or brought to 0, the allocation grid's keys and checks, and the
// automatic button.
#include <QPushButton>

#include "prueba_recibos.h"

namespace {

class FinanzasRecibo : public RecibosPrueba {
  protected:
    // "NumFin Origen Asiento TOper NumRec CenCos CuentaFin Moneda Monto CuentaDisp Fecha".
    QStringList Filas() {
        QStringList r;
        Consulta q = db->Preparar(
            "SELECT NumFin, Origen, Asiento, TOper, NumRec, CenCos, CuentaFin, Moneda, Monto, "
            "CuentaDisp, Fecha FROM FonFinan ORDER BY NumFin");
        while (q.Siguiente()) {
            QStringList c;
            for (int i = 0; i < 11; ++i)
                c << (i == 8 ? QString::number(q.Entero(i) / P) : q.Texto(i));
            r << c.join(u' ');
        }
        return r;
    }
    QStringList Grilla() {
        QStringList r;
        for (const FilaFinanzas& f : LeerFilasFinanzas(*db))
            r << QStringList{f.borrar, f.cenCos, f.descrip1, f.cuentaFin, f.descrip2, f.importe}
                     .join(u'|');
        return r;
    }
    void Cambiar(int indice, const std::function<void(FilaFinanzas&)>& cambio) {
        std::vector<FilaFinanzas> filas = LeerFilasFinanzas(*db);
        cambio(filas.at(static_cast<size_t>(indice)));
        GuardarFilaFinanzas(*db, filas.at(static_cast<size_t>(indice)));
    }
    GrillaFinanzas* Grid() { return w->grdGrilla2; }
    QString Celda(int fila, int columna) { return Grid()->Texto(fila, columna); }
};

TEST_F(FinanzasRecibo, PagoRepartidoSeGrabaNegativoYSeRecargaPositivo) {
    Nuevo(kPago);
    Cabecera("2101", "1.000");
    LeerFilasFinanzas(*db);
    Cambiar(0, [](FilaFinanzas& f) {
        f.cenCos = "V01";
        f.cuentaFin = "F01";
        f.importe = "600";
    });
    Asignar("A01", "F02", "400");
    ASSERT_TRUE(ed->Grabar());
    EXPECT_EQ(Filas(), QStringList({"1 0 101 1 5 V01 F01 0 -600 1101 2025-06-10",
                                    "2 0 101 1 5 A01 F02 0 -400 1101 2025-06-10"}));
    ASSERT_EQ(Confirmar(kPago, "5"), EditorRecibo::Confirmacion::Modificar);
    EXPECT_EQ(Grilla(), QStringList({"|V01|Ventas|F01|Cobranzas|600,00",
                                     "|A01|Administración|F02|Pagos|400,00"}));
    EXPECT_EQ(ed->TotalFinanzas(), Importe::DesdeDiezmilesimos(1000 * P));
    // A collection's amounts are positive (its counter was set to the highest collection in
    // use, none, by the payment's save).
    Nuevo(kCobro);
    Cabecera("1301", "50");
    Asignar("V01", "F01", "50");
    ASSERT_TRUE(ed->Grabar());
    EXPECT_EQ(Filas().last(), "3 0 102 0 1 V01 F01 0 50 1101 2025-06-10");
}

TEST_F(FinanzasRecibo, FilasCambiadasMarcadasOEnCeroPorNumFin) {
    Nuevo(kCobro);
    Cabecera("1301", "900");
    Asignar("V01", "F01", "300");
    Asignar("A01", "F01", "300");
    Asignar("V01", "F02", "300");
    ASSERT_TRUE(ed->Grabar());
    // A cash voucher's allocation shares the table and stays untouched.
    db->Ejecutar(
        "INSERT INTO FonFinan (Origen, Asiento, TOper, NumRec, CenCos, Monto) VALUES "
        "(1, 77, 0, 3, 'V01', 1000000)");
    ASSERT_EQ(Confirmar(kCobro, "12"), EditorRecibo::Confirmacion::Modificar);
    // The centre changed, a row marked, a row brought to 0.
    Cambiar(0, [](FilaFinanzas& f) { f.cenCos = "A01"; });
    Cambiar(1, [](FilaFinanzas& f) { f.borrar = "X"; });
    Cambiar(2, [](FilaFinanzas& f) { f.importe = "0"; });
    // A new row marked leaves nothing; a new row of 0 neither.
    FilaFinanzas marcada;
    marcada.cenCos = "A01";
    marcada.importe = "100";
    marcada.borrar = "X";
    AgregarFilaFinanzas(*db, marcada);
    Asignar("A01", "F01", "0");
    ASSERT_TRUE(ed->Grabar());
    EXPECT_EQ(Filas(), QStringList({"1 0 101 0 12 A01 F01 0 300 1101 2025-06-10",
                                    "4 1 77 0 3 V01   100  "}));
}

TEST_F(FinanzasRecibo, GrillaCentrosCuentasEImporte) {
    Abrir();
    Operacion(kCobro);
    EnCampo(w->txtCuentas[0], "1101");
    EnCampo(w->txtImp[0], "500");
    EnCampo(w->txtCuentaDest, "1301");
    QTest::keyClick(Foco(), Qt::Key_F7);
    ASSERT_EQ(NombreFoco(), "grdGrilla2");
    EXPECT_EQ(Grid()->ColumnaActual(), GrillaFinanzas::kCentro);
    EXPECT_EQ(w->Estado->text(),
              "Ingresar el Centro de Resultados - [F1] Buscar - [Insert] Agregar");
    // A centre that does not exist, and a summary one.
    for (const char* centro : {"ZZZ", "G00"}) {
        SCOPED_TRACE(centro);
        mensajes->mostrados.clear();
        Escribir(centro);
        Enter();
        EXPECT_EQ(Mostrados(), QStringList({QString(centro) == "ZZZ"
                                                ? "Centro de resultados inexistente"
                                                : "El Centro de Resultados es no Imputable"}));
        EXPECT_EQ(Celda(0, GrillaFinanzas::kCentro), "");
        EXPECT_EQ(Grid()->ColumnaActual(), GrillaFinanzas::kCentro);
    }
    mensajes->mostrados.clear();
    Escribir("v01");
    Enter();
    EXPECT_EQ(Celda(0, GrillaFinanzas::kCentro), "V01");
    EXPECT_EQ(Celda(0, GrillaFinanzas::kNombreCentro), "Ventas");
    EXPECT_EQ(Grid()->ColumnaActual(), GrillaFinanzas::kCuentaFin);
    EXPECT_EQ(w->Estado->text(), "Ingresar la Cuenta Financiera - [F1] Buscar - [Insert] Agregar");
    Escribir("F09");
    Enter();
    EXPECT_EQ(Mostrados(), QStringList({"Cuenta financiera inexistente"}));
    Escribir("f01");
    Enter();
    EXPECT_EQ(Celda(0, GrillaFinanzas::kNombreCuentaFin), "Cobranzas");
    EXPECT_EQ(Grid()->ColumnaActual(), GrillaFinanzas::kImporte);
    // "." is a comma, a second comma and "-" are refused.
    Escribir("-2.5,0");
    EXPECT_EQ(Celda(0, GrillaFinanzas::kImporte), "2,50");
    Enter();
    EXPECT_EQ(Grid()->CantidadFilas(), 2);
    EXPECT_EQ(Grid()->FilaActual(), 1);
    EXPECT_EQ(w->lblTotFinan->text(), "2,50");
    // A blank row can be marked; the total leaves marked rows out.
    Grid()->IrA(0, GrillaFinanzas::kBorra);
    QTest::keyClick(Grid(), Qt::Key_Space);
    EXPECT_EQ(w->lblTotFinan->text(), "0,00");
    Grid()->IrA(1, GrillaFinanzas::kBorra);
    QTest::keyClick(Grid(), Qt::Key_Space);
    EXPECT_EQ(Celda(1, GrillaFinanzas::kBorra), "X");
}

TEST_F(FinanzasRecibo, ElBotonAutomatico) {
    Abrir();
    Operacion(kTransferencia);
    QTest::mouseClick(w->cmdCargarFinAutom, Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList({"Transferencia entre cuentas financieras no tiene "
                                        "aplicación financiera."}));
    w->cboTOper->setEnabled(true);
    Operacion(kCobro);
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    const QStringList antes = Grilla();
    QTest::mouseClick(w->cmdCargarFinAutom, Qt::LeftButton);
    EXPECT_EQ(Mostrados(), QStringList({"¿Desea cargar las finanzas automáticamente?"}));
    EXPECT_EQ(Grilla(), antes);
    EXPECT_EQ(Campo("SELECT count(*) FROM FonFinan").toInt(), 0);
}

}  // namespace
