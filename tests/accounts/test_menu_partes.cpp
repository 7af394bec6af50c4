// The main window's items and quick links of the customer, supplier and withholding windows
// are enabled and open them; the "Retenciones" item shows only with the workstation option on.
#include <QAction>
#include <QLabel>

#include "frmAAAPrincipal.h"
#include "frmActuDeudores.h"
#include "frmActuProveedores.h"
#include "frmActuRetenciones.h"
#include "frmInfDeudores.h"
#include "frmInfProveedores.h"
#include "prueba_partes.h"

namespace {

// Ventana cannot be deduced from the arguments, so each call names it. The window is looked up by
// that type among the main window's children, which means that an instance left from an earlier
// step would pass for the one just opened.
template <class Ventana>
void Abre(frmAAAPrincipal& p, const std::function<void()>& abrir, const char* nombre) {
    abrir();
    auto* v = p.findChild<Ventana*>();
    ASSERT_NE(v, nullptr) << nombre;
    EXPECT_TRUE(v->isVisible()) << nombre;
    v->close();
    // Deletions put off with deleteLater are carried out here, as no event loop runs between
    // steps. The links below open windows of types already opened from the menu, and a leftover
    // one would hide a link that opens nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PartesPrueba, ElMenuYLosEnlacesAbrenLasVentanasDePartesYRetenciones) {
    auto p = std::make_unique<frmAAAPrincipal>();
    p->ActualizarDisponibilidad();
    auto accion = [&](const char* nombre) {
        QAction* a = p->findChild<QAction*>(QString::fromLatin1(nombre));
        EXPECT_NE(a, nullptr) << nombre;
        return a;
    };
    for (const char* nombre : {"mnuDeuDefinicion", "mnuProvDefinicion", "mnuDeuListado",
                               "mnuProvListado", "mnuRetenciones"})
        EXPECT_TRUE(accion(nombre)->isEnabled()) << nombre;
    Abre<frmActuDeudores>(
        *p, [&] { accion("mnuDeuDefinicion")->trigger(); }, "deudores");
    Abre<frmActuProveedores>(
        *p, [&] { accion("mnuProvDefinicion")->trigger(); }, "proveedores");
    Abre<frmInfDeudores>(
        *p, [&] { accion("mnuDeuListado")->trigger(); }, "listado deudores");
    Abre<frmInfProveedores>(
        *p, [&] { accion("mnuProvListado")->trigger(); }, "listado prov.");
    Abre<frmActuRetenciones>(
        *p, [&] { accion("mnuRetenciones")->trigger(); }, "retenciones");
    // Writing out std::pair in the first element fixes the list's type; the second pair is
    // converted to it.
    for (const auto& [caption, nombre] :
         {std::pair{"Deudores", "frmActuDeudores"}, {"Proveedores", "frmActuProveedores"}}) {
        QLabel* enlace = nullptr;
        // The text alone could match another label, so the name prefix is required too. With no
        // match the pointer stays null and the assertion below stops the test.
        for (QLabel* l : p->findChildren<QLabel*>())
            if (l->objectName().startsWith("lnkInteractivo_") && l->text() == caption) enlace = l;
        ASSERT_NE(enlace, nullptr) << caption;
        EXPECT_TRUE(enlace->isEnabled()) << caption;
        QTest::mouseClick(enlace, Qt::LeftButton);
        QWidget* v = p->findChild<QWidget*>(QString::fromLatin1(nombre));
        ASSERT_NE(v, nullptr) << nombre;
        v->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(Mostrados().isEmpty());

    // The option is turned off first, so the second check proves that the item comes back.
    p->MostrarRetenciones(false);
    EXPECT_FALSE(accion("mnuRetenciones")->isVisible());
    p->MostrarRetenciones(true);
    EXPECT_TRUE(accion("mnuRetenciones")->isVisible());
}

}  // namespace
