#pragma once
// The longest time the window's thread went without handling events while something ran: a
// timer of that thread ticks every few milliseconds and the widest gap between two ticks (or
// between the start and the first one, or the last one and the end) is kept. A long run
// measured this way must keep it under a quarter of a second in every phase.

#include <QElapsedTimer>
#include <QTimer>

class MedidorPausas {
  public:
    MedidorPausas();
    // Starts measuring (ticks every `intervaloMs`).
    void Empezar(int intervaloMs = 5);
    // Stops; the gap up to now counts.
    void Terminar();
    // The widest gap in milliseconds, and how many ticks there were.
    qint64 MayorPausaMs() const { return mayor_; }
    int Latidos() const { return latidos_; }

  private:
    void Latido();
    QTimer timer_;
    QElapsedTimer reloj_;
    qint64 ultimo_ = 0;
    qint64 mayor_ = 0;
    int latidos_ = 0;
};
