// The entry editor's Insert key in its jurisdiction and product fields opens the rates window
// modally; what is added there passes the editor's checks once it closes.
#include <QPushButton>
#include "../journal/test_editor_fixture.h"

#include "frmActuAlicIngresosBrutos.h"

namespace {

class CaminoEditor : public EditorPrueba {
  protected:
    // A new sales invoice, the focus left in the producing jurisdiction.
    void AJurisdiccion() {
        Abrir();
        NuevoConFecha("57");
        Enter();
        Enter();
        ASSERT_EQ(NombreFoco(), "txtTComp");
        for (const char* t : {"FV", "Detalle", "A", "1", "123"}) Campo(t);
        w->txtJProd->setFocus();
        ASSERT_EQ(NombreFoco(), "txtJProd");
    }
};

TEST_F(CaminoEditor, InsertAgregaUnaJurisdiccionYUnProductoQueElEditorAcepta) {
    AJurisdiccion();
    QString abierta;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto* v = qobject_cast<frmActuAlicIngresosBrutos*>(QApplication::activeModalWidget());
        ASSERT_NE(v, nullptr);
        // Closed whatever fails, so the editor's Insert returns.
        struct Cerrar {
            QWidget* v;
            ~Cerrar() { v->close(); }
        } cerrar{v};
        abierta = v->objectName();
        modal = v->isModal();
        // The modal window takes the keys once it is the active window.
        v->activateWindow();
        for (int i = 0; i < 200 && QApplication::activeWindow() != v; ++i) QTest::qWait(5);
        ASSERT_EQ(QApplication::activeWindow(), v);
        ASSERT_EQ(Foco(), v->txtProvincia);
        for (const char* t : {"ZZ", "Zona Sur", "01", "Granos", "2,5"}) Campo(t);
        ASSERT_EQ(Foco(), v->cmdConfirma);
        Enter();
        // Enter on the blank code closes the window.
        ASSERT_EQ(Foco(), v->txtProvincia);
        Enter();
        EXPECT_FALSE(v->isVisible());
    });
    Tecla(Qt::Key_Insert);
    EXPECT_EQ(abierta, "frmActuAlicIngresosBrutos");
    EXPECT_TRUE(modal);
    EXPECT_EQ(Contar("SELECT count(*) FROM IB_Alicuotas WHERE Provincia = 'ZZ' AND Producto = "
                     "'01' AND Alicuota = 2.5"),
              1);
    Reactivar();
    ASSERT_EQ(NombreFoco(), "txtJProd");
    Campo("ZZ");
    EXPECT_EQ(w->lblJProd->text(), "Zona Sur");
    ASSERT_EQ(NombreFoco(), "txtJCom");
    Campo("zz");
    ASSERT_EQ(NombreFoco(), "txtProd");
    Campo("01");
    EXPECT_EQ(w->lblProd->text(), "Granos");
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(NombreFoco(), "grdGrilla");
}

TEST_F(CaminoEditor, InsertEnElProductoAbreLaMismaVentana) {
    AJurisdiccion();
    Campo("01");
    Campo("01");
    ASSERT_EQ(NombreFoco(), "txtProd");
    QString abierta;
    QTimer::singleShot(0, [&] {
        QWidget* v = QApplication::activeModalWidget();
        ASSERT_NE(v, nullptr);
        abierta = v->objectName();
        v->close();
    });
    Tecla(Qt::Key_Insert);
    EXPECT_EQ(abierta, "frmActuAlicIngresosBrutos");
    Reactivar();
    EXPECT_EQ(NombreFoco(), "txtProd");
}

}  // namespace
