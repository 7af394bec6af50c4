// The report windows of the books on a large generated year, run as a user runs them: while a
// run builds its work tables (and writes the R.E.I. entry) on its worker the window's thread
// keeps handling events, and a stop by Esc, by a click on the cancel button or by the close box,
// at the start, while the worker works or right before the entry is written, ends the run at
// once without a report, says "Proceso cancelado" until the next run and leaves the year file as
// it was.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "basedatos.h"
#include "corridas_libros.h"
#include "globales.h"
#include "ventana_informe.h"
#include "vigia_corrida.h"

namespace {

// The stops: every run at its start; the longer ones also in the middle of their work, and the
// R.E.I. entry after its build, right before the write.
const std::vector<DetencionInforme> kDetenciones = {
    {"Diario", ComoDetener::Esc, CuandoDetener::Inicio},
    {"Diario", ComoDetener::Clic, CuandoDetener::Medio},
    {"DiarioResumen", ComoDetener::Esc, CuandoDetener::Medio},
    {"DiarioCopiativo", ComoDetener::Clic, CuandoDetener::Inicio},
    {"DiarioCopiativo", ComoDetener::Esc, CuandoDetener::Medio},
    {"DiarioResumenCopiativo", ComoDetener::Cierre, CuandoDetener::Medio},
    {"Sumas", ComoDetener::Clic, CuandoDetener::Inicio},
    {"Sumas", ComoDetener::Esc, CuandoDetener::Medio},
    {"BalanceHistorico", ComoDetener::Esc, CuandoDetener::Inicio},
    {"BalanceResumido", ComoDetener::Clic, CuandoDetener::Inicio},
    {"BalanceAjustado", ComoDetener::Esc, CuandoDetener::Medio},
    {"AsientoREI", ComoDetener::Clic, CuandoDetener::Medio},
    {"BalanceConvertido", ComoDetener::Clic, CuandoDetener::Medio},
    {"EOAFCentros", ComoDetener::Esc, CuandoDetener::Inicio},
    {"EOAFCuentasFin", ComoDetener::Cierre, CuandoDetener::Inicio},
    {"EOAFCentrosCuentasFin", ComoDetener::Esc, CuandoDetener::Inicio},
    {"ComposicionSaldos", ComoDetener::Clic, CuandoDetener::Medio, "FROM AsiCabeza WHERE"},
    {"SumasConsolidado", ComoDetener::Esc, CuandoDetener::Medio},
    {"SaldosUnificados", ComoDetener::Clic, CuandoDetener::Medio},
    {"PlanDeCuentas", ComoDetener::Esc, CuandoDetener::Inicio},
};

class CorridasLibros : public PruebaCorridasInforme {
  protected:
    void SetUp() override {
        PruebaCorridasInforme::SetUp();
        Preparar(QStringLiteral("libros"), OpcionesLibros(60000), DatosDeBalances,
                 QStringLiteral(TALLYRA_CARPETA_REPORTS));
    }
};

}  // namespace

// Every run, from "Aceptar" until its report is handed over, leaves the window answering while
// its worker works: no statement on the window's thread, no turn of that thread's events taking
// a quarter of a second of processor.
TEST_F(CorridasLibros, CadaVentanaAtiendeMientrasCorre) {
    ComprobarPausas(kCorridasLibros);
}

// A stop by Esc, by a click on the cancel button or by the close box, at the start or while the
// worker works, ends the run at once without a report; "Proceso cancelado" stays when the focus
// moves, and the year file is as it was.
TEST_F(CorridasLibros, CadaDetencionTerminaSinInformeNiCambios) {
    ComprobarDetenciones(kCorridasLibros, kDetenciones);
}

namespace {

struct ParadaREI {
    const char* nombre;
    // The stop is sent when this statement begins on the run's worker: a read of the build
    // before the write (the run's point of no return), or the write of the entry's header.
    const char* fase;
    bool grabada;  // the entry is written whole
};

}  // namespace

// The R.E.I. entry under a stop by a click on the cancel button or by Esc: sent before the write
// (the run's point of no return) it writes nothing and says "Proceso cancelado"; sent while the
// window says that the write cannot be interrupted (the cancel button disabled), the entry is
// written whole and balanced.
TEST_F(CorridasLibros, ElAsientoREISeGrabaEnteroONada) {
    const CorridaInforme& c = Corrida(kCorridasLibros, "AsientoREI");
    auto lineas = [] {
        return gDbEjercicio->Valor("SELECT count(*) FROM AsiReng WHERE Asiento = 9999998")
            .toLongLong();
    };
    const ParadaREI paradas[] = {
        {"AntesDeGrabar", "FROM PlanCuentas WHERE TipoAjuste = 1", false},
        {"Grabando", "INSERT INTO AsiCabeza", true},
    };
    for (const ParadaREI& p : paradas) {
        for (const ComoDetener como : {ComoDetener::Clic, ComoDetener::Esc}) {
            SCOPED_TRACE(std::string(p.nombre) + (como == ComoDetener::Clic ? " clic" : " Esc"));
            const QByteArray antes = Huella();
            mensajes->mostrados.clear();
            auto v = Abrir(c);
            ASSERT_NE(v, nullptr);
            VigiaCorrida vigia;
            QString estado;
            bool cancelable = false;
            vigia.Fase(QString::fromLatin1(p.fase), [&] {
                estado = v->Estado->text();
                cancelable = v->cmdCancelPrn->isVisible() && v->cmdCancelPrn->isEnabled();
                Detener(*v, como);
                vigia.MarcarDetencion();
            });
            const bool entregado = Correr(*v);
            vigia.Terminar();
            ASSERT_EQ(vigia.Estado(), VigiaCorrida::EstadoFase::Atendida);
            if (!p.grabada) {
                EXPECT_TRUE(cancelable);
                EXPECT_FALSE(entregado);
                ComprobarDetencionInmediata(vigia);
                EXPECT_EQ(v->Estado->text(), "Proceso cancelado");
                EXPECT_TRUE(mensajes->mostrados.empty())
                    << mensajes->Textos().join('|').toStdString();
                EXPECT_EQ(lineas(), 0);
                EXPECT_EQ(Huella(), antes);
            } else {
                EXPECT_EQ(estado, "Grabando: este paso no puede interrumpirse");
                EXPECT_FALSE(cancelable);
                EXPECT_GT(lineas(), 2);
                EXPECT_EQ(gDbEjercicio
                              ->Valor("SELECT sum(Debe) - sum(Haber) FROM AsiReng WHERE "
                                      "Asiento = 9999998")
                              .toLongLong(),
                          0);
                EXPECT_EQ(mensajes->Textos().value(0), "Asiento R.E.I. 9999998 generado");
                gDbEjercicio->Ejecutar("DELETE FROM AsiCabeza WHERE Asiento = 9999998");
                ASSERT_EQ(lineas(), 0);
            }
        }
    }
}
