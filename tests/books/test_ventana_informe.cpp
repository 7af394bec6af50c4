// The report-window frame as the ledger and the carried-vouchers listing use it: caption,
// defaults, the keys of the date and account fields, the lookups, Esc, the run with its
// cancel button, and the run's reading of the dates.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "frmInfCompTransportados.h"
#include "frmInfMayor.h"
#include "grilla_marcas.h"
#include "lectura.h"
#include "prueba_libros.h"
#include "ventanaarbol.h"
#include "ventanas.h"

namespace {

class VentanaInformePrueba : public PruebaLibros {
  protected:
    std::unique_ptr<frmInfMayor> Ventana(const QString& modo = {}) {
        gParamIntercambio = modo;
        auto v = std::make_unique<frmInfMayor>();
        Mostrar(v.get());
        return v;
    }
    // Types a text into a field that has the focus and presses Enter.
    static void Teclear(QLineEdit* campo, const QString& texto) {
        campo->setFocus();
        campo->clear();
        if (!texto.isEmpty()) QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }
    // Runs `paso` on the modal account lookup once it is open.
    static void AlAbrirBusqueda(std::function<void(VentanaArbolCuentas*)> paso,
                                int intentos = 400) {
        QTimer::singleShot(0, [paso, intentos] {
            auto* v = qobject_cast<VentanaArbolCuentas*>(QApplication::activeModalWidget());
            if (!v) {
                if (intentos > 0) AlAbrirBusqueda(paso, intentos - 1);
                return;
            }
            paso(v);
        });
    }
};

TEST_F(VentanaInformePrueba, CaptionYValoresPorDefecto) {
    auto v = Ventana();
    EXPECT_EQ(v->windowTitle(), "Mayor - Empresa Demo S.A.  [2026]");
    EXPECT_EQ(v->medFechaD->text(), "01/01/2025");
    EXPECT_EQ(v->medFechaH->text(), "31/12/2025");
    EXPECT_EQ(v->medCuentaD->text(), "1");
    EXPECT_EQ(v->medCuentaH->text(), "5101");
    EXPECT_FALSE(v->cmdCancelPrn->isVisible());
    EXPECT_EQ(v->cmdBotones[0]->text(), "Aceptar");
    EXPECT_EQ(v->cmdBotones[1]->text(), "Salir");
    EXPECT_EQ(QApplication::focusWidget(), v->medFechaD);
    // Without a Parametros row both dates are today's.
    db->Ejecutar("DELETE FROM Parametros");
    auto w = Ventana();
    EXPECT_EQ(w->medFechaD->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(w->medFechaH->text(), QDate::currentDate().toString("dd/MM/yyyy"));
}

TEST_F(VentanaInformePrueba, FechaIncorrectaVaciaElCampoYElMayorPoneLaDeDefecto) {
    struct Caso {
        const char* ventana;
        QString final;  // the field once the focus has moved on
    };
    for (const Caso& c : {Caso{"frmInfMayor", "01/01/2025"}, Caso{"frmInfCompTransportados", ""}}) {
        SCOPED_TRACE(c.ventana);
        gParamIntercambio.clear();
        std::unique_ptr<QWidget> v(CrearVentana(c.ventana));
        Mostrar(v.get());
        auto* fecha =
            v->findChild<QLineEdit*>(c.ventana == QString("frmInfMayor") ? "medFechaD" : "med_2");
        QString alMensaje;
        mensajes->alMostrar = [&](const Mensaje&) { alMensaje = fecha->displayText(); };
        mensajes->mostrados.clear();
        fecha->clear();
        Teclear(fecha, "31022024");
        mensajes->alMostrar = nullptr;
        EXPECT_EQ(Mostrados(), QStringList{"La fecha es incorrecta"});
        EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
        EXPECT_EQ(alMensaje, "31/02/2024");
        EXPECT_NE(QApplication::focusWidget(), fecha);  // the focus moved on
        EXPECT_EQ(fecha->text().remove('/').trimmed(), QString(c.final).remove('/'));
        if (c.final.isEmpty()) {
            EXPECT_EQ(fecha->displayText(), "  /  /    ");
        }
        // A typed date is rewritten in full.
        fecha->clear();
        Teclear(fecha, "05032025");
        EXPECT_EQ(fecha->text(), "05/03/2025");
    }
}

TEST_F(VentanaInformePrueba, CamposDeCuenta) {
    auto v = Ventana();
    Teclear(v->medCuentaD, "1301");
    EXPECT_EQ(v->lblCuentaD->text(), "Cliente Uno");
    EXPECT_EQ(QApplication::focusWidget(), v->medCuentaH);
    // A blank account clears its name without a message; leaving puts the default back.
    Teclear(v->medCuentaD, "");
    EXPECT_EQ(v->lblCuentaD->text(), "");
    EXPECT_EQ(v->medCuentaD->text(), "1");
    // An unknown account: message, the field emptied, the focus stays.
    Teclear(v->medCuentaH, "9999");
    EXPECT_EQ(Mostrados(), QStringList{"Cuenta inexistente"});
    EXPECT_EQ(v->medCuentaH->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), v->medCuentaH);
    // Enter on "Hasta Cuenta" goes to the list.
    Teclear(v->medCuentaH, "4101");
    EXPECT_EQ(v->lblCuentaH->text(), "Ventas");
    EXPECT_EQ(QApplication::focusWidget(), v->grdCuentas->grdGrilla);
    EXPECT_EQ(mensajes->mostrados.size(), 1u);
}

TEST_F(VentanaInformePrueba, BusquedaDeCuentasConF1YCtrl) {
    // The carried-vouchers listing offers customers and suppliers only.
    frmInfCompTransportados t;
    Mostrar(&t);
    QStringList ofrecidas;
    AlAbrirBusqueda([&](VentanaArbolCuentas* b) {
        for (QTreeWidgetItemIterator it(b->trwCuentas); *it; ++it)
            ofrecidas << (*it)->data(0, Qt::UserRole).toString();
        b->trwCuentas->setCurrentItem(
            b->trwCuentas->findItems("2101", Qt::MatchStartsWith | Qt::MatchRecursive)[0]);
        b->Elegir();
    });
    t.med[0]->setFocus();
    QTest::keyClick(t.med[0], Qt::Key_F1);
    EXPECT_EQ(ofrecidas, (QStringList{"1301", "2101"}));
    EXPECT_EQ(t.med[0]->text(), "2101");
    EXPECT_EQ(gParamIntercambio, "");
    // Ctrl pressed and released alone in the ledger; Esc in the lookup changes nothing.
    auto v = Ventana();
    v->medCuentaH->setFocus();
    AlAbrirBusqueda(
        [&](VentanaArbolCuentas* b) { QTest::keyClick(b->trwCuentas, Qt::Key_Escape); });
    QTest::keyPress(v->medCuentaH, Qt::Key_Control);
    QTest::keyRelease(v->medCuentaH, Qt::Key_Control);
    EXPECT_EQ(v->medCuentaH->text(), "5101");
    AlAbrirBusqueda([&](VentanaArbolCuentas* b) {
        b->trwCuentas->setCurrentItem(
            b->trwCuentas->findItems("1202", Qt::MatchStartsWith | Qt::MatchRecursive)[0]);
        b->Elegir();
    });
    QTest::keyPress(v->medCuentaH, Qt::Key_Control);
    QTest::keyRelease(v->medCuentaH, Qt::Key_Control);
    EXPECT_EQ(v->medCuentaH->text(), "1202");
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(VentanaInformePrueba, EscVaAlPrimerCampoOCierra) {
    auto v = Ventana();
    v->chkHoja->setFocus();
    QTest::keyClick(v->chkHoja, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), v->medFechaD);
    EXPECT_TRUE(v->isVisible());
    v->medFechaH->setFocus();
    QTest::keyClick(v->medFechaH, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), v->medFechaD);
    // From an account field and from the first date field it closes.
    v->medCuentaH->setFocus();
    QTest::keyClick(v->medCuentaH, Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
    auto w = Ventana();
    QTest::keyClick(w->medFechaD, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(VentanaInformePrueba, CancelarNoDaInformeYLaCorridaSiguienteEmpiezaDeCero) {
    Asiento(1, "2025-03-10", "1301", "4101", 100);
    auto v = Ventana();
    bool visible = false;
    QTimer::singleShot(0, [&] {
        visible = v->cmdCancelPrn->isVisible() && !v->Agrega->isEnabled();
        QTest::mouseClick(v->cmdCancelPrn, Qt::LeftButton);
    });
    bool visor = false;
    AlAbrirVisor([&](CR10*) { visor = true; }, 20);
    EXPECT_FALSE(v->Aceptar());
    EXPECT_TRUE(visible);
    EXPECT_EQ(v->UltimoFin(), FinMayor::Cancelado);
    EXPECT_FALSE(v->cmdCancelPrn->isVisible());
    EXPECT_TRUE(v->Agrega->isEnabled());
    EXPECT_TRUE(Mostrados().isEmpty());
    QTest::qWait(50);
    EXPECT_FALSE(visor);
    // The next run rebuilds the table from nothing.
    CrearTablaTrabajo(*db, kTablaMayor, QString::fromLatin1(kColumnasMayor));
    db->Ejecutar("INSERT INTO temporal.frmInfMayor (Cuenta) VALUES ('basura')");
    QStringList filas;
    AlAbrirVisor([&](CR10*) { filas = Mayor("Cuenta, Asiento"); });
    EXPECT_TRUE(v->Aceptar());
    EXPECT_EQ(filas, (QStringList{"1301|1", "4101|1"}));
}

// A large table of the previous run is set aside by the run and dropped once the events run
// after it, the preview on screen; the run's rows are its own.
TEST_F(VentanaInformePrueba, LaTablaGrandeDeLaCorridaAnteriorSeDescartaDespues) {
    Asiento(1, "2025-03-10", "1301", "4101", 100);
    auto v = Ventana();
    TablaTrabajoGrande(*db, kTablaMayor, QString::fromLatin1(kColumnasMayor), "Cuenta");
    QStringList filas;
    int durante = -1;
    AlAbrirVisor([&](CR10*) {
        filas = Mayor("Cuenta, Asiento");
        durante = TablasApartadas(*db);
    });
    EXPECT_TRUE(v->Aceptar());
    EXPECT_EQ(filas, (QStringList{"1301|1", "4101|1"}));
    EXPECT_EQ(durante, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(TablasApartadas(*db), 0);
    EXPECT_EQ(Mayor("Cuenta, Asiento"), (QStringList{"1301|1", "4101|1"}));
}

// By keys only: the range typed field by field, Tab onto "Aceptar" (its status hint shown),
// and Enter on it runs the report.
TEST_F(VentanaInformePrueba, EnterEnAceptarCorreElInforme) {
    Asiento(1, "2025-03-10", "1301", "4101", 100);
    Asiento(2, "2025-06-10", "1101", "4101", 50);
    auto v = Ventana();
    Teclear(v->medFechaD, "01/03/2025");
    Teclear(v->medFechaH, "30/06/2025");
    Teclear(v->medCuentaD, "1301");
    Teclear(v->medCuentaH, "1301");
    for (int i = 0; i < 20 && QApplication::focusWidget() != v->cmdBotones[0]; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), v->cmdBotones[0]);
    EXPECT_EQ(v->findChild<QLabel*>("Estado")->text(), "Comenzar con el listado");
    QStringList filas;
    AlAbrirVisor([&](CR10*) { filas = Mayor("Cuenta, Asiento"); });
    QTest::keyClick(v->cmdBotones[0], Qt::Key_Return);
    EXPECT_EQ(filas, QStringList{"1301|1"});
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(VentanaInformePrueba, LaCorridaRechazaUnaFechaQueNoEsFecha) {
    auto v = Ventana();
    v->medFechaH->setText("31/02/2025");
    EXPECT_FALSE(v->Aceptar());
    EXPECT_EQ(Mostrados(), QStringList{"La fecha es incorrecta"});
    EXPECT_EQ(QApplication::focusWidget(), v->medFechaH);
    EXPECT_FALSE(db->ExisteTabla("frmInfMayor", "temporal"));
}

TEST_F(VentanaInformePrueba, VentanasRegistradasConNombresAccesibles) {
    for (const QString& modo : {QString(), kPalabraMayorREI, kPalabraMayorCotizado}) {
        SCOPED_TRACE(modo.toStdString());
        gParamIntercambio = modo;
        ASSERT_TRUE(VentanaRegistrada("frmInfMayor"));
        std::unique_ptr<QWidget> v(CrearVentana("frmInfMayor"));
        Mostrar(v.get());
        for (QWidget* w : v->findChildren<QWidget*>()) {
            if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(v.get())) continue;
            QString nombre = w->accessibleName();
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && nombre.isEmpty())
                nombre = b->text().remove('&');
            if (nombre.isEmpty()) nombre = w->toolTip();
            EXPECT_FALSE(nombre.trimmed().isEmpty())
                << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
    }
}

}  // namespace
