/*
 * Runs windows while another connection holds the year file, and compares the outcome with a run
 * that had the file to itself. CasoOtroPuesto takes the hold and, between Empezar and Terminar,
 * replaces the program's clock, so that waiting for the file either releases it or leaves it held.
 * ComprobarConOtroPuesto makes a reference run first, then one run for each kind of hold, reducing
 * a run to its messages, reports and rows. The year has to be prepared with PrepararAnio
 * beforehand, since the hold is placed on `ruta`.
 */
#include "corridas_otro_puesto.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <memory>
#include <ostream>

#include "basedatos.h"
#include "cryReport.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "lectura.h"
#include "reporte_visor.h"
#include "ventanas.h"

namespace {

// What a run left where the user sees it.
struct SalidaCorrida {
    QStringList mensajes;
    QStringList informes;  // the reports handed over: title and template
    QStringList filas;
};

bool operator==(const SalidaCorrida& a, const SalidaCorrida& b) {
    return a.mensajes == b.mensajes && a.informes == b.informes && a.filas == b.filas;
}

// Used by the test library to print a failed comparison. Rows are compared one by one but printed
// as a count, so two outputs that print alike can still differ in a row.
std::ostream& operator<<(std::ostream& os, const SalidaCorrida& s) {
    return os << "mensajes {" << s.mensajes.join(QStringLiteral(" | ")).toStdString()
              << "} informes {" << s.informes.join(QStringLiteral(" | ")).toStdString() << "} "
              << s.filas.size() << " filas";
}

QPushButton* BotonDe(QWidget* w, const char* nombre) {
    return w->findChild<QPushButton*>(QString::fromLatin1(nombre));
}

// The window's run button enabled and its cancel button hidden.
void ComprobarInactiva(QWidget* w) {
    QPushButton* aceptar = BotonDe(w, "cmdBotones_0");
    ASSERT_NE(aceptar, nullptr);
    EXPECT_TRUE(aceptar->isEnabled());
    // Windows name their cancel button in one of these two ways; a name that is not found is
    // skipped.
    for (const char* nombre : {"cmdCancelPrn", "cmdCancelar"}) {
        if (QPushButton* cancelar = BotonDe(w, nombre)) {
            EXPECT_FALSE(cancelar->isVisible()) << nombre;
        }
    }
}

// The rows of temporal.Informe in stored order (none when it does not exist).
QStringList FilasInforme() {
    if (!gDbEjercicio ||
        !gDbEjercicio->ExisteTabla(QStringLiteral("Informe"), QStringLiteral("temporal")))
        return {};
    // The order is fixed because the lists are compared position by position: the same rows in
    // another order would count as a different result.
    return FilasConsulta(*gDbEjercicio,
                         QStringLiteral("SELECT * FROM temporal.Informe ORDER BY rowid"));
}

}  // namespace

CasoOtroPuesto::CasoOtroPuesto(const QString& archivo, bool suelta, MensajesGuion& mensajes,
                               Reloj& normal)
    : otro(archivo), suelta_(suelta), mensajes_(mensajes), normal_(normal) {
    // The first sleep on this clock is the run waiting for the file, and it frees the file there
    // and then, so the next attempt can succeed without real time passing. The callback keeps
    // `this`, so the object must stay where it was built.
    relojOtro_.alDormir = [this] { otro.Soltar(); };
}

CasoOtroPuesto::~CasoOtroPuesto() {
    // The installed clock is a member of this object, so the normal one must be back before the
    // members are destroyed, also when a failed assertion leaves the test early. Calling Terminar
    // twice does no harm.
    Terminar();
}

void CasoOtroPuesto::Empezar() {
    // The answer is queued before the run starts, because the question about the held file comes
    // up in the middle of it. When the file is released no question is expected, so none is
    // queued.
    if (!suelta_) mensajes_.Responder(Respuesta::Cancelar);
    InstalarReloj(suelta_ ? static_cast<Reloj*>(&relojOtro_) : &relojSalto_);
}

void CasoOtroPuesto::Terminar() {
    InstalarReloj(&normal_);
}

void CorridasConOtroPuesto::TearDown() {
    // The fixture's clock is put back before the base class closes windows and connections.
    InstalarReloj(&reloj);
    PruebaCorridasInforme::TearDown();
}

OpcionesGenerador CorridasConOtroPuesto::AnioChico(bool cuentasCorrientes) {
    OpcionesGenerador o;
    // A small year keeps the repeated runs short: 400 entries of 2 lines make 800 lines. The
    // current account figures are set just for windows that need them.
    o.cuentas = 200;
    o.asientos = 400;
    o.renglonesPorAsiento = 2;
    if (!cuentasCorrientes) return o;
    o.cuentasCorrientes = true;
    o.facturas = 400;
    o.recibos = 300;
    o.aplicaciones = 600;
    o.transportados = 40;
    o.cuentasPorLado = 20;
    o.recibosCtaCte = true;
    return o;
}

void CorridasConOtroPuesto::PrepararAnio(const QString& clave, const OpcionesGenerador& o,
                                         const std::function<void(BaseDatos&)>& completar) {
    // The templates are located from this source file, two folders above tests/support, not from
    // the test program's folder.
    Preparar(clave, o, completar,
             QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../Reports")));
}

void CorridasConOtroPuesto::ComprobarConOtroPuesto(
    const std::vector<VentanaConOtroPuesto>& ventanas) {
    for (const VentanaConOtroPuesto& v : ventanas) {
        SCOPED_TRACE(v.caso);
        std::unique_ptr<QWidget> w(CrearVentana(QString::fromLatin1(v.ventana)));
        ASSERT_NE(w, nullptr);
        if (v.preparar) v.preparar(w.get());
        w->show();
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
        // One run from a new connection to the year, as the user starts it, in `caso` when given.
        auto correr = [&](CasoOtroPuesto* caso) {
            mensajes->mostrados.clear();
            // A connection kept from an earlier run could hide the lock or carry over its
            // temporary tables. Open previews are closed too, so those listed afterwards belong to
            // this run.
            SoltarConexionesCorridas();
            ControlInforme().CerrarVistas();
            if (caso) caso->Empezar();
            if (v.correr)
                v.correr(w.get());
            else
                QTest::mouseClick(BotonDe(w.get(), "cmdBotones_0"), Qt::LeftButton);
            // The normal clock returns as soon as the run ends, before its results are read.
            if (caso) caso->Terminar();
            SalidaCorrida s;
            s.mensajes = mensajes->Textos();
            // Titles and rows are collected before CerrarVistas, which would leave no previews to
            // list.
            for (VistaPreviaInforme* vista : ControlInforme().VistasAbiertas())
                s.informes << vista->windowTitle() + u' ' + ControlInforme().ReportFileName;
            s.filas = v.filas ? v.filas(w.get()) : FilasInforme();
            ControlInforme().CerrarVistas();
            return s;
        };
        // The reference for the comparisons below. It must have left something, or two empty
        // outcomes would match and prove nothing.
        const SalidaCorrida sola = correr(nullptr);
        EXPECT_TRUE(!sola.informes.isEmpty() || !sola.mensajes.isEmpty() || !sola.filas.isEmpty())
            << "la corrida no hizo nada";
        for (const bool suelta : {true, false}) {
            SCOPED_TRACE(suelta ? "lo suelta en la primera espera"
                                : "lo retiene más allá del límite");
            // Built anew on each pass, so both kinds of hold start with the file taken and their
            // own count of waits.
            CasoOtroPuesto caso(ruta, suelta, *mensajes, reloj);
            ASSERT_TRUE(caso.otro.Retiene());
            const SalidaCorrida s = correr(&caso);
            // Shows that the run really met the held file; otherwise an equal result would say
            // nothing about waiting.
            EXPECT_GE(caso.Esperas(), 1) << "la corrida no encontró el año retenido";
            ComprobarInactiva(w.get());
            EXPECT_TRUE(w->isVisible());
            if (suelta) {
                EXPECT_FALSE(caso.otro.Retiene());
                // Equality covers the messages too, so a wait that ends in time must add none to
                // those of the reference run.
                EXPECT_EQ(s, sola);
                continue;
            }
            // Exactly one question, answered with Cancelar, and no report: the run gives up
            // without asking again.
            EXPECT_EQ(s.mensajes, QStringList{PreguntaBloqueado(ruta)});
            EXPECT_EQ(s.informes, QStringList());
            // Released by hand, since in this case the clock does not do it. The run that follows
            // shows that the cancelled one left nothing behind that changes the result.
            caso.otro.Soltar();
            // Once it is let go, the next run ends as one without it.
            EXPECT_EQ(correr(nullptr), sola);
            ComprobarInactiva(w.get());
        }
        w.reset();
    }
}
