#include "actualizar_numeradores.h"

#include <algorithm>

#include "basedatos.h"
#include "numeracion.h"

namespace {

// A counter that holds its value already is left alone: a year whose counters follow its data
// is not written at all.
void Fijar(BaseDatos& db, Contador c, long long valor) {
    if (LeerContador(db, c) != valor) FijarContador(db, c, valor);
}

}  // namespace

bool ActualizarNumeradores(BaseDatos& db) {
    return EscribirConReintento(db, [&] {
               Fijar(db, Contador::Asiento, std::max(MayorAsientoEnUso(db), 0LL));
               for (Contador c :
                    {Contador::CobroContado, Contador::PagoContado, Contador::CobroCtaCte,
                     Contador::PagoCtaCte, Contador::TransCtaCte})
                   Fijar(db, c, MayorReciboEnUso(db, c).value_or(0));
               return true;
           }) == ResultadoEscritura::Confirmada;
}
