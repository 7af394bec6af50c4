// The report windows of the books on a large generated year, run as a user runs them: while a
// run builds its work tables (and writes the R.E.I. entry) on its worker the window's thread
// keeps handling events, and a stop by Esc, by a click on the cancel button or by the close box,
// at the start, while the worker works or right before the entry is written, ends the run at
// once without a report, says "Proceso cancelado" until the next run and leaves the year file as
// it was.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "basedatos.h"
#include "corridas_informe.h"
#include "globales.h"
#include "grilla_marcas.h"
#include "ventana_informe.h"
#include "vigia_corrida.h"

namespace {

// The year: 60,000 entries of five lines over 2,000 accounts, with current accounts (their
// vouchers and receipts in proportion) for the composition, the consolidation and the sources
// and uses of funds.
OpcionesGenerador Opciones() {
    OpcionesGenerador o;
    o.asientos = 60000;
    o.cuentasCorrientes = true;
    o.recibosCtaCte = true;
    o.facturas = 12000;
    o.recibos = 8000;
    o.aplicaciones = 24000;
    o.transportados = 400;
    return o;
}

// What the balance sheets read besides the entries: accounts restated by indices, the R.E.I.
// account, the indices, a currency with its rates and the summarised chart.
void DatosDeBalances(BaseDatos& db) {
    Transaccion t(db);
    db.Ejecutar(
        "UPDATE PlanCuentas SET TipoAjuste = 1 WHERE IMPUTABLE = 0 AND CAST(substr(Numero, 3) "
        "AS INTEGER) % 3 = 0");
    db.Ejecutar(
        "INSERT INTO PlanCuentas (Numero, Nombre, IMPUTABLE, Sumariza, TipoAjuste) VALUES "
        "('599999', 'R.E.I.', 0, '59', 0)");
    db.Ejecutar("UPDATE Parametros SET REI = '599999'");
    for (int anio : {2024, 2025}) {
        Parametros v{anio};
        for (int m = 0; m < 12; ++m) v.emplace_back(100.0 + (anio - 2024) * 40 + m * 3.5);
        db.Ejecutar(
            "INSERT INTO Indices (Year, Enero, febrero, marzo, abril, mayo, junio, julio, agosto, "
            "septiembre, octubre, noviembre, diciembre) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)",
            v);
    }
    db.Ejecutar("INSERT INTO Monedas (Moneda1) VALUES ('Dólar')");
    for (QDate d(2025, 1, 1); d.year() == 2025; d = d.addDays(1))
        db.Ejecutar("INSERT INTO Cotizaciones (Fecha, Moneda1) VALUES (?, ?)",
                    {FechaSql(d), 900.0 + d.dayOfYear()});
    for (int s = 0; s < 50; ++s)
        db.Ejecutar(
            "INSERT INTO PlanCuentasResumen (Numero, Nombre, IMPUTABLE, Sumariza) VALUES (?, ?, "
            "0, '')",
            {QStringLiteral("R%1").arg(s, 2, 10, QLatin1Char('0')),
             QStringLiteral("Rubro %1").arg(s)});
    db.Ejecutar(
        "UPDATE PlanCuentas SET Reflejo = 'R' || substr('0' || (CAST(substr(Numero, 1, 2) AS "
        "INTEGER) % 50), -2) WHERE IMPUTABLE = 0");
    t.Confirmar();
}

void Texto(QWidget* w, const char* campo, const QString& texto) {
    auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(campo));
    ASSERT_NE(e, nullptr) << campo;
    e->setText(texto);
}

void Marcar(QWidget* w, const char* control) {
    auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(control));
    ASSERT_NE(b, nullptr) << control;
    b->setChecked(true);
}

// Both years of the list of years to consolidate.
void MarcarEjercicios(QWidget* w) {
    auto* g = w->findChild<GrillaMarcas*>(QStringLiteral("grdEjer"));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->CantidadFilas(), 2);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(g->AlternarMarca(i));
}

// The funds accounts the sources and uses of funds are asked for: the first twenty.
void MarcarFondos(QWidget* w, const char* tipo) {
    Marcar(w, tipo);
    auto* g = w->findChild<GrillaMarcas*>();
    ASSERT_NE(g, nullptr);
    ASSERT_GT(g->CantidadFilas(), 60);
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(g->AlternarMarca(i));
}

// The journals of the first half of the year.
void PrimerSemestre(QWidget* w) {
    Texto(w, "medFechaD", QStringLiteral("01/01/2025"));
    Texto(w, "medFechaH", QStringLiteral("30/06/2025"));
}

const std::vector<CorridaInforme> kCorridas = {
    {"Diario", "frmInfDiario", PrimerSemestre},
    {"DiarioResumen", "frmInfDiarioResumen", PrimerSemestre},
    {"DiarioCopiativo", "frmInfDiarioCopiativo",
     [](QWidget* w) {
         PrimerSemestre(w);
         Texto(w, "medRenum", QStringLiteral("0000001"));
     }},
    {"DiarioResumenCopiativo", "frmInfDiarioResumenCopiativo",
     [](QWidget* w) {
         PrimerSemestre(w);
         Texto(w, "medRenum", QStringLiteral("0000001"));
     }},
    {"Sumas", "frmInfSumas", {}},
    {"BalanceHistorico", "frmInfBalanceHistorico", {}},
    {"BalanceResumido", "frmInfBalanceHistoricoResumen", {}},
    {"BalanceAjustado", "frmInfBalanceAjustado",
     [](QWidget* w) {
         w->findChild<QComboBox*>(QStringLiteral("cboMes"))->setCurrentIndex(11);
         Texto(w, "medYear", QStringLiteral("2025"));
     }},
    {"AsientoREI", "frmInfBalanceAjustado",
     [](QWidget* w) {
         w->findChild<QComboBox*>(QStringLiteral("cboMes"))->setCurrentIndex(11);
         Texto(w, "medYear", QStringLiteral("2025"));
         Marcar(w, "Check_2");
     }},
    {"BalanceConvertido", "frmInfBalanceConvertido", {}},
    {"EOAFCentros", "frmInfEOAF", [](QWidget* w) { MarcarFondos(w, "optTipo_0"); }},
    {"EOAFCuentasFin", "frmInfEOAF", [](QWidget* w) { MarcarFondos(w, "optTipo_1"); }},
    {"EOAFCentrosCuentasFin", "frmInfEOAF", [](QWidget* w) { MarcarFondos(w, "optTipo_2"); }},
    {"ComposicionSaldos", "frmInfCompSaldos", {}},
    {"SumasConsolidado", "frmInfSumasConsolidado",
     [](QWidget* w) {
         Texto(w, "medFechaD", QStringLiteral("01/01/2025"));
         Texto(w, "medFechaH", QStringLiteral("31/12/2025"));
         Texto(w, "medFechaVencidos", QStringLiteral("30/06/2025"));
         MarcarEjercicios(w);
     }},
    {"SaldosUnificados", "frmInfSaldosUnificados",
     [](QWidget* w) {
         Texto(w, "medFechaH", QStringLiteral("31/12/2025"));
         Texto(w, "medFechaVencidos", QStringLiteral("30/06/2025"));
         Marcar(w, "optListado_1");
         for (const char* c : {"txtSaldo", "txtDesde", "txtHasta"}) Texto(w, c, "0");
         MarcarEjercicios(w);
     }},
    {"PlanDeCuentas", "frmInfPlanDeCuentasGlobal", [](QWidget* w) { Marcar(w, "optTipo_2"); }},
};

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
        Preparar(QStringLiteral("libros"), Opciones(), DatosDeBalances,
                 QStringLiteral(TALLYRA_CARPETA_REPORTS));
    }
};

}  // namespace

// Every run, from "Aceptar" until its report is handed over, leaves the window answering while
// its worker works: no statement on the window's thread, no turn of that thread's events taking
// a quarter of a second of processor.
TEST_F(CorridasLibros, CadaVentanaAtiendeMientrasCorre) {
    ComprobarPausas(kCorridas);
}

// A stop by Esc, by a click on the cancel button or by the close box, at the start or while the
// worker works, ends the run at once without a report; "Proceso cancelado" stays when the focus
// moves, and the year file is as it was.
TEST_F(CorridasLibros, CadaDetencionTerminaSinInformeNiCambios) {
    ComprobarDetenciones(kCorridas, kDetenciones);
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
    const CorridaInforme& c = Corrida(kCorridas, "AsientoREI");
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
