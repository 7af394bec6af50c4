// The voucher-editor frame's own contract, through a small editor built on it: the key table
// reaches the right hooks, the save flow tells its message only after the write and nothing
// after a refused check, the delete flow's order, the print question, the menus the frame builds,
// and what an editor that could not be set up still does.

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "entorno.h"
#include "marco_comprobante.h"
#include "transicion.h"

namespace {

class EditorPrueba : public MarcoComprobante {
  public:
    EditorPrueba() : MarcoComprobante(nullptr, QStringLiteral("frmPrueba")) {
        auto* raiz = ConstruirRaiz(6000, 4000);
        QWidget* p = ConstruirPanel(0);
        auto* arriba = new QVBoxLayout(p);
        txtNumero = new QLineEdit(p);
        txtNumero->setObjectName(QStringLiteral("txtNumero"));
        txtDetalle = new QLineEdit(p);
        txtDetalle->setObjectName(QStringLiteral("txtDetalle"));
        arriba->addWidget(txtNumero);
        arriba->addWidget(txtDetalle);
        raiz->addWidget(p);
        raiz->addWidget(ConstruirPanel(1));
        ConstruirMenus({QStringLiteral("Nuevo vale"), QStringLiteral("Grabar vale"),
                        QStringLiteral("Imprimir vale"), QStringLiteral("Eliminar vale"), false});
        AplicarAspecto(QStringLiteral("Vales"), {});
        InstalarFiltros();
    }

    QLineEdit* txtNumero = nullptr;
    QLineEdit* txtDetalle = nullptr;
    QAction* mnuPropio = nullptr;
    QStringList llamadas;  // the hooks in the order they ran
    bool aceptar = true;
    bool escribe = true;
    bool confirma = true;  // the edits in progress are confirmed
    bool borra = true;
    QString pregunta;
    bool activo = true;
    bool focoSinEditor = false;
    QStringList entradas;           // the fields that gained the focus, as EntraCampo saw them
    std::function<void()> alSalir;  // what the leave check does besides recording itself

    // The window moves the focus itself.
    void MoverFoco(QWidget* campo) {
        Transicion t(transicion_);
        Enfocar(campo);
    }

    void NuevoComprobante() override { llamadas << QStringLiteral("Nuevo"); }
    void IrAGrilla() override { llamadas << QStringLiteral("IrAGrilla"); }
    void TeclasRapidas() override { llamadas << QStringLiteral("Teclas"); }

  protected:
    bool Activo() const override { return activo; }
    bool FocoSinEditor() const override { return focoSinEditor; }
    void EntraCampo(QWidget* campo) override { entradas << campo->objectName(); }
    QWidget* CampoEntrada() const override { return txtNumero; }
    bool TeclaPropia(int tecla) override {
        if (tecla != Qt::Key_F7) return false;
        llamadas << QStringLiteral("F7");
        return true;
    }
    void SalirCampo(QWidget* campo) override {
        llamadas << "Salir " + campo->objectName();
        if (alSalir) alSalir();
    }
    void MenuEdicion(QMenu* archivo) override {
        mnuPropio = Accion(archivo, "mnuPropio", QStringLiteral("Propio"));
    }
    bool ComprobarAntesDeGrabar() override {
        llamadas << QStringLiteral("Comprobar");
        return aceptar;
    }
    bool Escribir() override {
        llamadas << QStringLiteral("Escribir");
        return escribe;
    }
    QString MensajeGrabado() const override { return QStringLiteral("Vale grabado"); }
    void TrasGrabar() override { llamadas << QStringLiteral("TrasGrabar"); }
    void TrasCancelar() override { llamadas << QStringLiteral("TrasCancelar"); }
    bool ConfirmarEdiciones() override {
        llamadas << QStringLiteral("Confirmar");
        return confirma;
    }
    void SincronizarCampos() override { llamadas << QStringLiteral("Sincronizar"); }
    bool BorrarComprobante() override {
        llamadas << QStringLiteral("BorrarComprobante");
        return borra;
    }
    // The reset after a delete takes the focus to the first field, as the editors' do.
    void TrasBorrar() override {
        llamadas << QStringLiteral("TrasBorrar");
        Enfocar(txtNumero);
    }
    QString PreguntaImprimir() const override { return pregunta; }
    Respuesta DefectoImprimir() const override { return Respuesta::No; }
    void ImprimirComprobante() override { llamadas << QStringLiteral("Imprimir"); }
};

class MarcoComprobanteTest : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        w = std::make_unique<EditorPrueba>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // The message hook records where the save flow stood when the message came.
        mensajes->alMostrar = [this](const Mensaje& m) { w->llamadas << "Mensaje " + m.texto; };
        w->txtDetalle->setFocus();
        w->llamadas.clear();
    }
    void TearDown() override {
        w.reset();
        EntornoPrueba::TearDown();
    }
    std::unique_ptr<EditorPrueba> w;
};

// The delete flow's steps, in the frame's order.
const QStringList kBorrado = {"Confirmar", "Sincronizar", "BorrarComprobante", "TrasBorrar"};

struct CasoTecla {
    Qt::Key tecla;
    QStringList hooks;
};

TEST_F(MarcoComprobanteTest, KeysOfAFieldReachTheirHooks) {
    const CasoTecla casos[] = {
        {Qt::Key_F3, kBorrado}, {Qt::Key_F6, {"IrAGrilla"}}, {Qt::Key_F7, {"F7"}}};
    for (const CasoTecla& c : casos) {
        w->llamadas.clear();
        QTest::keyClick(w->txtDetalle, c.tecla);
        EXPECT_EQ(w->llamadas, c.hooks) << c.hooks.join(u'|').toStdString();
    }
}

TEST_F(MarcoComprobanteTest, TheEntryFieldSwallowsWindowKeysAndEscClosesTheWindow) {
    w->txtNumero->setFocus();
    w->llamadas.clear();
    for (Qt::Key t : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F6})
        QTest::keyClick(w->txtNumero, t);
    EXPECT_TRUE(w->llamadas.isEmpty()) << w->llamadas.join(u'|').toStdString();
    EXPECT_TRUE(mensajes->mostrados.empty());
    QTest::keyClick(w->txtNumero, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MarcoComprobanteTest, SaveTellsItsMessageOnlyAfterTheWrite) {
    QTest::keyClick(w->txtDetalle, Qt::Key_F2);
    EXPECT_EQ(w->llamadas,
              (QStringList{"Comprobar", "Escribir", "Mensaje Vale grabado", "TrasGrabar"}));
}

TEST_F(MarcoComprobanteTest, ARefusedCheckOrAFailedWriteTellsNothing) {
    w->aceptar = false;
    QTest::keyClick(w->txtDetalle, Qt::Key_F2);
    EXPECT_EQ(w->llamadas, QStringList{"Comprobar"});
    w->aceptar = true;
    w->escribe = false;
    w->llamadas.clear();
    QTest::keyClick(w->txtDetalle, Qt::Key_F2);
    EXPECT_EQ(w->llamadas, (QStringList{"Comprobar", "Escribir"}));
    EXPECT_TRUE(mensajes->mostrados.empty());
}

struct CasoBorrado {
    bool confirma;
    bool borra;
    QStringList pasos;
};

// F3 confirms the edits in progress first, then hands the fields to the editor, then deletes,
// then resets the window as a change of its own: the field the reset leaves is not checked. A
// refused confirmation stops it before anything reaches the editor, and a delete not done leaves
// the window as it is.
TEST_F(MarcoComprobanteTest, DeleteConfirmsTheEditsHandsTheFieldsOverDeletesThenResetsQuietly) {
    const CasoBorrado casos[] = {
        {true, true, kBorrado},
        {false, true, {"Confirmar"}},
        {true, false, {"Confirmar", "Sincronizar", "BorrarComprobante"}},
    };
    for (const CasoBorrado& c : casos) {
        SCOPED_TRACE(c.pasos.join(u'|').toStdString());
        w->confirma = c.confirma;
        w->borra = c.borra;
        w->txtDetalle->setFocus();
        w->llamadas.clear();
        QTest::keyClick(w->txtDetalle, Qt::Key_F3);
        EXPECT_EQ(w->llamadas, c.pasos);
        EXPECT_EQ(QApplication::focusWidget(),
                  c.borra && c.confirma ? w->txtNumero : w->txtDetalle);
        EXPECT_TRUE(mensajes->mostrados.empty());
    }
    // The menu item runs the same flow.
    w->confirma = w->borra = true;
    w->txtDetalle->setFocus();
    w->llamadas.clear();
    w->mnuEliminar->trigger();
    EXPECT_EQ(w->llamadas, kBorrado);
}

TEST_F(MarcoComprobanteTest, PrintAsksItsQuestionWithItsDefault) {
    w->pregunta = QStringLiteral("¿Desea imprimir el vale?");
    mensajes->Responder(Respuesta::No);
    QTest::keyClick(w->txtDetalle, Qt::Key_F4);
    ASSERT_EQ(mensajes->mostrados.size(), 1u);
    EXPECT_EQ(mensajes->mostrados[0].texto, QStringLiteral("¿Desea imprimir el vale?"));
    EXPECT_EQ(mensajes->mostrados[0].porDefecto, Respuesta::No);
    EXPECT_FALSE(w->llamadas.contains(QStringLiteral("Imprimir")));
    mensajes->Responder(Respuesta::Si);
    w->mnuImprimir->trigger();
    EXPECT_TRUE(w->llamadas.contains(QStringLiteral("Imprimir")));
    // Without a question it prints at once.
    w->pregunta.clear();
    w->llamadas.clear();
    QTest::keyClick(w->txtDetalle, Qt::Key_F4);
    EXPECT_EQ(w->llamadas, QStringList{"Imprimir"});
}

TEST_F(MarcoComprobanteTest, EscAsksBeforeCancelling) {
    mensajes->Responder(Respuesta::No);
    QTest::keyClick(w->txtDetalle, Qt::Key_Escape);
    EXPECT_EQ(w->llamadas, QStringList{"Mensaje ¿Desea cancelar la operación?"});
    mensajes->Responder(Respuesta::Si);
    w->llamadas.clear();
    w->mnuCancelar->trigger();
    EXPECT_EQ(w->llamadas, (QStringList{"Mensaje ¿Desea cancelar la operación?", "TrasCancelar"}));
}

TEST_F(MarcoComprobanteTest, LeavingAFieldRunsItsCheckUnlessTheWindowMovesTheFocus) {
    QTest::keyClick(w->txtDetalle, Qt::Key_Tab);
    EXPECT_EQ(w->llamadas, QStringList{"Salir txtDetalle"});
    // The window moves the focus itself: into the field, out of it and back, no check.
    w->MoverFoco(w->txtDetalle);
    w->llamadas.clear();
    w->MoverFoco(w->txtNumero);
    ASSERT_EQ(QApplication::focusWidget(), w->txtNumero);
    w->MoverFoco(w->txtDetalle);
    EXPECT_TRUE(w->llamadas.isEmpty()) << w->llamadas.join(u'|').toStdString();

    // A check that sends the focus back to its field leaves the field it was going to without
    // a check of its own, and runs once.
    w->alSalir = [this] { w->txtDetalle->setFocus(Qt::OtherFocusReason); };
    QTest::keyClick(w->txtDetalle, Qt::Key_Tab);
    EXPECT_EQ(w->llamadas, QStringList{"Salir txtDetalle"});
    EXPECT_EQ(QApplication::focusWidget(), w->txtDetalle);
    w->alSalir = {};

    // The focus goes to another window, a menu or a popup: the user has not left the field.
    for (const Qt::FocusReason razon :
         {Qt::ActiveWindowFocusReason, Qt::MenuBarFocusReason, Qt::PopupFocusReason}) {
        w->llamadas.clear();
        QFocusEvent salida(QEvent::FocusOut, razon);
        QApplication::sendEvent(w->txtDetalle, &salida);
        EXPECT_TRUE(w->llamadas.isEmpty()) << razon;
    }
}

TEST_F(MarcoComprobanteTest, MenusHoldTheFrameItemsAndTheEditorsOwn) {
    const QList<QAction*> archivo = w->menuPrincipal->actions()[0]->menu()->actions();
    QStringList textos;
    for (QAction* a : archivo) textos << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(textos, (QStringList{"Nuevo vale", "Grabar vale", "Cancelar operación", "Propio", "-",
                                   "Imprimir vale", "Eliminar vale", "-", "Salir"}));
    EXPECT_EQ(w->menuPrincipal->actions()[1]->text(), QStringLiteral("Ayuda"));
    w->mnuNuevo->trigger();
    w->mnuEliminar->trigger();
    w->mnuTeclas->trigger();
    EXPECT_EQ(w->llamadas, QStringList{"Nuevo"} + kBorrado + QStringList{"Teclas"});
    EXPECT_EQ(w->objectName(), QStringLiteral("frmPrueba"));
    EXPECT_TRUE(w->isWindow());
}

struct CasoSinEditor {
    bool activo;
    bool focoSinEditor;
    bool entra;  // the field's focus handling runs
    bool teclas;
};

TEST_F(MarcoComprobanteTest, WithoutAnEditorKeysDoNothingAndFocusRunsOnlyWhenAsked) {
    const CasoSinEditor casos[] = {
        {true, false, true, true}, {false, false, false, false}, {false, true, true, false}};
    for (const CasoSinEditor& c : casos) {
        w->activo = c.activo;
        w->focoSinEditor = c.focoSinEditor;
        w->txtDetalle->setFocus();
        w->entradas.clear();
        w->llamadas.clear();
        w->txtNumero->setFocus();
        EXPECT_EQ(w->entradas, c.entra ? QStringList{"txtNumero"} : QStringList{})
            << c.activo << c.focoSinEditor;
        QTest::keyClick(w->txtDetalle, Qt::Key_F3);
        EXPECT_EQ(w->llamadas.contains(QStringLiteral("Confirmar")), c.teclas)
            << c.activo << c.focoSinEditor;
    }
}

}  // namespace
