#include "actualizar_numeradores.h"

#include <algorithm>

#include "basedatos.h"
#include "numeracion.h"

bool ActualizarNumeradores(BaseDatos& db) {
    return EscribirConReintento(db, [&] {
        FijarContador(db, Contador::Asiento, std::max(MayorAsientoEnUso(db), 0LL));
        for (Contador c : {Contador::CobroContado, Contador::PagoContado, Contador::CobroCtaCte,
                           Contador::PagoCtaCte, Contador::TransCtaCte})
            FijarContador(db, c, MayorReciboEnUso(db, c).value_or(0));
        return true;
    }) == ResultadoEscritura::Confirmada;
}
