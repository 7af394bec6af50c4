#include "registro_intercambio.h"

#include "frmActuInterface.h"
#include "frmMiniAccess.h"
#include "lectores_importacion.h"
#include "tesoreria_dos.h"
#include "ventanas.h"

void RegistrarIntercambio() {
    RegistrarLectoresImportacion();
    RegistrarLectoresTesoreriaDos();
    RegistrarVentanaDe<frmActuInterface>(QStringLiteral("frmActuInterface"));
    RegistrarVentanaDe<frmMiniAccess>(QStringLiteral("frmMiniAccess"));
}
