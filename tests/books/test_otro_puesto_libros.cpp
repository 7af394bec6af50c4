// Another workstation holds the year (a process of its own with BEGIN EXCLUSIVE on the file, as
// its compaction, its restore or a large save does) while a report window of the books runs: the
// run waits under the retry rule and completes as it does alone once the year is let go, or ends
// with the question answered Cancel and nothing more shown, its window idle again.
#include <QDir>

#include "corridas_libros.h"
#include "globales.h"
#include "otro_puesto_informe.h"

namespace {

// Every report window of the books that starts a run: those of the long runs, the one-shot
// listings of master data (begun with "Aceptar" here rather than when they are activated) and the
// ledger, written as the text file for Spoolex (on screen the viewer has the rest of the table
// written while it lays out its pages, as far as it got when it was closed).
std::vector<CorridaInforme> CorridasLibros() {
    std::vector<CorridaInforme> r = kCorridasLibros;
    const auto conAceptar = [](QWidget* w) { w->setProperty("corridaAlActivarse", false); };
    for (const char* ventana :
         {"frmInfCentrosDeResultados", "frmInfCuentasFinancieras", "frmInfPlanDeCuentasReflejo",
          "frmInfPlanDeCuentasIntegrado", "frmInfCotizaciones", "frmInfTiposDeComprobantes"})
        r.push_back({ventana, ventana, conAceptar});
    r.push_back({"Mayor", "frmInfMayor", [](QWidget* w) {
                     Marcar(w, "chkSpoolex");
                     Texto(w, "txtCarpetaSpooler",
                           QDir(gCarpetaPrograma).filePath(QStringLiteral("Temporal")));
                 }});
    return r;
}

class OtroPuestoLibros : public PruebaOtroPuesto,
                         public ::testing::WithParamInterface<CorridaInforme> {
  protected:
    void SetUp() override {
        PruebaOtroPuesto::SetUp();
        Preparar(QStringLiteral("libros_otro_puesto"), OpcionesLibros(600), DatosDeBalances,
                 QStringLiteral(TALLYRA_CARPETA_REPORTS));
    }
};

}  // namespace

// The other workstation takes the year once the window is open, before "Aceptar": let go at the
// retry rule's first quiet wait, the run completes as it does alone (the same messages, windows,
// work tables and status line); held past the rule's limit, the question is answered Cancel and
// nothing more is shown, the window is idle again and the next run works. With the connection
// the run opens and with the one its worker kept.
TEST_P(OtroPuestoLibros, LaCorridaEsperaOTerminaConLaPregunta) {
    ComprobarOtroPuesto(GetParam(), [] {
        // The R.E.I. entry's run writes it: taken away again for the next run.
        gDbEjercicio->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento = 9999998");
    });
}

INSTANTIATE_TEST_SUITE_P(Ventanas, OtroPuestoLibros, ::testing::ValuesIn(CorridasLibros()),
                         [](const auto& i) { return std::string(i.param.caso); });
