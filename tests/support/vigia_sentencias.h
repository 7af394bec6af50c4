#pragma once
// Acting at an exact step of a run: while a VigiaSentencias lives, every connection opened from
// then on reports the statements it begins, and `alComenzar` runs - on the thread that runs the
// statement, right before its first row - for each one whose text contains `texto` and whose
// main database file ends with `archivo` (any file when empty). A test stops a run on a worker
// thread while one long statement of it runs, or holds the run's thread there for a moment.
// One watcher at a time.

#include <QString>
#include <atomic>
#include <functional>

class VigiaSentencias {
  public:
    VigiaSentencias(QString texto, std::function<void()> alComenzar, QString archivo = {});
    ~VigiaSentencias();
    VigiaSentencias(const VigiaSentencias&) = delete;
    VigiaSentencias& operator=(const VigiaSentencias&) = delete;

    // How many such statements began.
    int Vistas() const { return vistas_.load(); }

  private:
    friend struct VigiaSentenciasTraza;
    QString texto_;
    QString archivo_;
    std::function<void()> alComenzar_;
    std::atomic<int> vistas_{0};
};
