// The financial movements report while another workstation holds the year
// (corridas_otro_puesto.h): let go at the retry rule's first wait, the run ends as without it;
// held past the rule's limit, its question answered Cancelar ends the run with nothing else said
// and the window idle, and the next run works.
#include "corridas_otro_puesto.h"

namespace {

class CorridasTesoreriaConOtroPuesto : public CorridasConOtroPuesto {
  protected:
    void SetUp() override {
        CorridasConOtroPuesto::SetUp();
        OpcionesGenerador o = AnioChico(true);
        o.comprobantesContado = 100;
        ASSERT_NO_FATAL_FAILURE(PrepararAnio(QStringLiteral("TesoreriaOtroPuesto"), o));
    }
};

}  // namespace

// Every window of treasury that starts a run.
TEST_F(CorridasTesoreriaConOtroPuesto, CadaCorridaEsperaOTerminaConLaPregunta) {
    ComprobarConOtroPuesto({{"MovimientosFinancieros", "frmInfMovFinan", {}, {}, {}}});
}
