#include "registro_nucleo.h"

#include "frmActuImpresorasMatriciales.h"
#include "frmActuPropiedades.h"
#include "frmErrorBase.h"
#include "ventanas.h"

void RegistrarVentanasNucleo() {
    RegistrarVentana(QStringLiteral("frmActuPropiedades"), [](QWidget* padre) -> QWidget* {
        auto* v = new frmActuPropiedades(padre);
        v->setAttribute(Qt::WA_DeleteOnClose);
        return v;
    });
    RegistrarVentana(
        QStringLiteral("frmActuImpresorasMatriciales"),
        [](QWidget* padre) -> QWidget* { return new frmActuImpresorasMatriciales(padre); });
    RegistrarVentana(QStringLiteral("frmErrorBase"),
                     [](QWidget* padre) -> QWidget* { return new frmErrorBase(padre); });
}
