// F2 and F3 from the entry editor window: the chain runs in its order through the window (the
// accounts of the lines and the gross-income codes are checked inside it), campaigns, the
// occasional party, a number taken meanwhile, and deleting.
#include "frmActuOcasionales.h"
#include "test_editor_fixture.h"

class EditorGrabar : public EditorPrueba {
  protected:
    // A new entry 57 dated 15/06/2025 of the given type (and counterparty account); the focus
    // in the grid's first line.
    void Nuevo(const QString& tipo, const QString& cuenta = {}) {
        Abrir();
        NuevoConFecha("57");
        Enter();
        Enter();
        Campo(tipo);
        if (!cuenta.isEmpty()) {
            w->txtCuenta->setFocus();
            Campo(cuenta);
        }
        Tecla(Qt::Key_F6);
        ASSERT_EQ(NombreFoco(), "grdGrilla");
    }
    // Types a line in the current row by keys and goes on to the next one.
    void Linea(const QString& cuenta, const QString& debe, const QString& haber,
               const QString& iva = {}, const QString& ib = {}) {
        const int fila = Grilla()->FilaActual();
        Grilla()->IrA(fila, GrillaAsiento::kCuenta);
        Escribir(cuenta);
        Enter();
        ASSERT_EQ(NombreFoco(), "txtCuentaDesc");
        Enter();
        const std::pair<int, QString> celdas[] = {{GrillaAsiento::kIva, iva},
                                                  {GrillaAsiento::kIb, ib},
                                                  {GrillaAsiento::kDebe, debe},
                                                  {GrillaAsiento::kHaber, haber}};
        for (const auto& [columna, texto] : celdas) {
            Grilla()->IrA(fila, columna);
            if (!texto.isEmpty()) Escribir(texto);
        }
        Enter();
        ASSERT_EQ(Grilla()->FilaActual(), fila + 1);
    }
};

TEST_F(EditorGrabar, UnaCuentaDelModeloQueYaNoEstaEnElPlanNoSeGraba) {
    db->Ejecutar(
        "INSERT INTO Modelos (Codigo, Cuenta, DH) VALUES ('AS', '1102', 0), ('AS', "
        "'9999', 1)");
    Nuevo("AS");
    ASSERT_EQ(Grilla()->CantidadRenglones(), 2);
    Grilla()->IrA(0, GrillaAsiento::kDebe);
    Campo("100");
    Grilla()->IrA(1, GrillaAsiento::kHaber);
    Tecla(Qt::Key_F1);
    Tecla(Qt::Key_F2);
    EXPECT_EQ(Mostrados(), QStringList{"Cuenta inexistente"});
    EXPECT_EQ(NombreFoco(), "grdGrilla");
    EXPECT_EQ(Grilla()->FilaActual(), 1);
    EXPECT_EQ(Grilla()->ColumnaActual(), GrillaAsiento::kCuenta);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza"), 0);

    // A summary account is refused the same way.
    db->Ejecutar("UPDATE Modelos SET Cuenta = '1' WHERE Cuenta = '9999'");
    db->Ejecutar("UPDATE temp.AsieTmp SET Cuenta = '1' WHERE Cuenta = '9999'");
    Grilla()->Refrescar();
    mensajes->mostrados.clear();
    Tecla(Qt::Key_F2);
    EXPECT_EQ(Mostrados(), QStringList{"La cuenta debe ser imputable"});
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza"), 0);
}

TEST_F(EditorGrabar, LaCadenaDeF2CorreEnSuOrden) {
    // A line whose account left the chart, in an entry dated outside the year: the date is
    // refused first (text 3241), before any account is checked.
    db->Ejecutar(
        "INSERT INTO Modelos (Codigo, Cuenta, DH) VALUES ('AS', '1102', 0), ('AS', "
        "'9999', 1)");
    Nuevo("AS");
    Grilla()->IrA(0, GrillaAsiento::kDebe);
    Campo("100");
    Grilla()->IrA(1, GrillaAsiento::kHaber);
    Tecla(Qt::Key_F1);
    w->medFecha->setFocus();
    Escribir("15062030");  // left without Enter, so the field itself checks nothing
    IrA(0, GrillaAsiento::kCuenta);
    mensajes->mostrados.clear();
    Tecla(Qt::Key_F2);
    EXPECT_EQ(Mostrados(), QStringList{"La fecha no corresponde a las fechas del ejercicio"});
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza"), 0);
}

TEST_F(EditorGrabar, UnAsientoEnCeroTerminaSinMensajeAunqueLaJurisdiccionNoExista) {
    Nuevo("FV", "1301");
    w->txtJProd->setFocus();
    Escribir("99");
    IrA(0, GrillaAsiento::kCuenta);
    mensajes->mostrados.clear();
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza"), 0);
}

TEST_F(EditorGrabar, LaCampaniaDeUnaCuentaAgricolaSeTecleaYSeGraba) {
    Nuevo("AS");
    Linea("1102", "300", "");
    Linea("5101", "", "300");
    EXPECT_FALSE(Grilla()->isColumnHidden(GrillaAsiento::kCamp));
    Tecla(Qt::Key_F2);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(Mostrados()[0].startsWith("La cuenta 5101 es de Resultado Agrícola."));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza"), 0);

    // Typed in its column, the campaign lets the entry be saved.
    Grilla()->IrA(1, GrillaAsiento::kCamp);
    Escribir("3");
    mensajes->mostrados.clear();
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(db->Valor("SELECT CAMP FROM AsiReng WHERE Cuenta = '5101'").toString(), "3");
}

TEST_F(EditorGrabar, JurisdiccionYProductoSeControlanAlGrabar) {
    Nuevo("FV", "1301");
    Linea("1301", "121", "");
    Linea("4101", "", "100", "G", "+");
    Linea("2202", "", "21");
    // Typed without Enter.
    w->txtJProd->setFocus();
    Escribir("99");
    w->txtJCom->setFocus();
    Escribir("01");
    w->txtProd->setFocus();
    Escribir("10");
    Tecla(Qt::Key_F2);
    EXPECT_EQ(Mostrados(), QStringList{"Juridicción Inexistente"});
    EXPECT_EQ(NombreFoco(), "txtJProd");
    EXPECT_EQ(w->txtJProd->text(), "99");  // a refused save keeps what was typed
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza"), 0);

    // A product removed from the rates after it was typed.
    Escribir("01");
    db->Ejecutar("DELETE FROM IB_Alicuotas WHERE Provincia = '01' AND Producto = '10'");
    mensajes->mostrados.clear();
    Tecla(Qt::Key_F2);
    EXPECT_EQ(Mostrados(), QStringList{"Producto Inexistente"});
    EXPECT_EQ(NombreFoco(), "txtProd");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza"), 0);

    db->Ejecutar(
        "INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre) VALUES ('01', '10', "
        "'Cereales')");
    Escribir("10");
    mensajes->mostrados.clear();
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(
        db->Valor("SELECT JProd || JCom || Prod FROM AsiCabeza WHERE Asiento = 57").toString(),
        "010110");
}

TEST_F(EditorGrabar, ParteOcasionalDeUnComprobanteSinCliente) {
    db->Ejecutar("UPDATE TipoComp SET CtaCte = '', AfectaIB = 'N' WHERE Codigo = 'FV'");
    Nuevo("FV");
    Linea("1102", "121", "");
    Linea("4101", "", "100", "G");
    Linea("2202", "", "21");
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<frmActuOcasionales*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->txtNombre->setText("Juan Perez");
        d->Aceptar();
    });
    Tecla(Qt::Key_F2);
    Reactivar();
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(
        db->Valor("SELECT CUIT || '|' || Nombre FROM Ocasionales WHERE Asiento = 57").toString(),
        "  -        - |Juan Perez");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiReng WHERE Asiento = 57"), 3);
}

TEST_F(EditorGrabar, UnNumeroTomadoMientrasTantoSeReemplazaYSeGrabaDeNuevo) {
    Nuevo("AS");
    Linea("1102", "10", "");
    Linea("4101", "", "10");
    // Another workstation saves entry 57 meanwhile.
    Grabado(57, {{"1102", 10000, 0}, {"4101", 0, 10000}}, "AS", 1, "PUESTO02");
    Tecla(Qt::Key_F2);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_TRUE(Mostrados()[0].startsWith("El número de asiento 0000057 ya existe."));
    EXPECT_EQ(w->txtNumero->text(), "0000058");
    mensajes->mostrados.clear();
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(LineasGrabadas(58), (QStringList{"1102|100000|0|||", "4101|0|100000|||"}));
    EXPECT_EQ(db->Valor("SELECT CodCampo FROM AsiCabeza WHERE Asiento = 57").toString(),
              "PUESTO02");
}

// Amounts typed with keys that cannot make an amount keep only what can: what the cells show
// is what the entry stores.
TEST_F(EditorGrabar, LoQueNoHaceUnImporteNoLlegaAlAsiento) {
    Nuevo("AS");
    Linea("1102", "1e3,5x", "");
    Linea("4101", "", "13.5.0abc");
    Linea("1301", "2x-", "");
    Linea("1102", "", "-2 ");
    EXPECT_EQ(w->lblTotalDebe->text(), "11,50");
    EXPECT_EQ(w->lblTotalHaber->text(), "11,50");
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join('\n').toStdString();
    EXPECT_EQ(LineasGrabadas(57), (QStringList{"1102|135000|0|||", "4101|0|135000|||",
                                               "1301|-20000|0|||", "1102|0|-20000|||"}));
}

TEST_F(EditorGrabar, UnAsientoSinImportesNoSeGrabaNiAvisa) {
    Nuevo("AS");
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza"), 0);
    EXPECT_EQ(w->Modo(), "Agregar");
}

TEST_F(EditorGrabar, BorrarPreguntaConNoPorDefecto) {
    Grabado(57, {{"1102", 10000, 0}, {"4101", 0, 10000}});
    Abrir();
    Numero("57");
    mensajes->Responder(Respuesta::No);
    Tecla(Qt::Key_F3);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto, "¿Desea borrar el asiento?");
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::No);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza"), 1);
    EXPECT_EQ(w->Modo(), "Modificar");
    mensajes->Responder(Respuesta::Si);
    Tecla(Qt::Key_F3);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiCabeza"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AsiReng"), 0);
    EXPECT_EQ(NombreFoco(), "txtNumero");
    EXPECT_TRUE(w->txtNumero->isEnabled());
}
