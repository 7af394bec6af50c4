// The long runs (reports, controls, listings) and the rest of the program: while a run lets
// events run, another window's save is its own transaction, committed when it says so, and
// stays whatever the run does; other workstations can take the write lock meanwhile; the
// shared work tables belong to one run at a time. Every run is opened as the main window opens
// it, by its registered name.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

#include "asientos.h"
#include "basedatos.h"
#include "cryReport.h"
#include "editor_asiento.h"
#include "ejercicio_grande.h"
#include "partes.h"
#include "prueba_iva.h"
#include "reporte_visor.h"
#include "turno_trabajo.h"
#include "ventanas.h"
#include "vigia_corrida.h"

namespace {

struct CorridaLarga {
    const char* ventana;
    // Options of the window before "Aceptar" (the defaults of its fields otherwise).
    std::function<void(QWidget*)> preparar;
};

void Texto(QWidget* w, const char* campo, const QString& texto) {
    auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(campo));
    ASSERT_NE(e, nullptr) << campo;
    e->setText(texto);
}

QPushButton* Boton(QWidget* w, const char* nombre) {
    return w->findChild<QPushButton*>(QString::fromLatin1(nombre));
}

class CorridasLargas : public PruebaIva {
  protected:
    void SetUp() override {
        PruebaIva::SetUp();
        DatosVentas();
        Db().Ejecutar(
            "INSERT INTO IB_Alicuotas (Provincia, Producto, Nombre, Alicuota) VALUES ('01', "
            "'P1', 'Cereales', 1.5)");
        Db().Ejecutar("INSERT INTO Provincias (Codigo, Nombre) VALUES ('01', 'Buenos Aires')");
        for (int i = 1; i <= 40; ++i)
            Asiento(i, QDate(2025, 3, 1 + i % 28), "FV", "1301",
                    {{"1301", 121.0 * i, 0, ""},
                     {"4101", 0, 100.0 * i, "G"},
                     {"2201", 0, 21.0 * i, ""}});
        Db().Ejecutar("UPDATE AsiCabeza SET JProd = '01', JCom = '01', Prod = 'P1'");
        Db().Ejecutar("UPDATE AsiReng SET IB = '+' WHERE Cuenta = '4101'");
        Db().Ejecutar(
            "INSERT INTO SaldosPend (Asiento, Ejercicio, Cuenta, Fecha, Detalle, TComp, LComp, "
            "BComp, NComp, Monto, Pagado, PagadoOriginal) VALUES (7001, 1, '1301', "
            "'2024-11-02', 'Factura anterior', 'FV', 'A', 1, 70, 500000, 0, 0), (7002, 1, "
            "'1302', '2024-12-02', 'Otra anterior', 'FV', 'A', 1, 71, 300000, 0, 0)");
        // The entry another window saves during the run, ready in the editor.
        CrearAsieTmp(Db());
        AgregarRenglonAsieTmp(Db(), Linea("1101", "250,00", ""));
        AgregarRenglonAsieTmp(Db(), Linea("4101", "", "250,00"));
        editor = std::make_unique<EditorAsiento>();
        editor->hoy = [] { return QDate(2025, 7, 1); };
        CabeceraAsiento& c = editor->cabecera;
        c.numero = QStringLiteral("0000500");
        c.fecha = QStringLiteral("15/06/2025");
        c.detalle = QStringLiteral("Grabado durante la corrida");
        c.tComp = QStringLiteral("AS");
        c.AplicarTipo(LeerTipoComprobante(Db(), c.tComp));
        otro = BaseDatos::Abrir(rutaBase, kClavePrueba);
    }
    void TearDown() override {
        editor.reset();
        otro.reset();
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        PruebaIva::TearDown();
    }

    static RenglonAsiento Linea(const QString& cuenta, const QString& debe, const QString& haber) {
        RenglonAsiento r;
        r.cuenta = cuenta;
        r.debe = debe;
        r.haber = haber;
        return r;
    }
    QStringList Mostrados() const { return mensajes->Textos(); }
    int Guardado(BaseDatos& db) {
        return db.Valor("SELECT count(*) FROM AsiCabeza WHERE Asiento = 500").toInt();
    }

    std::unique_ptr<EditorAsiento> editor;
    std::shared_ptr<BaseDatos> otro;  // another workstation on the same year file
};

class CadaCorrida : public CorridasLargas, public ::testing::WithParamInterface<CorridaLarga> {};

// A save during the run is committed at once, other workstations can take the write lock while
// the run waits, and cancelling the run takes nothing of it away.
TEST_P(CadaCorrida, LoQueOtraVentanaGrabaQuedaGrabado) {
    const CorridaLarga& c = GetParam();
    std::unique_ptr<QWidget> w(CrearVentana(QString::fromLatin1(c.ventana)));
    ASSERT_NE(w, nullptr);
    if (c.preparar) c.preparar(w.get());
    w->show();
    QPushButton* aceptar = Boton(w.get(), "cmdBotones_0");
    QPushButton* cancelar = Boton(w.get(), "cmdCancelPrn");
    ASSERT_NE(aceptar, nullptr);
    ASSERT_NE(cancelar, nullptr);

    bool atendido = false;
    QTimer::singleShot(0, w.get(), [&] {
        atendido = true;
        EXPECT_FALSE(Db().EnTransaccion());
        EXPECT_TRUE(editor->Grabar());
        // Committed when the save says so: another workstation reads it at once...
        EXPECT_EQ(Guardado(*otro), 1);
        // ...and takes the write lock while the run waits.
        EXPECT_NO_THROW({
            otro->Ejecutar("BEGIN IMMEDIATE");
            otro->Ejecutar("ROLLBACK");
        });
        cancelar->click();
    });
    aceptar->click();
    EXPECT_TRUE(atendido) << "la corrida no dejó correr los eventos";
    EXPECT_FALSE(Db().EnTransaccion());
    EXPECT_EQ(Guardado(Db()), 1);
    EXPECT_EQ(Guardado(*otro), 1);
    EXPECT_EQ(Db().Valor("SELECT count(*) FROM AsiReng WHERE Asiento = 500").toInt(), 2);
}

const CorridaLarga kCorridas[] = {
    {"frmInfMayor", {}},
    {"frmInfMayor",
     [](QWidget* w) {
         // The text file for the dot-matrix spooler.
         w->findChild<QCheckBox*>(QStringLiteral("chkSpoolex"))->setChecked(true);
         Texto(w, "txtCarpetaSpooler", QDir::tempPath());
     }},
    {"frmInfDiario", {}},
    {"frmInfDiarioResumen", {}},
    {"frmInfControlAsientosIVA", {}},
    {"frmInfControlAsientosIB", {}},
    {"frmInfControlBalanceo", {}},
    {"frmInfControlAsientosCuenta", {}},
    {"frmInfControlComp", {}},
    {"frmInfControlAsientos", {}},
    {"frmInfMovRegis", {}},
    {"frmInfCompTransportados", {}},
    {"frmInfPlanDeCuentasGlobal", {}},
    {"frmInfSumas", {}},
    {"frmInfIvaVentas", {}},
    {"frmInfControlIB",
     [](QWidget* w) {
         Texto(w, "medMes", QStringLiteral("03"));
         Texto(w, "medYear", QStringLiteral("2025"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Corridas, CadaCorrida, ::testing::ValuesIn(kCorridas),
                         [](const ::testing::TestParamInfo<CorridaLarga>& i) {
                             return std::string(i.param.ventana) + "_" + std::to_string(i.index);
                         });

// A listing asked for while a VAT book is being built is refused with a message naming the
// book, and so is any other filling of the shared work tables; the book completes with its
// figures.
TEST_F(CorridasLargas, UnListadoNoEntraMientrasSeArmaUnLibroDeIva) {
    std::unique_ptr<QWidget> libro(CrearVentana(QStringLiteral("frmInfIvaVentas")));
    std::unique_ptr<QWidget> listado(CrearVentana(QStringLiteral("frmInfTiposDeComprobantes")));
    libro->show();
    // At the book's first poll.
    bool atendido = false;
    FijarGanchoEventos([&] {
        if (std::exchange(atendido, true)) return;
        Boton(listado.get(), "cmdBotones_0")->click();
        // A filling that does not ask for the turn is refused at the table.
        mensajes->Responder(Respuesta::Cancelar);
        EXPECT_FALSE(ConReintento([&] { CrearInformePartes(Db()); }));
    });
    Boton(libro.get(), "cmdBotones_0")->click();
    FijarGanchoEventos({});
    ASSERT_TRUE(atendido);
    EXPECT_EQ(Mostrados(),
              (QStringList{"Hay otro libro de I.V.A. en proceso. Espere a que termine.",
                           "Se ha producido el error 3008. Hay otro libro de I.V.A. en proceso. "
                           "Espere a que termine. ¿Desea reintentar?",
                           "Proceso finalizado. Pulse ACEPTAR para Continuar"}));
    // The book's own rows: 40 invoices, 21 % of 82.000,00 of sales.
    EXPECT_EQ(Filas().size(), 40u);
    EXPECT_EQ(Tasas(), QStringList{"21=17220"});
    // Once the book is done the listing runs.
    mensajes->mostrados.clear();
    Boton(listado.get(), "cmdBotones_0")->click();
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(Filas().size(), 6u);
}

// Both gross-income controls print through their own templates from the program's registry:
// the entries' control (journal) and the month's control (gross income).
TEST_F(CorridasLargas, CadaControlDeIngresosBrutosImprimeConSuPlantilla) {
    std::unique_ptr<QWidget> mes(CrearVentana(QStringLiteral("frmInfControlIB")));
    Texto(mes.get(), "medMes", QStringLiteral("03"));
    Texto(mes.get(), "medYear", QStringLiteral("2025"));
    Boton(mes.get(), "cmdBotones_0")->click();
    EXPECT_TRUE(Mostrados().isEmpty());
    ASSERT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
    EXPECT_TRUE(ControlInforme().ReportFileName.endsWith("/ContrIB.Rpt"))
        << ControlInforme().ReportFileName.toStdString();
    EXPECT_EQ(ControlInforme().VistasAbiertas()[0]->windowTitle(), "Control de Ingresos Brutos");

    ReiniciarControlInforme();
    std::unique_ptr<QWidget> asientos(CrearVentana(QStringLiteral("frmInfControlAsientosIB")));
    Boton(asientos.get(), "cmdBotones_0")->click();
    EXPECT_TRUE(Mostrados().isEmpty());
    ASSERT_EQ(ControlInforme().VistasAbiertas().size(), 1u);
    EXPECT_TRUE(ControlInforme().ReportFileName.endsWith("/ContIngB.Rpt"))
        << ControlInforme().ReportFileName.toStdString();
    EXPECT_EQ(ControlInforme().VistasAbiertas()[0]->windowTitle(), "Control de Asientos con I.B.");
}

}  // namespace

namespace {

// Where a run is stopped: at the events the run lets run first (before its first step, when
// its window paints the running state), or at a later poll, once the run is writing its work
// tables; by Esc from a range field that is not the first one, or by a click on CANCELAR.
struct Parada {
    const char* ventana;
    int sondeo;  // the call of AtenderEventos that stops it (1: the first)
    bool tecla;  // Esc; otherwise a click on CANCELAR
    const char* informe;           // the title of the report the next run gives
    const char* cierre = nullptr;  // the message that closes it, where there is one
};

class CadaParada : public CorridasLargas, public ::testing::WithParamInterface<Parada> {
  protected:
    void TearDown() override {
        FijarGanchoEventos({});
        CorridasLargas::TearDown();
    }
};

QSet<QWidget*> VentanasVisibles() {
    QSet<QWidget*> v;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) v.insert(w);
    return v;
}

}  // namespace

// The run stops where it is asked to: no report, no message, the window stays open with
// "Proceso cancelado" in sight, and the next run completes.
TEST_P(CadaParada, EscOCancelarDetieneLaCorrida) {
    const Parada& p = GetParam();
    std::unique_ptr<QWidget> w(CrearVentana(QString::fromLatin1(p.ventana)));
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::setActiveWindow(w.get());
    QPushButton* aceptar = Boton(w.get(), "cmdBotones_0");
    QPushButton* cancelar = Boton(w.get(), "cmdCancelPrn");
    auto* hasta = w->findChild<QLineEdit*>(QStringLiteral("medFechaH"));
    ASSERT_NE(aceptar, nullptr);
    ASSERT_NE(cancelar, nullptr);
    ASSERT_NE(hasta, nullptr);
    hasta->setFocus(Qt::OtherFocusReason);
    const QSet<QWidget*> antes = VentanasVisibles();

    int sondeos = 0;
    bool corriendo = false;
    FijarGanchoEventos([&] {
        if (++sondeos != p.sondeo) return;
        corriendo = cancelar->isVisible() && cancelar->isEnabled();
        if (p.tecla)
            QCoreApplication::postEvent(
                hasta, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        else
            QTimer::singleShot(0, cancelar,
                               [cancelar] { QTest::mouseClick(cancelar, Qt::LeftButton); });
    });
    aceptar->click();
    FijarGanchoEventos({});
    ASSERT_GE(sondeos, p.sondeo) << "la corrida no llegó a esa pausa";
    EXPECT_TRUE(corriendo);
    EXPECT_TRUE(Mostrados().isEmpty());
    EXPECT_EQ(VentanasVisibles(), antes);
    EXPECT_TRUE(w->isVisible());
    if (p.tecla) {
        EXPECT_EQ(w->focusWidget(), hasta);
    }
    EXPECT_FALSE(Db().EnTransaccion());
    // Said where the window shows its state, or where CANCELAR was.
    auto* estado = w->findChild<QLabel*>(QStringLiteral("Estado"));
    if (estado && estado->isVisible())
        EXPECT_EQ(estado->text(), "Proceso cancelado");
    else
        EXPECT_EQ(cancelar->text(), "Proceso cancelado");
    // Nothing of the stop is left for the next run: it hands its report over, in a viewer of
    // its title (shown, and closed here, or opened in the report control), with the book's
    // closing message where the book has one, and no other message.
    QStringList vistos;  // the titles of the windows the next run showed
    QTimer cierre;
    QObject::connect(&cierre, &QTimer::timeout, [&] {
        QWidget* nuevo = QApplication::activeModalWidget();
        if (!nuevo)
            for (QWidget* v : VentanasVisibles() - antes) nuevo = v;
        if (!nuevo) return;
        vistos << nuevo->windowTitle();
        nuevo->close();
    });
    cierre.start(20);
    const size_t vistas = ControlInforme().VistasAbiertas().size();
    mensajes->mostrados.clear();
    aceptar->click();
    cierre.stop();
    for (size_t i = vistas; i < ControlInforme().VistasAbiertas().size(); ++i)
        vistos << ControlInforme().VistasAbiertas()[i]->windowTitle();
    EXPECT_TRUE(vistos.contains(QString::fromUtf8(p.informe)))
        << "no dio el informe: " << cancelar->text().toStdString() << " | "
        << vistos.join(QLatin1Char('|')).toStdString() << " | "
        << Mostrados().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Mostrados(), p.cierre ? QStringList{QString::fromUtf8(p.cierre)} : QStringList());
    EXPECT_FALSE(cancelar->isVisible() && cancelar->isEnabled());
}

const char* const kFinIva = "Proceso finalizado. Pulse ACEPTAR para Continuar";
const Parada kParadas[] = {
    {"frmInfMayor", 1, true, "Mayor"},
    {"frmInfMayor", 1, false, "Mayor"},
    {"frmInfMayor", 2, true, "Mayor"},
    {"frmInfMayor", 2, false, "Mayor"},
    {"frmInfDiario", 1, true, "Libro Diario"},
    {"frmInfDiario", 2, false, "Libro Diario"},
    {"frmInfDiarioResumen", 2, true, "Diario Resumido"},
    {"frmInfSumas", 2, true, "Sumas y Saldos"},
    {"frmInfControlAsientos", 2, true, "Control de Asientos Automáticos"},
    {"frmInfIvaVentas", 1, true, "I.V.A. Ventas", kFinIva},
    {"frmInfIvaVentas", 1, false, "I.V.A. Ventas", kFinIva},
    {"frmInfIvaVentas", 5, true, "I.V.A. Ventas", kFinIva},
    {"frmInfIvaVentas", 5, false, "I.V.A. Ventas", kFinIva},
};

INSTANTIATE_TEST_SUITE_P(Paradas, CadaParada, ::testing::ValuesIn(kParadas),
                         [](const ::testing::TestParamInfo<Parada>& i) {
                             return std::string(i.param.ventana) + "_" +
                                    std::to_string(i.param.sondeo) +
                                    (i.param.tecla ? "_Esc" : "_Clic");
                         });

namespace {

// The month's gross-income windows stopped at a pause of their run, by Esc from a control (not
// the run's cancel where the window leaves another one enabled) or by a click on CANCELAR.
struct ParadaMesIB {
    const char* ventana;
    int sondeo;           // the call of AtenderEventos that stops it (1: the first)
    const char* control;  // where Esc is pressed; null: a click on CANCELAR
};

class CadaParadaMesIB : public CorridasLargas, public ::testing::WithParamInterface<ParadaMesIB> {
  protected:
    void TearDown() override {
        FijarGanchoEventos({});
        CorridasLargas::TearDown();
    }
    // The year's entries, each row its columns joined by "|".
    QStringList Asientos(const char* sql) {
        QStringList r;
        Consulta q = Db().Preparar(QString::fromLatin1(sql));
        while (q.Siguiente()) {
            QStringList c;
            for (int i = 0; i < q.Columnas(); ++i) c << (q.EsNulo(i) ? "<null>" : q.Texto(i));
            r << c.join(u'|');
        }
        return r;
    }
};

}  // namespace

// The run stops: no report and no message, the year as it was, "Proceso cancelado" in the
// status line, the window open; the next run completes.
TEST_P(CadaParadaMesIB, EscOCancelarDetieneLaCorrida) {
    const ParadaMesIB& p = GetParam();
    std::unique_ptr<QWidget> w(CrearVentana(QString::fromLatin1(p.ventana)));
    ASSERT_NE(w, nullptr);
    Texto(w.get(), "medMes", QStringLiteral("03"));
    Texto(w.get(), "medYear", QStringLiteral("2025"));
    w->show();
    QApplication::setActiveWindow(w.get());
    QPushButton* aceptar = Boton(w.get(), "cmdBotones_0");
    QPushButton* cancelar = Boton(w.get(), "cmdCancelPrn");
    auto* estado = w->findChild<QLabel*>(QStringLiteral("Estado"));
    ASSERT_NE(aceptar, nullptr);
    ASSERT_NE(cancelar, nullptr);
    ASSERT_NE(estado, nullptr);
    // The window itself, or one of its controls.
    QWidget* control = nullptr;
    if (p.control)
        control = w->objectName() == QLatin1String(p.control)
                      ? w.get()
                      : w->findChild<QWidget*>(QString::fromLatin1(p.control));
    if (p.control) {
        ASSERT_NE(control, nullptr) << p.control;
    }
    const QStringList cabeceras = Asientos("SELECT * FROM AsiCabeza ORDER BY Asiento");
    const QStringList renglones = Asientos("SELECT * FROM AsiReng ORDER BY rowid");
    const QSet<QWidget*> antes = VentanasVisibles();

    int sondeos = 0;
    bool corriendo = false, habilitado = false;
    FijarGanchoEventos([&] {
        if (++sondeos != p.sondeo) return;
        corriendo = cancelar->isVisible() && cancelar->isEnabled();
        habilitado = control && control->isEnabled();
        if (control)
            QCoreApplication::postEvent(
                control, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        else
            QTimer::singleShot(0, cancelar,
                               [cancelar] { QTest::mouseClick(cancelar, Qt::LeftButton); });
    });
    aceptar->click();
    FijarGanchoEventos({});
    ASSERT_GE(sondeos, p.sondeo) << "la corrida no llegó a esa pausa";
    EXPECT_TRUE(corriendo);
    if (control) {
        EXPECT_TRUE(habilitado) << "Esc en un control deshabilitado";
    }
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'|').toStdString();
    EXPECT_EQ(VentanasVisibles(), antes);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(cancelar->isVisible());
    EXPECT_FALSE(Db().EnTransaccion());
    EXPECT_EQ(Asientos("SELECT * FROM AsiCabeza ORDER BY Asiento"), cabeceras);
    EXPECT_EQ(Asientos("SELECT * FROM AsiReng ORDER BY rowid"), renglones);
    EXPECT_EQ(estado->text(), "Proceso cancelado");

    // The next run is not stopped: the control's preview, or the process's closing message.
    aceptar->click();
    EXPECT_TRUE(!ControlInforme().VistasAbiertas().empty() || !Mostrados().isEmpty());
    EXPECT_NE(estado->text(), "Proceso cancelado");
}

const ParadaMesIB kParadasMesIB[] = {
    {"frmInfControlIB", 1, "cmdCancelPrn"}, {"frmInfControlIB", 1, "frmInfControlIB"},
    {"frmInfControlIB", 1, nullptr},        {"frmInfListIB", 1, "cmdBotones_1"},
    {"frmInfListIB", 1, nullptr},           {"frmInfListIB", 3, "cmdBotones_1"},
    {"frmInfListIB", 3, nullptr},
};

INSTANTIATE_TEST_SUITE_P(ParadasMesIB, CadaParadaMesIB, ::testing::ValuesIn(kParadasMesIB),
                         [](const ::testing::TestParamInfo<ParadaMesIB>& i) {
                             return std::string(i.param.ventana) + "_" +
                                    std::to_string(i.param.sondeo) + "_" +
                                    (i.param.control ? "Esc_" + std::string(i.param.control)
                                                     : std::string("Clic"));
                         });

namespace {

// A large year with VAT vouchers and gross income (generated once for the program's cases): the
// VAT book and the month's gross-income windows work on a worker while the window answers.
class CorridasGrandes : public EjercicioGrande {
  protected:
    void SetUp() override {
        EjercicioGrande::SetUp();
        DatosEjercicioGrande datos;
        datos.nombre = QStringLiteral("IvaIB");
        // Every entry in March, the month the gross-income windows are run on.
        datos.opciones.asientos = 100000;
        datos.opciones.inicio = datos.inicio = QDate(2025, 3, 1);
        datos.opciones.fin = datos.fin = QDate(2025, 3, 31);
        datos.opciones.cuentas = 400;
        datos.opciones.comprobantesIva = true;
        datos.opciones.ingresosBrutos = true;
        datos.empresa = QStringLiteral("Acme SA");
        // Headers without a voucher date: the book fills them, its one write.
        datos.despues = [](BaseDatos& db) {
            db.Ejecutar(QStringLiteral("UPDATE AsiCabeza SET FComp = NULL"));
        };
        ASSERT_NO_FATAL_FAILURE(PrepararEjercicio(datos));
    }
    std::unique_ptr<QWidget> Ventana(const char* nombre) {
        std::unique_ptr<QWidget> w(CrearVentana(QString::fromLatin1(nombre)));
        w->show();
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
        return w;
    }
    long long SinFecha() {
        return gDbEjercicio
            ->Valor(QStringLiteral("SELECT count(*) FROM AsiCabeza WHERE FComp IS NULL"))
            .toLongLong();
    }
};

struct CorridaGrande {
    const char* nombre;
    const char* ventana;
    std::function<void(QWidget*)> preparar;
};

class CadaCorridaGrande : public CorridasGrandes,
                          public ::testing::WithParamInterface<CorridaGrande> {};

}  // namespace

// The run works on its worker while the window answers, and no phase of it, the book's one write
// included, holds the window's thread for a quarter of a second of processor; the run completes
// with its outcome.
TEST_P(CadaCorridaGrande, LaVentanaNoSeDetiene) {
    const CorridaGrande& c = GetParam();
    auto w = Ventana(c.ventana);
    if (c.preparar) c.preparar(w.get());
    VigiaCorrida vigia;
    vigia.Fase(QStringLiteral("INSERT INTO"));
    Boton(w.get(), "cmdBotones_0")->click();
    vigia.Terminar();
    ComprobarVentanaAtendida(vigia);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('|').toStdString();
    EXPECT_FALSE(Boton(w.get(), "cmdCancelPrn")->isVisible());
    EXPECT_NE(w->findChild<QLabel*>(QStringLiteral("Estado"))->text(), "Proceso cancelado");
    EXPECT_TRUE(!ControlInforme().VistasAbiertas().empty() || !mensajes->Textos().isEmpty());
}

const CorridaGrande kCorridasGrandes[] = {
    {"LibroIvaEnPantalla", "frmInfIvaVentas", {}},
    {"LibroIvaEnArchivo", "frmInfIvaCompras",
     [](QWidget* w) {
         QDir().mkpath(QDir::temp().filePath("tallyra-spool-prueba"));
         w->findChild<QCheckBox*>(QStringLiteral("chkSpoolex"))->setChecked(true);
         Texto(w, "txtCarpetaSpooler", QDir::temp().filePath("tallyra-spool-prueba"));
     }},
    {"ControlDelMes", "frmInfControlIB",
     [](QWidget* w) {
         Texto(w, "medMes", QStringLiteral("03"));
         Texto(w, "medYear", QStringLiteral("2025"));
     }},
    {"ProcesoDelMes", "frmInfListIB",
     [](QWidget* w) {
         Texto(w, "medMes", QStringLiteral("03"));
         Texto(w, "medYear", QStringLiteral("2025"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Grandes, CadaCorridaGrande, ::testing::ValuesIn(kCorridasGrandes),
                         [](const ::testing::TestParamInfo<CorridaGrande>& i) {
                             return std::string(i.param.nombre);
                         });

namespace {

// Where the book is stopped on the large year, whose first step fills the missing voucher
// dates (its one write to the company file, the point of no return):
enum class FaseLibro {
    Comienzo,       // the stop is sent before "Aceptar": the first input the run's window handles
    AntesDeGrabar,  // at the last poll before the write
    Grabando,       // at the notice of the write (the events it lets run before the write)
    Medio,          // when the worker writes the book's third block, after the write
};
enum class ComoParar { Esc, Clic, Cierre };

struct ParadaLibro {
    const char* nombre;
    FaseLibro fase;
    ComoParar como;  // Esc in "Fecha Hasta", a click on CANCELAR, or closing the window
};

class ParadasLibro : public CorridasGrandes, public ::testing::WithParamInterface<ParadaLibro> {};

}  // namespace

// A stop before the book's write to the company file leaves the year byte for byte as it was;
// one during it waits for the write (the window says it cannot be interrupted, CANCELAR is
// disabled) and stops the book right after it; one after it leaves the write whole. Any stop
// but the one during the write ends the run at once. Either way no report, no message, the
// window open, and "Proceso cancelado" stays in the status line when a field with a hint takes
// the focus.
TEST_P(ParadasLibro, LaCorridaSeDetieneEnSeguida) {
    const ParadaLibro& p = GetParam();
    auto w = Ventana("frmInfIvaVentas");
    auto* hasta = w->findChild<QLineEdit*>(QStringLiteral("medFechaH"));
    auto* desde = w->findChild<QLineEdit*>(QStringLiteral("medFechaD"));
    auto* estado = w->findChild<QLabel*>(QStringLiteral("Estado"));
    QPushButton* cancelar = Boton(w.get(), "cmdCancelPrn");
    hasta->setFocus(Qt::OtherFocusReason);
    const long long sinFecha = SinFecha();
    ASSERT_GT(sinFecha, 0);
    const QByteArray antes = Huella();
    bool parada = false;
    QWidget* ventana = w.get();
    VigiaCorrida vigia;
    auto parar = [&] {
        parada = true;
        // The worker waits while the input is handled (at a poll, or at the phase's statement).
        vigia.MarcarDetencion();
        switch (p.como) {
            case ComoParar::Esc:
                QCoreApplication::postEvent(
                    hasta, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                break;
            case ComoParar::Clic:
                QTimer::singleShot(0, cancelar,
                                   [cancelar] { QTest::mouseClick(cancelar, Qt::LeftButton); });
                break;
            case ComoParar::Cierre:
                QTimer::singleShot(0, ventana, [ventana] { ventana->close(); });
                break;
        }
    };
    const QString grabando = QStringLiteral("Grabando: este paso no puede interrumpirse");
    bool vioGrabando = false, cancelarHabilitado = true;
    int sondeos = 0;
    FijarGanchoEventos([&] {
        if (parada) return;
        ++sondeos;
        const bool ahora = estado->text() == grabando;
        vioGrabando = vioGrabando || ahora;
        if ((p.fase == FaseLibro::AntesDeGrabar && sondeos == 1 && !vioGrabando) ||
            (p.fase == FaseLibro::Grabando && ahora)) {
            cancelarHabilitado = cancelar->isEnabled();
            parar();
        }
    });
    if (p.fase == FaseLibro::Medio)
        vigia.Fase(
            QStringLiteral("INSERT INTO temporal.Informe2"),
            [&] {
                vioGrabando = SinFecha() == 0;
                cancelarHabilitado = cancelar->isEnabled();
                parar();
            },
            3);
    if (p.fase == FaseLibro::Comienzo) parar();
    Boton(w.get(), "cmdBotones_0")->click();
    vigia.Terminar();
    FijarGanchoEventos({});
    ASSERT_TRUE(parada) << "la corrida terminó antes de la parada";
    // The write that cannot be interrupted lasts what it lasts; any other stop is at once.
    if (p.fase != FaseLibro::Grabando) ComprobarDetencionInmediata(vigia);
    EXPECT_LT(vigia.MayorTurnoMs(), kTurnoMaximoMs);
    EXPECT_TRUE(mensajes->Textos().isEmpty()) << mensajes->Textos().join('|').toStdString();
    EXPECT_TRUE(ControlInforme().VistasAbiertas().empty());
    if (p.fase == FaseLibro::Comienzo || p.fase == FaseLibro::AntesDeGrabar) {
        EXPECT_EQ(Huella(), antes);
        EXPECT_FALSE(vioGrabando);
    } else {
        EXPECT_TRUE(vioGrabando);
        EXPECT_EQ(SinFecha(), 0);  // the write is whole
    }
    // During the write CANCELAR is there but cannot be pressed.
    EXPECT_EQ(cancelarHabilitado, p.fase != FaseLibro::Grabando);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(cancelar->isVisible());
    EXPECT_EQ(estado->text(), "Proceso cancelado");
    desde->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(estado->text(), "Proceso cancelado");
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('|').toStdString();
}

const ParadaLibro kParadasLibro[] = {
    {"EscAlComienzo", FaseLibro::Comienzo, ComoParar::Esc},
    {"ClicAlComienzo", FaseLibro::Comienzo, ComoParar::Clic},
    {"EscAntesDeGrabar", FaseLibro::AntesDeGrabar, ComoParar::Esc},
    {"ClicAntesDeGrabar", FaseLibro::AntesDeGrabar, ComoParar::Clic},
    {"EscGrabando", FaseLibro::Grabando, ComoParar::Esc},
    {"CierreGrabando", FaseLibro::Grabando, ComoParar::Cierre},
    {"EscEnElMedio", FaseLibro::Medio, ComoParar::Esc},
    {"ClicEnElMedio", FaseLibro::Medio, ComoParar::Clic},
};

INSTANTIATE_TEST_SUITE_P(Libro, ParadasLibro, ::testing::ValuesIn(kParadasLibro),
                         [](const ::testing::TestParamInfo<ParadaLibro>& i) {
                             return std::string(i.param.nombre);
                         });
