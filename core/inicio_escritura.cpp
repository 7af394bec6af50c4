#include "inicio_escritura.h"

#include "hilo_corrida.h"

bool EmpezarEscritura(const std::function<void()>& aviso) {
    if (!PuntoSinRetorno()) return false;
    const DetencionCorrida* detencion = DetencionActual();
    bool sigue = true;
    // Settled on the window's thread, where stops are asked: none slips in between.
    EnVentana([&] {
        sigue = !(detencion && detencion->Diferida());
        if (sigue && aviso) aviso();
    });
    if (!sigue) FinSinRetorno();
    return sigue;
}
