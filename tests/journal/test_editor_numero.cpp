// The entry editor's opening, new-entry proposal and entry-number field.
#include <QAction>
#include <QTableWidget>

#include "frmBuscarAsientos.h"
#include "numeracion.h"
#include "test_editor_fixture.h"

using EditorNumero = EditorPrueba;

TEST_F(EditorNumero, AbreConElNumeroPropuestoYLosComandosApagados) {
    Abrir();
    EXPECT_EQ(w->windowTitle(), "Ingreso de Asientos - Acme SA  [2025]");
    EXPECT_EQ(NombreFoco(), "txtNumero");
    EXPECT_EQ(w->txtNumero->text(), "0000002");
    EXPECT_EQ(w->Estado->text(), "Ingresar el número del asiento - [F1] Buscar - [Esc] Salida");
    EXPECT_TRUE(w->mnuNuevo->isEnabled());
    for (QAction* a : {w->mnuGrabar, w->mnuCancelar, w->mnuImprimir, w->mnuEliminar})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(Grilla()->isColumnHidden(GrillaAsiento::kCamp));
    EXPECT_FALSE(w->frIIBB->isVisible());
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(EditorNumero, PropuestaDelProximoNumero) {
    struct Caso {
        const char* sql;
        const char* propuesta;
    };
    const Caso casos[] = {
        {"DELETE FROM Numeros", "0000002"},
        {"INSERT INTO Numeros (ASIENTO) VALUES (NULL)", "0000002"},
        {"UPDATE Numeros SET ASIENTO = 41", "0000042"},
        {"UPDATE Numeros SET ASIENTO = -1", "0000002"},
        {"UPDATE Numeros SET ASIENTO = 9999999", "99999999"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        db->Ejecutar(c.sql);
        Abrir();
        EXPECT_EQ(w->txtNumero->text(), c.propuesta);
        w.reset();
    }
}

TEST_F(EditorNumero, CeroOLetrasSeRechazanConElFocoEnElCampo) {
    Abrir();
    for (const char* numero : {"0", "abc", "-5"}) {
        SCOPED_TRACE(numero);
        mensajes->mostrados.clear();
        Numero(numero);
        EXPECT_EQ(Mostrados(), QStringList{"El número de asiento debe ser superior a cero"});
        EXPECT_EQ(NombreFoco(), "txtNumero");
        EXPECT_TRUE(w->txtNumero->isEnabled());
        EXPECT_FALSE(w->mnuGrabar->isEnabled());
    }
}

TEST_F(EditorNumero, UnNumeroNuevoSeCargaEnModoAgregar) {
    Abrir();
    Numero("57");
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(w->Modo(), "Agregar");
    EXPECT_EQ(w->txtNumero->text(), "0000057");
    EXPECT_FALSE(w->txtNumero->isEnabled());
    EXPECT_EQ(NombreFoco(), "medFecha");
    EXPECT_FALSE(w->mnuNuevo->isEnabled());
    EXPECT_TRUE(w->mnuGrabar->isEnabled());
    EXPECT_TRUE(w->mnuCancelar->isEnabled());
    EXPECT_FALSE(w->mnuImprimir->isEnabled());
    EXPECT_FALSE(w->mnuEliminar->isEnabled());
    ASSERT_EQ(Grilla()->CantidadRenglones(), 1);
    EXPECT_EQ(Renglon(0).cuenta, "");
    EXPECT_EQ(Renglon(0).debe, "0");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM temp.AsieTmp"), 1);
}

TEST_F(EditorNumero, FueraDelRangoUnNuevoSeRechazaYUnExistenteCarga) {
    GrabarValor("Asiento Desde", "10");
    GrabarValor("Asiento Hasta", "50");
    Grabado(60, {{"1102", 1000000, 0}, {"4101", 0, 1000000}});
    Abrir();
    Numero("51");
    EXPECT_EQ(Mostrados(),
              QStringList{"El nro. de asiento 51  no entra dentro del rango de numeración"});
    EXPECT_EQ(NombreFoco(), "txtNumero");
    EXPECT_TRUE(w->txtNumero->isEnabled());
    EXPECT_FALSE(w->mnuGrabar->isEnabled());

    mensajes->mostrados.clear();
    Numero("60");
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(w->Modo(), "Modificar");
    EXPECT_EQ(NombreFoco(), "medFecha");
    EXPECT_TRUE(w->mnuImprimir->isEnabled());
    EXPECT_TRUE(w->mnuEliminar->isEnabled());

    // The bounds themselves are inside.
    w.reset();
    Abrir();
    Numero("50");
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(w->Modo(), "Agregar");
}

TEST_F(EditorNumero, EscEnElNumeroCierraYEnOtroCampoPreguntaYReinicia) {
    Abrir();
    NuevoConFecha("57", "20052025");
    Campo("10052025");  // voucher date
    Campo("30052025");  // due date
    Escribir("Algo");
    mensajes->Responder(Respuesta::No);
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(Mostrados(), QStringList{"¿Desea cancelar la operación?"});
    EXPECT_EQ(w->txtNumero->text(), "0000057");
    EXPECT_EQ(w->Modo(), "Agregar");

    mensajes->mostrados.clear();
    mensajes->Responder(Respuesta::Si);
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(Mostrados(), QStringList{"¿Desea cancelar la operación?"});
    EXPECT_EQ(NombreFoco(), "txtNumero");
    EXPECT_TRUE(w->txtNumero->isEnabled());
    EXPECT_EQ(w->txtNumero->text(), "0000002");
    EXPECT_EQ(w->medFecha->displayText(), "01/07/2025");
    EXPECT_EQ(w->medFComp->displayText(), "  /  /    ");
    EXPECT_EQ(w->medFVenc->displayText(), "  /  /    ");
    EXPECT_FALSE(w->mnuGrabar->isEnabled());

    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(EditorNumero, LasTeclasDelFormularioNoActuanEnElNumero) {
    Abrir();
    Tecla(Qt::Key_F2);
    Tecla(Qt::Key_F4);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(NombreFoco(), "txtNumero");
}

TEST_F(EditorNumero, F1BuscaElAsientoYLoTomaConSieteDigitos) {
    Grabado(12, {{"1102", 10000, 0}, {"4101", 0, 10000}});
    Grabado(345, {{"1102", 10000, 0}, {"4101", 0, 10000}});
    Abrir();
    QTimer::singleShot(0, [] {
        auto* b = qobject_cast<frmBuscarAsientos*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        QTest::keyClick(b->grdGrilla, Qt::Key_End);
        QTest::keyClick(b->grdGrilla, Qt::Key_Return);
    });
    Tecla(Qt::Key_F1);
    Reactivar();
    EXPECT_EQ(w->txtNumero->text(), "0000345");
    EXPECT_EQ(NombreFoco(), "txtNumero");
    EXPECT_EQ(gParamIntercambio, "");
    Enter();
    EXPECT_EQ(w->Modo(), "Modificar");
    EXPECT_EQ(w->txtDetalle->text(), "Guardado");
}

TEST_F(EditorNumero, UnNumeroBuscadoDeMasDeSieteCifrasSeRechaza) {
    db->Ejecutar(
        "INSERT INTO AsiCabeza (Asiento, Fecha, Detalle) VALUES (12345678, "
        "'2025-05-02', 'Largo')");
    Abrir();
    QTimer::singleShot(0, [] {
        auto* b = qobject_cast<frmBuscarAsientos*>(QApplication::activeModalWidget());
        ASSERT_NE(b, nullptr);
        QTest::keyClick(b->grdGrilla, Qt::Key_Return);
    });
    Tecla(Qt::Key_F1);
    Reactivar();
    EXPECT_EQ(Mostrados(), QStringList{"El asiento 12345678 no se puede cargar porque el número "
                                       "de asiento supera los 7 caracteres"});
    EXPECT_EQ(w->txtNumero->text(), "0000002");
    EXPECT_EQ(NombreFoco(), "txtNumero");
}

TEST_F(EditorNumero, TeclasRapidasYNuevoAsiento) {
    Abrir();
    w->mnuTeclas->trigger();
    EXPECT_EQ(Mostrados(),
              QStringList{"F2 = Grabar asiento\nF3 = Eliminar asiento\nF4 = Imprimir asiento\nF5 "
                          "= Eliminar imputación\nF6 = Ir a la lista de imputaciones\nInsert = "
                          "Agrega imputación\nInsert en la columna Cuenta = Edita el plan de "
                          "cuentas"});
    Escribir("99");
    w->mnuNuevo->trigger();
    EXPECT_EQ(NombreFoco(), "txtNumero");
    EXPECT_EQ(w->txtNumero->text(), "0000002");
    EXPECT_EQ(w->medFecha->displayText(), "01/07/2025");
}
