// The export window frmActuExportar and the package it writes: what goes into Exportar.db, the
// zip, the log row, and the refusals that write nothing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "archivo_verificado.h"
#include "frmActuExportar.h"
#include "frmExportaciones_Log.h"
#include "grilla_marcas.h"
#include "importacion_paquete.h"
#include "proceso_hijo.h"
#include "prueba_paquetes.h"
#include "prueba_zip.h"
#include "selector_carpeta.h"
#include "turno_trabajo.h"
#include "vigia_corrida.h"

namespace {

// The copy of the entries into the package database, as the worker begins it.
const QString kCopiaAsientos = QStringLiteral("INSERT INTO paquete.AsiCabeza");

class ExportacionPrueba : public PaquetesPrueba {
  protected:
    std::unique_ptr<frmActuExportar> Ventana() {
        auto w = std::make_unique<frmActuExportar>(VentanaPrincipal());
        w->hoy = [] { return QDate(2025, 7, 9); };
        Mostrar(w.get());
        w->Destino->FijarCarpeta(carpeta);
        return w;
    }
    // "Aceptar" with the question answered OK; the messages shown.
    QStringList Aceptar(frmActuExportar& w, bool pregunta = true) {
        mensajes->mostrados.clear();
        if (pregunta) mensajes->Responder(Respuesta::Aceptar);
        QTest::mouseClick(w.cmdBotones[0], Qt::LeftButton);
        return Mostrados();
    }
    QStringList Log() {
        return Filas(*db,
                     "SELECT PROCESO, FECHAD, FECHAH, ASIENTOD, ASIENTOH, OBS FROM "
                     "EXPORTACIONES ORDER BY rowid");
    }
    // A stopped export: the window idle and saying so, no archive nor a temporary folder beside
    // it, no log row.
    void ComprobarDetenida(const frmActuExportar& w) {
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.Corriendo());
        EXPECT_EQ(w.cmdCancelPrn->text(), "Proceso cancelado");
        EXPECT_TRUE(w.cmdBotones[0]->isEnabled());
        EXPECT_EQ(w.pb->value(), 0);
        EXPECT_FALSE(QFileInfo::exists(RutaPaquete(carpeta)));
        EXPECT_EQ(TemporalesEn(CarpetaPaquete(carpeta)), QStringList());
        EXPECT_EQ(Log(), QStringList());
    }
    static QStringList Tablas(BaseDatos& p) {
        return Filas(p,
                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                     "'sqlite%' ORDER BY name");
    }
};

}  // namespace

TEST_F(ExportacionPrueba, PorRangoTodoElEjercicioYElLog) {
    DatosCompletos(*db);
    Asiento(*db, 30, "2025-08-01");
    auto w = Ventana();
    w->medFechaD->setText("01/02/2025");
    w->medFechaH->setText("31/07/2025");
    w->txtObs->setText("Envío a la casa d'Alembert");
    w->txtClave1->setText("zip123");
    w->txtClave2->setText("zip123");
    EXPECT_EQ(Aceptar(*w),
              (QStringList{"Pulsar [Aceptar] para comenzar", "La exportación ha finalizado"}));
    EXPECT_EQ(w->windowTitle(), "Exportación de Datos - Acme SA  [2025]");
    EXPECT_EQ(Log(), QStringList{"2025-07-09|2025-02-01|2025-07-31|0|9999999|Envío a la casa "
                                 "d'Alembert"});

    auto p = AbrirPaquete();
    EXPECT_EQ(Filas(*p, "SELECT Asiento FROM AsiCabeza ORDER BY Asiento"),
              (QStringList{"1", "2", "11", "12", "13", "20", "21"}));
    EXPECT_EQ(Filas(*p, "SELECT count(*) FROM AsiReng").first(), "14");
    EXPECT_EQ(Tablas(*p),
              (QStringList{"APLIC_ACTUAL", "APLIC_ACTUALPEND", "AsiCabeza", "AsiReng", "DefComp",
                           "FonCabeza", "FonContado", "FonFinan", "FonMovCon", "Ocasionales",
                           "Reten_Archivo", "SaldosPend", "TallyraSeguridad"}));
    // The package carries this installation's password verifier.
    p.reset();
    EXPECT_TRUE(
        AbrirArchivoVerificado(Ruta("paquete-leido.db"), kClavePrueba, TablasRequeridasPaquete())
            .Valido());
    EXPECT_EQ(
        AbrirArchivoVerificado(Ruta("paquete-leido.db"), "OtraClave99", TablasRequeridasPaquete())
            .falla,
        FallaArchivo::ClaveDistinta);

    // A second export to the same folder is refused and writes nothing.
    EXPECT_EQ(Aceptar(*w, false),
              QStringList{"Existe una exportación realizada en \n" + RutaPaquete(carpeta) +
                          "\nNo se ha podido realizar la Exportación."});
    EXPECT_EQ(Log().size(), 1);
}

TEST_F(ExportacionPrueba, LasFilasQueCuelganDeLosAsientos) {
    DatosCompletos(*db);
    // A voucher type that is blank names no automatic voucher, not even a blank type.
    db->Ejecutar("UPDATE DefComp SET Trans = '  '");
    Asiento(*db, 40, "2025-03-01", "  ");
    db->Ejecutar("INSERT INTO FonCabeza (Asiento, TOper, NumRec) VALUES (40, 2, 6)");
    HacerPaquete(Todo());
    auto p = AbrirPaquete();
    // The cash voucher whose three entries all go: once, with its three lines and allocations.
    EXPECT_EQ(Filas(*p, "SELECT TOper, NumRec FROM FonContado"), QStringList{"0|15"});
    EXPECT_EQ(Filas(*p, "SELECT Asiento FROM FonMovCon ORDER BY Asiento"),
              (QStringList{"11", "12", "13"}));
    EXPECT_EQ(Filas(*p,
                    "SELECT ORIGEN, TOPER, NUMREC, Asiento FROM FonFinan WHERE ORIGEN = 1 "
                    "ORDER BY Asiento"),
              (QStringList{"1|0|15|11", "1|0|15|12", "1|0|15|13"}));
    // The receipt found by its entry, whatever its entry's voucher number; the transfer is no
    // longer one (Trans blank), so neither it nor entry 40 carry treasury rows.
    EXPECT_EQ(Filas(*p, "SELECT TOper, NumRec, Asiento FROM FonCabeza"), QStringList{"0|30|21"});
    EXPECT_EQ(Filas(*p, "SELECT ORIGEN, TOPER, NUMREC FROM FonFinan WHERE ORIGEN = 0"),
              QStringList{"0|0|30"});
    EXPECT_EQ(Filas(*p, "SELECT CUENTA, APLICANTE, APLICADO FROM APLIC_ACTUAL"),
              QStringList{"1301|21|2"});
    EXPECT_EQ(Filas(*p, "SELECT Asiento, Ejercicio FROM SaldosPend"), QStringList{"500|2024"});
    EXPECT_EQ(Filas(*p, "SELECT NUMRET, ASIENTO FROM Reten_Archivo"), QStringList{"44|21"});
    EXPECT_EQ(Filas(*p, "SELECT Asiento, Nombre FROM Ocasionales"), QStringList{"1|Juan Perez"});
    EXPECT_EQ(Filas(*p, "SELECT Cobro, PAGO, Trans, CobroCo, PagoCo FROM DefComp"),
              QStringList{"RC|OP|  |CC|PC"});
}

TEST_F(ExportacionPrueba, UnaTransferenciaYUnAsientoComun) {
    DatosCompletos(*db);
    SeleccionExportacion s = Todo();
    s.asientoD = 1;
    s.asientoH = 20;
    s.fechaD = QDate(2025, 2, 4);  // entries 20 and 21 by date, 1 to 20 by number
    HacerPaquete(s);
    auto p = AbrirPaquete();
    EXPECT_EQ(Filas(*p, "SELECT Asiento FROM AsiCabeza"), QStringList{"20"});
    EXPECT_EQ(Filas(*p, "SELECT TOPER, NUMREC FROM FonCabeza"), QStringList{"2|5"});
    EXPECT_EQ(Filas(*p, "SELECT ORIGEN, TOPER, NUMREC, NRO FROM FonFinan"),
              (QStringList{"0|2|5|1", "0|2|5|2"}));
    EXPECT_TRUE(Filas(*p, "SELECT * FROM FonContado").isEmpty());

    // An ordinary entry carries no treasury row; an application it takes part in goes along.
    s = Todo();
    s.asientoD = s.asientoH = 2;
    HacerPaquete(s);
    p = AbrirPaquete();
    for (const char* t : {"FonCabeza", "FonContado", "FonMovCon", "FonFinan", "Reten_Archivo"})
        EXPECT_TRUE(Filas(*p, QStringLiteral("SELECT * FROM %1").arg(t)).isEmpty()) << t;
    EXPECT_EQ(Filas(*p, "SELECT APLICANTE, APLICADO FROM APLIC_ACTUAL"), QStringList{"21|2"});
}

TEST_F(ExportacionPrueba, SeleccionIndividualDentroDeLasFechas) {
    DatosCompletos(*db);
    Asiento(*db, 30, "2025-08-01");
    auto w = Ventana();
    w->MostrarPagina(frmActuExportar::kPaginaAsientos);
    w->optAsiento[1]->setFocus();
    QTest::keyClick(w->optAsiento[1], Qt::Key_Space);
    ASSERT_TRUE(w->ModoSeleccion());
    // The list by date and number: 1, 2, 11, 12, 13, 20, 21, 30; mark 2 and 30.
    QTableWidget* g = w->grdAsientos->grdGrilla;
    ASSERT_EQ(g->rowCount(), 8);
    g->setFocus();
    for (int fila : {1, 7}) {
        g->setCurrentCell(fila, 1);
        QTest::keyClick(g, Qt::Key_Space);
    }
    EXPECT_EQ(w->grdAsientos->lblContador->text(), "2 asientos seleccionados");
    w->medFechaD->setText("01/01/2025");
    w->medFechaH->setText("31/07/2025");
    w->medAsientoD->setText("0000021");
    w->medAsientoH->setText("0000021");
    EXPECT_EQ(Aceptar(*w).last(), "La exportación ha finalizado");
    // Entry 30 is marked but dated after the range; the number fields do not count.
    EXPECT_EQ(Filas(*AbrirPaquete(), "SELECT Asiento FROM AsiCabeza"), QStringList{"2"});
    EXPECT_EQ(Log(), QStringList{"2025-07-09|2025-01-01|2025-07-31|21|21|"});
}

TEST_F(ExportacionPrueba, ClavesDistintasNoCopianNada) {
    DatosCompletos(*db);
    auto w = Ventana();
    w->txtClave1->setText("uno");
    w->txtClave2->setText("dos");
    EXPECT_EQ(Aceptar(*w), (QStringList{"Pulsar [Aceptar] para comenzar",
                                        "Error: La repetición de la contraseña no coincide"}));
    EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Critico);
    EXPECT_EQ(w->TS->currentIndex(), frmActuExportar::kPaginaClave);
    EXPECT_EQ(QApplication::focusWidget(), w->txtClave2);
    EXPECT_FALSE(QFileInfo::exists(RutaPaquete(carpeta)));
    EXPECT_FALSE(QFileInfo::exists(QDir(CarpetaTrabajoPaquete()).filePath("Exportar.db")));
    EXPECT_TRUE(Log().isEmpty());
}

// A range without entries still gives a package (without definitions or treasury tables), and
// empty dates take the fiscal year's bounds.
TEST_F(ExportacionPrueba, UnRangoSinAsientos) {
    DatosCompletos(*db);
    auto w = Ventana();
    w->medAsientoD->setText("0000600");
    w->medAsientoH->setText("0000700");
    EXPECT_EQ(Aceptar(*w).last(), "La exportación ha finalizado");
    auto p = AbrirPaquete(QString());
    EXPECT_EQ(Tablas(*p),
              (QStringList{"APLIC_ACTUAL", "APLIC_ACTUALPEND", "AsiCabeza", "AsiReng",
                           "Ocasionales", "Reten_Archivo", "SaldosPend", "TallyraSeguridad"}));
    EXPECT_TRUE(Filas(*p, "SELECT * FROM AsiCabeza").isEmpty());
    EXPECT_EQ(Log(), QStringList{"2025-07-09|2025-01-01|2025-12-31|600|700|"});
}

TEST_F(ExportacionPrueba, SinAsientoMarcadoYLaCuentaDeMarcas) {
    DatosCompletos(*db);
    auto w = Ventana();
    w->MostrarPagina(frmActuExportar::kPaginaAsientos);
    w->optAsiento[1]->setFocus();
    QTest::keyClick(w->optAsiento[1], Qt::Key_Space);
    ASSERT_TRUE(w->ModoSeleccion());
    w->MostrarPagina(frmActuExportar::kPaginaFechas);
    EXPECT_EQ(Aceptar(*w, false), QStringList{"Debe seleccionar un asiento"});
    EXPECT_EQ(w->TS->currentIndex(), frmActuExportar::kPaginaAsientos);
    EXPECT_EQ(QApplication::focusWidget(), w->grdAsientos->grdGrilla);

    // Space twice leaves the count where it was; Enter with no mark is refused.
    QTableWidget* g = w->grdAsientos->grdGrilla;
    g->setCurrentCell(2, 1);
    QTest::keyClick(g, Qt::Key_Space);
    EXPECT_EQ(w->grdAsientos->lblContador->text(), "1 asiento seleccionado");
    QTest::keyClick(g, Qt::Key_Space);
    EXPECT_EQ(w->grdAsientos->lblContador->text(), "0 asientos seleccionados");
    mensajes->mostrados.clear();
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{"Debe seleccionar un asiento"});
    QTest::keyClick(g, Qt::Key_Space);
    g->setCurrentCell(4, 1);
    QTest::keyClick(g, Qt::Key_Space);
    EXPECT_EQ(w->grdAsientos->lblContador->text(), "2 asientos seleccionados");
    QTest::mouseClick(w->grdAsientos->cmdAnularSel, Qt::LeftButton);
    EXPECT_EQ(w->grdAsientos->lblContador->text(), "0 asientos seleccionados");
    EXPECT_EQ(Filas(*db, "SELECT count(*) FROM temporal.AsieTmpExportar WHERE marca = 'X'"),
              QStringList{"0"});
    // Enter with a mark goes on to the destination.
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Space);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(w->TS->currentIndex(), frmActuExportar::kPaginaDestino);
    EXPECT_EQ(QApplication::focusWidget(), w->Destino->Drive1);
}

TEST_F(ExportacionPrueba, CamposDeLaVentanaConElTeclado) {
    auto w = Ventana();
    // Empty number fields become 0000000 and 9999999 when left.
    w->MostrarPagina(frmActuExportar::kPaginaAsientos);
    w->medAsientoD->setFocus();
    w->medAsientoD->clear();
    w->medAsientoH->clear();
    QTest::keyClick(w->medAsientoD, Qt::Key_Tab);
    EXPECT_EQ(w->medAsientoD->text(), "0000000");
    EXPECT_EQ(w->medAsientoH->text(), "9999999");
    QTest::keyClicks(QApplication::focusWidget(), "45");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w->medAsientoH->text(), "0000045");
    EXPECT_EQ(w->TS->currentIndex(), frmActuExportar::kPaginaDestino);
    EXPECT_EQ(QApplication::focusWidget(), w->Destino->Drive1);
    QTest::keyClick(w->Destino->Drive1, Qt::Key_Return);
    EXPECT_EQ(w->TS->currentIndex(), frmActuExportar::kPaginaClave);
    EXPECT_EQ(QApplication::focusWidget(), w->txtClave1);

    // An empty date takes the fiscal year's bound; a date outside the year keeps the focus.
    w->MostrarPagina(frmActuExportar::kPaginaFechas);
    w->medFechaD->setFocus();
    QTest::keyClick(w->medFechaD, Qt::Key_Return);
    EXPECT_EQ(w->medFechaD->text(), "01/01/2025");
    EXPECT_EQ(QApplication::focusWidget(), w->medFechaH);
    w->medFechaH->setText("15/01/2026");
    QTest::keyClick(w->medFechaH, Qt::Key_Return);
    EXPECT_EQ(Mostrados(), QStringList{"La fecha no corresponde al ejercicio"});
    EXPECT_EQ(w->TS->currentIndex(), frmActuExportar::kPaginaFechas);
    EXPECT_EQ(QApplication::focusWidget(), w->medFechaH);
    w->medFechaH->setText("30/06/2025");
    QTest::keyClick(w->medFechaH, Qt::Key_Return);
    EXPECT_EQ(w->TS->currentIndex(), frmActuExportar::kPaginaAsientos);
    EXPECT_EQ(QApplication::focusWidget(), w->optAsiento[0]);
    QTest::keyClick(w->optAsiento[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->medAsientoD);

    QTest::keyClick(w->medAsientoD, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ExportacionPrueba, ElLogDeExportaciones) {
    db->Ejecutar(
        "INSERT INTO EXPORTACIONES (PROCESO, ASIENTOD, ASIENTOH, FECHAD, FECHAH, OBS) "
        "VALUES ('2025-07-09', 0, 9999999, '2025-01-01', '2025-06-30', 'Primer "
        "semestre'), ('2025-07-10', 10, 20, '2025-07-01', '2025-07-31', '')");
    frmExportaciones_Log w;
    Mostrar(&w);
    QStringList filas;
    for (int f = 0; f < w.DBGrid1->rowCount(); ++f) {
        QStringList fila;
        for (int c = 0; c < w.DBGrid1->columnCount(); ++c) fila << w.DBGrid1->item(f, c)->text();
        filas << fila.join(u'|');
    }
    EXPECT_EQ(filas, (QStringList{"09/07/2025|01/01/2025|30/06/2025|Primer semestre",
                                  "10/07/2025|01/07/2025|31/07/2025|"}));
    EXPECT_EQ(w.DBGrid1->horizontalHeaderItem(3)->text(), "Observaciones");
    EXPECT_EQ(w.windowTitle(), "Log de Exportaciones");
}

// An export killed while it zips (kill -9) leaves no package under the package's name: the next
// export is not refused for it, and removes what it left.
TEST_F(ExportacionPrueba, UnaExportacionMatadaNoDejaUnPaqueteAMedias) {
    DatosCompletos(*db);
    QDir().mkpath(CarpetaPaquete(carpeta));
    QDir().mkpath(CarpetaTrabajoPaquete());
    const QString base = QDir(CarpetaTrabajoPaquete()).filePath("Exportar.db");
    ASSERT_TRUE(CrearBasePaquete(*db, base, kClavePrueba));
    ASSERT_TRUE(LlenarPaquete(*db, base, Todo(), {}));
    {
        ProcesoHijo matado([&](const ProcesoHijo::Listo& listo) {
            ComprimirArchivo(RutaPaquete(carpeta), base, "Exportar.db", "zip123",
                             [&](int) { listo({}); });
        });
        ASSERT_TRUE(matado.EstaListo());
    }
    EXPECT_FALSE(QFileInfo::exists(RutaPaquete(carpeta)));
    EXPECT_EQ(TemporalesEn(CarpetaPaquete(carpeta)).size(), 1);

    auto w = Ventana();
    w->txtClave1->setText("zip123");
    w->txtClave2->setText("zip123");
    EXPECT_EQ(Aceptar(*w),
              (QStringList{"Pulsar [Aceptar] para comenzar", "La exportación ha finalizado"}));
    EXPECT_EQ(TemporalesEn(CarpetaPaquete(carpeta)), QStringList());
    EXPECT_EQ(Filas(*AbrirPaquete(), "SELECT count(*) FROM AsiCabeza"), QStringList{"7"});
}

namespace {

// Esc from a field of the window, or a click on its cancel button.
class ExportacionDetenida : public ExportacionPrueba, public ::testing::WithParamInterface<bool> {
  protected:
    void TearDown() override {
        FijarGanchoEventos({});
        ExportacionPrueba::TearDown();
    }
};

}  // namespace

// An export stopped by Esc or "Cancelar" while it zips stops there: no archive, no temporary
// folder beside it, no log row, "Proceso cancelado" where "Cancelar" was; the next export runs
// whole.
TEST_P(ExportacionDetenida, AlComprimir) {
    DatosCompletos(*db);
    auto w = Ventana();
    w->txtClave1->setText("zip123");
    w->txtClave2->setText("zip123");
    const QStringList asientos = Filas(*db, "SELECT Asiento FROM AsiCabeza ORDER BY Asiento");
    int parada = -1, sondeos = 0, despues = 0;
    bool corriendo = false;
    FijarGanchoEventos([&] {
        if (parada >= 0) {
            ++despues;
            return;
        }
        ++sondeos;
        // The zip is being written: its temporary folder lies beside the archive's name.
        if (TemporalesEn(CarpetaPaquete(carpeta)).isEmpty()) return;
        parada = sondeos;
        QPushButton* cancelar = w->cmdCancelPrn;
        corriendo = w->Corriendo() && cancelar->isVisible() && cancelar->isEnabled() &&
                    !w->cmdBotones[0]->isEnabled();
        if (GetParam())
            QCoreApplication::postEvent(
                w->txtObs, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        else
            QTimer::singleShot(0, cancelar,
                               [cancelar] { QTest::mouseClick(cancelar, Qt::LeftButton); });
    });
    EXPECT_EQ(Aceptar(*w), QStringList{"Pulsar [Aceptar] para comenzar"});
    FijarGanchoEventos({});

    ASSERT_GT(parada, 0) << "la exportación no llegó a comprimir";
    EXPECT_TRUE(corriendo);
    EXPECT_LE(despues, 1);
    ComprobarDetenida(*w);
    EXPECT_EQ(Filas(*db, "SELECT Asiento FROM AsiCabeza ORDER BY Asiento"), asientos);

    EXPECT_EQ(Aceptar(*w),
              (QStringList{"Pulsar [Aceptar] para comenzar", "La exportación ha finalizado"}));
    EXPECT_TRUE(QFileInfo::exists(RutaPaquete(carpeta)));
    EXPECT_EQ(Log().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Paradas, ExportacionDetenida, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "Esc" : "Clic");
                         });

namespace {

// The export of a large year.
class ExportacionGrande : public ExportacionPrueba {
  protected:
    bool Grande() const override { return true; }
    void TearDown() override {
        FijarGanchoEventos({});
        ExportacionPrueba::TearDown();
    }
    std::unique_ptr<frmActuExportar> VentanaConClave() {
        auto w = Ventana();
        w->txtClave1->setText("zip123");
        w->txtClave2->setText("zip123");
        return w;
    }
};

}  // namespace

// The window answers all along the export of a large year (the package database, the copy of
// the rows, the zip and the log): the worker copies the rows while the window handles its
// events, and no turn of the window's thread takes a quarter of a second of processor.
TEST_F(ExportacionGrande, LaVentanaAtiendeDuranteTodaLaExportacion) {
    auto w = VentanaConClave();
    VigiaCorrida vigia;
    vigia.Fase(kCopiaAsientos);
    const QStringList vistos = Aceptar(*w);
    vigia.Terminar();
    EXPECT_EQ(vistos,
              (QStringList{"Pulsar [Aceptar] para comenzar", "La exportación ha finalizado"}));
    ComprobarVentanaAtendida(vigia);
    EXPECT_EQ(Log().size(), 1);
    EXPECT_EQ(Filas(*AbrirPaquete(), "SELECT count(*) FROM AsiReng"),
              QStringList{QString::number(kAsientosGrandes * 5)});
}

namespace {

enum class FaseExportacion {
    Inicio,       // the package database made, before the copy
    Copia,        // inside the copy's statements
    Compresion,   // while the zip is written
    AntesDelLog,  // the archive in place, just before the log row
};

struct ParadaExportacion {
    FaseExportacion fase;
    bool tecla;  // Esc from a field; otherwise a click on "Cancelar"
};

class ExportacionGrandeDetenida : public ExportacionGrande,
                                  public ::testing::WithParamInterface<ParadaExportacion> {};

std::string NombreParadaExportacion(const ::testing::TestParamInfo<ParadaExportacion>& i) {
    static const char* const fases[] = {"Inicio", "Copia", "Compresion", "AntesDelLog"};
    return std::string(fases[static_cast<int>(i.param.fase)]) + (i.param.tecla ? "Esc" : "Clic");
}

}  // namespace

// A stop at the start, inside the copy, while zipping or just before the log row (the point of
// no return) ends the export there: the year file byte for byte as it was, no archive, no
// temporary folder beside it, no log row, and "Proceso cancelado" where "Cancelar" was. Inside
// the copy the running statement is interrupted at once.
TEST_P(ExportacionGrandeDetenida, NoDejaNada) {
    auto w = VentanaConClave();
    const ParadaExportacion p = GetParam();
    const QByteArray antes = Huella(rutaEjercicio);
    bool pedida = false;
    VigiaCorrida vigia;
    auto detener = [&] {
        if (pedida) return;
        pedida = true;
        if (p.tecla)
            QCoreApplication::postEvent(
                w->txtObs, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        else
            QTimer::singleShot(0, w->cmdCancelPrn,
                               [b = w->cmdCancelPrn] { QTest::mouseClick(b, Qt::LeftButton); });
    };
    // The copy's first statement: the worker waits there until the window handled the stop.
    if (p.fase == FaseExportacion::Copia)
        vigia.Fase(kCopiaAsientos, [&] {
            pedida = true;
            if (p.tecla)
                QTest::keyClick(w->txtObs, Qt::Key_Escape);
            else
                QTest::mouseClick(w->cmdCancelPrn, Qt::LeftButton);
            vigia.MarcarDetencion();
        });
    // The polls of the run (the events hook) and the window's own signs of where it is.
    FijarGanchoEventos([&] {
        if (!w->Corriendo()) return;
        if (p.fase == FaseExportacion::Inicio && QFileInfo::exists(RutaBasePaquete())) detener();
        if (p.fase == FaseExportacion::Compresion &&
            !TemporalesEn(CarpetaPaquete(carpeta)).isEmpty())
            detener();
        if (p.fase == FaseExportacion::AntesDelLog && QFileInfo::exists(RutaPaquete(carpeta)))
            detener();
    });
    EXPECT_EQ(Aceptar(*w), QStringList{"Pulsar [Aceptar] para comenzar"});
    vigia.Terminar();
    FijarGanchoEventos({});

    EXPECT_TRUE(pedida);
    if (p.fase == FaseExportacion::Copia) ComprobarDetencionInmediata(vigia);
    ComprobarDetenida(*w);
    EXPECT_EQ(Huella(rutaEjercicio), antes);
}

INSTANTIATE_TEST_SUITE_P(Paradas, ExportacionGrandeDetenida,
                         ::testing::Values(ParadaExportacion{FaseExportacion::Inicio, true},
                                           ParadaExportacion{FaseExportacion::Inicio, false},
                                           ParadaExportacion{FaseExportacion::Copia, true},
                                           ParadaExportacion{FaseExportacion::Copia, false},
                                           ParadaExportacion{FaseExportacion::Compresion, true},
                                           ParadaExportacion{FaseExportacion::Compresion, false},
                                           ParadaExportacion{FaseExportacion::AntesDelLog, true},
                                           ParadaExportacion{FaseExportacion::AntesDelLog, false}),
                         NombreParadaExportacion);
