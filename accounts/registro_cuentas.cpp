/*
 * Registers the schema first and then a flat list of windows, pairing each window class with a
 * text name spelled like the class. It keeps no state of its own.
 */
#include "registro_cuentas.h"

#include "esquema_cuentas.h"
#include "frmActuAplica.h"
#include "frmActuCtaCte.h"
#include "frmActuDeudores.h"
#include "frmActuEscalaAplicable.h"
#include "frmActuProveedores.h"
#include "frmActuRecomSaldos.h"
#include "frmActuRetenciones.h"
#include "frmBuscarAsientos2.h"
#include "frmBuscarCompPendientes.h"
#include "frmInfDeudores.h"
#include "frmInfMovPendApli.h"
#include "frmInfMovPendientes.h"
#include "frmInfProveedores.h"
#include "frmInfProyecciones.h"
#include "frmInfRetenciones.h"
#include "ventanas.h"

// Each family of current-account tables and windows registers itself here.
void RegistrarCuentasCorrientes() {
    RegistrarEsquemaCuentas();
    // The class and its text name are two separate arguments that the compiler never compares. If
    // a class is renamed, the string has to be changed by hand, or the window stays registered
    // under the old name.
    RegistrarVentanaDe<frmActuRecomSaldos>(QStringLiteral("frmActuRecomSaldos"));
    // By its name the picker opens on no account.
    RegistrarVentana(QStringLiteral("frmBuscarCompPendientes"), [](QWidget* padre) -> QWidget* {
        // This constructor takes more than the parent, so a lambda supplies the rest: two empty
        // values, any kind of pending operation, and false. The parent still comes from whoever
        // asks for the window.
        return new frmBuscarCompPendientes(padre, {}, {}, OperacionPendiente::Cualquiera, false);
    });
    RegistrarVentanaDe<frmActuAplica>(QStringLiteral("frmActuAplica"));
    RegistrarVentanaDe<frmActuCtaCte>(QStringLiteral("frmActuCtaCte"));
    RegistrarVentanaDe<frmActuDeudores>(QStringLiteral("frmActuDeudores"));
    RegistrarVentanaDe<frmActuProveedores>(QStringLiteral("frmActuProveedores"));
    RegistrarVentanaDe<frmInfDeudores>(QStringLiteral("frmInfDeudores"));
    RegistrarVentanaDe<frmInfProveedores>(QStringLiteral("frmInfProveedores"));
    RegistrarVentanaDe<frmActuRetenciones>(QStringLiteral("frmActuRetenciones"));
    RegistrarVentanaDe<frmActuEscalaAplicable>(QStringLiteral("frmActuEscalaAplicable"));
    // Current-account reports.
    RegistrarVentanaDe<frmInfProyecciones>(QStringLiteral("frmInfProyecciones"));
    RegistrarVentanaDe<frmInfMovPendApli>(QStringLiteral("frmInfMovPendApli"));
    RegistrarVentanaDe<frmBuscarAsientos2>(QStringLiteral("frmBuscarAsientos2"));
    RegistrarVentanaDe<frmInfMovPendientes>(QStringLiteral("frmInfMovPendientes"));
    RegistrarVentanaDe<frmInfRetenciones>(QStringLiteral("frmInfRetenciones"));
}
