/*
 * Runs one listing in a window that starts by itself: the first activation queues Correr, which
 * calls the inherited Aceptar and then closes the window. Generar does the work in two halves.
 * ArmarListado reads the source and fills the work table on a worker, and EntregarListado then
 * reports an empty source or prints, back on the window's thread. PasosListado carries the
 * window's callbacks into both, so the two free functions need no window of their own.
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
    // The button is removed only after the layout and Preparar have used it. The null pointer then
    // tells Generar to leave the poll out.
    if (!d.cancelable) {
        delete cmdCancelPrn;
        cmdCancelPrn = nullptr;
    }
}

bool VentanaListadoUnico::event(QEvent* e) {
    const QVariant correr = property("corridaAlActivarse");
    // A property that was never set reads as an invalid QVariant and counts as permission to run.
    if (e->type() == QEvent::WindowActivate && !lanzada_ &&
        (!correr.isValid() || correr.toBool())) {
        // Set before the run is queued, so a later activation, such as the return from a message
        // box, starts no second run.
        lanzada_ = true;
        QTimer::singleShot(0, this, &VentanaListadoUnico::Correr);
    }
    return VentanaInforme::event(e);
}

void VentanaListadoUnico::Correr() {
    // Becomes null if the window is destroyed while Aceptar runs, so close is not called on a dead
    // object.
    QPointer<VentanaListadoUnico> yo(this);
    // The run shows what it could not do (Aceptar lets nothing through).
    Aceptar();
    if (yo) close();
}

std::optional<TablaListado> ArmarListado(BaseDatos& db, const LectorListado& leer,
                                         const PasosListado& pasos) {
    TablaListado t;
    // Each attempt assigns the whole table, so a retry keeps nothing of the attempt before.
    if (!ConReintento([&] { t = leer(db); })) return std::nullopt;
    FinListado fin = FinListado::Listo;
    if (!ConReintento([&] { fin = EscribirListado(db, t, pasos.sondeo, pasos.progreso); }) ||
        fin == FinListado::Cancelado)
        return std::nullopt;
    // The rows are in the work table.
    t.filas.clear();
    t.progreso.clear();
    return t;
}

bool EntregarListado(const TablaListado& t, const QString& titulo, const QString& plantilla,
                     const QString& sinFilas, const PasosListado& pasos) {
    // fuenteVacia speaks of the source, not of filas: a source whose rows were all left out still
    // prints.
    if (t.fuenteVacia && !sinFilas.isEmpty()) {
        if (pasos.antesDelMensaje) pasos.antesDelMensaje();
        MsgInformacion(sinFilas);
        return false;
    }
    return ImprimirInforme(titulo, plantilla, t.formulas);
}

bool VentanaListadoUnico::Generar() {
    if (!Db()) return false;
    PasosListado pasos;
    if (cmdCancelPrn) pasos.sondeo = [this] { return Sondear(); };
    pasos.progreso = [this](const QString& texto) { MostrarEstadoTexto(texto); };
    pasos.antesDelMensaje = [this] {
        PunteroNormal();
        MostrarEstadoTexto(kTextoComenzarListadoInforme);
    };
    // The table is read and written on the run's worker while the window answers.
    const std::optional<TablaListado> t =
        EnHilo<std::optional<TablaListado>>([&] { return ArmarListado(*Db(), def_.leer, pasos); });
    // An empty t skips the delivery, and the run then counts as not delivered.
    const bool entregado = t && EntregarListado(*t, Titulo(), def_.plantilla, def_.sinFilas, pasos);
    MostrarEstadoTexto(kTextoComenzarListadoInforme);
    return entregado;
}
