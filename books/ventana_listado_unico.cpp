/*
 * Runs one listing in a window that starts itself on its first activation and closes after the
 * run. Generar goes through three steps in order: Leer, supplied by the derived class, gives the
 * rows, EscribirListado puts them into the work table, and the report control prints the template
 * from it. Each step runs under ConReintento, and a false from one of them ends the run without a
 * report.
 */
#include "ventana_listado_unico.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "cryReport.h"
#include "mensajes.h"
#include "reintento.h"

namespace {

const QString kPulseConfirmar = QStringLiteral("Pulse 'Confirmar' para comenzar");

}  // namespace

VentanaListadoUnico::VentanaListadoUnico(const Definicion& d, QWidget* padre)
    : VentanaInforme(d.nombre, d.titulo, Variante{SalidaFecha::Formato, false, true}, padre),
      def_(d) {
    Label1 = new QLabel(kPulseConfirmar, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    CrearBotones(QStringLiteral("Cancelar impresión"));
    CrearEstado();
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdCancelPrn);
    botones->addStretch();
    botones->addWidget(Agrega);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label1);
    l->addLayout(botones);
    l->addWidget(Estado);
    Preparar();
    // The button can go only now, since the layout and Preparar come first. The poll in Generar
    // allows for the null pointer.
    if (!d.cancelable) {
        delete cmdCancelPrn;
        cmdCancelPrn = nullptr;
    }
}

bool VentanaListadoUnico::event(QEvent* e) {
    const QVariant correr = property("corridaAlActivarse");
    if (e->type() == QEvent::WindowActivate && !lanzada_ &&
        (!correr.isValid() || correr.toBool())) {
        // Marked before the timer is set, so that activations during the run do not queue another.
        // The zero delay lets this event finish before the run begins.
        lanzada_ = true;
        QTimer::singleShot(0, this, &VentanaListadoUnico::Correr);
    }
    return VentanaInforme::event(e);
}

void VentanaListadoUnico::Correr() {
    // Tells after the run whether the window still exists to be closed.
    QPointer<VentanaListadoUnico> yo(this);
    try {
        Aceptar();
    } catch (...) {
        // Every step reports its own failure under the retry rule.
    }
    if (yo) close();
}

bool VentanaListadoUnico::Generar() {
    BaseDatos* db = Db();
    if (!db) return false;
    TablaListado t;
    if (!ConReintento([&] { t = Leer(*db); })) {
        MostrarEstadoTexto(kTextoComenzarListadoInforme);
        return false;
    }
    // Without a cancel button the poll answers true at once, so the listing goes on to its end.
    const auto sondeo = [this] { return !cmdCancelPrn || Sondear(); };
    const auto progreso = [this](const QString& texto) { MostrarEstadoTexto(texto); };
    FinListado fin = FinListado::Listo;
    if (!ConReintento([&] { fin = EscribirListado(*db, t, sondeo, progreso); }) ||
        fin == FinListado::Cancelado) {
        MostrarEstadoTexto(kTextoComenzarListadoInforme);
        return false;
    }
    // EscribirListado has already recreated Informe here, so an empty source does not leave the
    // rows of an earlier listing behind.
    if (t.fuenteVacia && !def_.sinFilas.isEmpty()) {
        PunteroNormal();
        MostrarEstadoTexto(kTextoComenzarListadoInforme);
        MsgInformacion(def_.sinFilas);
        return false;
    }
    // The control is prepared again on each attempt, so a retry does not build on a half-filled
    // one.
    const bool entregado = ConReintento([&] {
        cryReport& r = ControlInforme();
        PrepararControlInforme(r, Titulo(), def_.plantilla);
        // The first formula goes to slot 1. Slot 0 stays as PrepararControlInforme left it.
        for (qsizetype i = 0; i < t.formulas.size(); ++i)
            r.Formulas[static_cast<size_t>(i + 1)] = t.formulas[i];
        r.PrintReport();
    });
    MostrarEstadoTexto(kTextoComenzarListadoInforme);
    return entregado;
}
