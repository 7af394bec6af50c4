// What every year-end window shares: opened from the registry by its form name, each control a
// user reaches named for screen readers, and Esc closing it.
#include <QAbstractButton>
#include <QLineEdit>

#include "prueba_fin_ejercicio.h"
#include "ventanas.h"

// Creates each year-end window by its form name, as the registry does, and puts all of them
// through the same checks: a title, a readable name on the controls that take the focus, and
// closing with Esc. A new window joins the test by adding its name to the list.
class VentanasFinEjercicio : public FinEjercicioPrueba {};

TEST_F(VentanasFinEjercicio, RegistradasNombradasYEscLasCierra) {
    const QStringList formularios{"frmActuAsientoCierre", "frmActuAsiAper",
                                  "frmRenumerarAsientos", "frmRenumerarComprobantes",
                                  "frmTraerSaldos",       "frmInfCompTransportados"};
    for (const QString& nombre : formularios) {
        SCOPED_TRACE(nombre.toStdString());
        ASSERT_TRUE(VentanaRegistrada(nombre));
        std::unique_ptr<QWidget> v(CrearVentana(nombre));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->objectName(), nombre);
        Mostrar(v.get());
        EXPECT_FALSE(v->windowTitle().isEmpty());
        for (QWidget* w : v->findChildren<QWidget*>()) {
            // Labels and hidden controls are skipped, since the user cannot reach them with the
            // keyboard.
            if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(v.get())) continue;
            QString nombreAccesible = w->accessibleName();
            // A button without an accessible name counts by its text less the shortcut mark:
            // "&Salir" gives "Salir".
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && nombreAccesible.isEmpty())
                nombreAccesible = b->text().remove('&');
            if (nombreAccesible.isEmpty()) nombreAccesible = w->toolTip();
            EXPECT_FALSE(nombreAccesible.trimmed().isEmpty())
                << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
        // Esc from the first field.
        QWidget* primero = v->focusWidget() ? v->focusWidget() : v.get();
        QTest::keyClick(primero, Qt::Key_Escape);
        EXPECT_FALSE(v->isVisible());
    }
    // Checked once after the loop, so opening or closing any of the windows must show no message.
    EXPECT_TRUE(Mostrados().isEmpty());
}
