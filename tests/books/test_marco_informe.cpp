// The frame's variants that the ledger does not use: entry-number fields with their lookup,
// date fields checked against the fiscal year (with and without their default), the run's
// states, and the hand-over settings of the two report outputs.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frmBuscarAsientos.h"
#include "prueba_libros.h"
#include "ventana_informe.h"

namespace {

// A report window of the frame with dates and entry numbers; its run records what it read.
class VentanaPrueba : public VentanaInforme {
  public:
    // An empty generar is allowed: Generar() then answers true without calling anything, which
    // suits the tests that only exercise the fields.
    VentanaPrueba(SalidaFecha fechas, std::function<bool(VentanaPrueba*)> generar = {})
        : VentanaInforme("frmInfPrueba", QStringLiteral("Prueba"), Variante{fechas, false, false},
                         nullptr),
          generar_(std::move(generar)) {
        fechaD = CrearCampoFecha("medFechaD", QStringLiteral("Fecha desde"), true);
        fechaH = CrearCampoFecha("medFechaH");
        asientoD = CrearCampoAsiento("medAsientoD");
        asientoH = CrearCampoAsiento("medAsientoH");
        CrearBotones();
        CrearEstado();
        auto* l = new QVBoxLayout(this);
        // The layout is already installed on the window, so adding a widget makes it the window's
        // child. The tests need that to show the controls and move the focus between them.
        for (QWidget* w : std::initializer_list<QWidget*>{fechaD, fechaH, asientoD, asientoH,
                                                          Agrega, cmdCancelPrn, Estado})
            l->addWidget(w);
        Preparar();
        CargarDefectos(false, false, true);
        // FechasFueraDelEjercicio relies on this value: with DefectoYEjercicio, an empty or
        // impossible "from" date goes back to 01/01/2025.
        FijarDefecto(fechaD, QStringLiteral("01/01/2025"));
        FijarDefecto(fechaH, QStringLiteral("31/12/2025"));
    }
    QLineEdit *fechaD, *fechaH, *asientoD, *asientoH;
    bool Rango(QDate& d, QDate& h) { return LeerRangoFechas(fechaD, fechaH, d, h); }

  protected:
    bool Generar() override { return generar_ ? generar_(this) : true; }

  private:
    std::function<bool(VentanaPrueba*)> generar_;
};

class MarcoInforme : public PruebaLibros {
  protected:
    // The field takes the focus first so that it has one to lose. Moving it to siguiente is what
    // sets off the check made on leaving; setText alone would not.
    static void Salir(QLineEdit* campo, const QString& texto, QWidget* siguiente) {
        campo->setFocus();
        campo->setText(texto);
        siguiente->setFocus();
    }
};

TEST_F(MarcoInforme, CamposDeAsiento) {
    Cabecera(42, "2025-03-01");
    VentanaPrueba v(VentanaInforme::SalidaFecha::Formato);
    Mostrar(&v);
    EXPECT_EQ(v.asientoD->text(), "0000000");
    EXPECT_EQ(v.asientoH->text(), "9999999");
    v.asientoD->setFocus();
    // The field still shows 0000000. Emptied first, it receives just the two typed digits, and
    // Return pads them to 0000042 and moves on to asientoH.
    v.asientoD->clear();
    QTest::keyClicks(v.asientoD, "42");
    QTest::keyClick(v.asientoD, Qt::Key_Return);
    EXPECT_EQ(v.asientoD->text(), "0000042");
    EXPECT_EQ(QApplication::focusWidget(), v.asientoH);
    // Leaving a field that holds no number puts its default back.
    v.asientoH->clear();
    // Return left the focus in asientoH, so this makes the emptied field lose it.
    v.fechaD->setFocus();
    EXPECT_EQ(v.asientoH->text(), "9999999");
    // F1 opens the entry lookup; its answer is written with seven digits.
    QTimer::singleShot(0, [] {
        // This runs while the lookup is open. It has to be queued before F1 is sent, because the
        // key click returns only after the modal window has closed.
        if (auto* b = qobject_cast<frmBuscarAsientos*>(QApplication::activeModalWidget()))
            b->Elegir();
    });
    v.asientoH->setFocus();
    QTest::keyClick(v.asientoH, Qt::Key_F1);
    EXPECT_EQ(v.asientoH->text(), "0000042");
    EXPECT_EQ(gParamIntercambio, "");
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(MarcoInforme, FechasFueraDelEjercicio) {
    struct Caso {
        const char* descripcion;
        VentanaInforme::SalidaFecha variante;
        QString escrito, queda;
        QStringList mensajes;
        bool conservaFoco;
    };
    using S = VentanaInforme::SalidaFecha;
    // An impossible date such as 31/02/2025 gives no message on leaving in either variant that
    // tries it: the default replaces it, or with Formato it stays as typed. Only the date outside
    // the fiscal year is reported and keeps the focus.
    const std::vector<Caso> casos = {
        {"dentro", S::Ejercicio, "05/05/2025", "05/05/2025", {}, false},
        {"fuera",
         S::Ejercicio,
         "05/05/2024",
         "05/05/2024",
         {"La fecha no corresponde al ejercicio"},
         true},
        {"vacia", S::Ejercicio, "", "  /  /    ", {}, false},
        {"vacia con defecto", S::DefectoYEjercicio, "", "01/01/2025", {}, false},
        {"no es fecha con defecto", S::DefectoYEjercicio, "31/02/2025", "01/01/2025", {}, false},
        {"solo formato", S::Formato, "31/02/2025", "31/02/2025", {}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descripcion);
        // The list belongs to the fixture and outlives each window, so the messages of the case
        // before would otherwise count here.
        mensajes->mostrados.clear();
        VentanaPrueba v(c.variante);
        Mostrar(&v);
        Salir(v.fechaD, c.escrito, v.asientoD);
        // displayText keeps the blanks of the input mask, so an empty field reads as two slashes
        // among spaces.
        EXPECT_EQ(v.fechaD->displayText(), c.queda);
        EXPECT_EQ(Mostrados(), c.mensajes);
        EXPECT_EQ(QApplication::focusWidget() == v.fechaD, c.conservaFoco);
    }
}

TEST_F(MarcoInforme, LaCorridaLeeLasFechasComoRangoAbierto) {
    struct Caso {
        QString desde, hasta;
        bool acepta;
        QDate d, h;
    };
    // An empty end is accepted and comes back as a null QDate, not as the field's default. One bad
    // end refuses the whole range: 30/02/2025 fails although 01/02/2025 is valid.
    const Caso casos[] = {
        {"01/02/2025", "", true, {2025, 2, 1}, {}},
        {"", "28/02/2025", true, {}, {2025, 2, 28}},
        {"", "", true, {}, {}},
        {"01/02/2025", "30/02/2025", false, {}, {}},
    };
    VentanaPrueba v(VentanaInforme::SalidaFecha::Formato);
    Mostrar(&v);
    for (const Caso& c : casos) {
        mensajes->mostrados.clear();
        v.fechaD->setText(c.desde);
        v.fechaH->setText(c.hasta);
        QDate d, h;
        EXPECT_EQ(v.Rango(d, h), c.acepta);
        // After a refusal the two dates are not compared; what counts then is the single message
        // and the focus on the wrong field.
        if (c.acepta) {
            EXPECT_EQ(d, c.d);
            EXPECT_EQ(h, c.h);
            EXPECT_TRUE(Mostrados().isEmpty());
        } else {
            EXPECT_EQ(Mostrados(), QStringList{"La fecha es incorrecta"});
            EXPECT_EQ(QApplication::focusWidget(), v.fechaH);
        }
    }
}

TEST_F(MarcoInforme, EstadosDeLaCorridaYPistas) {
    bool durante = false;
    VentanaPrueba v(VentanaInforme::SalidaFecha::Formato, [&](VentanaPrueba* w) {
        // Sampled from inside the run, since Aceptar() has put the buttons back by the time it
        // returns.
        durante = w->Corriendo() && w->cmdCancelPrn->isVisible() && !w->Agrega->isEnabled();
        // Closing the window while it runs cancels the run instead.
        w->close();
        // Sondear() answers false once the cancel is asked, so the run returns true, and Aceptar()
        // with it, only if close() reached it as a cancel.
        return !w->Sondear();
    });
    Mostrar(&v);
    v.cmdBotones[0]->setFocus();
    EXPECT_EQ(v.Estado->text(), "Comenzar con el listado");
    v.cmdBotones[1]->setFocus();
    EXPECT_EQ(v.Estado->text(), "Volver al menú anterior");
    v.fechaD->setFocus();
    EXPECT_EQ(v.Estado->text(), "Fecha desde");
    EXPECT_TRUE(v.Aceptar());
    EXPECT_TRUE(durante);
    EXPECT_TRUE(v.isVisible());
    EXPECT_FALSE(v.Corriendo());
    EXPECT_FALSE(v.cmdCancelPrn->isVisible());
    EXPECT_TRUE(v.Agrega->isEnabled());
    // The cancel flag does not carry into the next run.
    bool cancelado = true;
    VentanaPrueba w(VentanaInforme::SalidaFecha::Formato, [&](VentanaPrueba* x) {
        // cancelado starts as true, so the final check also fails if this run never takes place.
        cancelado = !x->Sondear();
        return true;
    });
    Mostrar(&w);
    w.Cancelar();
    w.Aceptar();
    EXPECT_FALSE(cancelado);
}

TEST_F(MarcoInforme, AjustesDeLasDosSalidas) {
    CR10 visor;
    // A leftover in a slot the preparation does not fill: it must come out empty, or an old
    // formula would go along with the next report.
    visor.Formulas[7] = "Vieja = 'x'";
    PrepararVisorInforme(visor, "Sumas y Saldos", "Sumas.Rpt", "Informe2");
    EXPECT_EQ(visor.TableName, "Informe2");
    EXPECT_EQ(visor.WindowTitle, "Sumas y Saldos");
    EXPECT_EQ(visor.DataFiles[0], gRutaTemporal);
    EXPECT_EQ(visor.ReportFileName, CarpetaPrograma() + "/Reports/Sumas.Rpt");
    EXPECT_EQ(visor.Formulas[0], "Empresa = 'Empresa Demo S.A.'");
    EXPECT_EQ(visor.Formulas[7], "");
    // The viewer holds its destination as text, while the report control below holds a number.
    EXPECT_EQ(visor.Destination, "0");
    cryReport& r = ControlInforme();
    r.Formulas[3] = "Vieja = 'x'";
    r.Destination = 2;
    // Changed only after the viewer's checks, which expect the fixture's name. The apostrophe must
    // come out doubled, or it would end the formula's quoted text early.
    gNombreEmpresa = "D'Alessio";
    PrepararControlInforme(r, "Saldos", "AsiTrans.Rpt");
    EXPECT_EQ(r.Formulas[0], "Empresa = 'D''Alessio'");
    EXPECT_EQ(r.Formulas[3], "");
    EXPECT_EQ(r.Destination, 0);
    EXPECT_EQ(r.WindowState, 2);
    EXPECT_EQ(r.DataFiles[0], gRutaTemporal);
    EXPECT_EQ(r.ReportFileName, CarpetaPrograma() + "/Reports/AsiTrans.Rpt");
}

}  // namespace
