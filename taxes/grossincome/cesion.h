#pragma once
// The long runs of the gross-income reports poll for a stop (CANCELAR, Esc) before each
// jurisdiction, product and entry they visit, on their worker. A poll may cost a trip to the
// window's thread (the tests' events hook), which for each of thousands of entries would cost
// more than the work itself, so inside a loop it runs at most every few milliseconds; the first
// call and a call with `siempre` always run it.

#include <QElapsedTimer>
#include <functional>

class Cesion {
  public:
    // `cancelado` is the poll: it answers whether the run was cancelled; an empty one is never
    // cancelled.
    explicit Cesion(std::function<bool()> cancelado) : cancelado_(std::move(cancelado)) {
        reloj_.start();
    }
    // True once the run is cancelled. `antes` (the status line's progress) runs when the poll
    // does.
    bool Cancelado(bool siempre, const std::function<void()>& antes = {}) {
        if (!siempre && !primera_ && reloj_.elapsed() < kIntervaloMs) return false;
        primera_ = false;
        reloj_.restart();
        if (antes) antes();
        return cancelado_ && cancelado_();
    }

  private:
    static constexpr int kIntervaloMs = 20;
    std::function<bool()> cancelado_;
    QElapsedTimer reloj_;
    bool primera_ = true;
};
