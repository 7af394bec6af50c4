#include "registro_referencia.h"

#include "esquema_referencia.h"
#include "frmActuCotizaciones.h"
#include "frmActuDefinirComprobantes.h"
#include "frmActuDefinirRangos.h"
#include "frmActuIndices.h"
#include "frmActuModelosDeAsientos.h"
#include "frmActuMonedas.h"
#include "frmActuNumeros.h"
#include "frmActuTiposDeComprobante.h"
#include "ventanas.h"

namespace {

// Windows opened through the registry belong to nobody else: they go when they close.
template <class Ventana>
void Registrar(const char* nombre) {
    RegistrarVentana(QString::fromLatin1(nombre), [](QWidget* padre) -> QWidget* {
        auto* v = new Ventana(padre);
        v->setAttribute(Qt::WA_DeleteOnClose);
        return v;
    });
}

}  // namespace

void RegistrarReferencia() {
    RegistrarEsquemaReferencia();
    Registrar<frmActuMonedas>("frmActuMonedas");
    Registrar<frmActuCotizaciones>("frmActuCotizaciones");
    Registrar<frmActuIndices>("frmActuIndices");
    Registrar<frmActuTiposDeComprobante>("frmActuTiposDeComprobante");
    Registrar<frmActuDefinirComprobantes>("frmActuDefinirComprobantes");
    Registrar<frmActuModelosDeAsientos>("frmActuModelosDeAsientos");
    Registrar<frmActuNumeros>("frmActuNumeros");
    Registrar<frmActuDefinirRangos>("frmActuDefinirRangos");
}
