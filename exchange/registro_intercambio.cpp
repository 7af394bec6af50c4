#include "registro_intercambio.h"

#include "frmActuInterface.h"
#include "lectores_importacion.h"
#include "ventanas.h"

void RegistrarIntercambio() {
    RegistrarLectoresImportacion();
    RegistrarVentanaDe<frmActuInterface>(QStringLiteral("frmActuInterface"));
}
