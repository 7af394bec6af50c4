/*
 * Finds the longest stall of an event loop from the widest gap between ticks of a repeating timer,
 * with Terminar adding the stretch after the last tick.
 */
#include "pausas.h"

#include <algorithm>

MedidorPausas::MedidorPausas() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Latido(); });
}

void MedidorPausas::Empezar(int intervaloMs) {
    mayor_ = 0;
    latidos_ = 0;
    reloj_.start();
    ultimo_ = 0;
    timer_.start(intervaloMs);
}

void MedidorPausas::Latido() {
    const qint64 ahora = reloj_.elapsed();
    // Ticks at 5, 12 and 40 ms leave 28 here.
    mayor_ = std::max(mayor_, ahora - ultimo_);
    ultimo_ = ahora;
    ++latidos_;
}

void MedidorPausas::Terminar() {
    // Without this, a second call would count the time since the stop as a gap.
    if (!timer_.isActive()) return;
    timer_.stop();
    mayor_ = std::max(mayor_, reloj_.elapsed() - ultimo_);
}
