// The control reports of the entries and the treasury and the listing of carried vouchers on a
// large generated year, run as a user runs them: while a run builds its work tables on its
// worker the window's thread keeps handling events, and a stop by Esc,
// by a click on the cancel button or by the close box, at the start or while the worker works,
// ends the run without a report, says "Proceso cancelado" until the next run and leaves the year
// file as it was.
#include "corridas_controles.h"

namespace {

// Every run at its start; the longer ones also while the worker works (when it first reads the
// entries' lines, unless told otherwise).
const std::vector<DetencionInforme> kDetenciones = {
    {"ControlIva", ComoDetener::Esc, CuandoDetener::Inicio},
    {"ControlIva", ComoDetener::Clic, CuandoDetener::Medio},
    {"ControlIngresosBrutos", ComoDetener::Esc, CuandoDetener::Medio},
    {"ControlBalanceo", ComoDetener::Clic, CuandoDetener::Inicio},
    {"ControlBalanceo", ComoDetener::Cierre, CuandoDetener::Medio},
    // Its third block of headers: it reads no lines.
    {"ControlCuentas", ComoDetener::Clic, CuandoDetener::Medio,
     "FROM AsiCabeza WHERE Asiento >=", 3},
    {"ControlComprobantes", ComoDetener::Esc, CuandoDetener::Inicio},
    {"ControlAsientosAutomaticos", ComoDetener::Clic, CuandoDetener::Inicio},
    {"MovimientosRegistrados", ComoDetener::Cierre, CuandoDetener::Inicio},
    {"Transportados", ComoDetener::Esc, CuandoDetener::Inicio},
};

class CorridasControles : public PruebaCorridasInforme {
  protected:
    void SetUp() override {
        PruebaCorridasInforme::SetUp();
        Preparar(QStringLiteral("controles"), OpcionesControles(60000), {},
                 QStringLiteral(TALLYRA_CARPETA_REPORTS));
    }
};

}  // namespace

// Every run, from "Aceptar" until its report is handed over, leaves the window answering while
// its worker works: no statement on the window's thread, no turn of that thread's events taking
// a quarter of a second of processor.
TEST_F(CorridasControles, CadaVentanaAtiendeMientrasCorre) {
    ComprobarPausas(kCorridasControles);
}

// A stop by Esc, by a click on the cancel button or by the close box, at the start or while the
// worker works, ends the run at once without a report; "Proceso cancelado" stays when the focus
// moves, and the year file is as it was.
TEST_F(CorridasControles, CadaDetencionTerminaSinInformeNiCambios) {
    ComprobarDetenciones(kCorridasControles, kDetenciones);
}
