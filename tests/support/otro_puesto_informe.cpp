/*
 * Compares what a report run leaves behind when alone with what it leaves while another process
 * holds the year's file. ComprobarOtroPuesto takes a first SalidaCorrida as the model, then clicks
 * again with the file released at the clock's first sleep, with it held until the question is
 * cancelled, and with nobody holding it. CorrerConClic gathers each result, using
 * VentanasMostradas for the windows and TablasDe for the work tables. The installed clock is
 * shared by the whole process, so the fixture's own has to be put back after each swap.
 */
#include "otro_puesto_informe.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QEvent>
#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <ostream>
#include <utility>
#include <vector>

#include "basedatos.h"
#include "cryReport.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "puesto_retiene.h"
#include "ventana_informe.h"

void PrintTo(const CorridaInforme& c, std::ostream* os) {
    *os << c.caso;
}

VentanasMostradas::VentanasMostradas(const QWidget* propia) : propia_(propia) {
    qApp->installEventFilter(this);
}

VentanasMostradas::~VentanasMostradas() {
    qApp->removeEventFilter(this);
}

// Only records: returning false on each path lets the event go on to its widget.
bool VentanasMostradas::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::Show) return false;
    auto* w = qobject_cast<QWidget*>(objeto);
    // Child widgets get Show events too; isWindow leaves them out.
    if (!w || !w->isWindow() || w == propia_ || w->windowType() == Qt::Popup ||
        w->windowType() == Qt::ToolTip)
        return false;
    clases << QString::fromLatin1(w->metaObject()->className());
    return false;
}

void PrintTo(const SalidaCorrida& s, std::ostream* os) {
    *os << "{mensajes: [" << s.mensajes.join(QStringLiteral(" | ")).toStdString()
        << "], ventanas: [" << s.ventanas.join(QStringLiteral(", ")).toStdString() << "], tablas: ["
        << s.tablas.join(QStringLiteral(", ")).toStdString() << "], estado: \""
        << s.estado.toStdString() << "\"}";
}

// Schema and table names cannot be bound as parameters, so they go into the SQL text only after
// IdentificadorValido accepts them. A schema that is refused gives an empty list, and a table that
// is refused is skipped.
QStringList TablasDe(BaseDatos& db, const QString& esquema) {
    QStringList r;
    if (!IdentificadorValido(esquema)) return r;
    // Each table with its rows in stored order (a table without rowid: in its key's order).
    std::vector<std::pair<QString, QString>> tablas;
    {
        // The LIKE yields 1 for a table declared WITHOUT ROWID. Such a table has no rowid column,
        // and ordering by it would be an SQL error.
        Consulta q = db.Preparar(
            QStringLiteral("SELECT name, sql LIKE '%WITHOUT ROWID%' FROM %1.sqlite_master WHERE "
                           "type = 'table' ORDER BY name")
                .arg(esquema));
        while (q.Siguiente())
            tablas.emplace_back(q.Texto(0),
                                q.Entero(1) ? QString() : QStringLiteral(" ORDER BY rowid"));
    }
    for (const auto& [n, orden] : tablas) {
        if (!IdentificadorValido(n)) continue;
        QCryptographicHash h(QCryptographicHash::Sha256);
        long long filas = 0;
        Consulta q = db.Preparar(QStringLiteral("SELECT * FROM %1.%2").arg(esquema, n) + orden);
        while (q.Siguiente()) {
            ++filas;
            // The mark after each value and the line break after each row keep the boundaries in
            // the digest: "ab","c" is hashed as "ab|c|" and "a","bc" as "a|bc|".
            for (int i = 0; i < q.Columnas(); ++i)
                h.addData(
                    (q.EsNulo(i) ? QStringLiteral("<null>") : q.Valor(i).toString()).toUtf8() +
                    '|');
            h.addData("\n");
        }
        r << QStringLiteral("%1 %2 %3")
                 .arg(n)
                 .arg(filas)
                 .arg(QString::fromLatin1(h.result().toHex().left(12)));
    }
    return r;
}

void PruebaOtroPuesto::TearDown() {
    // relojOtro and relojSalto are members of the fixture, so neither may stay installed once it
    // is destroyed, even when a check ended early.
    InstalarReloj(&reloj);
    PruebaCorridasInforme::TearDown();
}

// The lists are read as soon as mouseClick returns, so the run has to be over by then. Earlier
// messages are cleared first, which leaves only this run's in the result.
SalidaCorrida PruebaOtroPuesto::CorrerConClic(VentanaInforme& v) {
    mensajes->mostrados.clear();
    SalidaCorrida s;
    {
        const VentanasMostradas mostradas(&v);
        QTest::mouseClick(v.cmdBotones[0], Qt::LeftButton);
        s.ventanas = mostradas.clases;
    }
    ControlInforme().CerrarVistas();
    s.mensajes = mensajes->Textos();
    s.tablas = TablasDe(*gDbEjercicio, QStringLiteral("temporal"));
    s.estado = TextoDetenida(v);
    return s;
}

// A window without Agrega never counts as idle, while one without a cancel button can.
bool PruebaOtroPuesto::Ociosa(const VentanaInforme& v) {
    return !v.Corriendo() && v.Agrega && v.Agrega->isEnabled() && v.cmdBotones[0]->isEnabled() &&
           (!v.cmdCancelPrn || v.cmdCancelPrn->isHidden()) && !QGuiApplication::overrideCursor();
}

void PruebaOtroPuesto::ComprobarOtroPuesto(const CorridaInforme& c,
                                           const std::function<void()>& deshacer) {
    const auto sin = [&] {
        if (deshacer) deshacer();
    };
    auto v = Abrir(c);
    ASSERT_NE(v, nullptr);
    const SalidaCorrida sola = CorrerConClic(*v);
    sin();
    ASSERT_TRUE(mensajes->reintentosSinGuion.isEmpty());
    ASSERT_TRUE(Ociosa(*v));
    // The pass with the kept connection comes second: the last run of the first pass is the one
    // that leaves it.
    for (const bool guardada : {false, true}) {
        SCOPED_TRACE(guardada ? "con la conexión que guardó el trabajador"
                              : "con una conexión nueva");
        {
            // The other workstation lets the year go at the rule's first quiet wait.
            if (!guardada) SoltarConexionesCorridas();
            PuestoQueRetiene otro(ruta);
            ASSERT_TRUE(otro.Retiene());
            // The clock calls this from inside the run's wait, so the file is free again when the
            // run retries.
            relojOtro.alDormir = [&otro] { otro.Soltar(); };
            InstalarReloj(&relojOtro);
            const SalidaCorrida suelta = CorrerConClic(*v);
            InstalarReloj(&reloj);
            // The clock drops the function after calling it, but a run that never slept would
            // leave it pointing at `otro`, which ends with this block.
            relojOtro.alDormir = nullptr;
            // Still holding here means that no sleep happened, and the comparison below would
            // prove nothing about waiting.
            EXPECT_FALSE(otro.Retiene()) << "la corrida no se encontró con el ejercicio retenido";
            otro.Soltar();
            sin();
            EXPECT_EQ(suelta, sola);
            EXPECT_TRUE(Ociosa(*v));
        }
        {
            // It holds the year past the rule's limit; the question is answered Cancel.
            if (!guardada) SoltarConexionesCorridas();
            // Nothing calls Soltar in this block; the destructor frees the file at its end, before
            // the run that follows.
            PuestoQueRetiene otro(ruta);
            ASSERT_TRUE(otro.Retiene());
            InstalarReloj(&relojSalto);
            mensajes->Responder(Respuesta::Cancelar);
            const SalidaCorrida retenida = CorrerConClic(*v);
            InstalarReloj(&reloj);
            EXPECT_EQ(retenida.mensajes, QStringList{PreguntaBloqueado(ruta)})
                << retenida.mensajes.join('|').toStdString();
            EXPECT_EQ(retenida.ventanas, QStringList());
            EXPECT_TRUE(mensajes->reintentosSinGuion.isEmpty())
                << mensajes->reintentosSinGuion.join('|').toStdString();
            // Emptied so that a failure in this pass is not reported again in the next.
            mensajes->reintentosSinGuion.clear();
            EXPECT_TRUE(Ociosa(*v));
            EXPECT_TRUE(v->isVisible());
        }
        // Without the other workstation the run works as before.
        EXPECT_EQ(CorrerConClic(*v), sola);
        sin();
    }
}
