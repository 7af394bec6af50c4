// The write-back into the DOS files stopped after its point of no return - by the window's own
// stop, or by the program's end - writes its files whole and says what it wrote; it never says
// it was cancelled then.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "finprograma.h"
#include "frmActuInterface.h"
#include "prueba_grabar_opa.h"
#include "respuestas_dialogo.h"
#include "turno_trabajo.h"

namespace {

class GrabarOpaTardia : public GrabarOpaPrueba,
                        public ::testing::WithParamInterface<const char*> {
  protected:
    void TearDown() override {
        FijarGanchoEventos({});
        GrabarOpaPrueba::TearDown();
    }
};

}  // namespace

// "Esc": Esc in the window once it says that the write cannot be interrupted. "Fin": the
// program's end at that moment (its end ends the program once the run has said how it ended).
TEST_P(GrabarOpaTardia, ElResumenDiceLoQueSeGrabo) {
    const QString como = QString::fromLatin1(GetParam());
    ArchivosVacios();
    DatosDelAnio();
    frmActuInterface ventana(nullptr, db);
    ventana.elegirArchivo = [&](const frmActuInterface::PedidoArchivo&) {
        return Dos(QStringLiteral("SDMOVIM.DBF"));
    };
    ventana.show();
    RespuestasDialogo dialogos;
    // What had been said when the program ended.
    int dichosAlTerminar = -1;
    InstalarFinPrograma([&](int codigo) {
        finales.push_back(codigo);
        dichosAlTerminar = static_cast<int>(mensajes->mostrados.size());
    });
    bool pedido = false;
    FijarGanchoEventos([&] {
        if (pedido || ventana.lblAviso->text() != "Grabando: este paso no puede interrumpirse")
            return;
        pedido = true;
        if (como == "Esc")
            QCoreApplication::postEvent(
                &ventana, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        else
            QMetaObject::invokeMethod(qApp, [] { TerminarPrograma(0); }, Qt::QueuedConnection);
    });
    dialogos.Responder(kClaveMantenimiento);
    mensajes->Responder(Respuesta::Si);
    ventana.cmdGrabarEnOPA->click();
    FijarGanchoEventos({});

    ASSERT_TRUE(pedido) << "la grabación no llegó a grabar";
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{"¿ OK ?",
                           "Asientos Generados 2\n\nCuentas Generadas 3\n\nDeudores Generados "
                           "1\n\nProveedores Generados 1\n\nOcasionales Generados 1"}));
    EXPECT_NE(ventana.lblAviso->text(), "Proceso cancelado");
    // The files hold what the summary says: a second run has nothing left to add.
    if (como == "Fin") {
        QTRY_COMPARE_WITH_TIMEOUT(finales.size(), size_t{1}, 60000);
        EXPECT_EQ(finales, std::vector<int>{0});
        // Not before the run had ended and said so.
        EXPECT_EQ(dichosAlTerminar, 2);
        return;
    }
    EXPECT_TRUE(finales.empty());
    mensajes->mostrados.clear();
    dialogos.Responder(kClaveMantenimiento);
    mensajes->Responder(Respuesta::Si);
    ventana.cmdGrabarEnOPA->click();
    EXPECT_EQ(mensajes->Textos(),
              (QStringList{"¿ OK ?",
                           "Asientos Generados 0\n\nCuentas Generadas 0\n\nDeudores Generados "
                           "0\n\nProveedores Generados 0\n\nOcasionales Generados 0"}));
}

INSTANTIATE_TEST_SUITE_P(Paradas, GrabarOpaTardia, ::testing::Values("Esc", "Fin"));
