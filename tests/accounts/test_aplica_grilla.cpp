// The applications window's grid driven with keys, its checks before saving, and the save.
#include "Calculator.h"
#include "prueba_aplica.h"
#include "recomposicion.h"

class AplicaGrilla : public AplicaPrueba {
  protected:
    // The window open on applicant 20 of customer 1301, the focus in the grid.
    void EnAplicante(const QString& aplicante = QStringLiteral("20")) {
        Abrir();
        Cuenta("1301");
        Aplicante(aplicante);
    }
    // F2 answered with `confirma` to the question.
    void Grabar(Respuesta confirma = Respuesta::Si) {
        mensajes->Responder(confirma);
        Tecla(Qt::Key_F2);
    }
};

TEST_F(AplicaGrilla, AplicaYGrabaEnUnaTransaccionYRecomponeLosComprobantes) {
    EnAplicante();
    Renglon("10", "30");
    EXPECT_EQ(FilaGrilla(0), "|10|FV|A 0003-00000077|Factura diez|120,00|120,00|30,00");
    ASSERT_EQ(Grilla()->CantidadFilas(), 2);
    EXPECT_EQ(Grilla()->FilaActual(), 1);
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAplica::kAsiento);
    EXPECT_EQ(w->lblTotal->text(), "30,00");
    // A carried voucher, picked with F1 and read with Enter.
    ElegirEnPicker(5, 1);
    Tecla(Qt::Key_F1);
    Reactivar();
    EXPECT_EQ(Celda(1, GrillaAplica::kAsiento), "5");
    Enter();
    EXPECT_EQ(FilaGrilla(1), "|5|FV|B 0002-00000005|Saldo cinco|300,00|200,00|0,00");
    Escribir("45,5");
    Enter();
    EXPECT_EQ(w->lblTotal->text(), "75,50");
    Grabar();
    EXPECT_EQ(Mostrados(),
              QStringList({"¿Confirma la aplicación?", "Aplicación realizada con éxito"}));
    EXPECT_EQ(mensajes->mostrados[1].icono, Icono::Informacion);
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:20>10=30", "1301:21>14=80", "1301:20>5/1=45"}));
    EXPECT_EQ(Contar("SELECT MONTO FROM APLIC_ACTUALPEND"), 455000);
    EXPECT_EQ(Pagado(20), 755000);
    EXPECT_EQ(Pagado(10), 30 * P);
    EXPECT_EQ(PagadoTransportado(5, 1), 455000);
    EXPECT_EQ(PagadoTransportado(5, 2), 0);
    PagadosCoinciden();
    // Back to the account, the grid with one blank row.
    EXPECT_EQ(NombreFoco(), "Text_0");
    EXPECT_TRUE(w->Text[0]->isEnabled());
    EXPECT_EQ(w->lblPendiente->text(), "0,00");
    ASSERT_EQ(Grilla()->CantidadFilas(), 1);
    EXPECT_EQ(FilaGrilla(0), "|0||||0,00|0,00|0,00");

    // Loaded again: the recorded rows, no blank row; Enter in the last amount appends one.
    Cuenta("1301");
    Aplicante("20");
    ASSERT_EQ(Grilla()->CantidadFilas(), 2);
    EXPECT_EQ(FilaGrilla(0), "|10|FV|A 0003-00000077|Factura diez|120,00|90,00|30,00");
    EXPECT_EQ(FilaGrilla(1), "|5|FV|B 0002-00000005|Saldo cinco|300,00|154,50|45,50");
    EXPECT_EQ(w->lblPendiente->text(), "24,50");
    EXPECT_EQ(w->lblTotal->text(), "0,00");
    IrA(1, GrillaAplica::kImporte);
    Enter();
    EXPECT_EQ(Grilla()->CantidadFilas(), 3);
    EXPECT_EQ(Grilla()->FilaActual(), 2);
}

TEST_F(AplicaGrilla, RechazosDeLaColumnaAsiento) {
    EnAplicante();
    // The applicant itself, typed and picked.
    Escribir("20");
    Enter();
    EXPECT_EQ(Mostrados(), QStringList({"No se puede aplicar el comprobante a sí mismo"}));
    EXPECT_EQ(Celda(0, GrillaAplica::kAsiento), "");
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAplica::kAsiento);
    ElegirEnPicker(20);
    Tecla(Qt::Key_F1);
    Reactivar();
    EXPECT_EQ(Mostrados().size(), 2);
    EXPECT_EQ(Mostrados().last(), "No se puede aplicar el comprobante a sí mismo");
    // Unknown, or of another account.
    for (const QString& asiento : {QStringLiteral("77"), QStringLiteral("30")}) {
        mensajes->mostrados.clear();
        Escribir(asiento);
        Enter();
        EXPECT_EQ(Mostrados(), QStringList({"Movimiento inexistente"}));
        EXPECT_EQ(FilaGrilla(0), "||||||0,00|0,00");
        EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAplica::kAsiento);
    }
    // Zero does nothing; at most eight characters are taken.
    mensajes->mostrados.clear();
    Escribir("0");
    Enter();
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAplica::kAsiento);
    Tecla(Qt::Key_Backspace);
    Escribir("123456789");
    EXPECT_EQ(Celda(0, GrillaAplica::kAsiento), "12345678");
}

TEST_F(AplicaGrilla, ElImporteNoPuedeSuperarElPendienteNiEnElRenglonNiEnElTotal) {
    EnAplicante();
    Escribir("11");
    Enter();
    Escribir("50,01");
    Enter();
    EXPECT_EQ(Mostrados(),
              QStringList({"El Importe a aplicar no puede superar al Importe Pendiente"}));
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_EQ(Grilla()->FilaActual(), 0);
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAplica::kImporte);
    // A negative amount passes and lowers the total.
    Tecla(Qt::Key_Backspace);
    Escribir("5");
    Tecla(Qt::Key_Minus);
    EXPECT_EQ(Celda(0, GrillaAplica::kImporte), "-50,05");
    Enter();
    EXPECT_EQ(w->lblTotal->text(), "-50,05");
    IrA(0, GrillaAplica::kImporte);
    Escribir("50");
    Enter();
    Renglon("12", "60");
    EXPECT_EQ(w->lblTotal->text(), "110,00");
    mensajes->mostrados.clear();
    Grabar();
    EXPECT_EQ(Mostrados(),
              QStringList({"El Importe a aplicar no puede superar al Importe Pendiente"}));
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:21>14=80"}));
    // An amount typed and not confirmed with Enter counts too.
    IrA(1, GrillaAplica::kImporte);
    Escribir("40");
    mensajes->mostrados.clear();
    Grabar();
    EXPECT_EQ(Mostrados(),
              QStringList({"¿Confirma la aplicación?", "Aplicación realizada con éxito"}));
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:20>11=50", "1301:20>12=40", "1301:21>14=80"}));
    PagadosCoinciden();
}

TEST_F(AplicaGrilla, LoQueSeTecleaEnElImporte) {
    EnAplicante();
    Escribir("12");
    Enter();
    struct Caso {
        QString teclas;
        QString celda;
    };
    // Digits; "." as ","; one comma and never first; a minus only in front of a number; 16
    // characters at most; letters dropped.
    const Caso casos[] = {{"12.5", "12,5"},  {",5", "5"},
                          {"1,2,3", "1,23"}, {"-", "-0"},
                          {"7-", "-7"},      {"7--", "-7"},
                          {"a1b", "1"},      {"12345678901234567", "1234567890123456"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.teclas.toStdString());
        IrA(0, GrillaAplica::kImporte);
        for (QChar ch : c.teclas) {
            if (ch == u'-')
                Tecla(Qt::Key_Minus);
            else
                Escribir(QString(ch));
        }
        EXPECT_EQ(Grilla()->Texto(0, GrillaAplica::kImporte), c.celda);
        Grilla()->ConfirmarEdicion();
        FilaAplicacion f = Grilla()->Fila(0);
        f.importe = "0";
        Grilla()->CambiarFila(0, f);
    }
    // Other columns take nothing.
    IrA(0, GrillaAplica::kDetalle);
    Escribir("x");
    EXPECT_EQ(Celda(0, GrillaAplica::kDetalle), "Factura doce");
    // Enter moves right from Detalle to the amount.
    Enter();
    Enter();
    Enter();
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAplica::kImporte);
}

TEST_F(AplicaGrilla, F1ProponeElMenorEntreElPendienteDelRenglonYLoQueLeQuedaAlAplicante) {
    struct Caso {
        QString aplicado;
        QString propuesto;
    };
    // Applicant pending 100, 30 already applied to invoice 13 in the grid: invoice 10 (pending
    // 120) proposes 70, invoice 11 (pending 50) proposes 50.
    for (const Caso& c : {Caso{"10", "70,00"}, Caso{"11", "50,00"}}) {
        SCOPED_TRACE(c.aplicado.toStdString());
        EnAplicante();
        Renglon("13", "30");
        Escribir(c.aplicado);
        Enter();
        Tecla(Qt::Key_F1);
        EXPECT_EQ(Celda(1, GrillaAplica::kImporte), c.propuesto);
        // An amount already there is not replaced.
        Tecla(Qt::Key_F1);
        EXPECT_EQ(Celda(1, GrillaAplica::kImporte), c.propuesto);
        Enter();
        EXPECT_EQ(w->lblTotal->text(), c.aplicado == "10" ? "100,00" : "80,00");
        w.reset();
    }
}

TEST_F(AplicaGrilla, F5BorraSoloRenglonesNuevos) {
    Aplicacion(20, 10, 40 * P);
    EnAplicante();
    ASSERT_EQ(Grilla()->CantidadFilas(), 1);
    EXPECT_EQ(FilaGrilla(0), "|10|FV|A 0003-00000077|Factura diez|120,00|120,00|40,00");
    Tecla(Qt::Key_F5);
    EXPECT_EQ(Mostrados(), QStringList({"Utilizar [F5] solo para borrar una imputación nueva. Para "
                                        "eliminar una imputación ya grabada hacer 'click' con el "
                                        "mouse sobre la columna 'Borra' de la imputación a borrar "
                                        "y luego grabar la operación"}));
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Informacion);
    // Recorded rows take nothing typed.
    Escribir("5");
    EXPECT_EQ(Celda(0, GrillaAplica::kAsiento), "10");
    IrA(0, GrillaAplica::kImporte);
    Enter();
    Renglon("11", "20");
    Renglon("12", "10");
    EXPECT_EQ(w->lblTotal->text(), "30,00");
    mensajes->mostrados.clear();
    IrA(2, GrillaAplica::kImporte);
    mensajes->Responder(Respuesta::No);
    Tecla(Qt::Key_F5);
    EXPECT_EQ(Mostrados(), QStringList({"¿Desea borrar la imputación?"}));
    EXPECT_EQ(mensajes->mostrados[0].botones, Botones::SiNo);
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Pregunta);
    EXPECT_EQ(Grilla()->CantidadFilas(), 4);
    mensajes->Responder(Respuesta::Si);
    Tecla(Qt::Key_F5);
    ASSERT_EQ(Grilla()->CantidadFilas(), 3);
    EXPECT_EQ(Celda(2, GrillaAplica::kAsiento), "0");
    EXPECT_EQ(Grilla()->FilaActual(), 0);
    EXPECT_EQ(w->lblTotal->text(), "20,00");
}

TEST_F(AplicaGrilla, ElUnicoRenglonNoSeBorra) {
    EnAplicante();
    mensajes->Responder(Respuesta::Si);
    Tecla(Qt::Key_F5);
    EXPECT_EQ(Grilla()->CantidadFilas(), 1);
}

TEST_F(AplicaGrilla, MarcarBorraYReemplazar) {
    Aplicacion(20, 10, 40 * P);
    Aplicacion(20, 11, 10 * P, "9999");  // a row of another account is still the applicant's
    AplicacionTransportado(20, 5, 2, 20 * P);
    ASSERT_TRUE(RecomponerSaldosPagados(*db, kTodosLosAsientos, std::nullopt));
    ASSERT_TRUE(RecomponerSaldosPagados(*db, kTodosLosAsientos, kTodosLosEjercicios));
    EnAplicante();
    ASSERT_EQ(Grilla()->CantidadFilas(), 3);
    EXPECT_EQ(w->lblPendiente->text(), "30,00");
    // Space in "Borra" toggles a recorded row; a click too.
    IrA(0, GrillaAplica::kBorra);
    Tecla(Qt::Key_Space);
    EXPECT_EQ(Celda(0, GrillaAplica::kBorra), "X");
    Tecla(Qt::Key_Space);
    EXPECT_EQ(Celda(0, GrillaAplica::kBorra), "");
    for (int fila : {0, 1, 2}) {
        const QRect r = Grilla()->visualRect(Grilla()->model()->index(fila, GrillaAplica::kBorra));
        QTest::mouseClick(Grilla()->viewport(), Qt::LeftButton, {}, r.center());
    }
    EXPECT_EQ(QStringList({Celda(0, 0), Celda(1, 0), Celda(2, 0)}), QStringList({"X", "X", "X"}));
    EXPECT_TRUE(Mostrados().isEmpty());
    // A new row for the same voucher, for more than it had pending before the mark.
    IrA(2, GrillaAplica::kImporte);
    Enter();
    ASSERT_EQ(Grilla()->CantidadFilas(), 4);
    Renglon("10", "95");
    EXPECT_TRUE(Mostrados().isEmpty());
    // A new row cannot be marked.
    IrA(3, GrillaAplica::kBorra);
    Tecla(Qt::Key_Space);
    EXPECT_EQ(Mostrados(), QStringList({"Esta imputación no ha sido agregada aún"}));
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    const QRect r = Grilla()->visualRect(Grilla()->model()->index(3, GrillaAplica::kBorra));
    QTest::mouseClick(Grilla()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(Mostrados().size(), 2);
    EXPECT_EQ(Celda(3, GrillaAplica::kBorra), "");
    mensajes->mostrados.clear();
    Grabar();
    EXPECT_EQ(Mostrados(),
              QStringList({"¿Confirma la aplicación?", "Aplicación realizada con éxito"}));
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:20>10=95", "1301:21>14=80"}));
    EXPECT_EQ(Pagado(10), 95 * P);
    EXPECT_EQ(Pagado(11), 0);
    EXPECT_EQ(Pagado(20), 95 * P);
    EXPECT_EQ(PagadoTransportado(5, 2), 0);
    PagadosCoinciden();
}

// Two new rows for one voucher: the second is refused when its amount is left, and a grid that
// still holds both (the second row's voucher typed and left at once) is refused at F2.
TEST_F(AplicaGrilla, ImputacionRepetidaNoGrabaNada) {
    EnAplicante();
    Renglon("10", "10");
    Renglon("11", "10");
    Renglon("10", "20");
    EXPECT_EQ(Mostrados(), QStringList({"Existe más de una imputación para el asiento 10"}));
    EXPECT_EQ(Celda(2, GrillaAplica::kAsiento), "0");
    EXPECT_EQ(Grilla()->FilaActual(), 2);
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAplica::kAsiento);
    mensajes->mostrados.clear();
    Escribir("10");
    Tecla(Qt::Key_Up);
    EXPECT_EQ(Celda(2, GrillaAplica::kDetalle), "Factura diez");
    Grabar();
    EXPECT_EQ(Mostrados(), QStringList({"Existe más de una imputación para el asiento 10"}));
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:21>14=80"}));
    EXPECT_EQ(Pagado(20), 0);
    // The same entry number carried from two years is two vouchers.
    Tecla(Qt::Key_Escape);
    Cuenta("1301");
    Aplicante("20");
    for (long long ejercicio : {1, 2}) {
        ElegirEnPicker(5, ejercicio);
        Tecla(Qt::Key_F1);
        Reactivar();
        Enter();
        Escribir("10");
        Enter();
    }
    mensajes->mostrados.clear();
    Grabar();
    EXPECT_EQ(Mostrados(),
              QStringList({"¿Confirma la aplicación?", "Aplicación realizada con éxito"}));
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:21>14=80", "1301:20>5/1=10", "1301:20>5/2=10"}));
    EXPECT_EQ(PagadoTransportado(5, 1), 10 * P);
    EXPECT_EQ(PagadoTransportado(5, 2), 10 * P);
    PagadosCoinciden();
}

TEST_F(AplicaGrilla, SoloUnRenglonEnBlancoNoEscribeNadaYRecomponeElAplicante) {
    db->Ejecutar("UPDATE AsiCabeza SET Pagado = 999 WHERE Asiento IN (20, 21)");
    EnAplicante("21");
    ASSERT_EQ(Grilla()->CantidadFilas(), 1);
    EXPECT_EQ(Celda(0, GrillaAplica::kAsiento), "14");
    IrA(0, GrillaAplica::kImporte);
    Enter();
    Grabar();
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:21>14=80"}));
    EXPECT_EQ(Pagado(21), 80 * P);
    // Applicant 20 with only its blank row.
    Cuenta("1301");
    Aplicante("20");
    Grabar();
    EXPECT_EQ(Mostrados().last(), "Aplicación realizada con éxito");
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:21>14=80"}));
    EXPECT_EQ(Pagado(20), 0);
    PagadosCoinciden();
}

TEST_F(AplicaGrilla, NoAlaPreguntaOUnReintentoCanceladoDejanTodoComoEstaba) {
    EnAplicante();
    Renglon("10", "30");
    Grabar(Respuesta::No);
    EXPECT_EQ(Mostrados(), QStringList({"¿Confirma la aplicación?"}));
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:21>14=80"}));

    RelojQueSalta salta;
    InstalarReloj(&salta);
    auto otro = BaseDatos::Abrir(ruta, kClavePrueba);
    otro->Ejecutar("BEGIN IMMEDIATE");
    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    mensajes->Responder(Respuesta::Cancelar);
    Tecla(Qt::Key_F2);
    otro->Ejecutar("ROLLBACK");
    InstalarReloj(&reloj);
    ASSERT_EQ(Mostrados().size(), 2);
    EXPECT_EQ(mensajes->mostrados[1].botones, Botones::ReintentarCancelar);
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:21>14=80"}));
    EXPECT_EQ(Pagado(10), 0);
    EXPECT_EQ(Pagado(20), 0);
    // The grid is still there: saving again works.
    EXPECT_EQ(Celda(0, GrillaAplica::kAsiento), "10");
    mensajes->mostrados.clear();
    Grabar();
    EXPECT_EQ(Mostrados().last(), "Aplicación realizada con éxito");
    EXPECT_EQ(Aplicaciones(), QStringList({"1301:20>10=30", "1301:21>14=80"}));
}

TEST_F(AplicaGrilla, F9TomaElImporteDeLaCalculadora) {
    EnAplicante();
    Escribir("12");
    Enter();
    QTimer::singleShot(0, [] {
        auto* c = qobject_cast<Calculator*>(QApplication::activeModalWidget());
        ASSERT_NE(c, nullptr);
        c->Digito(2);
        c->Digito(5);
        c->Operacion(Calculator::Dividir);
        c->Digito(2);
        c->Operacion(Calculator::Igual);
        c->Aceptar();
    });
    Tecla(Qt::Key_F9);
    Reactivar();
    EXPECT_EQ(Celda(0, GrillaAplica::kImporte), "12,50");
    // Not in another column.
    IrA(0, GrillaAplica::kDetalle);
    Tecla(Qt::Key_F9);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// An amount above the voucher's pending amount is refused whatever way its cell is left; the
// amount stored is the one shown (no third decimal is typed).
TEST_F(AplicaGrilla, UnImporteExcesivoDejadoConUnClicSeRechaza) {
    EnAplicante();
    Escribir("11");  // 50 pending
    Enter();
    Escribir("80");
    const QRect celda = Grilla()->visualRect(Grilla()->model()->index(0, GrillaAplica::kDetalle));
    QTest::mouseClick(Grilla()->viewport(), Qt::LeftButton, {}, celda.center());
    EXPECT_EQ(Mostrados(),
              QStringList({"El Importe a aplicar no puede superar al Importe Pendiente"}));
    EXPECT_EQ(Grilla()->FilaActual(), 0);
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAplica::kImporte);
    mensajes->mostrados.clear();
    Escribir("33,335");
    EXPECT_EQ(Celda(0, GrillaAplica::kImporte), "33,33");
    Tecla(Qt::Key_Down);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
    Grabar();
    EXPECT_EQ(Mostrados(),
              QStringList({"¿Confirma la aplicación?", "Aplicación realizada con éxito"}));
    EXPECT_EQ(Contar("SELECT MONTO FROM APLIC_ACTUAL WHERE APLICANTE = 20 AND APLICADO = 11"),
              333300);
    PagadosCoinciden();
}

// The save checks every row again inside its transaction: a voucher another workstation applied
// meanwhile is not over-applied.
TEST_F(AplicaGrilla, LaGrabacionVuelveAControlarContraLaBase) {
    EnAplicante();
    Renglon("11", "30");  // 50 pending when typed
    auto otro = BaseDatos::Abrir(ruta, kClavePrueba);
    otro->Ejecutar(
        "INSERT INTO APLIC_ACTUAL (CUENTA, APLICANTE, APLICADO, MONTO) VALUES "
        "('1301', 21, 11, 400000)");
    otro->Ejecutar("UPDATE AsiCabeza SET Pagado = 400000 WHERE Asiento = 11");
    otro.reset();
    mensajes->mostrados.clear();
    Grabar();
    EXPECT_EQ(Mostrados(), QStringList({"¿Confirma la aplicación?",
                                        "El Importe a aplicar no puede superar al Importe "
                                        "Pendiente"}));
    EXPECT_EQ(Contar("SELECT count(*) FROM APLIC_ACTUAL WHERE APLICANTE = 20"), 0);
    EXPECT_EQ(Pagado(11), 40 * P);
    EXPECT_EQ(Pagado(20), 0);
}

// A new row whose amount was refused and erased, or left at 0, applies nothing: the save writes
// no row for it, of a current-year voucher or of a carried one; a recorded application marked
// "X" and followed by such a row of its voucher is only removed.
TEST_F(AplicaGrilla, UnRenglonSinImporteNoGrabaAplicacion) {
    Aplicacion(20, 12, 40 * P);
    ASSERT_TRUE(RecomponerSaldosPagados(*db, kTodosLosAsientos, std::nullopt));
    EnAplicante();
    ASSERT_EQ(Grilla()->CantidadFilas(), 1);
    IrA(0, GrillaAplica::kBorra);
    Tecla(Qt::Key_Space);
    ASSERT_EQ(Celda(0, GrillaAplica::kBorra), "X");
    IrA(0, GrillaAplica::kImporte);
    Enter();
    ASSERT_EQ(Grilla()->FilaActual(), 1);
    // Invoice 11 has 50 pending: 60 is refused, then erased.
    Escribir("11");
    Enter();
    Escribir("60");
    Enter();
    EXPECT_EQ(Mostrados(),
              QStringList({"El Importe a aplicar no puede superar al Importe Pendiente"}));
    Tecla(Qt::Key_Backspace);
    Tecla(Qt::Key_Backspace);
    Enter();
    ASSERT_EQ(Grilla()->FilaActual(), 2);
    // Carried invoice 5 of year 2, left at 0.
    ElegirEnPicker(5, 2);
    Tecla(Qt::Key_F1);
    Reactivar();
    Enter();
    ASSERT_EQ(Celda(2, GrillaAplica::kDetalle), "Saldo cinco bis");
    Enter();
    // Invoice 12 again, at 0; invoice 13 for 30.
    Renglon("12", "0");
    Renglon("13", "30");
    EXPECT_EQ(w->lblTotal->text(), "30,00");
    mensajes->mostrados.clear();
    Grabar();
    EXPECT_EQ(Mostrados(),
              QStringList({"¿Confirma la aplicación?", "Aplicación realizada con éxito"}));
    EXPECT_EQ(Filas("SELECT CUENTA, APLICANTE, APLICADO, MONTO FROM APLIC_ACTUAL ORDER BY "
                    "APLICANTE, APLICADO"),
              QStringList({"1301|20|13|300000", "1301|21|14|800000"}));
    EXPECT_EQ(Contar("SELECT count(*) FROM APLIC_ACTUALPEND"), 0);
    EXPECT_EQ(Pagado(12), 0);
    EXPECT_EQ(Pagado(20), 30 * P);
    PagadosCoinciden();
}
