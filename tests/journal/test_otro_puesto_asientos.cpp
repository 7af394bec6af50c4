// Another workstation holds a year (a process of its own with BEGIN EXCLUSIVE on the file, as its
// compaction, its restore or a large save does) while a window of the entries starts its work:
// the control reports and the listing of carried vouchers, and the year-end windows (the closing
// and opening entries, the carry of pending vouchers), which also open the previous year. Let go
// at the retry rule's first quiet wait, the work completes as it does alone; held past the rule's
// limit, the question is answered Cancel and the work ends with nothing worse, the window idle
// again, and the same work without the other workstation works as before.
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <vector>

#include "corridas_controles.h"
#include "frmActuAsiAper.h"
#include "frmActuAsientoCierre.h"
#include "frmMess.h"
#include "frmTraerSaldos.h"
#include "otro_puesto_informe.h"
#include "prueba_fin_ejercicio.h"
#include "puesto_retiene.h"

namespace {

class OtroPuestoControles : public PruebaOtroPuesto,
                            public ::testing::WithParamInterface<CorridaInforme> {
  protected:
    void SetUp() override {
        PruebaOtroPuesto::SetUp();
        Preparar(QStringLiteral("controles_otro_puesto"), OpcionesControles(600), {},
                 QStringLiteral(TALLYRA_CARPETA_REPORTS));
    }
};

}  // namespace

// The other workstation takes the year once the window is open, before "Aceptar": let go at the
// retry rule's first quiet wait, the run completes as it does alone (the same messages, windows,
// work tables and status line); held past the rule's limit, the question is answered Cancel and
// nothing more is shown, the window is idle again and the next run works. With the connection
// the run opens and with the one its worker kept.
TEST_P(OtroPuestoControles, LaCorridaEsperaOTerminaConLaPregunta) {
    ComprobarOtroPuesto(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Ventanas, OtroPuestoControles, ::testing::ValuesIn(kCorridasControles),
                         [](const auto& i) { return std::string(i.param.caso); });

namespace {

// A year-end window as the user leaves it right before "Aceptar": open, filled in, with the
// focus on "Aceptar" (what leaving a field reads is read by then).
struct FinEjercicioConOtroPuesto {
    const char* caso;
    std::function<std::unique_ptr<QWidget>()> abrir;
    bool anterior;  // the other workstation holds the previous year (else the open one)
    // The answers to the questions of the work done alone, and of the work with the year held
    // past the rule's limit (the retry question among them).
    std::vector<Respuesta> respuestas;
    std::vector<Respuesta> respuestasRetenido;
    // What the window says before and after the retry question with the year held.
    QStringList antes;
    QStringList despues;
};

void PrintTo(const FinEjercicioConOtroPuesto& f, std::ostream* os) {
    *os << f.caso;
}

// What the user is left with: the messages, the windows opened, every row of both years; and
// whether the window was idle when the work ended (its "Aceptar" enabled, no hourglass, no wait
// window) and still open.
struct SalidaFinEjercicio {
    QStringList mensajes;
    QStringList ventanas;
    QString actual;
    QString anterior;
    bool ociosa = false;
    bool abierta = false;
    bool operator==(const SalidaFinEjercicio& o) const {
        return mensajes == o.mensajes && ventanas == o.ventanas && actual == o.actual &&
               anterior == o.anterior && ociosa == o.ociosa && abierta == o.abierta;
    }
};

void PrintTo(const SalidaFinEjercicio& s, std::ostream* os) {
    *os << "{mensajes: [" << s.mensajes.join(QStringLiteral(" | ")).toStdString()
        << "], ventanas: [" << s.ventanas.join(QStringLiteral(", ")).toStdString()
        << "], ociosa: " << s.ociosa << ", abierta: " << s.abierta << '}';
}

std::unique_ptr<QWidget> Mostrada(std::unique_ptr<QWidget> w) {
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QCoreApplication::processEvents();
    return w;
}

// The closing entry of the open year with the voucher type "AS", typed and confirmed by Enter.
std::unique_ptr<QWidget> AbrirCierre() {
    auto v = std::make_unique<frmActuAsientoCierre>();
    v->hoy = [] { return QDate(2026, 1, 15); };
    auto w = Mostrada(std::move(v));
    auto* tipo = w->findChild<QLineEdit*>(QStringLiteral("txtTComp"));
    tipo->setFocus();
    QTest::keyClicks(tipo, "AS");
    QTest::keyClick(tipo, Qt::Key_Return);
    return w;
}

// The opening entry from the year 2024 picked in the tree, Enter on it.
std::unique_ptr<QWidget> AbrirApertura() {
    auto v = std::make_unique<frmActuAsiAper>();
    v->hoy = [] { return QDate(2025, 2, 1); };
    frmActuAsiAper* apertura = v.get();
    auto w = Mostrada(std::move(v));
    QTreeWidgetItem* anio = nullptr;
    for (int i = 0; i < apertura->Tree->topLevelItemCount(); ++i)
        for (int j = 0; j < apertura->Tree->topLevelItem(i)->childCount(); ++j)
            if (apertura->Tree->topLevelItem(i)->child(j)->text(0) == "2024")
                anio = apertura->Tree->topLevelItem(i)->child(j);
    EXPECT_NE(anio, nullptr);
    apertura->Tree->setFocus();
    apertura->Tree->setCurrentItem(anio);
    QTest::keyClick(apertura->Tree, Qt::Key_Return);
    return w;
}

// The carry of the accounts 1301 to 2101, its list of pending vouchers confirmed.
std::unique_ptr<QWidget> AbrirTransporte() {
    auto v = std::make_unique<frmTraerSaldos>();
    v->confirmarPendientes = [](const QStringList&) { return true; };
    frmTraerSaldos* transporte = v.get();
    auto w = Mostrada(std::move(v));
    transporte->Option1[0]->setChecked(true);
    transporte->txtCuentaD->setText(QStringLiteral("1301"));
    transporte->txtCuentaH->setText(QStringLiteral("2101"));
    transporte->cmdBotones[0]->setFocus();
    return w;
}

const QString kPreguntaTransporte = QStringLiteral(
    "Transporte de Saldos Pendientes del ejercicio\n2024\nDesde Cuenta: 1301\nHasta Cuenta: "
    "2101\n¿Confirma el transporte?");

const std::vector<FinEjercicioConOtroPuesto> kFinEjercicio = {
    {"Cierre", AbrirCierre, false, {Respuesta::Si}, {Respuesta::Cancelar}, {}, {}},
    {"Apertura", AbrirApertura, false, {Respuesta::Si}, {Respuesta::Cancelar}, {}, {}},
    {"AperturaConElAnterior", AbrirApertura, true, {Respuesta::Si}, {Respuesta::Cancelar}, {}, {}},
    {"Transporte",
     AbrirTransporte,
     false,
     {Respuesta::Si},
     {Respuesta::Si, Respuesta::Cancelar},
     {kPreguntaTransporte},
     {"Transporte cancelado"}},
    {"TransporteConElAnterior",
     AbrirTransporte,
     true,
     {Respuesta::Si},
     {Respuesta::Si, Respuesta::Cancelar},
     {kPreguntaTransporte},
     {"Transporte cancelado"}},
};

class OtroPuestoFinEjercicio : public FinEjercicioPrueba,
                               public ::testing::WithParamInterface<FinEjercicioConOtroPuesto> {
  protected:
    void SetUp() override {
        FinEjercicioPrueba::SetUp();
        // 2025: what the closing entry closes.
        MovimientosDelEjercicio();
        // 2024: its closing entry, for the opening entry, and vouchers still pending.
        Cabecera(*anterior, 9999999, "2024-12-31");
        Renglon(*anterior, 9999999, "1101", 0, P(1000), "2024-12-31");
        Renglon(*anterior, 9999999, "2101", P(600), 0, "2024-12-31");
        Renglon(*anterior, 9999999, "4101", P(400), 0, "2024-12-31");
        Cabecera(*anterior, 100, "2024-03-01", "1301", "FV", P(100), 0, "Factura 100");
        Cabecera(*anterior, 101, "2024-03-10", "1301", "RE", P(40), 0, "Recibo 101");
        anterior->Ejecutar(
            "INSERT INTO APLIC_ACTUAL (CUENTA, APLICANTE, APLICADO, MONTO) VALUES ('1301', 101, "
            "100, ?)",
            {P(40)});
        Cabecera(*anterior, 108, "2024-05-01", "2101", "FC", P(200), 0, "Compra 108");
        // Both years as they are now, to begin each piece of work from.
        Cerrar();
        for (const QString& r : {rutaActual, rutaAnterior})
            ASSERT_TRUE(QFile::copy(r, r + ".copia"));
        Abrir();
    }
    void TearDown() override {
        InstalarReloj(&reloj);
        FinEjercicioPrueba::TearDown();
    }

    void Cerrar() {
        db.reset();
        anterior.reset();
        gDbEjercicio.reset();
    }
    void Abrir() {
        AbrirBaseEjercicio(rutaActual);
        db = gDbEjercicio;
        anterior = BaseDatos::Abrir(rutaAnterior, kClavePrueba);
    }
    // Both years back as they were before any work.
    void Restaurar() {
        Cerrar();
        for (const QString& r : {rutaActual, rutaAnterior}) {
            QFile::remove(r);
            ASSERT_TRUE(QFile::copy(r + ".copia", r));
        }
        Abrir();
    }

    // The work of the window `w` begun by Space on "Aceptar"; the window is closed afterwards.
    SalidaFinEjercicio Aceptar(std::unique_ptr<QWidget> w) {
        mensajes->mostrados.clear();
        SalidaFinEjercicio s;
        QPointer<QPushButton> aceptar = w->findChild<QPushButton*>(QStringLiteral("cmdBotones_0"));
        {
            const VentanasMostradas mostradas(w.get());
            QTest::keyClick(aceptar, Qt::Key_Space);
            s.ventanas = mostradas.clases;
        }
        s.ociosa = aceptar && aceptar->isEnabled() && !QGuiApplication::overrideCursor() &&
                   !frmMess::Existe();
        s.abierta = w->isVisible();
        s.mensajes = mensajes->Textos();
        return s;
    }
    // The same with `respuestas` to its questions and nobody else on the years, which it reads
    // afterwards.
    SalidaFinEjercicio Correr(const FinEjercicioConOtroPuesto& f,
                              const std::vector<Respuesta>& respuestas) {
        std::unique_ptr<QWidget> w = f.abrir();
        for (const Respuesta r : respuestas) mensajes->Responder(r);
        SalidaFinEjercicio s = Aceptar(std::move(w));
        Leer(s);
        return s;
    }
    void Leer(SalidaFinEjercicio& s) {
        s.actual = Volcado(*db);
        s.anterior = Volcado(*anterior);
    }

    RelojConOtroPuesto relojOtro;
    RelojSalto relojSalto;
};

}  // namespace

// The other workstation takes the open year, or the previous one, once the window is filled in:
// let go at the retry rule's first quiet wait, the work completes as it does alone (the same
// messages, windows and rows of both years); held past the rule's limit, the retry question is
// answered Cancel, the window says no more than it says of any work given up, its year is as it
// was and the window is idle again; and the work without the other workstation is as before.
TEST_P(OtroPuestoFinEjercicio, ElTrabajoEsperaOTerminaConLaPregunta) {
    const FinEjercicioConOtroPuesto& f = GetParam();
    const QString retenido = f.anterior ? rutaAnterior : rutaActual;
    const QString inicial = Volcado(*db) + Volcado(*anterior);
    const SalidaFinEjercicio sola = Correr(f, f.respuestas);
    ASSERT_NE(sola.actual + sola.anterior, inicial) << "el trabajo no grabó nada";
    ASSERT_TRUE(mensajes->reintentosSinGuion.isEmpty());
    Restaurar();
    {
        std::unique_ptr<QWidget> w = f.abrir();
        PuestoQueRetiene otro(retenido);
        ASSERT_TRUE(otro.Retiene());
        relojOtro.alDormir = [&otro] { otro.Soltar(); };
        InstalarReloj(&relojOtro);
        for (const Respuesta r : f.respuestas) mensajes->Responder(r);
        SalidaFinEjercicio suelta = Aceptar(std::move(w));
        InstalarReloj(&reloj);
        EXPECT_FALSE(otro.Retiene()) << "el trabajo no se encontró con el ejercicio retenido";
        Leer(suelta);
        EXPECT_EQ(suelta, sola);
    }
    Restaurar();
    {
        const QString antes = Volcado(f.anterior ? *anterior : *db);
        std::unique_ptr<QWidget> w = f.abrir();
        PuestoQueRetiene otro(retenido);
        ASSERT_TRUE(otro.Retiene());
        InstalarReloj(&relojSalto);
        for (const Respuesta r : f.respuestasRetenido) mensajes->Responder(r);
        const SalidaFinEjercicio retenida = Aceptar(std::move(w));
        InstalarReloj(&reloj);
        otro.Soltar();
        EXPECT_EQ(retenida.mensajes,
                  f.antes + QStringList{PreguntaBloqueado(retenido)} + f.despues)
            << retenida.mensajes.join('|').toStdString();
        // No window but the wait window of what was done before the question.
        EXPECT_EQ(retenida.ventanas.filter(QRegularExpression(QStringLiteral("^(?!frmMess$)"))),
                  QStringList());
        EXPECT_TRUE(retenida.ociosa);
        EXPECT_TRUE(retenida.abierta);
        EXPECT_TRUE(mensajes->reintentosSinGuion.isEmpty())
            << mensajes->reintentosSinGuion.join('|').toStdString();
        mensajes->reintentosSinGuion.clear();
        EXPECT_EQ(Volcado(f.anterior ? *anterior : *db), antes);
    }
    Restaurar();
    EXPECT_EQ(Correr(f, f.respuestas), sola);
}

INSTANTIATE_TEST_SUITE_P(Ventanas, OtroPuestoFinEjercicio, ::testing::ValuesIn(kFinEjercicio),
                         [](const auto& i) { return std::string(i.param.caso); });
